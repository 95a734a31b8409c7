// The producer room's rules on their own: the rank step, the pair draw and the fan draw.
#include <gtest/gtest.h>

#include "game/ProduceRules.h"

namespace {

using produce::RankNeed;

// StepRank adds the gain and, once the sum reaches the need, takes the need off and raises the
// rank by one. The rest is kept even when it exceeds the next need: 90 + 250 - 100 leaves 240 at
// rank 5, where 200 would be enough for another rise.
TEST(ProduceRules, RankStepRaisesOneRankAtMostAndNeverPastTheChart) {
    struct Case {
        const char* what;
        int rank;
        std::int64_t exp, gain;
        RankNeed need;
        int rankAfter;
        std::int64_t expAfter;
        bool rankUp;
        // from and to are the bar's fill at the old rank before and after the gain; secondTo is
        // the fill at the new rank, 20 / 200 = 0.1 in the second case. With no next row it is full
        // after a rise, and it stays 0 without one.
        float from, to, secondTo;
    } cases[] = {
        {"below the need", 4, 50, 30, {100, true, 200}, 4, 80, false, 0.5f, 0.8f, 0},
        {"reaching it", 4, 90, 30, {100, true, 200}, 5, 20, true, 0.9f, 1, 0.1f},
        {"far past it: one rank only", 4, 90, 250, {100, true, 200}, 5, 240, true, 0.9f, 1, 1},
        {"exactly the need", 2, 0, 100, {100, true, 50}, 3, 0, true, 0, 1, 0},
        {"from the last row", 9, 90, 30, {100, false, 0}, 10, 20, true, 0.9f, 1, 1},
        {"past the chart: no rise", 11, 500, 30, {0, false, 0}, 11, 530, false, 1, 1, 0},
        {"a rank below 1 counts 1", 0, 0, 10, {100, true, 150}, 1, 10, false, 0, 0.1f, 0},
    };
    // A need of 0 stands for a rank without a chart row: the exp still grows, 500 + 30 = 530, and
    // both bars show full, although Fill alone returns 0 for a size of 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const produce::RankStep s = produce::StepRank(c.rank, c.exp, c.gain, c.need);
        EXPECT_EQ(s.rank, c.rankAfter);
        EXPECT_EQ(s.exp, c.expAfter);
        EXPECT_EQ(s.rankUp, c.rankUp);
        EXPECT_FLOAT_EQ(s.from, c.from);
        EXPECT_FLOAT_EQ(s.to, c.to);
        EXPECT_FLOAT_EQ(s.secondTo, c.secondTo);
    }
}

// A size of zero or less returns 0 instead of dividing by it; other results are held between 0 and
// 1.
TEST(ProduceRules, FillsGuardTheirSizeAndClamp) {
    EXPECT_FLOAT_EQ(produce::Fill(5, 0), 0);
    EXPECT_FLOAT_EQ(produce::Fill(5, -3), 0);
    EXPECT_FLOAT_EQ(produce::Fill(150, 100), 1);
    EXPECT_FLOAT_EQ(produce::Fill(-10, 100), 0);
    EXPECT_FLOAT_EQ(produce::Fill(25, 100), 0.25f);
}

TEST(ProduceRules, RankNeedReadsTheRankRowAndTheNext) {
    backend::Chart chart;
    // Chart cells are text, so the needs have to be parsed; the "x" of rank 3 stands in for a cell
    // that cannot be read.
    for (auto [lv, exp] : {std::pair{"1", "150"}, {"2", "200"}, {"3", "x"}}) {
        backend::ChartRow row;
        row.cells = {{"Lv", lv}, {"AccountExp", exp}};
        chart.rows.push_back(row);
    }
    const RankNeed one = produce::RankNeedOf(&chart, 1);
    EXPECT_DOUBLE_EQ(one.need, 150);
    EXPECT_TRUE(one.hasNext);
    EXPECT_DOUBLE_EQ(one.next, 200);
    // Rank 3 has a row but no row for rank 4, so hasNext is false.
    EXPECT_FALSE(produce::RankNeedOf(&chart, 3).hasNext);
    EXPECT_DOUBLE_EQ(produce::RankNeedOf(&chart, 3).need, 0);  // unreadable: 0
    EXPECT_DOUBLE_EQ(produce::RankNeedOf(&chart, 7).need, 0);  // past the chart
    EXPECT_DOUBLE_EQ(produce::RankNeedOf(nullptr, 1).need, 0);
}

// The rows differ only in ID and unlock level; the other cells are the same filler for all.
std::vector<produce::TaskEventRow> Events(std::vector<std::pair<const char*, int>> rows) {
    std::vector<produce::TaskEventRow> out;
    for (auto [id, level] : rows) out.push_back({id, level, "Coin", "Normal", 1, 1});
    return out;
}

TEST(ProduceRules, PairDrawTakesTwoDifferentUnlockedEvents) {
    const auto events = Events({{"A", 1}, {"B", 1}, {"C", 1}, {"D", 3}, {"E", 5}});
    // Every pick at rank 1 gives two different events of the three unlocked ones.
    for (int first = 0; first < 3; ++first)
        for (int second = 0; second < 2; ++second) {
            // The callback gets the number of candidates and returns an index below it. Three
            // choices, then two, cover all six ordered pairs.
            std::vector<int> picks = {first, second};
            std::size_t next = 0;
            std::vector<int> sizes;
            const auto pair = produce::DrawPair(events, 1, [&](int n) {
                sizes.push_back(n);
                return picks[next++];
            });
            // Must stop the test here, since pair[0] and pair[1] are read next.
            ASSERT_EQ(pair.size(), 2u);
            EXPECT_NE(pair[0], pair[1]);
            for (const auto& id : pair) EXPECT_TRUE(id == "A" || id == "B" || id == "C") << id;
            // The second pick is offered only two events, which shows that the first one is taken
            // out before drawing again.
            EXPECT_EQ(sizes, (std::vector<int>{3, 2}));
        }
    // Fewer unlocked: those there are; none: no pick at all.
    int calls = 0;
    auto count = [&calls](int) {
        ++calls;
        return 0;
    };
    EXPECT_EQ(produce::DrawPair(Events({{"A", 1}, {"D", 3}}), 1, count),
              std::vector<std::string>{"A"});
    EXPECT_TRUE(produce::DrawPair(Events({{"D", 3}}), 1, count).empty());
    // One call covers both draws above: a lone event still costs one pick, and no second pick
    // follows when nothing is left.
    EXPECT_EQ(calls, 1);
    // Picking the last index each time takes E out of five, then D out of the remaining four, so
    // the order of the draw is kept.
    EXPECT_EQ(produce::DrawPair(events, 5, [](int n) { return n - 1; }),
              (std::vector<std::string>{"E", "D"}));
}

// r counts from 1 and lands on the first row whose running sum reaches it. The sums are 600, 900
// and 1000, so 600 is still row 0 and 601 is row 1.
TEST(ProduceRules, FanDrawWalksTheWeights) {
    const std::vector<int> weights = {600, 300, 100};
    struct Case {
        int r;
        std::optional<std::size_t> row;
    } cases[] = {{1, 0}, {600, 0}, {601, 1}, {650, 1}, {900, 1}, {901, 2}, {1000, 2}};
    for (const Case& c : cases) EXPECT_EQ(produce::DrawFanEvent(weights, c.r), c.row) << c.r;
    // r above the sum: the first row; an empty chart: none.
    EXPECT_EQ(produce::DrawFanEvent({100, 100}, 650), std::optional<std::size_t>{0});
    // The fallback to the first row needs a row, so an empty list has to give no index at all.
    EXPECT_EQ(produce::DrawFanEvent({}, 5), std::nullopt);
}

// Numbers out of range are not moved to the nearest end: 6 becomes 1, not 5.
TEST(ProduceRules, MembersOutsideOneToFiveCountOne) {
    for (auto [in, out] : {std::pair{0, 1}, {1, 1}, {3, 3}, {5, 5}, {6, 1}, {-2, 1}})
        EXPECT_EQ(produce::MemberOr1(in), out) << in;
}

}  // namespace
