/*
 * Pins down the rules around the 05:00 turn of the game day: when the next turn falls, when a
 * reset is due, what the premium pass does and how the watcher counts down. Each test feeds fixed
 * moments or numbers to free functions and compares plain results, so no clock, store or server
 * takes part. The rules build on each other: the result of NextTurnAfter serves as the stored
 * stamp that DailyResetDue is later asked about, and the time left to it feeds both WatcherWait
 * and the countdown texts.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/DailyResetRules.h"

namespace resets {
namespace {

// Fixes year and month to March 2026, so a case reads as day and hour; cases that cross a month or
// year end call MakeMoment themselves.
Moment At(int d, int h, int mi = 0, int s = 0) { return MakeMoment(2026, 3, d, h, mi, s); }

TEST(DailyResetRules, NextTurnIsTheFirstFiveOClockAfterNow) {
    struct Case {
        Moment now, next;
    } cases[] = {
        {At(10, 3), At(10, 5)},          // before the turn: the same day's 05:00, not tomorrow's
        {At(10, 0), At(10, 5)},          //
        {At(10, 4, 59, 59), At(10, 5)},  //
        {At(10, 5), At(11, 5)},          // at the turn: it has just turned
        {At(10, 6), At(11, 5)},          //
        {At(10, 23, 59, 59), At(11, 5)}, {MakeMoment(2026, 12, 31, 12), MakeMoment(2027, 1, 1, 5)},
    };
    for (const auto& c : cases) EXPECT_EQ(NextTurnAfter(c.now), c.next);
}

TEST(DailyResetRules, LoginTimeBands) {
    // The index is the hour. The bands are 0-2 Night, 3-4 Common, 5-10 Morning, 11-14 Afternoon,
    // 15-17 Common and 18-23 Night, so Night wraps around midnight and Common appears twice.
    const std::vector<std::string_view> want = {
        "Night",     "Night",     "Night",     "Common",  "Common",  "Morning",
        "Morning",   "Morning",   "Morning",   "Morning", "Morning", "Afternoon",
        "Afternoon", "Afternoon", "Afternoon", "Common",  "Common",  "Common",
        "Night",     "Night",     "Night",     "Night",   "Night",   "Night"};
    for (int h = 0; h < 24; ++h) EXPECT_EQ(LoginTimeBand(h), want[h]) << h;
}

TEST(DailyResetRules, PremiumDecisions) {
    struct Case {
        const char* name;
        bool hasLastDay;
        const char* active;
        std::optional<Moment> lastDay, acquire;
        Moment now;
        bool endPass, sendMail;
    } cases[] = {
        {"new month, last mail yesterday", true, "Y", MakeMoment(2026, 4, 20, 0),
         MakeMoment(2026, 3, 31, 20), MakeMoment(2026, 4, 1, 9), false, true},
        {"already mailed today", true, "Y", At(28, 0), At(10, 6), At(10, 21), false, false},
        {"just past midnight after a late mail", true, "Y", At(28, 0), At(9, 23), At(10, 0, 30),
         false, true},
        {"pass ends later today (morning)", true, "Y", At(10, 10), At(9, 8), At(10, 9), false,
         true},
        // Today's stamp means 05:00 whatever the hour, so an afternoon loading keeps it too.
        {"pass ends later today (afternoon)", true, "Y", At(10, 10), At(9, 8), At(10, 13), false,
         true},
        {"pass ended yesterday", true, "Y", At(9, 23), At(9, 8), At(10, 9), true, false},
        {"no PremiumLastDay column", false, "Y", std::nullopt, At(1, 8), At(10, 9), false, false},
        {"pass not active", true, "N", At(28, 0), At(1, 8), At(10, 9), false, false},
        {"unreadable end stamp", true, "Y", std::nullopt, At(1, 8), At(10, 9), false, false},
        {"unreadable mail stamp", true, "Y", At(28, 0), std::nullopt, At(10, 9), false, false},
    };
    for (const auto& c : cases) {
        PremiumInput in;
        in.hasLastDay = c.hasLastDay;
        in.active = c.active;
        in.lastDay = c.lastDay;
        in.acquire = c.acquire;
        in.now = c.now;
        // The day's turn comes from the same now as the case. At 00:30 on the 10th it is 05:00 on
        // the 10th, still ahead, and a mail from 23:00 on the 9th already counts as an earlier
        // day's.
        in.t05 = TurnOfDay(c.now);
        const auto d = DecidePremium(in);
        EXPECT_EQ(d.endPass, c.endPass) << c.name;
        EXPECT_EQ(d.sendMail, c.sendMail) << c.name;
        // The expiry has a meaning only together with a mail, so it is left unchecked otherwise. A
        // mail sent on 1 April at 09:00 runs out on 4 April at 09:00.
        if (d.sendMail) {
            EXPECT_EQ(d.mailExpiry, c.now + std::chrono::days{3}) << c.name;
        }
    }
}

TEST(DailyResetRules, LoadingResetAndItsNextStamp) {
    // 03:00 of D+1 past D's 05:00: reset, and the next turn is D+1's 05:00 (never D+2's).
    EXPECT_TRUE(DailyResetDue(At(11, 3), At(10, 5)));
    EXPECT_EQ(NextTurnAfter(At(11, 3)), At(11, 5));
    // So a loading at 10:00 of D+1 is a new game day and resets again.
    EXPECT_TRUE(DailyResetDue(At(11, 10), At(11, 5)));
    EXPECT_EQ(NextTurnAfter(At(11, 10)), At(12, 5));
    EXPECT_FALSE(DailyResetDue(At(11, 10), At(12, 5)));
    EXPECT_FALSE(DailyResetDue(At(10, 5), At(10, 5)));  // not later: no reset
    EXPECT_TRUE(DailyResetDue(At(10, 6), At(10, 5)));
    EXPECT_TRUE(DailyResetDue(At(10, 6), std::nullopt));
}

TEST(DailyResetRules, ConcertCounts) {
    EXPECT_EQ(LoadingConcertCount(true), 3);
    EXPECT_EQ(LoadingConcertCount(false), 2);
    // With true the second argument is added to the base of 2, so 1 gives 3 and 0 gives 2. With
    // false it is ignored, even at 7. The sum stops at INT32_MAX instead of wrapping round.
    EXPECT_EQ(WatcherConcertCount(true, 1), 3);
    EXPECT_EQ(WatcherConcertCount(false, 7), 2);
    EXPECT_EQ(WatcherConcertCount(true, 0), 2);
    EXPECT_EQ(WatcherConcertCount(true, INT32_MAX), INT32_MAX);
}

TEST(DailyResetRules, WatcherWaitBands) {
    // Each limit belongs to the shorter band below it: 1800.5 s left waits 1800, but exactly 1800
    // waits 600. Zero or less asks for the reset with no wait.
    struct Case {
        double left, wait;
        bool reset;
    } cases[] = {
        {3 * 3600, 1800, false},
        {1800.5, 1800, false},
        {1800, 600, false},
        {600.5, 600, false},
        {600, 300, false},
        {300.5, 300, false},
        {300, 60, false},
        {60.5, 60, false},
        {60, 20, false},
        {20.5, 20, false},
        {20, 5, false},
        {5.5, 5, false},
        {5, 1, false},
        {0.01, 1, false},
        {0, 0, true},
        {-0.5, 0, true},
        // Past the turn by more than a second (a frozen or late step) still resets once.
        {-30, 0, true},
    };
    for (const auto& c : cases) {
        const auto s = WatcherWait(c.left);
        EXPECT_EQ(s.waitSeconds, c.wait) << c.left;
        EXPECT_EQ(s.runReset, c.reset) << c.left;
    }
}

TEST(DailyResetRules, WaitsFromFortyMinutesLeft) {
    double left = 40 * 60;
    std::vector<double> waits;
    // The bound turns a rule that stops making progress into a failed comparison instead of an
    // endless loop.
    for (int guard = 0; guard < 100; ++guard) {
        const auto s = WatcherWait(left);
        if (s.runReset) break;
        waits.push_back(s.waitSeconds);
        left -= s.waitSeconds;
    }
    // The 2400 s drop to 600 after the first wait, then to 300, by four minutes to 60, by two 20s
    // to 20, by three 5s to 5, and then second by second.
    const std::vector<double> want = {1800, 300, 60, 60, 60, 60, 20, 20, 5, 5, 5, 1, 1, 1, 1, 1};
    EXPECT_EQ(waits, want);
    // Whole seconds are exact in a double, so the waits can be required to land on the turn
    // itself.
    EXPECT_EQ(left, 0);
}

TEST(DailyResetRules, WatcherHoldsTheNearerTurn) {
    EXPECT_EQ(WatcherTurn(At(10, 4), At(10, 5)), At(10, 5));
    EXPECT_EQ(WatcherTurn(At(10, 6), At(13, 5)), At(11, 5));  // a stamp days ahead never skips
    EXPECT_EQ(WatcherTurn(At(10, 6), std::nullopt), At(11, 5));
    EXPECT_EQ(WatcherTurn(At(10, 6), At(10, 5)), At(10, 5));  // passed: due now
}

TEST(DailyResetRules, CountdownTexts) {
    // The fraction is cut, not rounded: 4.7 s becomes 4, and one tick makes it 3. The watcher's
    // text leaves the parts unpadded, while the countdown pads each to two digits.
    Hms t = SplitTimeLeft(9 * 3600 + 5 * 60 + 4.7);
    ASSERT_TRUE(TickDown(t));
    EXPECT_EQ(WatcherText(t), "9:5:3");
    EXPECT_EQ(CountdownText(t), "09:05:03");

    const auto left = [](Moment now) {
        return SplitTimeLeft(SecondsUntil(now, NextTurnAfter(now)));
    };
    EXPECT_EQ(CountdownText(left(At(10, 23, 59, 30))), "05:00:30");
    EXPECT_EQ(CountdownText(left(At(10, 4))), "01:00:00");
    EXPECT_EQ(CountdownText(SplitTimeLeft(-5)), "00:00:00");
    EXPECT_EQ(CountdownText(SplitTimeLeft(2 * 86400 + 7 * 3600 + 65)), "07:01:05");  // days dropped

    Hms a{10, 5, 0};
    ASSERT_TRUE(TickDown(a));
    EXPECT_EQ(CountdownText(a), "10:04:59");
    Hms b{1, 0, 0};
    ASSERT_TRUE(TickDown(b));
    EXPECT_EQ(CountdownText(b), "00:59:59");

    // One minute allows 60 successful ticks; the 61st call returns false and ends the loop.
    Hms c{0, 1, 0};
    int ticks = 0;
    while (TickDown(c)) ++ticks;
    EXPECT_EQ(ticks, 60);
    EXPECT_EQ(CountdownText(c), "00:00:00");  // the run-out tick leaves the text as it was
}

}  // namespace
}  // namespace resets
