#pragma once
// What other rooms call in the story room. Until it is built, StoryServicesStandIn records each
// call and applies nothing.
#include "platform/engine.h"
#include "ui/ServiceCalls.h"

class StoryServices {
  public:
    virtual ~StoryServices() = default;
    // The hidden daily note's set-up at the home scene's start.
    virtual void UlmoNoteSet() = 0;
};

class StoryServicesStandIn : public engine::Behaviour, public StoryServices {
  public:
    void UlmoNoteSet() override { ui::ServiceCalls::Record("UlmoStoryManager.UlmoNoteSet"); }
};
