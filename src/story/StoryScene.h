#pragma once
// The story room's part of "Scene_Main".
//
// Under the canvas, hidden until the story tab opens it: "StoryTabGroup" with "StoryCountTx",
// the tab buttons "MainStoryBu", "FavorStoryBu", "EventStoryBu", the marker "MainBottomBar" and
// the lists "MainStoryList", "FavorStoryList", "EventStoryList" (cells "Group<ID>" under
// "Content", each the tap of its group). The episode panel "StageGroup": "StageTitleBG",
// "StageTitleImg", "DecoImg", "StageTitleTx", "PartNumTx", "StageTitleTx2", "StageBackBu",
// "StageTopBu" and "StageList/Content" with cells "Episode<ID>" ("TitleTx", "UnlockObj/LockTx",
// "StoryKeyObj/StoryKeyTx", "NewIcon"). The mini-story panel "MiniStoryGroup": "DialBG",
// "DialTx", "DialChNameTx", "ChIconFrame", "ChIconBack", "ChIcon", "SelGroup" (choices "SelA",
// "SelB"), "SkipBu"; a tap anywhere on it advances. "MiniHeadLineBG/MiniHeadLineTx" announces
// what the progress unlocked. Popups: "StoryKeyPopUp", "StoryMiniPopUp", "StoryRewardPopUp",
// "UlmoNoteIcon", "UlmoMiniPopUp", "UlmoStoryPopUp".
#include <vector>

#include "platform/engine.h"
#include "ui/SceneWiring.h"

class AlbumStoryManager;
class EffectSoundManager;
class StoryRoom;
class StoryServices;
class StoryTypeManager;

namespace story {

struct StoryWiring {
    StoryServices* player = nullptr;             // the full story player
    engine::SceneObject* playerGroup = nullptr;  // its panel
    engine::Toggle* storyTo = nullptr;
    std::vector<engine::Toggle*> otherTabs;  // the other tab toggles: each closes the story tab
    engine::Animator* tabAnimator = nullptr;
    engine::SceneObject* tabGroup = nullptr;
    engine::SceneObject* questObj = nullptr;
    engine::SceneObject* dialogueBackground = nullptr;
    engine::SceneObject* speechTarget = nullptr;
    engine::AudioSource* voice = nullptr;
    engine::AudioSource* music = nullptr;
    engine::Text* gemTx = nullptr;
    // the producer screens a note hides on: task, dormitory, TV schedule, training, fandom
    std::vector<engine::SceneObject*> noteScreens;
    std::vector<engine::SceneObject*> decoGroup;
};

// The mini-story panel "MiniStoryGroup" and its manager, with the unlock message under the canvas
// and the reward popup under `popups`.
AlbumStoryManager& AddMiniStories(engine::Scene& scene, engine::SceneObject& canvas,
                                  engine::SceneObject& popups, EffectSoundManager* sounds);
// The room's face, made early so the rooms built before the story tab can call it.
StoryRoom& AddStoryRoom(engine::Scene& scene);
// The story tab, the episode panel, the mini-story panel and the note; registers the room's retry
// keys with the scene's retry scheme.
StoryTypeManager& AddStory(engine::Scene& scene, ui::SceneWiring& wiring, StoryRoom& room,
                           const StoryWiring& w);

}  // namespace story
