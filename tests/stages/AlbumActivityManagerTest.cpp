// The schedule map in the game's own home scene: the day's concerts, the concert badge and the
// action points while the map is shown.
#include <gtest/gtest.h>

#include "home/TopBarWorld.h"
#include "stages/AlbumActivityManager.h"

namespace {

using namespace std::chrono_literals;
using topbar_test::TopBarWorld;

// Two labels show the same value, this one in brackets and the next without: "(4/24)" and "4/24".
const char* kMapTx = "Canvas/ScheduleGroup/ActionBar/ActionCountTx";
const char* kMapTx2 = "Canvas/ScheduleGroup/ActionBar/ActionCountTx2";

// Adds the way from home to the schedule map to the top bar's world. The map pointer is null until
// Open has run, so tests that load and tap on their own must not use it. Open returns void because
// ASSERT_TRUE can only be used in functions that do.
struct MapWorld : TopBarWorld {
    AlbumActivityManager* map = nullptr;
    // Home first; `columns` go on the row after the top bar's own count, so the map's count
    // is the one that reads them.
    void Open(const backend::Json& columns = backend::Json::object()) {
        Load();
        Settle();
        if (!columns.empty()) SetContent(columns);
        map = world->Find("AlbumActivityManager")->Get<AlbumActivityManager>();
        ASSERT_TRUE(world->Tap("Canvas/HomeMenu/ScheBu"));
        Settle();
    }
    // The app comes back to the front while the map is shown.
    void Refocus() {
        // The frame between the two calls lets the loss of focus be processed, so the second call
        // is a real return to the front.
        world->Engine().SetFocus(false);
        world->Frames(1);
        world->Engine().SetFocus(true);
        Settle();
    }
    std::string ContentText(const char* c) { return support::Cell(Content(), c); }
};

TEST(ScheduleMapConcerts, TurnWithTheGameDay) {
    MapWorld t;
    // ConcertTime holds the next reset, not the last one. At 23:00 on 1 May the 05:00 stamp has
    // passed, so the counts go from 0 to 2 and the stamp moves to 05:00 on 2 May.
    t.world->SetServerTime(2024, 5, 1, 23, 0);
    t.SetContent({{"ConcertTime", "2024/05/01 05:00:00"},
                  {"ConcertCount1", 0},
                  {"ConcertCount2", 0},
                  {"ConcertCount3", 0}});
    t.Open();
    EXPECT_EQ(t.ContentInt("ConcertCount1"), 2);
    EXPECT_EQ(t.ContentInt("ConcertCount3"), 2);
    EXPECT_EQ(t.ContentText("ConcertTime"), "2024/05/02 05:00:00");
    EXPECT_EQ(t.Store().GetInt("ConcertCount2"), 2);
    EXPECT_TRUE(t.world->IsActive("Canvas/ScheduleGroup/ConcertNoti"));

    struct Step {
        const char* what;
        int h, mi;
        bool reset;
        const char* stamp;
    };
    // The steps share one stamp, so their order matters. At 00:30 the date has changed, but the
    // 05:00 stamp is still ahead and nothing resets. At exactly 05:00 the reset runs and moves the
    // stamp on a day, so 20:00 the same day falls before it again.
    const Step steps[] = {
        {"00:30 after the reset at 23:00", 0, 30, false, "2024/05/02 05:00:00"},
        {"05:00 the next morning", 5, 0, true, "2024/05/03 05:00:00"},
        {"again the same game day", 20, 0, false, "2024/05/03 05:00:00"},
    };
    for (const Step& s : steps) {
        // Put back to 0 before each step. Otherwise the 2 left by an earlier reset would look like
        // a new one, and the badge would stay on.
        t.SetContent({{"ConcertCount1", 0}, {"ConcertCount2", 0}, {"ConcertCount3", 0}});
        t.world->SetServerTime(2024, 5, 2, s.h, s.mi);
        t.Refocus();
        EXPECT_EQ(t.ContentInt("ConcertCount1"), s.reset ? 2 : 0) << s.what;
        EXPECT_EQ(t.ContentText("ConcertTime"), s.stamp) << s.what;
        EXPECT_EQ(t.world->IsActive("Canvas/ScheduleGroup/ConcertNoti"), s.reset) << s.what;
    }
}

TEST(ScheduleMapConcerts, PremiumAddsTheBonus) {
    MapWorld t;
    t.Store().SetText("PremiumActive", "Y");
    // A stamp far in the past forces the reset on opening. It gives 3 here instead of the usual 2,
    // because the local store marks premium as active.
    t.SetContent({{"ConcertTime", "2020/01/01 05:00:00"}});
    t.Open();
    EXPECT_EQ(t.ContentInt("ConcertCount1"), 3);
    EXPECT_EQ(t.Store().GetInt("ConcertCount1"), 3);
}

TEST(ScheduleMapConcerts, LostReplyIsSentAgainOnce) {
    MapWorld t;
    t.SetContent({{"ConcertTime", "2020/01/01 05:00:00"}, {"ConcertCount1", 0}});
    t.Load();
    t.Settle();
    // Set up after the home scene has settled, so an update made while loading cannot use up the
    // one lost reply. That is why this test taps the button itself instead of calling Open.
    t.world->Service().LoseNext("Update", 1, "ContentInform");
    ASSERT_TRUE(t.world->Tap("Canvas/HomeMenu/ScheBu"));
    t.Settle();
    EXPECT_EQ(t.ContentInt("ConcertCount1"), 2);
    // The mirror is checked as well as the service: the resend has to finish the local side of the
    // reset, not just the row.
    EXPECT_EQ(t.Store().GetInt("ConcertCount1"), 2);
    EXPECT_NE(t.ContentText("ConcertTime"), "2020/01/01 05:00:00");
}

TEST(ScheduleMapConcerts, BadgeOnASetDay) {
    struct Case {
        int each;  // popularity of each member
        int c1, c2, c3;
        bool shown;
    };
    // The badge depends on total popularity as well as on concerts left. Five members at 119 make
    // 595, and two left of the third concert show it; at 120 the total is 600 and they no longer
    // do. At 3000 one left of the second concert shows it, and at 6000 one left of the third.
    const Case cases[] = {
        {119, 0, 0, 2, true}, {120, 0, 0, 2, false}, {600, 0, 1, 0, true}, {1200, 0, 0, 1, true}};
    for (const Case& c : cases) {
        MapWorld t;
        for (int n = 1; n <= 5; ++n)
            t.Store().SetInt("ChTotalUpPopularityCh" + std::to_string(n), c.each);
        // The stamp is centuries ahead, so opening the map does not reset the counts and the badge
        // is judged on the numbers given here.
        t.SetContent({{"ConcertTime", "2999/01/01 05:00:00"},
                      {"ConcertCount1", c.c1},
                      {"ConcertCount2", c.c2},
                      {"ConcertCount3", c.c3}});
        t.Open();
        EXPECT_EQ(t.world->IsActive("Canvas/ScheduleGroup/ConcertNoti"), c.shown) << c.each * 5;
        EXPECT_EQ(t.ContentInt("ConcertCount3"), c.c3) << c.each * 5;
    }
}

TEST(ScheduleMapActionPoints, CatchUpAndLabels) {
    struct Case {
        const char* what;
        int count;
        std::chrono::seconds ago;
        int written;
        const char* text;
        const char* text2;
        const char* royalty;
        bool badge;
    };
    // The shipped chart: 10 minutes a point, cap 24.
    const Case cases[] = {
        {"one period earned", 3, 13min + 20s, 4, "(4/24)", "4/24", "MainMenu/TextBox_Royalty_On",
         true},
        {"at the cap", 24, 1h, 24, "(24/24)", "24/24", "MainMenu/TextBox_Royalty_On", true},
        {"none held: the countdown", 0, 60s, 0, "(09:59)", "09:59", "MainMenu/TextBox_Royalty_Off",
         false},
    };
    for (const Case& c : cases) {
        MapWorld t;
        t.Load();
        t.Settle();
        t.SetContent({{"ActionPointCount", c.count}, {"ActionPointTime", t.StampAgo(c.ago)}});
        ASSERT_TRUE(t.world->Tap("Canvas/HomeMenu/ScheBu"));
        // The reads answer and the countdown takes its first tick.
        t.world->Frames(5);
        EXPECT_EQ(t.ContentInt("ActionPointCount"), c.written) << c.what;
        EXPECT_EQ(t.world->TextOf(kMapTx), c.text) << c.what;
        EXPECT_EQ(t.world->TextOf(kMapTx2), c.text2) << c.what;
        // The image and the badge follow the count: on when at least one point is held, off at 0,
        // where the labels switch from the count to the countdown.
        EXPECT_EQ(t.world->Find("Canvas/ScheduleGroup/ActionBar/RoyaltyImg")
                      ->Get<engine::Image>()
                      ->sprite,
                  c.royalty)
            << c.what;
        EXPECT_EQ(t.world->IsActive("Canvas/ScheduleGroup/ActionBar/ActionNoti"), c.badge)
            << c.what;
    }
}

TEST(ScheduleMapActionPoints, NextPointAtSevenFortyAfterTheCatchUp) {
    MapWorld t;
    t.Open({{"ActionPointCount", 3}, {"ActionPointTime", t.StampAgo(13min + 20s)}});
    ASSERT_EQ(t.ContentInt("ActionPointCount"), 4);
    // Of the 13:20 gone by, 10 minutes became a point and 3:20 carry over, leaving 6:40. The map's
    // extra minute makes that 7:40. Stopping at 7:37 shows the point is not early, and three more
    // seconds bring it.
    t.world->Seconds(7 * 60 + 37);
    t.Settle();
    EXPECT_EQ(t.ContentInt("ActionPointCount"), 4);
    t.world->Seconds(3);
    t.Settle();
    EXPECT_EQ(t.ContentInt("ActionPointCount"), 5);
    EXPECT_EQ(t.world->TextOf(kMapTx), "(5/24)");
}

TEST(ScheduleMapActionPoints, OneOwnerOnTheMapAndAtHome) {
    MapWorld t;
    // The stamp is the present moment, so opening the map earns nothing and the count stays at 3
    // until the countdown adds to it.
    t.Open({{"ActionPointCount", 3}, {"ActionPointTime", t.StampAgo(0s)}});
    EXPECT_TRUE(t.map->actionCharge->CountdownRunning());
    EXPECT_FALSE(t.points->actionCharge->CountdownRunning());
    // The first point after a catch-up comes a minute late (the map's rule), then every period:
    // one point each, not one per countdown.
    t.world->Seconds(11 * 60 + 2);
    t.Settle();
    EXPECT_EQ(t.ContentInt("ActionPointCount"), 4);
    EXPECT_EQ(t.world->TextOf(kMapTx), "(4/24)");
    // A focus return on the map recomputes through the map: still one countdown.
    t.Refocus();
    EXPECT_TRUE(t.map->actionCharge->CountdownRunning());
    EXPECT_FALSE(t.points->actionCharge->CountdownRunning());
    // The focus return counts as a new catch-up, so the late minute applies again and 10 minutes
    // alone would not be enough here.
    t.world->Seconds(11 * 60);
    t.Settle();
    EXPECT_EQ(t.ContentInt("ActionPointCount"), 5);
    // Then a whole period brings exactly one more.
    t.world->Seconds(10 * 60);
    t.Settle();
    EXPECT_EQ(t.ContentInt("ActionPointCount"), 6);

    // Going home hands the countdown over: the map's stops and the top bar's starts. The handover
    // is a catch-up too, hence another wait of 11 minutes before the count reaches 7.
    ASSERT_TRUE(t.world->Tap("Canvas/ScheduleGroup/HomeBu"));
    t.Settle();
    EXPECT_FALSE(t.map->actionCharge->CountdownRunning());
    EXPECT_TRUE(t.points->actionCharge->CountdownRunning());
    t.world->Seconds(11 * 60 + 2);
    t.Settle();
    EXPECT_EQ(t.ContentInt("ActionPointCount"), 7);
    EXPECT_EQ(t.world->TextOf("Canvas/TopBar/ActionCountTx"), "(7/24)");

    // The tutorial's way home stops the map's countdown.
    ASSERT_TRUE(t.world->Tap("Canvas/HomeMenu/ScheBu"));
    t.Settle();
    ASSERT_TRUE(t.map->actionCharge->CountdownRunning());
    // Checked with no frame in between, so the countdown has to be stopped by the time the call
    // returns.
    t.map->ActionTimeCorStop();
    EXPECT_FALSE(t.map->actionCharge->CountdownRunning());
}

TEST(ScheduleMapReads, FailedReadTakesTheRetryRoad) {
    MapWorld t;
    t.Load();
    t.Settle();
    // Fails a single read of this table, and only after loading has settled, so the failure hits
    // the map's read and the repeat can succeed.
    t.world->Service().FailNext("GetRows", 1, "500", "ResourceInform");
    ASSERT_TRUE(t.world->Tap("Canvas/HomeMenu/ScheBu"));
    t.Settle();
    // The key names the step to repeat after a failed read. The labels checked next are filled in,
    // so the repeat went through.
    EXPECT_EQ(t.Store().GetText("ConnectKey"), "StagePointCheck");
    EXPECT_EQ(t.world->TextOf("Canvas/ScheduleGroup/ActionBar/SandGlassTx"),
              std::to_string(backend::IntOf(t.Resource(), "SandGlass")));
    EXPECT_EQ(t.world->TextOf(kMapTx), "(24/24)");
}

}  // namespace

namespace {

// Stores the player's progress in the constructor, before Open loads the scene, so the map is
// built from it. LastStoryID starts at 10000, which makes 10001 the next story to play.
struct CardWorld : MapWorld {
    CardWorld(const char* card, int unlockId, int lastStage = 10101) {
        Store().SetText("LastStageCard", card);
        Store().SetInt("StageUnlockID", unlockId);
        Store().SetInt("LastStageID", lastStage);
        Store().SetInt("LastStoryID", 10000);
    }
    // Paths are relative to the stage group. The object must exist and have an image, since
    // neither result is checked before use.
    std::string Sprite(const std::string& path) {
        return world->Find("Canvas/ScheduleGroup/StageGroup/" + path)->Get<engine::Image>()->sprite;
    }
    bool Shown(const std::string& path) {
        return world->IsActive("Canvas/ScheduleGroup/StageGroup/" + path);
    }
};

TEST(ScheduleMapCard, SlotsGaugeAndCardButtons) {
    // The unlock ID covers the first stage only, while the last stage is already the second. That
    // gives the three slots three different icons.
    CardWorld t("Album01_01_Midra", 10101, 10102);
    t.Store().SetInt("StageState", 540);
    t.Store().SetInt("StageStateCount", 2);
    t.Open();
    EXPECT_EQ(t.Sprite("Slot1/LockImg"), "Icon/Schedule/Icon_Schedule_Story");
    EXPECT_EQ(t.Sprite("Slot2/LockImg"), "Icon/Schedule/Icon_Schedule_Story_Z");
    EXPECT_EQ(t.Sprite("Slot3/LockImg"), "Icon/Schedule/Icon_Schedule_StoryLock");
    EXPECT_EQ(t.Sprite("Slot3/DecoImg"), "Icon/Schedule/Deco_Schedule_Stage_Off");
    // The current stage's sizes sum to 1080.
    EXPECT_EQ(t.world->TextOf("Canvas/ScheduleGroup/StageGroup/PointTx"), "540");
    // 540 points out of the stage's 1080 fill half the gauge.
    EXPECT_FLOAT_EQ(t.world->Find("Canvas/ScheduleGroup/StageGroup/GaugeImg1")
                        ->Get<engine::Image>()
                        ->fillAmount,
                    0.5f);
    EXPECT_EQ(t.Sprite("Pip1"), "Icon/Schedule/Icon_Step_Plus");
    EXPECT_EQ(t.Sprite("Pip2"), "Icon/Schedule/Icon_Step_Minus");
    EXPECT_EQ(t.world->TextOf("Canvas/ScheduleGroup/StageGroup/StageNameTx"),
              "첫 무대 라디오 방송 활동");
    EXPECT_EQ(t.Store().GetText("PlayBgm"), "BGM_Event_1");
    EXPECT_NE(t.world->Find("Canvas/ScheduleGroup/StageGroup/AlbumPref"), nullptr);
    // The first card has nothing before it, and the next card is not unlocked at 10101. With 10104
    // the right button does appear, as the next test shows.
    EXPECT_FALSE(t.Shown("LeftBu"));
    EXPECT_FALSE(t.Shown("RightBu"));
}

TEST(ScheduleMapCard, CardButtonsMoveBetweenNeighboursOnly) {
    struct Case {
        const char* what;
        const char* card;
        int unlockId;
        const char* button;
        const char* after;
    };
    // Neighbours run across albums: going left from the first card of album 2 leads to the last
    // card of album 1. On the very last card the right button is still shown, but tapping it
    // leaves the card as it was.
    const Case cases[] = {
        {"next card", "Album01_01_Midra", 10104, "RightBu", "Album01_02_Tovel"},
        {"previous card", "Album01_02_Tovel", 10104, "LeftBu", "Album01_01_Midra"},
        {"across albums", "Album02_01_Midra", 10520, "LeftBu", "Album01_05_Fenfen"},
        {"no card after the last", "Album05_05_Fenfen", 10520, "RightBu", "Album05_05_Fenfen"},
    };
    for (const Case& c : cases) {
        CardWorld t(c.card, c.unlockId, 10520);
        t.Open();
        ASSERT_TRUE(t.Shown(c.button)) << c.what;
        ASSERT_TRUE(t.world->Tap(std::string("Canvas/ScheduleGroup/StageGroup/") + c.button))
            << c.what;
        t.Settle();
        EXPECT_EQ(t.Store().GetText("LastStageCard"), c.after) << c.what;
        EXPECT_EQ(t.Store().GetText("ModeCheck"), "Normal") << c.what;
    }
}

TEST(ScheduleMapStory, PlaysTheNextStoryAndReturnsToTheMap) {
    CardWorld t("Album01_01_Midra", 0);
    t.Open();
    ASSERT_TRUE(t.world->Tap("Canvas/ScheduleGroup/StageGroup/StoryBu"));
    // The local ID moves on at the tap itself, before the story is shown. The service's row is
    // checked only after the story has ended.
    EXPECT_EQ(t.Store().GetInt("LastStoryID"), 10001);
    // the story plays after its loading cover; its skip button ends it
    t.world->Seconds(1.5);
    EXPECT_EQ(t.world->TextOf("Canvas/StoryGroup/OnlyStoryObj/OnlyStoryTx"), "스케줄 이야기 1.");
    // Prints the engine's input error if the tap fails, which helps tell why the button could not
    // be reached.
    ASSERT_TRUE(t.world->Tap("Canvas/StoryGroup/SkipBu")) << t.world->Engine().InputError();
    t.Settle();
    EXPECT_EQ(t.ContentInt("LastStoryID"), 10001);
    EXPECT_EQ(t.ContentInt("StoryCount"), 1);
    // The story ended with its "Stage" return: the map again.
    EXPECT_TRUE(t.world->IsActive("Canvas/ScheduleGroup/StageGroup"));
    EXPECT_FALSE(t.world->IsActive("Canvas/ScheduleGroup/StoryGroup"));
    EXPECT_EQ(t.Store().GetInt("StoryUnlockID"), 10104);
}

TEST(ScheduleMapStory, NoStoryToPlay) {
    struct Case {
        const char* what;
        int lastStory;
        int lastStage;
    };
    // The first case is held back by its stage, 10101. The other two use the much later 10600, so
    // there the refusal comes from the story ID: one is the last story, the other is not in the
    // table.
    const Case cases[] = {
        {"the next story waits for a later stage", 10001, 10101},
        {"no story after the last", 10012, 10600},
        {"a story the table does not know", 99999, 10600},
    };
    for (const Case& c : cases) {
        CardWorld t("Album01_01_Midra", 0, c.lastStage);
        // Written after the constructor, which has already stored 10000 as the last story.
        t.Store().SetInt("LastStoryID", c.lastStory);
        t.Store().SetInt("StoryUnlockID", 0);
        t.Open();
        // Empties the call record, so the check for DelaySet below covers only what this tap
        // causes.
        support::ServiceCalls::Clear();
        ASSERT_TRUE(t.world->Tap("Canvas/ScheduleGroup/StageGroup/StoryBu")) << c.what;
        t.Settle();
        EXPECT_EQ(t.world->TextOf("Canvas/HeadLineBG/HeadLineTx"),
                  "아직 열리지 않은 스테이지입니다.")
            << c.what;
        // A refused tap must not move the ID. A playable story changes it at once, so an ID moved
        // too early would skip a story.
        EXPECT_EQ(t.Store().GetInt("LastStoryID"), c.lastStory) << c.what;
        EXPECT_FALSE(support::ServiceCalls::Called("Live2DStorys.DelaySet")) << c.what;
        EXPECT_TRUE(t.world->IsActive("Canvas/ScheduleGroup/StageGroup")) << c.what;
    }
}

}  // namespace
