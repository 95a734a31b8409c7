#pragma once
// What other rooms call in the quests room: the progress reports and the re-reads. The home
// scene's QuestListManager implements it; QuestServicesStandIn records each call and applies
// nothing, for tests of other rooms.
#include <string>

#include "platform/engine.h"
#include "ui/ServiceCalls.h"

class QuestServices {
  public:
    virtual ~QuestServices() = default;
    // Quest progress +1 of a main quest (no re-read) and of any quest (with the re-read).
    virtual void MainQuestUpdateSet(std::string questIDKey) = 0;
    virtual void QuestUpdateSet(std::string questIDKey) = 0;
    // Quest progress +10, with the re-read.
    virtual void QuestUpdateSet10(std::string questIDKey) = 0;
    // Reads the quest rows, mirrors them and marks what reached its target.
    virtual void QuestSubCountReset() = 0;
    // Redraws the home banner of the main quest from the mirror.
    virtual void QuestCountReset() = 0;
};

class QuestServicesStandIn : public engine::Behaviour, public QuestServices {
  public:
    void MainQuestUpdateSet(std::string questIDKey) override {
        ui::ServiceCalls::Record("QuestListManager.MainQuestUpdateSet", {std::move(questIDKey)});
    }
    void QuestUpdateSet(std::string questIDKey) override {
        ui::ServiceCalls::Record("QuestListManager.QuestUpdateSet", {std::move(questIDKey)});
    }
    void QuestUpdateSet10(std::string questIDKey) override {
        ui::ServiceCalls::Record("QuestListManager.QuestUpdateSet10", {std::move(questIDKey)});
    }
    void QuestSubCountReset() override {
        ui::ServiceCalls::Record("QuestListManager.QuestSubCountReset");
    }
    void QuestCountReset() override {
        ui::ServiceCalls::Record("QuestListManager.QuestCountReset");
    }
};
