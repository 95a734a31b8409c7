#pragma once
// The home scene on the schedule map of a player at the first stage, with the run's managers at
// hand: start a run from the stage popup and play it on frames of 1/32 s.
#include <gtest/gtest.h>

#include "home/TopBarWorld.h"
#include "stages/AlbumStageResultManager.h"
#include "stages/AlbumStageStartManager.h"
#include "stages/ScheduleCameraEffect.h"
#include "stages/SchedulingManager.h"

namespace stagerun_test {

using topbar_test::kFrame;

struct RunWorld : topbar_test::TopBarWorld {
    RunWorld() {
        Store().SetText("LastStageCard", "Album01_01_Midra");
        Store().SetInt("LastStageID", 10101);
        Store().SetInt("LastStoryID", 10000);
        Store().SetInt("CenterCh", 1);
        Store().SetInt("TutoStep", 8);
    }
    AlbumStageStartManager* start = nullptr;
    AlbumStageResultManager* result = nullptr;
    SchedulingManager* acting = nullptr;
    ScheduleCameraEffect* camera = nullptr;

    void Open() {
        Load();
        Settle();
        start = world->Find("AlbumStageManager")->Get<AlbumStageStartManager>();
        result = world->Find("AlbumStageResultManager")->Get<AlbumStageResultManager>();
        acting = world->Find("SchedulingManager")->Get<SchedulingManager>();
        camera = world->Find("SchedulingManager")->Get<ScheduleCameraEffect>();
        ASSERT_TRUE(world->Tap("Canvas/HomeMenu/ScheBu"));
        Settle();
    }
    // Slot 1's popup, then its start button (the frame of the tap).
    void StartFirstStage() {
        ASSERT_TRUE(world->Tap("Canvas/ScheduleGroup/StageGroup/Slot1"));
        Settle();
        ASSERT_TRUE(world->Tap("Canvas/ScheduleGroup/StagePopUp/StartBu"));
    }
    // Frames until the run has handed over and its result has opened.
    bool PlayToResult() {
        return world->RunUntil(
            [this] { return start->HandedOver() && !start->Running() && start->Settled(); }, 2000);
    }
    int Step() { return Store().GetInt("ChStageNum"); }
};

}  // namespace stagerun_test
