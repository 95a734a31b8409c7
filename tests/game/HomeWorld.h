/*
 * Gives the home screen tests one object that owns a world and hands out typed access to what the
 * scene holds. The constructor only registers the scene builder; Load runs it, and Build fills the
 * public pointers that the accessors then read. So Load has to come before View, Dialogue or
 * Model, while Store works earlier and is the place to prepare values that the scene start reads.
 */
#pragma once
// A world whose "Scene_Main" holds the home character (with the story-key banner) on the home
// fixture or the shipped content, on frames of 1/32 s so that game times add up exactly.

#include <filesystem>
#include <memory>
#include <string>

#include "game/CharacterDialogue.h"
#include "game/HomeCharacter.h"
#include "game/MainLive2D.h"
#include "support/ContentFolder.h"
#include "support/World.h"
#include "ui/OptionManager.h"

namespace home_test {

// A power of two has no rounding error in binary: 16 frames are exactly 0.5 s, so a test can check
// the frame before a deadline and the deadline itself.
inline constexpr double kFrame = 1.0 / 32;

inline std::filesystem::path Fixture() { return support::TestsFolder() / "home" / "fixtures"; }

struct HomeOptions {
    std::filesystem::path content;  // empty: the shipped content
    bool sceneStart = true;
    bool fandomGroup = false;  // a fandom group, shown
    bool trainingObj = false;  // a training panel, shown
    bool scheduleObj = false;  // a TV schedule panel, shown
    std::uint64_t seed = 1;
};

class HomeWorld {
  public:
    // The callbacks capture this, so the object has to stay at its address while a load can still
    // run Build.
    explicit HomeWorld(HomeOptions options = {}) : options_(options) {
        support::WorldOptions wo;
        wo.content = options.content;
        wo.seed = options.seed;
        wo.frameTime = kFrame;
        wo.scenes = [this](engine::Engine& e) {
            e.RegisterScene("Scene_Main", [this](engine::Scene& scene) { Build(scene); });
        };
        world = std::make_unique<support::World>(wo);
    }

    // Loads the scene; with the scene start on, its first frame runs the start.
    void Load() {
        world->Load("Scene_Main");
        if (options_.sceneStart) world->Frames(1);
    }

    support::World& W() { return *world; }
    engine::LocalStore& Store() { return world->Store(); }
    MainLive2D& View() { return *character.view; }
    CharacterDialogue& Dialogue() { return *character.dialogue; }
    // Null when the member's model did not load or was taken away, so tests check it before they
    // use it.
    live2d::Model* Model() { return character.view->live2DModel.get(); }
    std::string Status() { return world->TextOf("Canvas/Live2DView/Live2DStatus"); }
    // Counts over the engine's whole sound list; a test that wants only new voices subtracts an
    // earlier count.
    int VoicesPlayed() {
        int n = 0;
        for (const auto& s : world->Engine().Sounds())
            if (s.source.ends_with("VoiceSource")) ++n;
        return n;
    }

    // Declared ahead of character, so it is destroyed after it.
    std::unique_ptr<support::World> world;
    game::HomeCharacter character;
    OptionManager* option = nullptr;
    engine::SceneObject* fandom = nullptr;
    engine::SceneObject* training = nullptr;
    engine::SceneObject* schedule = nullptr;

  private:
    void Build(engine::Scene& scene) {
        engine::SceneObject& canvas = scene.CreateObject("Canvas");
        canvas.Add<engine::Rect>(engine::Vec2{360, 640}, engine::Vec2{720, 1280});
        option = &scene.CreateObject("OptionManager").Add<OptionManager>();
        game::HomeCharacterWiring wiring;
        wiring.canvas = &canvas;
        wiring.optionManager = option;
        wiring.sceneStart = options_.sceneStart;
        // An unwanted panel is null, both in the wiring and in the public pointer, and no object
        // of that name exists under the canvas.
        auto panel = [&canvas](const char* name, bool wanted) -> engine::SceneObject* {
            if (!wanted) return nullptr;
            return &canvas.AddChild(name);
        };
        wiring.fandomGroup = fandom = panel("FandomGroup", options_.fandomGroup);
        wiring.trainingObj = training = panel("TrainingPanel", options_.trainingObj);
        wiring.scheduleObj = schedule = panel("SchedulePanel", options_.scheduleObj);
        character = game::AddHomeCharacter(scene, wiring);
        engine::SceneObject& banner = canvas.AddChild("KeyHeadLineBG");
        banner.Add<engine::Rect>(engine::Vec2{0, 320}, engine::Vec2{640, 90});
        option->keyHeadLineBG = &banner;
        engine::SceneObject& label = banner.AddChild("KeyHeadLineTx");
        label.Add<engine::Rect>();
        option->keyHeadLineTx = &label.Add<engine::Text>("");
        // The banner starts hidden, so a test that finds it active knows that something has shown
        // it.
        banner.SetActive(false);
    }

    HomeOptions options_;
};

}  // namespace home_test
