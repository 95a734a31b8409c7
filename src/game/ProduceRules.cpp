/*
 * Turns chart rows and random picks into results for the producer room, without keeping state.
 * RankNeedOf looks up the thresholds that StepRank uses to move experience, rank and bar fills.
 * The readers turn chart rows into plain structs, and the draws choose among them through a picker
 * or number supplied by the caller. Missing charts give empty results instead of errors.
 */
#include "game/ProduceRules.h"

#include <algorithm>
#include <cmath>

#include "ui/ContentNumber.h"

namespace produce {

namespace {

int ChartInt(const backend::ChartRow& row, std::string_view column) {
    return ui::ContentNumber<int>(row.Get(column)).value_or(0);
}

double ChartDouble(const backend::ChartRow& row, std::string_view column) {
    return ui::ParseContentNumber(row.Get(column)).value_or(0);
}

}  // namespace

// The negated test also rejects a NaN size, and a value that is not finite gives 0, so no NaN
// reaches the bar. 150 of 200 fills 0.75.
float Fill(double value, double size) {
    if (!(size > 0) || !std::isfinite(value)) return 0;
    return static_cast<float>(std::clamp(value / size, 0.0, 1.0));
}

// The rank is compared as text, so a cell "05" does not match rank 5. The next need comes from the
// row directly below, whatever its "Lv" says, so the chart must be sorted by rank.
RankNeed RankNeedOf(const backend::Chart* levelGrowth, int rank) {
    RankNeed out;
    if (!levelGrowth) return out;
    const std::string key = std::to_string(rank);
    const auto& rows = levelGrowth->rows;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].Get("Lv") != key) continue;
        out.need = ChartDouble(rows[i], "AccountExp");
        if (i + 1 < rows.size()) {
            out.hasNext = true;
            out.next = ChartDouble(rows[i + 1], "AccountExp");
        }
        break;
    }
    return out;
}

// With 80 experience, a gain of 50, a need of 100 and a next need of 200, the total is 130: the
// rank rises by one, 30 experience stays, and the bar runs 0.8 to 1, then 0 to 0.15. A remainder
// above the next need is kept for a later call.
RankStep StepRank(int rank, std::int64_t exp, std::int64_t gain, const RankNeed& need) {
    RankStep s;
    s.rank = std::max(1, rank);
    s.total = exp + gain;
    s.exp = s.total;
    if (need.need <= 0) {
        s.from = s.to = 1;
        return s;
    }
    s.from = Fill(static_cast<double>(exp), need.need);
    const auto needWhole = ui::Saturated<std::int64_t>(need.need);
    if (static_cast<double>(s.total) >= need.need) {
        s.rankUp = true;
        s.rank += 1;
        s.exp = s.total - needWhole;
        s.to = 1;
        s.secondTo =
            need.hasNext && need.next > 0 ? Fill(static_cast<double>(s.exp), need.next) : 1.0f;
    } else {
        s.to = Fill(static_cast<double>(s.total), need.need);
    }
    return s;
}

std::vector<TaskEventRow> ReadTaskEvents(const backend::Chart* chart) {
    std::vector<TaskEventRow> out;
    if (!chart) return out;
    for (const backend::ChartRow& row : chart->rows) {
        TaskEventRow e;
        e.id = row.Get("Task_ID");
        e.unlockLevel = ChartInt(row, "Unlock_ProducerLv");
        e.rewardId = row.Get("Task_Reward_ID");
        e.rewardType = row.Get("Task_Reward_Type");
        e.rewardCount = ChartInt(row, "Task_Reward_Count");
        e.exp = ChartInt(row, "Task_Account_Exp");
        out.push_back(std::move(e));
    }
    return out;
}

std::vector<std::string> DrawPair(const std::vector<TaskEventRow>& events, int rank,
                                  const std::function<int(int)>& pick) {
    std::vector<std::string> pool;
    for (const TaskEventRow& e : events)
        if (e.unlockLevel <= rank && !e.id.empty()) pool.push_back(e.id);
    std::vector<std::string> out;
    for (int n = 0; n < 2 && !pool.empty(); ++n) {
        const int size = static_cast<int>(pool.size());
        // The clamp keeps a pick outside the range from indexing past the pool. The pool shrinks
        // after each draw, so picks 1 and 1 over A, B, C give B, then C.
        const int i = std::clamp(pick(size), 0, size - 1);
        out.push_back(pool[static_cast<std::size_t>(i)]);
        pool.erase(pool.begin() + i);
    }
    return out;
}

std::vector<FanEvent> ReadFanEvents(const backend::Chart* chart, std::vector<int>* weights) {
    std::vector<FanEvent> out;
    // Cleared before the null check so that old weights never outlive a missing chart. Afterwards
    // weights[i] belongs to the event at index i, which is what DrawFanEvent returns.
    if (weights) weights->clear();
    if (!chart) return out;
    for (const backend::ChartRow& row : chart->rows) {
        FanEvent e;
        e.id = ChartInt(row, "FanEvent_ID");
        e.point = ChartInt(row, "FanEvent_Point");
        e.grade = ChartInt(row, "FanEvent_Grade");
        for (int i = 0; i < 5; ++i)
            e.rewards[i] = row.Get("FanEvent_Reward_" + std::to_string(i + 1));
        out.push_back(std::move(e));
        if (weights) weights->push_back(ChartInt(row, "AppearProb"));
    }
    return out;
}

std::optional<std::size_t> DrawFanEvent(const std::vector<int>& weights, int r) {
    if (weights.empty()) return std::nullopt;
    std::int64_t left = r;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        // With weights 300, 500, 200 and r 650, the first row leaves 350 and the second covers it,
        // giving index 1. For r of 1 or more, a zero weight never matches here.
        if (weights[i] >= left) return i;
        left -= weights[i];
    }
    return 0;
}

// The range is tested before narrowing, so a large 64-bit value cannot wrap into 1..5.
int MemberOr1(std::int64_t member) { return member >= 1 && member <= 5 ? int(member) : 1; }

}  // namespace produce
