#pragma once
// What other rooms call in the producer room's panels. Until they are built,
// ProduceServicesStandIn records each call and applies nothing.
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
};

class ProduceServicesStandIn : public engine::Behaviour, public ProduceServices {
  public:
    void QuestSimpleDown() override {
        ui::ServiceCalls::Record("ProduceEventManager.QuestSimpleDown");
    }
    void TrainingDBSet() override {
        ui::ServiceCalls::Record("ProduceTrainingManager.TrainingDBSet");
    }
    void DefaultSet() override { ui::ServiceCalls::Record("PDTaskManager.DefaultSet"); }
};
