#pragma once
// The story room's part of "Scene_Main": the story player with its screen and popups, the story
// tab, its episode panel, the mini stories and the hidden note.
//
// The player, under the canvas, hidden until a story plays: "StoryGroup" with "Background",
// "StoryTouch" (the tap that advances), "CgObj/CgImg", "Npc1" and "Npc2" (each "Icon"),
// "DialogueBox" ("NameBG/ChNameTx", "TextBG/StoryTx"), "DialogueBox2", "OnlyStoryObj/OnlyStoryTx",
// "SelGroup" (choice buttons "SelA" and "SelB" made there), "SkipBu", "ShadowImg" (the cover),
// "NickNamePopUp" ("NickNameInput", "NickNameCheckTx", "NickNameConfirmBu"), "CommentPopUp"
// ("TitleTx", "PopularTx", "GoodTx", "BadTx", "CommentScroll/Content", "ExitBu"),
// "LoadingCover/LoadingMark". The name's confirmation is the wiring's exit-popup template under
// the popup parent.
//
// The tab, under the canvas, hidden until the story tab opens it: "StoryTabGroup" with
// "StoryCountTx", the tab buttons "MainStoryBu", "FavorStoryBu", "EventStoryBu", the marker
// "MainBottomBar" and the lists "MainStoryList", "FavorStoryList", "EventStoryList" (cells
// "Group<ID>" under "Content", each the tap of its group). The episode panel "StageGroup":
// "StageTitleBG", "StageTitleImg", "DecoImg", "StageTitleTx", "PartNumTx", "StageTitleTx2",
// "StageBackBu", "StageTopBu" and "StageList/Content" with cells "Episode<ID>" ("TitleTx",
// "UnlockObj/LockTx", "StoryKeyObj/StoryKeyTx", "NewIcon"). The mini-story panel
// "MiniStoryGroup": "DialBG", "DialTx", "DialChNameTx", "ChIconFrame", "ChIconBack", "ChIcon",
// "SelGroup" (choices "SelA", "SelB"), "SkipBu"; a tap anywhere on it advances.
// "MiniHeadLineBG/MiniHeadLineTx" announces what the progress unlocked. Popups: "StoryKeyPopUp",
// "StoryMiniPopUp", "StoryRewardPopUp", "UlmoNoteIcon", "UlmoMiniPopUp", "UlmoStoryPopUp".
#include <functional>
#include <vector>

#include "platform/engine.h"
#include "story/Live2DStorys.h"
#include "ui/SceneWiring.h"

class AlbumStoryManager;
class EffectSoundManager;
class NetworkReconnectManager;
class StoryRoom;
class StoryServices;
class StoryTypeManager;

namespace story {

// ---- The story player.

// The player itself, made first so that it reads the prologue's key at the scene's start before
// the home view's start deletes it.
Live2DStorys& CreatePlayer(engine::Scene& scene);

struct StoryParts {
    engine::SceneObject* speechTarget = nullptr;
    engine::SceneObject* chatGroup = nullptr;
    NetworkReconnectManager* net = nullptr;
    StoryHomeAssets home;
    StoryServices* rest = nullptr;       // the mini story and the daily note
    engine::Text* nickNameTx = nullptr;  // where the home screen shows the producer's name
    std::function<void()> tutoSetting, scheduleMapSceneMove, shopItemCheck, characterInform,
        chInformBu, chatSet;
};

// Builds the player's screen under the wiring's canvas and wires it; returns the story group.
engine::SceneObject& AddPlayer(Live2DStorys& player, ui::SceneWiring& wiring, StoryParts parts);

// ---- The story tab.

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
// The room's face: the mini stories and the note are its own, full stories the player's.
StoryRoom& AddStoryRoom(engine::Scene& scene);
// The story tab, the episode panel, the mini-story panel and the note; registers the room's retry
// keys with the scene's retry scheme.
StoryTypeManager& Create(engine::Scene& scene, ui::SceneWiring& wiring, StoryRoom& room,
                         const StoryWiring& w);

}  // namespace story
