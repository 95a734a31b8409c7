#pragma once
// What other rooms call in the story room. The story player (Live2DStorys) implements it in the
// home scene.
#include <functional>
#include <string>

#include "game/SharedKeys.h"
#include "platform/engine.h"

class StoryServices {
  public:
    virtual ~StoryServices() = default;
    // The hidden daily note's set-up at the home scene's start.
    virtual void UlmoNoteSet() = 0;
    // Plays the mini story whose row IDs start with idKey (table at "StoryTableKey").
    virtual void SubStoryMini(std::string idKey) = 0;
    // Starts the full story player from "StoryKey", "StoryTableKey", "SkipCheck", "ReCallCheck".
    virtual void StartSet() = 0;
    // The same after a short loading cover; the caller has stored "StoryKey" (`storyKey`).
    virtual void DelaySet(const std::string& storyKey) = 0;
};
