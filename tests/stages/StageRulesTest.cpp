// The stage gauge, the concert day and the concert badge as tables.
#include <gtest/gtest.h>

#include "stages/StageRules.h"

namespace {

using stages::ConcertBadgeShown;
using stages::ConcertResetDue;
using stages::ConcertResetStamp;
using stages::GaugeOf;

// The minute defaults to 0 and the fields after it are fixed at 0, so a case gives only the hour
// when it falls on the full hour.
culture::DateTime At(int y, int mo, int d, int h, int mi = 0) { return {y, mo, d, h, mi, 0, 0}; }

// Thresholds are running sums of the step sizes, with growth times loops added once in front: 20 x
// 3 = 60 turns 100, 200, ... into 160, 260, ... Fill is points over the last threshold, held
// between 0 and 1, so 750 of 1500 gives 0.5. A step of size 0 is not counted as reached: the
// concert's 700 points pass five thresholds of 600 but reach one step.
TEST(StageGauge, ThresholdsReachedStepsAndFill) {
    struct Case {
        const char* what;
        std::array<double, 5> sizes;
        double growth;
        int loops;
        double points;
        std::array<double, 5> thresholds;
        int reached;
        float fill;
    };
    const Case cases[] = {
        {"normal stage",
         {100, 200, 300, 400, 500},
         0,
         0,
         750,
         {100, 300, 600, 1000, 1500},
         3,
         0.5f},
        {"three loops of growth 20",
         {100, 100, 100, 100, 100},
         20,
         3,
         0,
         {160, 260, 360, 460, 560},
         0,
         0},
        {"one loop: 260 points",
         {100, 100, 100, 100, 100},
         20,
         1,
         260,
         {120, 220, 320, 420, 520},
         2,
         0.5f},
        {"exactly on a threshold",
         {100, 100, 100, 100, 100},
         0,
         0,
         200,
         {100, 200, 300, 400, 500},
         2,
         0.4f},
        {"past the top clamps", {10, 10, 10, 10, 10}, 0, 0, 999, {10, 20, 30, 40, 50}, 5, 1},
        {"negative points", {10, 10, 10, 10, 10}, 0, 0, -5, {10, 20, 30, 40, 50}, 0, 0},
        {"no sizes: no division, no step", {0, 0, 0, 0, 0}, 0, 0, 50, {0, 0, 0, 0, 0}, 0, 0},
        {"a concert's one step", {600, 0, 0, 0, 0}, 0, 0, 700, {600, 600, 600, 600, 600}, 1, 1},
    };
    for (const Case& c : cases) {
        const auto g = GaugeOf(c.sizes, c.growth, c.loops, c.points);
        // Compared exactly, which works because the sizes are whole numbers whose sums a double
        // holds without rounding.
        EXPECT_EQ(g.thresholds, c.thresholds) << c.what;
        EXPECT_EQ(g.reached, c.reached) << c.what;
        EXPECT_FLOAT_EQ(g.fill, c.fill) << c.what;
    }
}

// The stored stamp is the moment of the next turn, not of the last reset. A reset is due once that
// moment has passed or when the stamp can't be read. The new stamp is the next 05:00 after now:
// the same date at 03:00, but the following date at 09:00.
TEST(ConcertDay, TurnsAtFiveInTheMorning) {
    struct Case {
        const char* what;
        culture::DateTime now;
        const char* concertTime;
        bool due;
        const char* newStamp;
    };
    const Case cases[] = {
        {"stamp of the last turn", At(2024, 5, 2, 3), "2024/05/01 05:00:00", true,
         "2024/05/02 05:00:00"},
        {"after a reset at 23:00, 00:30", At(2024, 5, 2, 0, 30), "2024/05/02 05:00:00", false, ""},
        {"the next morning after 05:00", At(2024, 5, 2, 5, 1), "2024/05/02 05:00:00", true,
         "2024/05/03 05:00:00"},
        {"the same game day", At(2024, 5, 2, 20), "2024/05/03 05:00:00", false, ""},
        {"unreadable stamp repairs", At(2024, 5, 2, 9), "?", true, "2024/05/03 05:00:00"},
        {"empty stamp", At(2024, 12, 31, 23), "", true, "2025/01/01 05:00:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConcertResetDue(c.now, c.concertTime), c.due) << c.what;
        // Cases that are not due leave newStamp empty, so the stamp is compared only where a reset
        // would write one.
        if (c.due) {
            EXPECT_EQ(ConcertResetStamp(c.now), c.newStamp) << c.what;
        }
    }
}

TEST(ConcertBadge, FollowsThePopularityBands) {
    struct Case {
        std::int64_t sum;
        int c1, c2, c3;
        bool shown;
    };
    // The cases sit on both sides of the band edges 600, 3000 and 6000. With the same counts, 599
    // shows the badge and 600 hides it, while 5999 hides it and 6000 shows it.
    const Case cases[] = {
        {599, 0, 0, 2, true},   {600, 0, 0, 2, false},  {2999, 1, 0, 0, true},
        {3000, 0, 1, 0, true},  {5999, 0, 0, 1, false}, {6000, 0, 0, 1, true},
        {6000, 0, 0, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConcertBadgeShown(c.sum, c.c1, c.c2, c.c3), c.shown) << c.sum;
}

}  // namespace
