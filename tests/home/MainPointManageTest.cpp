// The home view's action points and the switch to the schedule map, in the game's own home scene.
#include <gtest/gtest.h>

#include "game/MainLive2D.h"
#include "game/rooms/StageServices.h"
#include "home/MainPointManage.h"
#include "home/TopBarWorld.h"
#include "support/RoomStandIns.h"

namespace {

using namespace std::chrono_literals;
using support::ServiceCalls;
using topbar_test::TopBarWorld;

// One text serves two states: held and cap such as "(6/24)" while there are points, and a
// countdown such as "(01:01)" at zero.
const char* kText = "Canvas/TopBar/ActionCountTx";

TEST(ActionPoints, RecomputeAtTheStart) {
    struct Case {
        const char* what;
        int count;
        std::chrono::seconds ago;
        const char* premium;
        const char* text;
        int service;
    };
    // The shipped chart: 10 minutes a point, cap 24 (+6 premium).
    const Case cases[] = {
        {"a returning player at the cap", 24, 1h, "N", "(24/24)", 24},
        {"three periods", 3, 35min + 20s, "N", "(6/24)", 6},
        {"days away", 0, 72h, "N", "(24/24)", 24},
        {"premium cap", 3, 72h, "Y", "(30/30)", 30},
        {"above the cap stays", 40, 72h, "N", "(40/24)", 40},
    };
    for (const Case& c : cases) {
        TopBarWorld t;
        t.Store().SetText("PremiumActive", c.premium);
        t.SetContent({{"ActionPointCount", c.count}, {"ActionPointTime", t.StampAgo(c.ago)}});
        t.Load();
        // Lets the recomputed count reach the service, which then has to agree with the text.
        t.Settle();
        EXPECT_EQ(t.Text(kText), c.text) << c.what;
        EXPECT_EQ(t.ContentInt("ActionPointCount"), c.service) << c.what;
        EXPECT_EQ(t.Store().GetInt("AcPointChargingTotalTime"), 10) << c.what;
    }
}

TEST(ActionPoints, CountdownShowsOnlyAtZeroAndNeverZeroZero) {
    TopBarWorld t;
    // 9:58 into a period: with the extra minute the countdown starts at 01:02.
    t.SetContent({{"ActionPointCount", 0}, {"ActionPointTime", t.StampAgo(9min + 58s)}});
    t.Load();
    EXPECT_EQ(t.Text(kText), "(01:01)");
    std::vector<std::string> shown;
    // The loop has to outlast the whole countdown, since the last text must be "(1/24)".
    for (int i = 0; i < 32 * 64; ++i) {
        t.world->Frames(1);
        // Records a text only when it changes, so the list is the sequence the player sees, and
        // even a single frame of "(00:00)" would be in it.
        if (shown.empty() || shown.back() != t.Text(kText)) shown.push_back(t.Text(kText));
    }
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "(00:00)"), 0);
    EXPECT_EQ(shown.back(), "(1/24)");
    EXPECT_NE(std::find(shown.begin(), shown.end(), "(00:01)"), shown.end());
    t.Settle();
    EXPECT_EQ(t.ContentInt("ActionPointCount"), 1);
}

TEST(ActionPoints, AnHourOutOfFocusIsCountedOnReturn) {
    TopBarWorld t;
    t.SetContent({{"ActionPointCount", 10}, {"ActionPointTime", t.StampAgo(1min)}});
    t.Load();
    t.Settle();
    ASSERT_EQ(t.Text(kText), "(10/24)");
    t.world->Engine().SetFocus(false);
    t.world->Frames(2);
    EXPECT_EQ(t.world->Engine().Time().TimeScale(), 0);
    // The service's clock moves on while the game is paused. The 64 frames after it must not count
    // anything: store and text stay at 10 until focus returns.
    t.world->Service().MoveClock(1h);
    t.world->Frames(64);
    EXPECT_EQ(t.world->Store().GetInt("ActionPointCount"), 10);
    EXPECT_EQ(t.Text(kText), "(10/24)");
    t.world->Engine().SetFocus(true);
    t.Settle();
    EXPECT_EQ(t.world->Engine().Time().TimeScale(), 1);
    // The stamp is now 1 minute plus 1 hour old. 61 minutes hold six whole periods, so 10 + 6 =
    // 16.
    EXPECT_EQ(t.Text(kText), "(16/24)");
    EXPECT_EQ(t.ContentInt("ActionPointCount"), 16);
}

TEST(ActionPoints, TheMapsOwnerStopsTheHomeTicker) {
    TopBarWorld t;
    t.SetContent({{"ActionPointCount", 10}, {"ActionPointTime", t.StampAgo(1min)}});
    t.Load();
    t.Settle();
    ASSERT_TRUE(t.points->actionCharge->CountdownRunning());
    // A second ChargeCount under the same rule plays the map's ticker. Acquire makes it the owner
    // of "ActionPoint" and stops the previous one; with both running, a point could be counted
    // twice.
    ChargeCount& map = t.world->Find("MainPointManage")->Add<ChargeCount>();
    map.Configure(*charge::FindChargeRule("ActionPoint"));
    map.Acquire();
    EXPECT_FALSE(t.points->actionCharge->CountdownRunning());
    EXPECT_EQ(ChargeCount::OwnerOf("ActionPoint"), &map);
}

TEST(ScheduleMap, TutorialBranch) {
    struct Case {
        const char* what;
        int tutoStep;
        std::vector<std::string> calls;
    };
    // TutoStep picks the path: 8 opens the map within the button press, while 3 first waits for
    // StageInformSetting, so the group turns active only some frames later. The three calls after
    // it are the same, in the same order.
    const Case cases[] = {
        {"past the stage step: at once",
         8,
         {"AlbumActivityManager.StagePointCheck", "AlbumActivityManager.StoryViewManager",
          "AlbumActivityManager.StageViewManager"}},
        {"during the stage step: the producer row first",
         3,
         {"AlbumActivityManager.StageInformSetting", "AlbumActivityManager.StagePointCheck",
          "AlbumActivityManager.StoryViewManager", "AlbumActivityManager.StageViewManager"}},
    };
    for (const Case& c : cases) {
        TopBarWorld t;
        t.SetContent({{"ActionPointCount", 10}, {"ActionPointTime", t.StampAgo(1min)}});
        t.Load();
        t.Settle();
        // The map's calls go to the recording double here.
        t.points->albumActManager =
            &t.world->Engine().CurrentScene().CreateObject("MapDouble").Add<StageServicesStandIn>();
        t.Store().SetInt("ScTutoCheck", 1);
        t.Store().SetInt("TutoStep", c.tutoStep);
        // Seeded so that its removal by the button can be seen.
        t.Store().SetInt("ConcertCheckNum", 2);
        // Drops what was recorded so far, because the list below is compared as a whole.
        ServiceCalls::Clear();
        // an open quest panel would cover the menu: the button is pressed by code
        t.world->Find("Canvas/QuestListPanel")->SetActive(true);
        t.world->Find("Canvas/HomeMenu/ScheBu")->Get<engine::Button>()->OnClick().Invoke();
        // The home ticker has to stop within the press itself, on both paths, even when the map is
        // not open yet.
        EXPECT_FALSE(t.points->actionCharge->CountdownRunning()) << c.what;
        EXPECT_FALSE(t.Store().HasKey("ConcertCheckNum")) << c.what;
        const bool atOnce = c.tutoStep > 7;
        EXPECT_EQ(t.world->IsActive("Canvas/ScheduleGroup"), atOnce) << c.what;
        t.world->Frames(4);
        EXPECT_TRUE(t.world->IsActive("Canvas/ScheduleGroup")) << c.what;
        EXPECT_FALSE(t.world->IsActive("Canvas/HomeMenu")) << c.what;
        std::vector<std::string> got;
        // Keeps the map's calls and ignores other recorded services, so the comparison covers just
        // their order.
        for (const auto& call : ServiceCalls::All())
            if (call.name.starts_with("AlbumActivityManager.")) got.push_back(call.name);
        EXPECT_EQ(got, c.calls) << c.what;
        // the producer hub closed the quest panel
        EXPECT_FALSE(t.world->IsActive("Canvas/QuestListPanel")) << c.what;
        // The home view's model has to be gone while the map is shown.
        EXPECT_EQ(t.points->mainLive2D->live2DModel, nullptr) << c.what;
        // Back home: the points are counted again and the ticker runs.
        ASSERT_TRUE(t.world->Tap("Canvas/ScheduleGroup/HomeBu")) << c.what;
        t.Settle();
        EXPECT_TRUE(t.points->actionCharge->CountdownRunning()) << c.what;
        EXPECT_TRUE(t.world->IsActive("Canvas/HomeMenu")) << c.what;
    }
}

}  // namespace
