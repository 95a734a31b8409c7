// The settlement's core: steps, new state, advance, drops and coins, on hand-made rows and a
// scripted draw source.
#include <gtest/gtest.h>

#include <deque>
#include <random>

#include "stages/StageSettlement.h"

namespace {

using stages::RunKind;
using stages::SettleInput;
using stages::SettleOutcome;
using stages::StageRow;

// Answers the draws from a script and records each range asked for.
struct ScriptRng : stages::SettleRng {
    std::deque<std::int32_t> answers;
    std::vector<std::pair<std::int32_t, std::int32_t>> asked;
    std::int32_t Between(std::int32_t lo, std::int32_t hi) override {
        // The range is recorded before the script is consulted, so draws without a scripted answer
        // are counted too.
        asked.emplace_back(lo, hi);
        // An exhausted script answers with the lower end. A chance draw from 1 to 100 then gives
        // 1, which drops an item at probability 100 but not at probability 0, so tests that don't
        // care about draws need no script.
        if (answers.empty()) return lo;
        const std::int32_t v = answers.front();
        answers.pop_front();
        return v;
    }
};

// The defaults make a settlement predictable: slot 1 drops one item per new step, slot 2 drops
// nothing, and coins are 10 per new step. Amounts and coins have equal ends and so need no draw.
// The id must be numeric, because stoi throws otherwise.
StageRow Row(std::string id, std::int32_t unlock, std::array<std::int32_t, 5> gauge,
             std::string difficulty = "Normal") {
    StageRow r;
    r.id = id;
    r.idNum = std::stoi(id);
    r.unlock = unlock;
    r.gauge = gauge;
    r.difficulty = std::move(difficulty);
    r.card = "Card" + id;
    r.cost = 2;
    r.item = {"SandGlass", "Gem"};
    r.prob = {100, 0};
    r.itemMin = {1, 1};
    r.itemMax = {1, 1};
    r.coinMin = 10;
    r.coinMax = 10;
    return r;
}

// A short chain: 10119 → 10120 → 10201, the infinity stage 20001 opened by 10120, and the last
// stage 10520 with its infinity successor.
std::vector<StageRow> Chart() {
    std::vector<StageRow> c = {Row("10119", 10118, {10, 10, 10, 10, 10}),
                               Row("10120", 10119, {10, 10, 10, 10, 10}),
                               Row("10201", 10120, {20, 20, 20, 20, 20}),
                               Row("10520", 10519, {10, 10, 10, 10, 10}),
                               Row("20005", 10520, {50, 50, 50, 50, 50}, "Infinity"),
                               Row("20001", 10120, {100, 100, 100, 100, 100}, "Infinity")};
    // Counts run from 5 in row order, so 10120 has 6 and 10201 has 7. As they all differ, a test
    // can tell which row a count was taken from.
    for (std::size_t i = 0; i < c.size(); ++i) c[i].count = static_cast<std::int32_t>(i + 5);
    // Index 4 is stage 20005, and the infinity test picks it by the same index, so adding a row
    // before it would break both.
    c[4].growth = 30;
    return c;
}

// The input keeps a pointer to the chart, so the caller's vector must outlive it. The stage is a
// copy that tests can alter without touching the chart, and its id must exist there because the
// lookup result is dereferenced unchecked.
SettleInput Normal(const std::vector<StageRow>& chart, const std::string& id, int state, int count,
                   int points) {
    SettleInput in;
    in.kind = RunKind::Normal;
    in.stage = *stages::FindStage(chart, id);
    in.chart = &chart;
    in.stageState = state;
    in.stageStateCount = count;
    in.points = points;
    // Action points start exactly at the cap. The cost of 2 brings them to 22, so a settled run
    // leaves the cap.
    in.actionPoints = 24;
    in.cap = 24;
    return in;
}

// Each stage's thresholds are 10, 20, 30, 40 and 50, and new steps are those reached beyond the
// stored count. From state 20 with count 2, 30 points give 50: five steps reached, three of them
// new, 30 coins. Clearing a stage with a successor resets state and count to 0; 10520 has none, so
// its 40 + 25 = 65 stays.
TEST(StageSettlement, NormalRunsByTable) {
    const auto chart = Chart();
    struct Case {
        const char* what;
        const char* stage;
        int state, count, points;
        int reached, newSteps, newState, newCount;
        bool cleared, full;
        int coin;
    };
    const Case cases[] = {
        {"a threshold reached exactly", "10119", 0, 0, 20, 2, 2, 20, 2, false, false, 20},
        {"short of the next step", "10119", 20, 2, 9, 2, 0, 29, 2, false, false, 0},
        {"from 2 to 5 steps", "10119", 20, 2, 30, 5, 3, 0, 0, true, true, 30},
        {"surplus dropped at a clear", "10119", 0, 0, 9999, 5, 5, 0, 0, true, true, 50},
        {"the last stage keeps its points", "10520", 40, 4, 25, 5, 1, 65, 5, true, false, 10},
    };
    for (const Case& c : cases) {
        ScriptRng rng;
        const SettleOutcome o =
            stages::Settle(Normal(chart, c.stage, c.state, c.count, c.points), rng);
        EXPECT_FALSE(o.refused) << c.what;
        EXPECT_EQ(o.reached, c.reached) << c.what;
        EXPECT_EQ(o.newSteps, c.newSteps) << c.what;
        EXPECT_EQ(o.state, c.newState) << c.what;
        EXPECT_EQ(o.stateCount, c.newCount) << c.what;
        EXPECT_EQ(o.advance.has_value(), c.cleared) << c.what;
        // A run that doesn't clear the stage has no advance, so full can be read only inside this
        // check.
        if (o.advance) {
            EXPECT_EQ(o.advance->full, c.full) << c.what;
        }
        EXPECT_EQ(o.coin, c.coin) << c.what;
        EXPECT_EQ(o.actionPoints, 22) << c.what;
        EXPECT_TRUE(o.leavesCap) << c.what;
        // N multiplies each drawn amount: slot 1 always drops 1 per step
        EXPECT_EQ(o.drops[0].amount, c.newSteps) << c.what;
        EXPECT_FALSE(o.drops[1].dropped) << c.what;
    }
}

TEST(StageSettlement, NoNewStepPaysNothingButSpends) {
    const auto chart = Chart();
    ScriptRng rng;
    const auto in = Normal(chart, "10119", 20, 2, 5);
    const SettleOutcome o = stages::Settle(in, rng);
    // Without a new step even the chance draws are skipped, not just their rewards.
    EXPECT_TRUE(rng.asked.empty());
    EXPECT_TRUE(stages::RewardsOf(o).empty());
    bool complete = false;
    for (const auto& k : stages::ResultKeys(in, o)) {
        complete = complete || k.key == "StageCompleteCheck";
        if (k.key == "StageState") {
            EXPECT_EQ(k.number, 25);
        }
        if (k.key == "CoinUpCount") {
            EXPECT_EQ(k.number, 0);
        }
    }
    EXPECT_FALSE(complete);
    const auto steps = stages::SettleSteps(in, o, {"content", "", "now"});
    ASSERT_EQ(steps.size(), 2u);
    // The cost is written as a change of -2, while the gauge below is written as its new value, 20
    // + 5 = 25.
    EXPECT_EQ(steps[0].columns["ActionPointCount"], -2);
    EXPECT_EQ(steps[1].columns["StageState"], 25);
}

TEST(StageSettlement, AdvanceAndTheInfinityRowItOpens) {
    const auto chart = Chart();
    ScriptRng rng;
    // With 50 points 10120 reaches its last threshold. The normal row it unlocks, 10201, becomes
    // the current stage, and the infinity row it unlocks, 20001, is opened in the same settlement.
    auto in = Normal(chart, "10120", 0, 0, 50);
    SettleOutcome o = stages::Settle(in, rng);
    ASSERT_TRUE(o.advance);
    EXPECT_TRUE(o.advance->full);
    EXPECT_EQ(o.advance->lastStageId, 10201);
    // The unlock id is that of the stage just cleared, not of its successor.
    EXPECT_EQ(o.advance->unlockId, 10120);
    EXPECT_EQ(o.advance->card, "Card10201");
    EXPECT_EQ(o.advance->storyCount, 7);      // the successor's count
    EXPECT_EQ(o.advance->lastStageCount, 6);  // the cleared stage's own
    EXPECT_EQ(o.openedInfinity, "20001");
    const auto steps = stages::SettleSteps(in, o, {"content", "", "now"});
    // The order is the spending, the player's progress, then the new infinity row, which exists
    // only because this run opened one.
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[1].columns["LastStageID"], 10201);
    EXPECT_EQ(steps[1].columns["StageStateCount"], 0);
    EXPECT_EQ(steps[2].table, "InfinityStage");
    EXPECT_EQ(steps[2].columns["IfStageID"], "20001");

    // its row there already: no second one
    in.infinityRows = {"20001"};
    o = stages::Settle(in, rng);
    EXPECT_TRUE(o.openedInfinity.empty());

    // 10520 opens its own and keeps its gauge full; the last stage moves nothing
    auto last = Normal(chart, "10520", 0, 0, 50);
    o = stages::Settle(last, rng);
    ASSERT_TRUE(o.advance);
    EXPECT_FALSE(o.advance->full);
    EXPECT_EQ(o.openedInfinity, "20005");
    EXPECT_EQ(o.stateCount, 5);
    EXPECT_EQ(o.state, 50);
    // The story key depends on moving to a successor, so clearing the last stage must not produce
    // it.
    for (const auto& k : stages::ResultKeys(last, o)) {
        EXPECT_NE(k.key, "StageStoryCheck");
    }
}

// The last-stage behaviour follows from the chart having no successor and not from the id 10520.
// Here 10101 stands alone, five points fill its five steps of 1, and the full count of 5 is kept.
TEST(StageSettlement, NoSuccessorSettlesAsALastStage) {
    std::vector<StageRow> chart = {Row("10101", 0, {1, 1, 1, 1, 1})};
    ScriptRng rng;
    const SettleOutcome o = stages::Settle(Normal(chart, "10101", 0, 0, 5), rng);
    ASSERT_TRUE(o.advance);
    EXPECT_FALSE(o.advance->full);
    EXPECT_EQ(o.advance->unlockId, 10101);
    EXPECT_EQ(o.stateCount, 5);
}

TEST(StageSettlement, TooFewPointsOrConcertsRefuseEverything) {
    const auto chart = Chart();
    ScriptRng rng;
    auto in = Normal(chart, "10119", 0, 0, 50);
    // One point against a cost of 2. The 50 points would clear the stage, yet a refusal comes
    // before any draw and leaves no steps to write. Result keys are still produced, without the
    // completion and action point keys.
    in.actionPoints = 1;
    SettleOutcome o = stages::Settle(in, rng);
    EXPECT_TRUE(o.refused);
    EXPECT_TRUE(stages::SettleSteps(in, o, {"c", "", ""}).empty());
    EXPECT_TRUE(rng.asked.empty());
    for (const auto& k : stages::ResultKeys(in, o)) {
        EXPECT_NE(k.key, "StageCompleteCheck");
        EXPECT_NE(k.key, "ActionPointCount");
        if (k.key == "CoinUpCount") {
            EXPECT_EQ(k.number, 0);
        }
    }
    SettleInput concert;
    concert.kind = RunKind::Concert;
    concert.stage = Row("30002", 0, {10, 0, 0, 0, 0});
    // A concert is refused by its own count instead of action points, although 100 points are well
    // past its first step of 10.
    concert.concertCount = 0;
    concert.points = 100;
    o = stages::Settle(concert, rng);
    EXPECT_TRUE(o.refused);
    EXPECT_TRUE(stages::SettleSteps(concert, o, {"c", "", ""}).empty());
}

// At loop 1 the thresholds are 80, 130, 180, 230 and 280. State 200 is still under 230, but the
// stored count of 4 says that step is already paid, so crossing it again earns nothing. Adding 79
// gives 279 and no step; adding 80 gives 280, which completes the loop, raises loops to 2 and
// clears state and count.
TEST(StageSettlement, InfinityLoops) {
    const auto chart = Chart();
    struct Case {
        const char* what;
        int state, loops, count, points;
        int newSteps, newState, newCount, newLoops;
        bool complete;
    };
    // 20005: sizes 50, growth 30 per loop; at loop 1 T5 = 250 + 30 = 280
    const Case cases[] = {
        {"count 4: only the raised fifth threshold", 200, 1, 4, 79, 0, 279, 4, 1, false},
        {"count 4 reaching it completes the loop", 200, 1, 4, 80, 1, 0, 0, 2, true},
        {"a fresh loop", 0, 0, 0, 120, 2, 120, 2, 0, false},
        {"a count out of range opens nothing", 10, 0, 7, 900, 0, 910, 7, 0, false},
    };
    for (const Case& c : cases) {
        SettleInput in;
        in.kind = RunKind::Infinity;
        in.stage = chart[4];
        in.chart = &chart;
        in.hasInfinityRow = true;
        in.ifState = c.state;
        in.ifCount = c.loops;
        in.ifStateCount = c.count;
        in.points = c.points;
        // Action points are already below the cap before the cost is taken, so the run can't leave
        // it and leavesCap stays false.
        in.actionPoints = 10;
        in.cap = 24;
        ScriptRng rng;
        const SettleOutcome o = stages::Settle(in, rng);
        EXPECT_EQ(o.newSteps, c.newSteps) << c.what;
        EXPECT_EQ(o.state, c.newState) << c.what;
        EXPECT_EQ(o.stateCount, c.newCount) << c.what;
        EXPECT_EQ(o.loops, c.newLoops) << c.what;
        EXPECT_EQ(o.loopComplete, c.complete) << c.what;
        EXPECT_FALSE(o.leavesCap) << c.what;
        for (const auto& k : stages::ResultKeys(in, o))
            if (k.key == "OriIfStageStateCount20005") {
                // On completion the stored count returns to 0 but this key carries 5, so the
                // result still has the full gauge to show.
                EXPECT_EQ(k.number, c.complete ? 5 : c.newCount) << c.what;
            }
    }
}

TEST(StageSettlement, ConcertBelowItsFirstStepStillSpendsACountAndPaysNoCoins) {
    SettleInput in;
    in.kind = RunKind::Concert;
    in.stage = Row("30001", 0, {600, 0, 0, 0, 0});
    in.concertCount = 3;
    in.points = 599;
    ScriptRng rng;
    const SettleOutcome o = stages::Settle(in, rng);
    EXPECT_EQ(o.newSteps, 0);
    EXPECT_EQ(o.concertColumn, "ConcertCount1");
    EXPECT_EQ(o.concertCount, 2);
    EXPECT_EQ(o.coin, 0);
    const auto steps = stages::SettleSteps(in, o, {"content", "", ""});
    ASSERT_EQ(steps.size(), 1u);
    // The single step takes one concert from the column chosen for stage 30001 and carries one
    // condition. No action points are written.
    EXPECT_EQ(steps[0].columns["ConcertCount1"], -1);
    ASSERT_EQ(steps[0].conditions.size(), 1u);
}

// Each slot's chance is drawn first, followed at once by its amount if it dropped, and coins come
// last. 20 points reach two new steps, but each amount is drawn once and multiplied: 5 x 2 = 10, 9
// x 2 = 18 and 4 x 2 = 8 coins.
TEST(StageSettlement, DrawOrderRangesAndCount) {
    const auto chart = Chart();
    struct Case {
        int r1, r2;
        std::vector<std::pair<int, int>> asked;
        bool drop1, drop2;
    };
    // slot 1 drops at <= 40 (amount 2..5), slot 2 at <= 60 (amount 7..9), coins 3..4
    const Case cases[] = {
        {40, 60, {{1, 100}, {2, 5}, {1, 100}, {7, 9}, {3, 4}}, true, true},
        {41, 60, {{1, 100}, {1, 100}, {7, 9}, {3, 4}}, false, true},
        {40, 61, {{1, 100}, {2, 5}, {1, 100}, {3, 4}}, true, false},
        {41, 61, {{1, 100}, {1, 100}, {3, 4}}, false, false},
    };
    for (const Case& c : cases) {
        auto in = Normal(chart, "10119", 0, 0, 20);
        in.stage.prob = {40, 60};
        in.stage.itemMin = {2, 7};
        in.stage.itemMax = {5, 9};
        in.stage.coinMin = 3;
        in.stage.coinMax = 4;
        // Answers must be queued in draw order. An amount queued for a slot that misses would be
        // taken by the next draw and shift all the rest.
        ScriptRng rng;
        // amounts answered with their upper end
        rng.answers.push_back(c.r1);
        if (c.drop1) rng.answers.push_back(5);
        rng.answers.push_back(c.r2);
        if (c.drop2) rng.answers.push_back(9);
        rng.answers.push_back(4);
        const SettleOutcome o = stages::Settle(in, rng);
        EXPECT_EQ(rng.asked, c.asked) << c.r1 << "," << c.r2;
        EXPECT_EQ(o.drops[0].dropped, c.drop1);
        EXPECT_EQ(o.drops[1].dropped, c.drop2);
        EXPECT_EQ(o.drops[0].amount, c.drop1 ? 10 : 0);
        EXPECT_EQ(o.drops[1].amount, c.drop2 ? 18 : 0);
        EXPECT_EQ(o.coin, 8);
    }
}

TEST(StageSettlement, OneItemInBothSlotsMerges) {
    const auto chart = Chart();
    struct Case {
        int r1, r2;
        int gain;
    };
    // With both chances at 50, a draw of 1 drops and 99 misses. One new step gives 3 from slot 1
    // and 4 from slot 2, so both together make 7.
    const Case cases[] = {{99, 99, 0}, {1, 99, 3}, {99, 1, 4}, {1, 1, 7}};
    for (const Case& c : cases) {
        auto in = Normal(chart, "10119", 0, 0, 10);
        in.stage.item = {"SandGlass", "SandGlass"};
        in.stage.prob = {50, 50};
        in.stage.itemMin = {3, 4};
        in.stage.itemMax = {3, 4};  // fixed amounts: no amount draw
        ScriptRng rng;
        rng.answers = {c.r1, c.r2};
        const SettleOutcome o = stages::Settle(in, rng);
        EXPECT_EQ(rng.asked.size(), 2u);  // fixed coins too
        std::int32_t gain = 0;
        // The value is assigned, not added up, so two separate entries for the item would leave
        // just the last one and fail the case expecting 7.
        for (const auto& k : stages::ResultKeys(in, o))
            if (k.key == "ItemUpCountSandGlass") gain = k.number;
        EXPECT_EQ(gain, c.gain) << c.r1 << "," << c.r2;
        // Coins are one reward and the merged item is at most one more, even when both slots drop.
        EXPECT_EQ(stages::RewardsOf(o).size(), c.gain ? 2u : 1u);
    }
}

TEST(StageSettlement, ChanceEdgesTurnedRangesAndSaturation) {
    const auto chart = Chart();
    std::mt19937 gen(7);
    // The standard distribution requires lo <= hi, so Settle must sort out a turned range itself
    // before it asks for a draw.
    struct Uniform : stages::SettleRng {
        std::mt19937* g;
        std::int32_t Between(std::int32_t lo, std::int32_t hi) override {
            return std::uniform_int_distribution<std::int32_t>(lo, hi)(*g);
        }
    } rng;
    rng.g = &gen;
    // Repeated draws from a fixed seed test the edges: probability 100 drops each time and 0 does
    // not. Slot 1's range of 9 to 2 must yield its minimum, 9.
    for (int i = 0; i < 200; ++i) {
        auto in = Normal(chart, "10119", 0, 0, 10);
        in.stage.itemMin = {9, 1};
        in.stage.itemMax = {2, 1};  // turned round: the minimum
        const SettleOutcome o = stages::Settle(in, rng);
        ASSERT_TRUE(o.drops[0].dropped);
        ASSERT_FALSE(o.drops[1].dropped);
        ASSERT_EQ(o.drops[0].amount, 9);
    }
    // State plus points is 4294966000, beyond a 32-bit integer, and five steps of 2147483000 coins
    // are further still. The sum must still reach all five steps instead of wrapping to a negative
    // number, and the coins stop at 2147483647.
    auto in = Normal(chart, "10119", 2147483000, 0, 2147483000);
    in.stage.coinMin = in.stage.coinMax = 2147483000;
    ScriptRng fixed;
    const SettleOutcome o = stages::Settle(in, fixed);
    EXPECT_EQ(o.coin, 2147483647);
    EXPECT_EQ(o.reached, 5);
}

}  // namespace
