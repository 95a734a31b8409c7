// The home character's part of "Scene_Main": the live camera, the voice source, the character
// view with its dialogue picker, the small and the large dialogue box, the gift badge, the status
// line and the touch target over the character.
#pragma once

#include "platform/engine.h"

class CharacterDialogue;
class MainLive2D;
class OptionManager;

namespace game {

struct HomeCharacterWiring {
    engine::SceneObject* canvas = nullptr;   // the boxes, the badge and the touch target go here
    OptionManager* optionManager = nullptr;  // the story-key banner
    // Panels of other rooms; absent counts as hidden.
    engine::SceneObject* trainingObj = nullptr;
    engine::SceneObject* scheduleObj = nullptr;
    engine::SceneObject* fandomGroup = nullptr;
    engine::SceneObject* buttonPanel = nullptr;
    engine::SceneObject* chStatusGroup = nullptr;
    // Runs the scene start of the view (until the home scene's own start takes it over).
    bool sceneStart = true;
};

struct HomeCharacter {
    MainLive2D* view = nullptr;
    CharacterDialogue* dialogue = nullptr;
};

HomeCharacter AddHomeCharacter(engine::Scene& scene, const HomeCharacterWiring& wiring);

}  // namespace game
