/*
 * Exercises the countdown to the daily 05:00 turn, both as plain arithmetic on a given time and as
 * text that ticks while frames run. The fixture shares one world, one manager and one text. Tests
 * that expect a time on screen set the server time before CountSet, because the first display is
 * worked out from it. After that, w.Frames and w.Seconds move the clock that the count follows.
 */
#include <gtest/gtest.h>

#include "support/World.h"
#include "ui/ContentTimeManager.h"

namespace {

struct ContentTime : ::testing::Test {
    support::World w;
    ContentTimeManager& manager =
        w.Engine().CurrentScene().CreateObject("ContentTimeManager").Add<ContentTimeManager>();
    engine::Text& text =
        w.Engine().CurrentScene().CreateObject("GiftCountTime").Add<engine::Text>();
};

TEST_F(ContentTime, SecondsToTheNextTurn) {
    const auto at = [](int d, int h, int m, int s) {
        return culture::DateTime{2026, 3, d, h, m, s, 0};
    };
    // 30 seconds to midnight plus five hours to the turn make 18030.
    EXPECT_EQ(ContentTimeManager::SecondsToNextTurn(at(10, 23, 59, 30)), 5 * 3600 + 30);
    EXPECT_EQ(ContentTimeManager::SecondsToNextTurn(at(10, 4, 0, 0)), 3600);
    // Exactly at the turn the answer is a whole day, not zero.
    EXPECT_EQ(ContentTimeManager::SecondsToNextTurn(at(10, 5, 0, 0)), 24 * 3600);
    EXPECT_EQ(ContentTimeManager::SecondsToNextTurn(at(31, 6, 0, 0)),
              23 * 3600);  // across the month
    EXPECT_EQ(ContentTimeManager::Display(7, 5, 9), "07:05:09");
}

TEST_F(ContentTime, MeasuresOnceThenCountsDownOnGameTime) {
    w.SetServerTime(2026, 3, 10, 23, 59, 30);
    manager.CountSet(&text);
    EXPECT_EQ(text.text, "05:00:30");
    w.Frames(29);  // 29 frames: not yet a second
    EXPECT_EQ(text.text, "05:00:30");
    w.Frames(2);
    EXPECT_EQ(text.text, "05:00:29");
    w.Seconds(60);
    EXPECT_EQ(text.text, "04:59:29");
}

TEST_F(ContentTime, RunsOutAtTheTurnAndKeepsZeros) {
    w.SetServerTime(2026, 3, 10, 4, 59, 0);
    manager.CountSet(&text);
    EXPECT_EQ(text.text, "00:01:00");
    w.Seconds(59.5);
    EXPECT_EQ(text.text, "00:00:01");
    // 60.5 seconds have now passed. The count shows zero but is still running, and it ends one
    // tick later.
    w.Seconds(1);
    EXPECT_EQ(text.text, "00:00:00");
    EXPECT_TRUE(manager.timeCor.Running());
    w.Seconds(1);  // the next tick ends the count
    EXPECT_EQ(text.text, "00:00:00");
    EXPECT_FALSE(manager.timeCor.Running());
}

TEST_F(ContentTime, StandsStillAtTimeScaleZeroAndRemeasuresOnFocus) {
    // 3600.5 seconds remain and show as 01:00:00. The half second keeps the extra frame after
    // refocusing from crossing into another second.
    w.SetServerTime(2026, 3, 10, 3, 59, 59, 500);
    manager.CountSet(&text);
    EXPECT_EQ(text.text, "01:00:00");
    w.Engine().Time().SetTimeScale(0);
    w.Engine().SetFocus(false);
    // Server time moves on although the scaled clock stands still, so regaining focus must measure
    // again: 60 minutes less 10 leaves 50.
    w.Seconds(600);  // ten minutes in the background
    EXPECT_EQ(text.text, "01:00:00");
    w.Engine().Time().SetTimeScale(1);
    w.Engine().SetFocus(true);
    w.Frames(1);
    EXPECT_EQ(text.text, "00:50:00");
}

TEST_F(ContentTime, AnotherTextTakesTheCountAndStopEndsIt) {
    engine::Text& other = w.Engine().CurrentScene().CreateObject("TvCountTime").Add<engine::Text>();
    w.SetServerTime(2026, 3, 10, 9, 59, 59, 500);
    manager.CountSet(&text);
    w.Seconds(2);
    manager.CountSet(&other);
    // A copy taken after the handover, so a later tick on the first text would show as a
    // difference.
    const std::string left = text.text;
    w.Seconds(2);
    EXPECT_EQ(text.text, left);
    EXPECT_EQ(other.text, "18:59:57");
    manager.CorStop();
    w.Seconds(2);
    EXPECT_EQ(other.text, "18:59:57");
}

TEST_F(ContentTime, NoServerTimeLeavesTheTextAlone) {
    text.text = "--";
    w.Service().FailNext("ServerTime", 1, "500");
    manager.CountSet(&text);
    EXPECT_EQ(text.text, "--");
    EXPECT_FALSE(manager.timeCor.Running());
}

}  // namespace
