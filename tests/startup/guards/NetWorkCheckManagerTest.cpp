/*
 * Checks a watcher that counts down to a daily 05:00 turn and starts a reset when it passes. Each
 * test sets the server clock near the stored turn, adds the manager, lets time run, and reads the
 * label, the reset count or the next turn. The clock and stamp are set before the manager is
 * added.
 */
#include <gtest/gtest.h>

#include "startup/guards/NetWorkCheckManager.h"
#include "support/World.h"

namespace {

// The watcher alone: the held turn comes from the stored "QuestResetTime".
struct Watcher : ::testing::Test {
    support::World w;
    engine::Text& text = w.Engine().CurrentScene().CreateObject("ResetTimeTx").Add<engine::Text>();
    Watcher() {
        w.SignUp();
        w.Engine().Store().SetText("QuestResetTime", "2026/03/11 05:00:00");
    }
    NetWorkCheckManager& Add(bool countdown) {
        auto& m = w.Engine()
                      .CurrentScene()
                      .CreateObject("NetWorkCheckManager")
                      .Add<NetWorkCheckManager>();
        if (countdown) m.resetTimeTx = &text;
        return m;
    }
};

TEST_F(Watcher, CountdownShowsPlainNumbersOneSecondBelow) {
    w.SetServerTime(2026, 3, 10, 19, 54, 55, 500);  // 9 h 5 min 4.5 s to the turn
    Add(true);
    w.Frames(2);
    // About 4.5 s remain beyond 9 h 5 min: whole seconds give 4, and the label shows one less, 3,
    // without padding zeros.
    EXPECT_EQ(text.text, "9:5:3");
    w.Seconds(1);
    EXPECT_EQ(text.text, "9:5:2");
}

TEST_F(Watcher, CountdownRunsOutAtTheTurnAndResetsOnce) {
    w.SetServerTime(2026, 3, 11, 4, 59, 57, 500);
    auto& m = Add(true);
    w.Frames(2);
    EXPECT_EQ(text.text, "0:0:1");
    w.Seconds(1.5);
    // Some 2.5 s were left at the start, so about one second remains here. The label already reads
    // zero while the reset has not begun.
    EXPECT_EQ(text.text, "0:0:0");
    EXPECT_EQ(m.ResetsStarted(), 0);
    w.Seconds(1.5);
    EXPECT_EQ(m.ResetsStarted(), 1);
    EXPECT_EQ(w.Engine().Store().GetText("QuestResetTime"), "2026/03/12 05:00:00");
    w.Seconds(5);
    EXPECT_EQ(m.ResetsStarted(), 1);
    EXPECT_EQ(text.text.substr(0, 3), "23:");  // counting to the next turn
}

TEST_F(Watcher, StepsShrinkAsTheTurnNears) {
    w.SetServerTime(2026, 3, 11, 4, 20, 0, 500);  // 40 minutes left
    auto& m = Add(false);
    w.Seconds(30 * 60 - 1);
    EXPECT_EQ(m.ResetsStarted(), 0);
    // 29:59 + 10:02 = 40:01, about 1.5 s past the turn, so a wait begun 40 minutes ahead must
    // still end close to it.
    w.Seconds(10 * 60 + 2);
    EXPECT_EQ(m.ResetsStarted(), 1);
    EXPECT_EQ(m.HeldTurn(), resets::MakeMoment(2026, 3, 12, 5));
    w.Seconds(3600);
    EXPECT_EQ(m.ResetsStarted(), 1);
}

TEST_F(Watcher, AFarStampStillResetsAtTheComingTurn) {
    // Three days beyond the coming turn. Waiting for the stamp itself would give no reset within
    // these 90 s.
    w.Engine().Store().SetText("QuestResetTime", "2026/03/14 05:00:00");
    w.SetServerTime(2026, 3, 11, 4, 59, 0);
    auto& m = Add(false);
    w.Seconds(90);
    EXPECT_EQ(m.ResetsStarted(), 1);
}

TEST_F(Watcher, NoServerTimeWaitsAndTriesAgain) {
    w.SetServerTime(2026, 3, 11, 4, 59, 0);
    w.Service().FailNext("ServerTime", 1, "500");
    auto& m = Add(false);
    w.Seconds(30);
    EXPECT_EQ(m.ResetsStarted(), 0);
    // 91 s in all, with the turn at 60 s: one failed time request must not lose the reset.
    w.Seconds(61);
    EXPECT_EQ(m.ResetsStarted(), 1);
}

}  // namespace
