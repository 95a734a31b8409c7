#pragma once
// What other rooms call in the producer room's panels; the producer tab hub
// (ProduceEventManager) implements it.
#include <functional>
#include <string>

#include "platform/engine.h"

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
