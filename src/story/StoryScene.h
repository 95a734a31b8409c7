#pragma once
// The story room's part of "Scene_Main": the story player with its screen and popups.
//
// Under the canvas, hidden until a story plays: "StoryGroup" with "Background", "StoryTouch" (the
// tap that advances), "CgObj/CgImg", "Npc1" and "Npc2" (each "Icon"), "DialogueBox" ("NameBG/
// ChNameTx", "TextBG/StoryTx"), "DialogueBox2", "OnlyStoryObj/OnlyStoryTx", "SelGroup" (choice
// buttons "SelA" and "SelB" made there), "SkipBu", "ShadowImg" (the cover), "NickNamePopUp"
// ("NickNameInput", "NickNameCheckTx", "NickNameConfirmBu"), "CommentPopUp" ("TitleTx",
// "PopularTx", "GoodTx", "BadTx", "CommentScroll/Content", "ExitBu"), "LoadingCover/LoadingMark".
// The name's confirmation is the wiring's exit-popup template under the popup parent.
#include <functional>

#include "platform/engine.h"
#include "story/Live2DStorys.h"
#include "ui/SceneWiring.h"

class NetworkReconnectManager;

namespace story {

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
engine::SceneObject& AddStory(Live2DStorys& player, ui::SceneWiring& wiring, StoryParts parts);

engine::Template ChoiceTemplate(const char* name);

}  // namespace story
