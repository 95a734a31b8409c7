// The dormitory: its windows by the server's hour, the reset at the server's midnight, a visit
// paid once in one transaction (also when its reply is lost), the lock and the two popups.
#include "ProduceWorld.h"
#include "produce/DormitoryManager.h"
#include "ui/UiKit.h"

namespace {

using produce_test::ProduceWorld;

// A chart with the day row from 9 to 14 and, on request, the night row from 18 to 24. The end hour
// is exclusive: 13 is still open and 14 is not.
backend::Chart Windows(bool withNight) {
    backend::Chart c;
    c.name = "ContentTime";
    c.rows.push_back(
        {{{"ContentType", "PdDormitory_Day"}, {"Start_Time", "9"}, {"End_Time", "14"}}});
    if (withNight)
        c.rows.push_back(
            {{{"ContentType", "PdDormitory_Night"}, {"Start_Time", "18"}, {"End_Time", "24"}}});
    return c;
}

// Two answers are checked apart: which half of the day the hour belongs to, and whether that
// half's window is open. At 8 it is the day half, still closed; at 14 it is already the night
// half, closed until 18.
TEST(DormitoryWindows, TheHourPicksTheRowAndItsSpan) {
    struct Case {
        int hour;
        bool withNight, night, open;
    } cases[] = {
        {8, true, false, false},  {9, true, false, true}, {13, true, false, true},
        {14, true, true, false},  {18, true, true, true}, {23, true, true, true},
        {20, false, true, false},  // no night row: that window never opens
    };
    for (const Case& c : cases) {
        const backend::Chart chart = Windows(c.withNight);
        const produce::DormitoryWindow w = produce::DormitoryWindowAt(&chart, c.hour);
        EXPECT_EQ(w.night, c.night) << c.hour;
        EXPECT_EQ(w.open, c.open) << c.hour;
    }
    // Without a chart the window counts as closed, so a missing table cannot open a visit.
    EXPECT_FALSE(produce::DormitoryWindowAt(nullptr, 10).open);
}

// Made as a local object in plain TESTs and not as a TEST_F fixture, so that a loop can build a
// fresh world for each case. Start() has to succeed before anything else is used.
struct Dorm : ProduceWorld {
    DormitoryManager& D() { return *W().Find("DormitoryManager")->Get<DormitoryManager>(); }
    // Opens the panel through the hub's button. Set the server time and the rows first: the checks
    // of an earlier day are cleared on opening.
    void Open() {
        Hub().LodgingBu();
        Settle();
    }
    // A whole visit including the wait of 1.5 s for the fade, after which the press lock is gone.
    // Tests that look at the popups or at the lock call VisitBu() themselves instead.
    void Visit() {
        D().VisitBu();
        Settle();
        W().Seconds(1.5);
        Settle();
    }
    // An empty cell counts as 0; text that is no number makes stoi throw and ends the test.
    int Number(const std::string& table, const std::string& column) {
        const std::string v = Cell(table, column);
        return v.empty() ? 0 : std::stoi(v);
    }
    engine::SceneObject* Popup() { return W().Find("Canvas/PopupParent/DormitoryRewardPopUp"); }
    std::string Count() {
        engine::Text* t = ui::NthText(Popup(), 1);
        return t ? std::string(t->text) : "";
    }
};

TEST(DormitoryVisits, DayAndNightOncePerDayWithTwoPopups) {
    Dorm t;
    ASSERT_TRUE(t.Start());
    t.Set("ContentInform", "StoryKey", 3);
    t.W().SetServerTime(2026, 12, 26, 10);
    const int sandBefore = t.Number("ResourceInform", "SandGlass");
    t.Open();
    ASSERT_TRUE(t.Active("Canvas/DormitoryGroup"));
    ASSERT_TRUE(t.Active("Canvas/DormitoryGroup/VisitBu"));
    EXPECT_TRUE(t.Active("Canvas/DormitoryGroup/NightLock"));
    ASSERT_TRUE(t.W().Tap("Canvas/DormitoryGroup/VisitBu"));
    t.D().VisitBu();  // a second press while the visit is written does nothing
    t.Settle();
    ASSERT_NE(t.Popup(), nullptr);
    // The first popup shows the 12 sand glasses, the second the 5 story keys. The rows below
    // agree: the keys go from 3 to 8 and the sand glass rises by 12.
    EXPECT_EQ(t.Count(), "12");
    t.D().NextReward();
    t.W().Frames(1);
    EXPECT_EQ(t.Count(), "5");
    t.D().ResultEnd();
    t.W().Frames(1);
    EXPECT_EQ(t.Popup(), nullptr);
    EXPECT_EQ(t.Cell("ContentInform", "StoryKey"), "8");
    EXPECT_EQ(t.Cell("ContentInform", "DormitoryTotalCount"), "1");
    EXPECT_EQ(t.Cell("ContentInform", "DormitoryStartCheck"), "1");
    EXPECT_EQ(t.Cell("ResourceInform", "SandGlass"), std::to_string(sandBefore + 12));
    // The local copy must follow the service's row, or other views would go on showing 3 keys.
    EXPECT_EQ(t.Store().GetInt("StoryKeyCount"), 8);
    EXPECT_TRUE(t.Active("Canvas/DormitoryGroup/DayCheck"));
    EXPECT_FALSE(t.Active("Canvas/DormitoryGroup/VisitBu"));

    // the fade ends the lock; the day window is done, a third press does nothing
    t.W().Seconds(1.5);
    t.Settle();
    EXPECT_FALSE(t.Store().HasKey("VisitDoubleCheck"));
    t.D().VisitBu();
    t.Settle();
    EXPECT_EQ(t.Cell("ContentInform", "DormitoryTotalCount"), "1");

    // the night window of the same day
    t.W().SetServerTime(2026, 12, 26, 19);
    // Opened again on the same date, so the day's check stays and the night half gets its own
    // visit: the total goes from 1 to 2 and the keys from 8 to 13.
    t.Open();
    ASSERT_TRUE(t.Active("Canvas/DormitoryGroup/VisitBu"));
    t.Visit();
    EXPECT_EQ(t.Cell("ContentInform", "DormitoryTotalCount"), "2");
    EXPECT_EQ(t.Cell("ContentInform", "DormitoryEndCheck"), "1");
    EXPECT_EQ(t.Cell("ContentInform", "StoryKey"), "13");
    EXPECT_TRUE(t.Active("Canvas/DormitoryGroup/NightCheck"));
}

// The calendar date decides, not the hours elapsed. From 11:59:59 PM on the 25th to hour 0 on the
// 26th is a new day after one second, while midnight to 23:00 on the 26th is the same day. In the
// stamps 오전 is AM and 오후 is PM, so 오전 12:00:00 is the very start of the day.
TEST(DormitoryVisits, TheFirstOpeningOnALaterDayClearsBothChecks) {
    struct Case {
        const char* last;
        int hour;
        bool cleared;
    } cases[] = {
        {"2026/11/30 오후 11:59:00", 10, true},   // across a month's end
        {"2026/12/25 오후 11:59:59", 0, true},    // just past midnight
        {"2026/12/26 오전 12:00:00", 23, false},  // the same day
        {"0", 10, true},                          // no readable stamp: an old day
    };
    for (const Case& c : cases) {
        Dorm t;
        ASSERT_TRUE(t.Start());
        t.Set("ContentInform", "DormitoryTime", c.last);
        t.Set("ContentInform", "DormitoryStartCheck", 1);
        t.Set("ContentInform", "DormitoryEndCheck", 1);
        t.W().SetServerTime(2026, 12, 26, c.hour);
        t.Open();
        const std::string left = c.cleared ? "0" : "1";
        EXPECT_EQ(t.Cell("ContentInform", "DormitoryStartCheck"), left) << c.last;
        EXPECT_EQ(t.Cell("ContentInform", "DormitoryEndCheck"), left) << c.last;
        // True for the third case alone: its check is kept and hour 23 lies in the night half.
        EXPECT_EQ(t.Active("Canvas/DormitoryGroup/NightCheck"), !c.cleared && c.hour > 13)
            << c.last;
        if (c.cleared) {
            // The local copy has to go with the row's value, or a stale check would outlive the
            // reset.
            EXPECT_FALSE(t.Store().HasKey("DormitoryEndCheck")) << c.last;
        }
    }
}

TEST(DormitoryVisits, OutsideTheWindowsThePressStaysHidden) {
    Dorm t;
    ASSERT_TRUE(t.Start());
    // 16 lies between the day's end at 14 and the night's start at 18, so both locks show.
    t.W().SetServerTime(2026, 12, 26, 16);
    t.Open();
    EXPECT_FALSE(t.Active("Canvas/DormitoryGroup/VisitBu"));
    EXPECT_TRUE(t.Active("Canvas/DormitoryGroup/DayLock"));
    EXPECT_TRUE(t.Active("Canvas/DormitoryGroup/NightLock"));
}

TEST(DormitoryFaults, AVisitWhoseReplyIsLostPaysOnce) {
    Dorm t;
    ASSERT_TRUE(t.Start());
    t.Set("ContentInform", "StoryKey", 0);
    t.W().SetServerTime(2026, 12, 26, 11);
    const int sand = t.Number("ResourceInform", "SandGlass");
    t.Open();
    // Set after the panel has opened, so that the visit's own transaction is the one to lose its
    // reply.
    t.W().Service().LoseNext("Transaction", 1);
    t.D().VisitBu();
    t.Settle();
    // The name of the step to run again is kept here. The service has already booked the visit,
    // but the client cannot know that, so the second press must send the same write and not a new
    // one.
    EXPECT_EQ(t.Store().GetText("ConnectKey"), "DormitoryVisitBu");
    // the retry re-sends the one write
    t.D().VisitBu();
    t.Settle();
    EXPECT_EQ(t.Cell("ContentInform", "StoryKey"), "5");
    EXPECT_EQ(t.Cell("ContentInform", "DormitoryTotalCount"), "1");
    EXPECT_EQ(t.Cell("ResourceInform", "SandGlass"), std::to_string(sand + 12));
    ASSERT_NE(t.Popup(), nullptr);
    EXPECT_EQ(t.Count(), "12");
    // its audit once, and a later press sends nothing more
    EXPECT_EQ(t.W().Service().LogRows("ContentInform").size(), 1u);
    t.W().Seconds(1.5);
    t.Settle();
    t.D().VisitBu();
    t.Settle();
    EXPECT_EQ(t.Cell("ContentInform", "StoryKey"), "5");
}

// Back works from the top down: the first press turns the 12 into the 5, the second removes the
// popup and leaves the panel, the third closes the panel.
TEST(DormitoryPanel, TheBackKeyClosesThePopupsThenThePanel) {
    Dorm t;
    ASSERT_TRUE(t.Start());
    t.W().SetServerTime(2026, 12, 26, 20);
    t.Open();
    t.D().VisitBu();
    t.Settle();
    ASSERT_NE(t.Popup(), nullptr);
    t.W().Back();
    EXPECT_EQ(t.Count(), "5");
    t.W().Back();
    EXPECT_EQ(t.Popup(), nullptr);
    EXPECT_TRUE(t.Active("Canvas/DormitoryGroup"));
    t.W().Back();
    EXPECT_FALSE(t.Active("Canvas/DormitoryGroup"));
    // Unlike Visit(), this test never waits 1.5 s for the fade itself. The lock must still be gone
    // once the panel is closed, or it would block the next visit.
    EXPECT_FALSE(t.Store().HasKey("VisitDoubleCheck"));
}

}  // namespace
