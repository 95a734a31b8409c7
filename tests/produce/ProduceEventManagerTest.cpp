// The producer tab hub through the home scene: the back key, the exit popup, the camera framings,
// the fan event and the quest panel's badges and tabs.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "produce/ProduceEventManager.h"
#include "produce/ProduceWorld.h"
#include "support/ServiceCalls.h"

namespace {

using produce_test::ProduceWorld;
using support::ServiceCalls;

constexpr const char* kExit = "Canvas/PopupParent/ExitPopUp";

// The producer tab on (its content lock is the menu's business).
void ProducerTab(ProduceWorld& t) {
    t.Hub().characterTab->SetIsOn(true);
    t.W().Frames(1);
    ASSERT_TRUE(t.Hub().characterTab->IsOn());
}

TEST(ProducerHub, TheBackKeyClosesTheTopmostFirst) {
    struct Case {
        const char* what;
        std::function<void(ProduceWorld&)> open;
        std::vector<const char*> shownAfter, goneAfter;
    } cases[] = {
        {"the task reward popup over the panel",
         [](ProduceWorld& t) {
             t.OpenTask();
             t.Task().SelConfirm1();
             t.Settle();
         },
         {"Canvas/TaskGroup"},
         {"Canvas/PopupParent/TaskRewardPopUp", kExit}},
        {"the quest panel over the task panel",
         [](ProduceWorld& t) {
             t.OpenTask();
             t.Hub().QuestNotiCheck("Main");
             t.Settle();
         },
         {"Canvas/TaskGroup"},
         {"Canvas/QuestListPanel", kExit}},
        {"the task event list over the task panel",
         [](ProduceWorld& t) {
             t.OpenTask();
             ASSERT_TRUE(t.W().Tap("Canvas/TaskGroup/TaskListBu"));
         },
         {"Canvas/TaskGroup"},
         {"Canvas/TaskListGroup", kExit}},
        {"the task panel",
         [](ProduceWorld& t) { t.OpenTask(); },
         {"Canvas/HomeMenu"},
         {"Canvas/TaskGroup", kExit}},
        {"the bare producer tab", [](ProduceWorld&) {}, {kExit}, {}},
        {"the fandom screen: it closes itself, through the hub",
         [](ProduceWorld& t) {
             t.Hub().FanVisitBu();
             t.Settle();
         },
         {"Canvas/HomeMenu"},
         {"Canvas/FanGroup", kExit}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProduceWorld t;
        ASSERT_TRUE(t.Start());
        ProducerTab(t);
        c.open(t);
        t.W().Back();
        for (const char* path : c.shownAfter) EXPECT_TRUE(t.Active(path)) << path;
        for (const char* path : c.goneAfter) EXPECT_FALSE(t.Active(path)) << path;
        EXPECT_EQ(t.W().FindAll("ExitPopUp").size(),
                  c.shownAfter.size() == 1 && std::string(c.shownAfter[0]) == kExit ? 1u : 0u);
    }
}

TEST(ProducerHub, TheExitPopupCancelsAndOpensAgainOnTheBareTab) {
    ProduceWorld t;
    ASSERT_TRUE(t.Start());
    ProducerTab(t);
    t.W().Back();
    ASSERT_TRUE(t.Active(kExit));
    EXPECT_EQ(t.W().TextOf(std::string(kExit) + "/Window/MessageTx"), "게임을 종료하시겠습니까?");
    const std::size_t sounds = t.W().Engine().Sounds().size();
    t.W().Back();
    EXPECT_FALSE(t.Active(kExit));
    ASSERT_GT(t.W().Engine().Sounds().size(), sounds);
    EXPECT_EQ(t.W().Engine().Sounds().back().clip, "Popup_Cancel");
    t.W().Back();
    EXPECT_TRUE(t.Active(kExit));
    EXPECT_EQ(t.W().FindAll("ExitPopUp").size(), 1u);
    ASSERT_TRUE(t.W().Tap(std::string(kExit) + "/Window/OkButton"));
    EXPECT_TRUE(t.W().QuitRequested());
}

TEST(ProducerHub, PanelsMoveTheCameraAndTheTrainingExitRestoresTheHomeFraming) {
    ProduceWorld t;
    ASSERT_TRUE(t.Start());
    engine::Camera& camera = *t.Hub().mainCamera;
    struct Case {
        const char* what;
        std::function<void(ProduceEventManager&)> open;
        float size, y;
    } cases[] = {
        {"training", [](ProduceEventManager& h) { h.PdTrainingBu(); }, 5.2f, -24.5f},
        {"training exit", [](ProduceEventManager& h) { h.PdTrainingExitBu(); }, 6.4f, -26},
        {"TV schedule", [](ProduceEventManager& h) { h.TvDelaySet(); }, 5.8f, -25},
        {"TV exit", [](ProduceEventManager& h) { h.PdTvExitBu(); }, 6.4f, -26},
        {"gifts", [](ProduceEventManager& h) { h.DormitoryVisitBu(); }, 5.6f, -25.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.open(t.Hub());
        EXPECT_FLOAT_EQ(camera.orthographicSize, c.size);
        EXPECT_FLOAT_EQ(camera.x, 0);
        EXPECT_FLOAT_EQ(camera.y, c.y);
        EXPECT_FLOAT_EQ(camera.z, -10);
    }
    // the training room selects the first member (its exit went home, the tab being locked
    // for a new player: opened again here)
    t.Hub().PdTrainingBu();
    EXPECT_EQ(t.Store().GetInt("TrainingSelNum"), 1);
    EXPECT_EQ(t.Store().GetText("SpeechType"), "TrainingRoom");
    // the gift panel read the gifts held
    t.Store().DeleteKey("GiftTotalCount");
    t.Hub().DormitoryVisitBu();
    t.Settle();
    EXPECT_TRUE(t.Store().HasKey("GiftTotalCount"));
}

TEST(ProducerHub, TheFanEventIsDrawnOnceAndKept) {
    ProduceWorld t;
    ASSERT_TRUE(t.Start());
    t.Hub().FanVisitBu();
    t.Settle();
    const int drawn = t.Store().GetInt("FandomEventKey");
    ASSERT_GE(drawn, 1);
    EXPECT_EQ(t.Cell("ContentInform", "FandomEventKey"), std::to_string(drawn));
    EXPECT_FALSE(t.Store().GetText("FanReward1").empty());
    // the fandom screen opened on it
    EXPECT_EQ(t.W().TextOf("Canvas/FanGroup/FanUIGroup/VisitTx"), "3/3");
    // a stored event is shown as it is: the third one's target and grade
    t.Store().SetInt("FandomEventKey", 3);
    t.Store().SetInt("FandomStepPoint", 120);
    t.Hub().ProduceEventDown();
    t.Hub().FanVisitBu();
    EXPECT_EQ(t.Store().GetInt("FandomMaxPoint"), 400);
    EXPECT_EQ(t.Store().GetInt("FandomGrade"), 3);
    EXPECT_EQ(t.W().TextOf("Canvas/FanGroup/FanProgressTx"), "120/400");
    EXPECT_EQ(t.Store().GetInt("FandomEventKey"), 3);
}

// A busy stop on the drawn event's write ends the game before the service keeps the event: the
// event is let go with it, so the next opening draws again and the service holds what the screen
// shows, rather than the service keeping none while the game goes on with its own.
TEST(ProducerHub, AFanEventABusyStopEndsIsDrawnAgainAndKept) {
    ProduceWorld t;
    ASSERT_TRUE(t.Start());
    t.W().Service().FailNext("Update", 1, "403", "ContentInform");
    t.Hub().FanVisitBu();
    t.Settle();
    t.W().Frames(90);  // the busy popup comes a second after the reply
    EXPECT_EQ(t.Cell("ContentInform", "FandomEventKey"), "0");
    EXPECT_EQ(t.Store().GetInt("FandomEventKey"), 0);
    EXPECT_TRUE(t.Active("Canvas/PopupParent/InfoPopUp"));
    t.Hub().ProduceEventDown();
    t.Hub().FanVisitBu();
    t.Settle();
    const int drawn = t.Store().GetInt("FandomEventKey");
    EXPECT_GE(drawn, 1);
    EXPECT_EQ(t.Cell("ContentInform", "FandomEventKey"), std::to_string(drawn));
}

// Which fan event is drawn depends on the game's seed and the tab's own draws only, not on how
// often the engine's generator was drawn from between them (a retry popup's frames, a blink).
TEST(ProducerHub, FanEventDrawsDoNotFollowTheEnginesGenerator) {
    auto play = [](int engineDraws) {
        ProduceWorld t;
        EXPECT_TRUE(t.Start());
        std::vector<int> drawn;
        for (int round = 0; round < 8; ++round) {
            for (int i = 0; i < engineDraws; ++i) engine::Random().Range(0, 1000);
            // the last event done: the next opening draws a new one
            t.Store().SetInt("FandomEventKey", 0);
            t.Hub().FanVisitBu();
            t.Settle();
            drawn.push_back(t.Store().GetInt("FandomEventKey"));
            t.Hub().ProduceEventDown();
        }
        return drawn;
    };
    const std::vector<int> clean = play(0);
    for (int key : clean) EXPECT_GE(key, 1);
    for (int draws : {1, 7, 40}) EXPECT_EQ(play(draws), clean) << draws << " engine draws";
}

TEST(ProducerHub, QuestBadgesAndATabPressedTwiceBeforeItsListIsBuilt) {
    ProduceWorld t;
    ASSERT_TRUE(t.Start());
    // the main quest at its target in the mirror, and a daily reward waiting
    t.Store().SetText("MainQuestIDKey", "Main_Royalty");
    t.Store().SetInt("QuestRepeatCountMain_Royalty", 1);
    t.Store().SetInt("QuestCountMain_Royalty", 1);
    const auto quests = t.W().Rows("QuestList");
    for (const auto& row : quests) {
        if (backend::TextOf(row, "QuestID") != "Main_Royalty") continue;
        ASSERT_TRUE(t.W()
                        .Client()
                        .UpdateSync("QuestList", backend::InDateOf(row), {{"QuestCount", 1}})
                        .IsSuccess());
    }
    for (const auto& row : quests) {
        if (backend::TextOf(row, "QuestID") != "Daily_Mission_02") continue;
        ASSERT_TRUE(t.W()
                        .Client()
                        .UpdateSync("QuestList", backend::InDateOf(row), {{"QuestComplete", 0}})
                        .IsSuccess());
    }
    t.Store().SetText("QuestCompleteDaily_Mission_02", "0");
    t.Hub().QuestNotiCheck("Main");
    t.Settle();
    EXPECT_TRUE(t.Active("Canvas/QuestListPanel"));
    EXPECT_TRUE(t.Active("Canvas/QuestListPanel/MainTabBu/MainNoti"));
    EXPECT_TRUE(t.Active("Canvas/QuestListPanel/DailyTabBu/DailyNoti"));
    EXPECT_FALSE(t.Active("Canvas/QuestListPanel/AchievementTabBu/AchievementNoti"));
    EXPECT_EQ(t.Store().GetInt("NotiStateMainOn"), 1);

    // Two presses before the list's rows come back: one read.
    t.W().Service().SetReplyDelay(20);
    const std::size_t before = t.W().Client().PendingCallbacks();
    ASSERT_TRUE(t.W().Tap("Canvas/QuestListPanel/DailyTabBu"));
    ASSERT_TRUE(t.W().Tap("Canvas/QuestListPanel/DailyTabBu"));
    EXPECT_EQ(t.W().Client().PendingCallbacks(), before + 1);
    EXPECT_EQ(t.Store().GetInt("QuestTypeDoubleKey"), 1);
    t.W().Service().SetReplyDelay(0);
    t.Settle();
    EXPECT_FALSE(t.Store().HasKey("QuestTypeDoubleKey"));
    EXPECT_EQ(t.Store().GetText("QuestListType"), "Daily");
    EXPECT_TRUE(t.Active("Canvas/QuestListPanel/ListGroup"));
}

}  // namespace
