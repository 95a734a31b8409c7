/*
 * Turns one finished run into its consequences: steps gained, rewards drawn, costs paid and stage
 * progress. Settle computes a SettleOutcome from the input and the random source, and changes no
 * stored data itself. RewardsOf, ResultKeys and SettleSteps then each read that same outcome, so
 * the reward list, the result keys and the database writes agree. A refused run yields no rewards
 * and no write steps. Rewards are not among the write steps; RewardsOf hands them over separately.
 */
#include "stages/StageSettlement.h"

#include <algorithm>
#include <limits>

#include "stages/StageRules.h"
#include "ui/ContentNumber.h"
#include "ui/UiKit.h"

namespace stages {

namespace {

// Clearing a stage numbered this or higher never moves on to another stage, even if a chart row
// names it as its unlock.
constexpr std::int32_t kLastStage = 10520;
// Stage numbers whose clear may open an Infinity row; other stages skip that search altogether.
constexpr std::int32_t kInfinityOpeners[] = {10120, 10220, 10320, 10420, 10520};

using ui::Saturate;

// A chart number held to 32 bits; 0 when it is no number.
std::int32_t Number(const backend::ChartRow& row, const char* column) {
    const auto v = ui::ParseContentNumber(row.Get(column));
    return v ? ui::Saturated<std::int32_t>(*v) : 0;
}

// Widens the five gauge sizes to the double array that GaugeOf is called with.
std::array<double, 5> Sizes(const StageRow& s) {
    std::array<double, 5> out{};
    for (std::size_t k = 0; k < 5; ++k) out[k] = s.gauge[k];
    return out;
}

std::int32_t Amount(SettleRng& rng, std::int32_t lo, std::int32_t hi) {
    // a range turned round pays its minimum, without a draw
    return lo >= hi ? lo : rng.Between(lo, hi);
}

// Draws run in a fixed order: chance then amount for the first slot, the same for the second, then
// coins. Reordering them changes what a given random sequence pays. The amount is drawn once and
// multiplied by the n steps, not drawn n times: a draw of 3 with n = 2 pays 6.
void DrawRewards(const StageRow& s, std::int32_t n, SettleRng& rng, SettleOutcome& o) {
    for (std::size_t slot = 0; slot < 2; ++slot) {
        Drop& d = o.drops[slot];
        d.id = s.item[slot];
        const std::int32_t r = rng.Between(1, 100);
        d.dropped = r <= s.prob[slot];
        // An undropped slot takes no amount draw and its amount is left untouched.
        if (d.dropped)
            d.amount = Saturate(std::int64_t{Amount(rng, s.itemMin[slot], s.itemMax[slot])} * n);
    }
    o.coin = Saturate(std::int64_t{Amount(rng, s.coinMin, s.coinMax)} * n);
    // Compares ids only, whether or not the slots dropped; two empty slots do not count as merged.
    o.merged = !o.drops[0].id.empty() && o.drops[0].id == o.drops[1].id;
    o.rewarded = true;
}

// Called after Settle has stored the new state, because it overwrites state and stateCount. It
// leaves o.reached at 5, so the result can still show a full gauge after the stored progress
// returns to 0.
void ClearStage(const SettleInput& in, std::int32_t points, SettleOutcome& o) {
    const StageRow& s = in.stage;
    Advance a;
    a.unlockId = s.idNum;
    const std::vector<StageRow>& chart = *in.chart;
    // The chart size stands for "not found"; the first row that this stage unlocks wins.
    std::size_t next = chart.size();
    for (std::size_t i = 0; i < chart.size(); ++i)
        if (chart[i].unlock == s.idNum) {
            next = i;
            break;
        }
    a.lastStageCount = s.count;
    // Takes the count of the row just before the next stage, so chart order matters. With no next
    // stage, or one in the first row, the cleared stage's own count stays.
    if (next < chart.size() && next > 0) a.lastStageCount = chart[next - 1].count;
    a.full = next < chart.size() && s.idNum < kLastStage;
    if (a.full) {
        a.lastStageId = chart[next].idNum;
        a.card = chart[next].card;
        a.storyCount = chart[next].count;
        o.state = 0;
        o.stateCount = 0;
    } else {
        // With nowhere to advance, the stage stays at five steps. Later runs that again reach 5
        // then gain 0 new steps, so they pay no rewards and do not come back here.
        o.state = points;
        o.stateCount = 5;
    }
    if (std::find(std::begin(kInfinityOpeners), std::end(kInfinityOpeners), s.idNum) !=
        std::end(kInfinityOpeners)) {
        for (const StageRow& r : chart)
            if (r.difficulty == "Infinity" && r.unlock == s.idNum) {
                // Only the first matching Infinity row is considered; if the player already has
                // it, nothing is opened.
                if (std::find(in.infinityRows.begin(), in.infinityRows.end(), r.id) ==
                    in.infinityRows.end())
                    o.openedInfinity = r.id;
                break;
            }
    }
    o.advance = a;
}

// Callers check first that the points cover the cost. leavesCap is true only on the crossing: with
// a cap of 100 and a cost of 10, going from 100 to 90 sets it, while 120 to 110 and 90 to 80 do
// not.
void Spend(const SettleInput& in, SettleOutcome& o) {
    o.actionPoints = Saturate(std::int64_t{in.actionPoints} - in.stage.cost);
    o.leavesCap = in.actionPoints >= in.cap && o.actionPoints < in.cap;
}

}  // namespace

// The sum is formed in 64 bits, so two 32-bit operands cannot overflow before Saturate limits the
// result.
std::int32_t SaturatingAdd(std::int64_t a, std::int64_t b) { return Saturate(a + b); }

// Stage_ID is kept twice: as text for lookups and key names, and as a number for matching against
// unlock values.
StageRow StageRowOf(const backend::ChartRow& row) {
    StageRow s;
    s.id = row.Get("Stage_ID");
    s.idNum = Number(row, "Stage_ID");
    s.unlock = Number(row, "Stage_Unlock");
    s.card = row.Get("Stage_Card");
    s.count = Number(row, "Stage_Count");
    s.difficulty = row.Get("Stage_Difficulty");
    s.cost = Number(row, "Consume_ActionPoint");
    static const char* const gauges[] = {"MaxGauge_Point_1", "MaxGauge_Point_2", "MaxGauge_Point_3",
                                         "MaxGauge_Point_4", "MaxGauge_Point_5"};
    for (std::size_t k = 0; k < 5; ++k) s.gauge[k] = Number(row, gauges[k]);
    s.growth = Number(row, "MaxGauge_IfGrowth");
    s.item = {row.Get("Stage_Item_ID_1"), row.Get("Stage_Item_ID_2")};
    s.prob = {Number(row, "Stage_Item_Prob_1"), Number(row, "Stage_Item_Prob_2")};
    s.itemMin = {Number(row, "Stage_Item_Min_1"), Number(row, "Stage_Item_Min_2")};
    s.itemMax = {Number(row, "Stage_Item_Max_1"), Number(row, "Stage_Item_Max_2")};
    s.coinMin = Number(row, "Coin_Min");
    s.coinMax = Number(row, "Coin_Max");
    return s;
}

// Keeps the chart's row order, which ClearStage relies on when it looks at the row before the next
// stage.
std::vector<StageRow> StageRowsOf(const backend::Chart& chart) {
    std::vector<StageRow> rows;
    rows.reserve(chart.rows.size());
    for (const backend::ChartRow& r : chart.rows) rows.push_back(StageRowOf(r));
    return rows;
}

// The pointer refers into rows, so it is valid only while that vector lives and is not resized.
// Null means no such id.
const StageRow* FindStage(const std::vector<StageRow>& rows, const std::string& id) {
    for (const StageRow& r : rows)
        if (r.id == id) return &r;
    return nullptr;
}

SettleOutcome Settle(const SettleInput& in, SettleRng& rng) {
    SettleOutcome o;
    const StageRow& s = in.stage;
    static const std::vector<StageRow> noChart;
    SettleInput local = in;
    // ClearStage dereferences the chart, so a null one becomes an empty list; the stage then
    // clears without advancing.
    if (!local.chart) local.chart = &noChart;
    switch (in.kind) {
        case RunKind::Normal: {
            o.state = in.stageState;
            o.stateCount = in.stageStateCount;
            o.reached = in.stageStateCount;
            o.actionPoints = in.actionPoints;
            // A refusal returns with the stored progress and points already copied into the
            // outcome, unchanged.
            if (in.actionPoints < s.cost) {
                o.refused = true;
                return o;
            }
            const std::int32_t a = SaturatingAdd(in.stageState, in.points);
            o.reached = GaugeOf(Sizes(s), 0, 0, a).reached;
            // Only steps beyond those already stored are paid: a stored count of 1 and a reach of
            // 3 give 2 steps. The floor keeps the multiplier from going negative.
            o.newSteps = std::max(0, o.reached - in.stageStateCount);
            o.state = a;
            o.stateCount = o.reached;
            Spend(in, o);
            if (o.newSteps >= 1) {
                DrawRewards(s, o.newSteps, rng, o);
                if (o.reached == 5) ClearStage(local, a, o);
            }
            return o;
        }
        case RunKind::Infinity: {
            o.state = in.ifState;
            o.stateCount = in.ifStateCount;
            o.loops = in.ifCount;
            o.reached = in.ifStateCount;
            o.actionPoints = in.actionPoints;
            if (in.actionPoints < s.cost) {
                o.refused = true;
                return o;
            }
            const std::int32_t b = SaturatingAdd(in.ifState, in.points);
            const StageGauge g = GaugeOf(Sizes(s), s.growth, in.ifCount, b);
            std::int32_t n = 0;
            // The stored count indexes the gauge arrays, so a value outside 0 to 4 earns no steps.
            if (in.ifStateCount >= 0 && in.ifStateCount <= 4)
                for (std::int32_t k = in.ifStateCount; k < 5; ++k) {
                    const auto at = static_cast<std::size_t>(k);
                    // Counting stops at the first step that has no size or is not reached. From a
                    // stored count of 3, passing the last two thresholds gives n = 2 and completes
                    // the loop.
                    if (s.gauge[at] <= 0 || b < g.thresholds[at]) break;
                    ++n;
                }
            o.newSteps = n;
            o.reached = in.ifStateCount + n;
            Spend(in, o);
            if (n >= 1) DrawRewards(s, n, rng, o);
            if (n >= 1 && o.reached == 5) {
                o.loopComplete = true;
                o.loops = SaturatingAdd(in.ifCount, 1);
                // Points beyond the last threshold are not carried into the next loop, so one run
                // completes at most one.
                o.state = 0;
                o.stateCount = 0;
            } else {
                o.state = b;
                o.stateCount = o.reached;
            }
            return o;
        }
        case RunKind::Concert: {
            static const char* const columns[] = {"ConcertCount1", "ConcertCount2",
                                                  "ConcertCount3"};
            // Any id other than the first two falls to the third column.
            o.concertColumn = s.id == "30001"   ? columns[0]
                              : s.id == "30002" ? columns[1]
                                                : columns[2];
            o.concertCount = in.concertCount;
            o.actionPoints = in.actionPoints;
            if (in.concertCount < 1) {
                o.refused = true;
                return o;
            }
            o.concertCount = in.concertCount - 1;
            // A concert has no stored progress: the gauge is filled from this run's points alone,
            // and every step reached is new. Tickets are counted in the concert column, and action
            // points stay as they were.
            o.reached = GaugeOf(Sizes(s), 0, 0, in.points).reached;
            o.newSteps = o.reached;
            // Drawn even for zero steps; the amounts are then 0 and RewardsOf leaves them out.
            DrawRewards(s, o.newSteps, rng, o);
            return o;
        }
    }
    return o;
}

// Amounts under the same id are summed into one entry: two slots of one item paying 3 and 2 give a
// single 5. Items come before coins, and zero amounts are dropped.
std::vector<std::pair<std::string, std::int32_t>> RewardsOf(const SettleOutcome& o) {
    std::vector<std::pair<std::string, std::int32_t>> out;
    if (!o.rewarded) return out;
    auto add = [&out](const std::string& id, std::int32_t amount) {
        if (id.empty() || amount <= 0) return;
        for (auto& [have, sum] : out)
            if (have == id) {
                sum = SaturatingAdd(sum, amount);
                return;
            }
        out.emplace_back(id, amount);
    };
    for (const Drop& d : o.drops)
        if (d.dropped) add(d.id, d.amount);
    add("Coin", o.coin);
    return out;
}

// The break on a refused run leaves only the switch, so CoinUpCount is still written, as 0.
// Infinity keys carry the stage id as a suffix, which keeps each stage's values apart.
std::vector<KeyValue> ResultKeys(const SettleInput& in, const SettleOutcome& o) {
    std::vector<KeyValue> keys;
    auto num = [&keys](std::string key, std::int32_t v) {
        keys.push_back({std::move(key), v, {}, false});
    };
    auto text = [&keys](std::string key, std::string v) {
        keys.push_back({std::move(key), 0, std::move(v), true});
    };
    const std::string& id = in.stage.id;
    switch (in.kind) {
        case RunKind::Normal:
            num("OriStageCount", o.reached);
            if (o.refused) break;
            num("StageState", o.state);
            num("StageStateCount", o.stateCount);
            num("ActionPointCount", o.actionPoints);
            if (o.advance) {
                const Advance& a = *o.advance;
                num("StageUnlockID", a.unlockId);
                num("LastStageCount", a.lastStageCount);
                // A clear without a next stage reports the unlock and the count, but no new last
                // stage and no story.
                if (a.full) {
                    num("LastStageID", a.lastStageId);
                    text("LastStageCard", a.card);
                    num("StoryCount", a.storyCount);
                    num("StageStoryCheck", 1);
                }
            }
            break;
        case RunKind::Infinity:
            num("OriIfStageStateCount" + id, o.loopComplete ? 5 : o.reached);
            if (o.refused) break;
            num("ActionPointCount", o.actionPoints);
            num("IfStageState" + id, o.state);
            num("IfStageStateCount" + id, o.stateCount);
            num("IfStageCount" + id, o.loops);
            break;
        case RunKind::Concert:
            num("OriStageCount", o.reached);
            if (o.refused) break;
            num(o.concertColumn, o.concertCount);
            break;
    }
    // Set by any gained step, not only by a full gauge.
    if (!o.refused && in.kind != RunKind::Concert && o.newSteps >= 1) num("StageCompleteCheck", 1);
    num("CoinUpCount", o.rewarded ? o.coin : 0);
    // item gains by slot (one item in both slots: their sum), apart from the coins
    if (o.rewarded) {
        const Drop& a = o.drops[0];
        const Drop& b = o.drops[1];
        if (o.merged) {
            if (a.dropped || b.dropped)
                num("ItemUpCount" + a.id, SaturatingAdd(a.amount, b.amount));
        } else {
            for (const Drop& d : o.drops)
                if (d.dropped && !d.id.empty()) num("ItemUpCount" + d.id, d.amount);
        }
    }
    return keys;
}

std::vector<backend::WriteStep> SettleSteps(const SettleInput& in, const SettleOutcome& o,
                                            const SettleRows& rows) {
    using backend::Json;
    using backend::WriteStep;
    std::vector<WriteStep> steps;
    if (o.refused) return steps;
    // Points are taken as a relative change with the same minimum Settle checked, instead of
    // writing the computed o.actionPoints. A free stage adds no step.
    auto spend = [&] {
        if (in.stage.cost != 0)
            steps.push_back(WriteStep::Add("ContentInform", rows.content,
                                           {{"ActionPointCount", -in.stage.cost}})
                                .IfAtLeast("ActionPointCount", in.stage.cost));
    };
    switch (in.kind) {
        case RunKind::Normal: {
            Json cols = {{"StageStateCount", o.stateCount}, {"StageState", o.state}};
            // The time is stamped only when the points fall below the cap, so later runs below it
            // keep the earlier stamp.
            if (o.leavesCap) cols["ActionPointTime"] = rows.nowStamp;
            if (o.advance) {
                const Advance& a = *o.advance;
                cols["StageUnlockID"] = a.unlockId;
                cols["LastStageCount"] = a.lastStageCount;
                if (a.full) {
                    cols["LastStageID"] = a.lastStageId;
                    cols["LastStageCard"] = a.card;
                    cols["StoryCount"] = a.storyCount;
                }
            }
            spend();
            steps.push_back(WriteStep::Update("ContentInform", rows.content, cols));
            // The newly opened Infinity row starts with no loops, points or steps.
            if (!o.openedInfinity.empty())
                steps.push_back(WriteStep::Insert("InfinityStage", {{"IfStageID", o.openedInfinity},
                                                                    {"IfStageCount", 0},
                                                                    {"IfStageState", 0},
                                                                    {"IfStageStateCount", 0}}));
            break;
        }
        case RunKind::Infinity: {
            spend();
            if (o.leavesCap)
                steps.push_back(WriteStep::Update("ContentInform", rows.content,
                                                  {{"ActionPointTime", rows.nowStamp}}));
            const Json cols = {{"IfStageCount", o.loops},
                               {"IfStageState", o.state},
                               {"IfStageStateCount", o.stateCount}};
            // An empty row key means this stage has no saved row yet, so one is inserted with its
            // id; otherwise the existing row is updated and its id left alone.
            if (rows.infinity.empty()) {
                Json row = cols;
                row["IfStageID"] = in.stage.id;
                steps.push_back(WriteStep::Insert("InfinityStage", row));
            } else {
                steps.push_back(WriteStep::Update("InfinityStage", rows.infinity, cols));
            }
            break;
        }
        case RunKind::Concert:
            // Takes one from the column Settle chose, on condition that at least one is left.
            steps.push_back(WriteStep::Add("ContentInform", rows.content, {{o.concertColumn, -1}})
                                .IfAtLeast(o.concertColumn, 1));
            break;
    }
    return steps;
}

}  // namespace stages
