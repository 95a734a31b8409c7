#pragma once
// What other rooms call in the quests room. Until the room is built, QuestServicesStandIn records
// each call and applies nothing.
#include <string>

#include "platform/engine.h"
#include "ui/ServiceCalls.h"

class QuestServices {
  public:
    virtual ~QuestServices() = default;
    // Quest progress +1 of a main quest (no re-read) and of any quest (with the re-read).
    virtual void MainQuestUpdateSet(std::string questIDKey) = 0;
    virtual void QuestUpdateSet(std::string questIDKey) = 0;
    // The current main quest's progress, its badge and the home quest banner, from local counts.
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
    void QuestCountReset() override {
        ui::ServiceCalls::Record("QuestListManager.QuestCountReset");
    }
};
