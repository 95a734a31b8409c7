#pragma once
// What other rooms call in the story room. The story player (Live2DStorys) implements it in the
// home scene; StoryServicesStandIn records each call for the scenes and tests that play no story,
// and ends a started story a frame later with its "Stage" return.
#include <functional>
#include <string>

#include "game/SharedKeys.h"
#include "platform/engine.h"
#include "ui/ServiceCalls.h"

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

class StoryServicesStandIn : public engine::Behaviour, public StoryServices {
  public:
    // The "Stage" return: back to the schedule map (set by the scene).
    std::function<void()> stageReturn;

    void UlmoNoteSet() override { ui::ServiceCalls::Record("UlmoStoryManager.UlmoNoteSet"); }
    void SubStoryMini(std::string idKey) override {
        ui::ServiceCalls::Record("AlbumStoryManager.SubStoryMini", {std::move(idKey)});
    }
    void StartSet() override {
        ui::ServiceCalls::Record("Live2DStorys.StartSet", {keys::StoryKey.Get()});
        RunTask(EndNextFrame());
    }
    void DelaySet(const std::string& storyKey) override {
        ui::ServiceCalls::Record("Live2DStorys.DelaySet", {storyKey});
        RunTask(EndNextFrame());
    }

  private:
    engine::Task EndNextFrame() {
        co_await engine::NextFrame();
        if (keys::ReCallCheck.Get() != "Stage") co_return;
        keys::ReCallCheck.Delete();
        if (stageReturn) stageReturn();
    }
};
