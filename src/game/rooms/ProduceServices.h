#pragma once
// What other rooms call in the producer room's panels. Until they are built,
// ProduceServicesStandIn records each call; its quest-panel calls drive the quest panel it is
// given, so the panel can be used before the producer tab hub exists.
#include <functional>
#include <string>

#include "platform/engine.h"
#include "ui/ServiceCalls.h"

class ProduceServices {
  public:
    virtual ~ProduceServices() = default;
    // Closes the quest panel.
    virtual void QuestSimpleDown() = 0;
    // Reloads the training room (after a training result).
    virtual void TrainingDBSet() = 0;
    // Sets the producer-task panel up again (after a task result).
    virtual void DefaultSet() = 0;
    // Recomputes the quest badges and opens the quest panel on a tab with fresh rows.
    virtual void QuestNotiCheck(std::string tab) = 0;
    // Sets a quest tab's badge.
    virtual void NotiReCheck(std::string tab, bool due) = 0;
    // The activity openers of the quest jumps.
    virtual void PdTrainingBu() = 0;
    virtual void TrainingReport() = 0;
    virtual void DormitoryVisitBu() = 0;
    virtual void PdTvBu() = 0;
    virtual void PDTaskEventBu() = 0;
    virtual void FanVisitBu() = 0;
    virtual void LodgingBu() = 0;
    // The task panel's first choice, its reward popup and choice boxes closed.
    virtual void SelConfirm1() = 0;
    virtual void RewardDown() = 0;
    virtual void TaskDown() = 0;
    // Closes the producer panels and shows the tab bar again.
    virtual void ProduceEventDown() = 0;
    // Closes the training report and plays its collect effect.
    virtual void TrainingInformCheck() = 0;
    // Starts a training of the member "TrainingSelNum".
    virtual void ChargingStartBu() = 0;
    // Closes the TV schedule-of-the-day popup a frame later.
    virtual void TutoSchDayPopDown() = 0;
};

class ProduceServicesStandIn : public engine::Behaviour, public ProduceServices {
  public:
    // The quest panel the stand-in opens and closes, when the scene has one: `open(tab)` reads
    // the rows and fills the tab, `close()` hides the panel.
    std::function<void(const std::string&)> openQuestPanel;
    std::function<void()> closeQuestPanel;
    // The fan panel the stand-in opens (and redraws) and closes, when the scene has one.
    std::function<void()> fanVisit, produceEventDown;

    void QuestSimpleDown() override {
        ui::ServiceCalls::Record("ProduceEventManager.QuestSimpleDown");
        if (closeQuestPanel) closeQuestPanel();
    }
    void TrainingDBSet() override {
        ui::ServiceCalls::Record("ProduceTrainingManager.TrainingDBSet");
    }
    void DefaultSet() override { ui::ServiceCalls::Record("PDTaskManager.DefaultSet"); }
    void QuestNotiCheck(std::string tab) override {
        ui::ServiceCalls::Record("ProduceEventManager.QuestNotiCheck", {tab});
        if (openQuestPanel) openQuestPanel(tab);
    }
    void NotiReCheck(std::string tab, bool due) override {
        ui::ServiceCalls::Record("ProduceEventManager.NotiReCheck",
                                 {std::move(tab), due ? "1" : "0"});
    }
    void PdTrainingBu() override { ui::ServiceCalls::Record("ProduceEventManager.PdTrainingBu"); }
    void TrainingReport() override {
        ui::ServiceCalls::Record("ProduceTrainingManager.TrainingReport");
    }
    void DormitoryVisitBu() override {
        ui::ServiceCalls::Record("ProduceEventManager.DormitoryVisitBu");
    }
    void PdTvBu() override { ui::ServiceCalls::Record("ProduceEventManager.PdTvBu"); }
    void PDTaskEventBu() override { ui::ServiceCalls::Record("ProduceEventManager.PDTaskEventBu"); }
    void FanVisitBu() override {
        ui::ServiceCalls::Record("ProduceEventManager.FanVisitBu");
        if (fanVisit) fanVisit();
    }
    void LodgingBu() override { ui::ServiceCalls::Record("ProduceEventManager.LodgingBu"); }
    void SelConfirm1() override { ui::ServiceCalls::Record("PDTaskManager.SelConfirm1"); }
    void RewardDown() override { ui::ServiceCalls::Record("PDTaskManager.RewardDown"); }
    void TaskDown() override { ui::ServiceCalls::Record("PDTaskManager.TaskDown"); }
    void ProduceEventDown() override {
        ui::ServiceCalls::Record("ProduceEventManager.ProduceEventDown");
        if (produceEventDown) produceEventDown();
    }
    void TrainingInformCheck() override {
        ui::ServiceCalls::Record("ProduceTrainingManager.TrainingInformCheck");
    }
    void ChargingStartBu() override { ui::ServiceCalls::Record("TrainingManager.ChargingStartBu"); }
    void TutoSchDayPopDown() override {
        ui::ServiceCalls::Record("ProduceTVManager.TutoSchDayPopDown");
    }
};
