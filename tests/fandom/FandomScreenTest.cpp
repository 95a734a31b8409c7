// The fandom panel in the game's own home scene: its reads, its level bar, its visit charges on
// server time and its back key.
#include <chrono>

#include "fandom/FandomRules.h"
#include "fandom/FandomWorld.h"
#include "support/ServiceCalls.h"
#include "ui/UiKit.h"

namespace {

using fandom_test::ChargeFixture;
using fandom_test::FandomWorld;
using fandom_test::kPanel;
using fandom_test::kPopups;
using std::chrono::minutes;
using std::chrono::seconds;
using support::ServiceCalls;

// Works on the rules alone, with no scene or service, so the expected texts can be worked out by
// hand from the four rows.
TEST(FandomLevelBar, RowsBaseFillAndPercent) {
    // Each row is a level and the experience it needs. The total text adds the need of the row
    // just before the level, not the sum of all earlier ones: level 3 with 50 shows 200 + 50 =
    // 250, and level 4 with 30 shows 400 + 30 = 430.
    const std::vector<fandom::LevelRow> rows = {{"1", 100}, {"2", 200}, {"3", 400}, {"4", 0}};
    struct Case {
        int level, exp;
        const char *lv, *total, *percent, *bonus;
        float fill;
    };
    const Case cases[] = {
        {3, 50, "lv. 3", "250", ".12%", "+150", 0.125f},  // 12.5: halves to even
        {1, 50, "lv. 1", "50", ".50%", "+50", 0.5f},
        {2, 300, "lv. 2", "400", ".150%", "+100", 1.0f},  // fill clamps, the text does not
        {4, 30, "lv. 4", "430", ".100%", "+200", 1.0f},   // a need of 0: full
        {9, 30, "lv. 9", "30", ".100%", "+450", 1.0f},    // no row: full
    };
    for (const Case& c : cases) {
        // The percent is the experience over the level's own need: 50 of 400 is 12.5, and 300 of
        // 200 is 150. The bonus is 50 per level, also for level 9, which has no row.
        const fandom::LevelBar bar = fandom::LevelBarOf(rows, c.level, c.exp);
        EXPECT_EQ(bar.levelText, c.lv) << c.level;
        EXPECT_EQ(bar.totalText, c.total) << c.level;
        EXPECT_EQ(bar.percentText, c.percent) << c.level;
        EXPECT_EQ(bar.bonusText, c.bonus) << c.level;
        EXPECT_FLOAT_EQ(bar.fill, c.fill) << c.level;
    }
    // halves go to the even neighbour
    EXPECT_EQ(fandom::PercentText(12.5), ".12");
    // 13.5 goes up to 14 while 12.5 goes down to 12, which tells this rounding apart from one that
    // sends every half upwards (13 and 14) or cuts it off (12 and 13).
    EXPECT_EQ(fandom::PercentText(13.5), ".14");
    EXPECT_EQ(fandom::PercentText(13.51), ".14");
}

TEST(FandomScreen, OpensWithLevelChargesAndItems) {
    FandomWorld t;
    // Written before the panel opens, because the opening is what reads the counts from the
    // service. Item 1 is left unset and shows as x0.
    t.SetResource({{"Item_Fandom_2", 4}, {"SandGlassR", 7}});
    t.Open();
    EXPECT_EQ(t.Panel("LvTx"), "lv. 1");
    EXPECT_EQ(t.Panel("TotalExpTx"), "0");
    EXPECT_EQ(t.Panel("PercentTx"), ".0%");
    EXPECT_EQ(t.Panel("LvBonusTx"), "+50");
    EXPECT_EQ(t.Panel("VisitTx"), "3/3");
    EXPECT_EQ(t.Panel("ItemBu1/CountTx"), "x0");
    EXPECT_EQ(t.Panel("ItemBu2/CountTx"), "x4");
    EXPECT_EQ(t.Panel("SandGlassTx"), "7");
    EXPECT_EQ(t.Store().GetInt("FandomLv"), 1);
    EXPECT_EQ(t.Store().GetInt("SandGlassR"), 7);
    // The chart gives the charging time as 3600 seconds; the store keeps it as 60 minutes.
    EXPECT_EQ(t.Store().GetInt("VisitChargingTotalTime"), 60);
    // the producer tab's hub opened the screen on a drawn fan event
    EXPECT_NE(t.Store().GetInt("FandomEventKey"), 0);
}

TEST(FandomScreen, FailedReadsTakeTheirRetryKeys) {
    struct Case {
        const char* table;
        const char* key;
    };
    for (const Case& c :
         {Case{"ProducerInform", "FandomSet"}, Case{"ContentInform", "FandomContentCheck"},
          Case{"ResourceInform", "FandomResourceCheck"}}) {
        FandomWorld t;
        // Loads without opening the panel, so the failure can be set up before the panel's first
        // read; the manager is therefore looked up by hand.
        t.Load();
        t.m = t.world->Find("FandomManager")->Get<FandomManager>();
        // Fails one GetRows on this table only, so the retry gets a normal reply and the rest of
        // the panel can fill.
        t.world->Service().FailNext("GetRows", 1, "500", c.table);
        t.m->FandomSet();
        t.Settle();
        // the failed read ran again by its key one frame later
        EXPECT_EQ(t.Store().GetText("ConnectKey"), c.key) << c.table;
        // The retry counter must be gone after the read succeeds, or a later failure would start
        // from an old count.
        EXPECT_FALSE(t.Store().HasKey("ConnectCount")) << c.table;
        EXPECT_EQ(t.Panel("VisitTx"), "3/3") << c.table;
        EXPECT_EQ(t.Panel("LvTx"), "lv. 1") << c.table;
    }
}

TEST(FandomCharges, CatchUpOnOpening) {
    struct Case {
        const char* what;
        int count;
        std::chrono::seconds ago;
        bool premium;
        const char* text;
        int service;
        bool restamped;
    };
    // Worked at one visit per hour: 95:20 holds one full hour, so 1 becomes 2. Ten hours from 0
    // stop at 3, and 61 minutes with premium take 3 to 4. At the cap nothing is added, and the
    // time stamp must stay as it was.
    const Case cases[] = {
        {"95 min 20 s at 1 of 3", 1, minutes(95) + seconds(20), false, "2/3", 2, true},
        {"at the cap", 3, minutes(300), false, "3/3", 3, false},
        {"long away: no more than the cap", 0, minutes(600), false, "3/3", 3, true},
        {"premium adds one", 3, minutes(61), true, "4/4", 4, true},
    };
    for (const Case& c : cases) {
        FandomWorld t;
        // Kept as text so that the stamp read back after opening can be compared with it.
        const std::string stamp = t.StampAgo(c.ago);
        t.SetContent({{"VisitCount", c.count}, {"VisitCountTime", stamp}});
        if (c.premium) t.Store().SetText("PremiumActive", "Y");
        t.Open();
        EXPECT_EQ(t.Panel("VisitTx"), c.text) << c.what;
        EXPECT_EQ(t.ContentInt("VisitCount"), c.service) << c.what;
        const std::string now = backend::TextOf(t.Content(), "VisitCountTime");
        EXPECT_EQ(now != stamp, c.restamped) << c.what;
        EXPECT_EQ(t.Store().GetInt("VisitCount"), c.service) << c.what;
    }
    // the countdown of the first case: 24:40 at the catch-up
    FandomWorld t;
    t.SetContent({{"VisitCount", 1}, {"VisitCountTime", t.StampAgo(minutes(95) + seconds(20))}});
    t.Load();
    t.m = t.world->Find("FandomManager")->Get<FandomManager>();
    // With no reply delay the count arrives before the countdown has run on, so the exact minute
    // and second can be compared.
    t.world->Service().SetReplyDelay(0);
    t.m->ContentCheck();
    ASSERT_TRUE(t.world->RunUntil([&] { return t.m->charge->count == 2; }, 50));
    // 95:20 less the hour already paid leaves 35:20 of the next one, and 60:00 - 35:20 = 24:40.
    EXPECT_EQ(t.m->charge->minute, 24);
    EXPECT_EQ(t.m->charge->second, 40);
}

TEST(FandomCharges, AnIntervalUnderAMinuteIsRefusedAndRefillsEveryMinute) {
    // The fixture comes before the world because the world loads its content from the fixture's
    // folder, and it is destroyed after the world for the same reason.
    ChargeFixture f("PdFandom,59,3,1,SandGlassR,1,0,0,0");
    FandomWorld t(f.dir.path);
    const std::string stamp = t.StampAgo(minutes(300));
    t.SetContent({{"VisitCount", 1}, {"VisitCountTime", stamp}});
    t.Open();
    t.world->Seconds(3);
    // five hours at one a minute fill the count
    EXPECT_EQ(t.Panel("VisitTx"), "3/3");
    EXPECT_EQ(t.ContentInt("VisitCount"), 3);
    // A full count has nothing to wait for, so no countdown may run.
    EXPECT_FALSE(t.m->charge->CountdownRunning());
}

TEST(FandomCharges, CountdownAtZeroAndTheRefillTick) {
    ChargeFixture f("PdFandom,600,3,1,SandGlassR,1,0,0,0");
    FandomWorld t(f.dir.path);
    t.SetContent({{"VisitCount", 0}, {"VisitCountTime", t.StampAgo(seconds(0))}});
    t.Load();
    t.m = t.world->Find("FandomManager")->Get<FandomManager>();
    // Uses the world's own tap, not the helper that also settles, because settling could run past
    // the first second of the countdown.
    ASSERT_TRUE(t.world->Tap("Canvas/HomeMenu/FandomBu"));
    // 600 seconds are ten minutes, so the first value waited for is 09:59. Waiting for the text
    // avoids counting the frames the replies take.
    ASSERT_TRUE(t.world->RunUntil([&] { return t.Panel("VisitTx") == "09:59"; }, 60));
    t.world->Seconds(1);
    EXPECT_EQ(t.Panel("VisitTx"), "09:58");
}

// The tick that refills: applied, its reply lost, sent again once.
TEST(FandomCharges, ARefillTickWhoseReplyIsLostCountsOnce) {
    ChargeFixture f("PdFandom,600,3,1,SandGlassR,1,0,0,0");
    FandomWorld u(f.dir.path);
    // 9:58 of the ten minutes have passed, so the refill falls due about two seconds after
    // opening, inside the four seconds run below.
    u.SetContent({{"VisitCount", 0}, {"VisitCountTime", u.StampAgo(minutes(9) + seconds(58))}});
    u.Open();
    // Set only after the panel is open, so that the lost reply is the one of the refill and not of
    // a write made while opening.
    u.world->Service().LoseNext("Transaction", 1, "ContentInform");
    u.world->Seconds(4);
    u.Settle();
    // The service applied the first request, so a repeat that was counted again would show 2 here.
    EXPECT_EQ(u.ContentInt("VisitCount"), 1);
    EXPECT_EQ(u.Panel("VisitTx"), "1/3");
    EXPECT_EQ(u.m->charge->PendingCount(), 0u);
}

TEST(FandomCharges, FocusRereadsTheCharges) {
    FandomWorld t;
    t.SetContent({{"VisitCount", 0}, {"VisitCountTime", t.StampAgo(seconds(0))}});
    t.Open();
    // Only the minutes are compared, since the seconds depend on how long the opening took to
    // settle.
    EXPECT_EQ(t.Panel("VisitTx").substr(0, 3), "59:");
    // Moves the service's clock past one full hour. The panel has to learn of it by reading again,
    // which the return of focus sets off.
    t.world->Service().MoveClock(minutes(61));
    t.world->Engine().SetFocus(false);
    t.world->Frames(2);
    t.world->Engine().SetFocus(true);
    t.Settle();
    EXPECT_EQ(t.Panel("VisitTx"), "1/3");
    EXPECT_EQ(t.ContentInt("VisitCount"), 1);
}

// The back key closes one thing per press, in its order.
TEST(FandomBackKey, ClosesOneThingPerPress) {
    FandomWorld t;
    t.Open();
    FandomManager& m = *t.m;
    // Stacks up what the presses below take down: the reward info, the story popup, then the item
    // popup of a meeting with member 1. They close in the reverse order, and the panel itself goes
    // last.
    m.FandomRewardBu();
    m.fandomObj = ui::MakePopup(m.fandomPref, m.popupParent);
    m.randomSu = 1;
    t.Store().SetInt("MeetCountCh1", 1);  // a first meeting: the offer of its story
    m.itemName = "Item_Fandom_1";
    m.ItemPop();
    t.Settle();
    ASSERT_NE(m.reward2Obj, nullptr);

    t.world->Back();
    t.world->Frames(2);
    EXPECT_EQ(m.reward2Obj, nullptr);
    // The offer must outlive the press that closed the item popup; one press may not take both.
    ASSERT_NE(m.miniStoryObj, nullptr);
    EXPECT_EQ(t.Store().GetText("MiniStoryKey"), "Dialogue_Meet_Ch1_01");

    t.world->Back();
    t.world->Frames(2);
    // Closing the offer with the back key also starts the story and uses up its key, so the same
    // story is not left waiting.
    EXPECT_EQ(m.miniStoryObj, nullptr);
    EXPECT_TRUE(t.world->IsActive("Canvas/MiniStoryGroup"));  // the member's story plays
    EXPECT_FALSE(t.Store().HasKey("MiniStoryKey"));

    t.world->Back();
    t.world->Frames(2);
    // The third press reaches the popup beneath and leaves the reward info open for the next one.
    EXPECT_EQ(m.fandomObj, nullptr);
    EXPECT_NE(m.fandomRewardObj, nullptr);

    t.world->Back();
    t.world->Frames(2);
    EXPECT_EQ(m.fandomRewardObj, nullptr);
    EXPECT_TRUE(t.world->IsActive("Canvas/FanGroup"));

    t.world->Back();
    t.world->Frames(2);
    // closed through the producer tab's hub: the tab bar is back
    EXPECT_TRUE(t.world->IsActive("Canvas/HomeMenu"));
    EXPECT_FALSE(t.world->IsActive("Canvas/FanGroup"));
}

TEST(FandomBackKey, TheTicketPopupClosesOnlyFromOneSecond) {
    FandomWorld t;
    t.Open();
    FandomManager& m = *t.m;
    m.RewardPop();
    const std::string close = std::string(kPopups) + "FandomRewardPopUp/Window/OkButton";
    t.world->Seconds(0.9);
    // The tap reaches the button, so it returns true, but at 0.9 seconds neither it nor the back
    // key may close the popup.
    ASSERT_TRUE(t.world->Tap(close));
    t.world->Back();
    t.world->Frames(1);
    EXPECT_NE(m.rewardObj, nullptr);
    // Brings the popup's age to about 1.2 seconds, past the limit of one second.
    t.world->Seconds(0.3);
    t.world->Back();
    t.world->Frames(2);
    EXPECT_EQ(m.rewardObj, nullptr);
    EXPECT_TRUE(t.world->IsActive("Canvas/FanGroup"));  // the press closed the popup only
}

}  // namespace
