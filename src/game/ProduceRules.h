#pragma once
// The producer room's rules that need no service: the rank step of a task's experience, the
// draw of the two task events on offer, the fan event draw and the bar fills.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace produce {

// A fill of a bar: value / size, 0 over a size of 0 or less, clamped to 0..1.
float Fill(double value, double size);

// The experience needed to leave a rank ("AccountExp" of its `LevelGrowth` row) and of the next
// rank; a rank the chart does not hold needs 0.
struct RankNeed {
    double need = 0;
    bool hasNext = false;
    double next = 0;
};
RankNeed RankNeedOf(const backend::Chart* levelGrowth, int rank);

struct RankStep {
    int rank = 1;            // after the task
    std::int64_t exp = 0;    // after the task (and the rank-up)
    std::int64_t total = 0;  // the experience after the gain, before a rank-up takes its need
    bool rankUp = false;
    // The bar: first phase from..to; a rank-up draws a second phase from 0 to secondTo.
    float from = 0, to = 0, secondTo = 0;
};
// One task's experience: at most one rank per task. A need of 0 or less never raises the rank
// (the bar shows full); a rank-up from the last row draws its second phase full.
RankStep StepRank(int rank, std::int64_t exp, std::int64_t gain, const RankNeed& need);

struct TaskEventRow {
    std::string id;
    int unlockLevel = 0;
    std::string rewardId, rewardType;
    int rewardCount = 0;
    int exp = 0;
};
// `TaskEventInform` in chart order; cells that do not read as numbers count 0.
std::vector<TaskEventRow> ReadTaskEvents(const backend::Chart* chart);
// Two different events among those unlocked at the rank, by two picks of `pick(n)` (0..n-1);
// fewer when fewer are unlocked (none: no pick at all).
std::vector<std::string> DrawPair(const std::vector<TaskEventRow>& events, int rank,
                                  const std::function<int(int)>& pick);

struct FanEvent {
    int id = 0;
    int point = 0;
    int grade = 0;
    std::string rewards[5];
};
std::vector<FanEvent> ReadFanEvents(const backend::Chart* chart, std::vector<int>* weights);
// The drawn row for r in 1..1000 over the weights in chart order: the first whose weight is at
// least what is left of r; none matched gives row 0; an empty chart gives none.
std::optional<std::size_t> DrawFanEvent(const std::vector<int>& weights, int r);

// A member number that picks a row: 1..5, anything else 1.
int MemberOr1(std::int64_t member);

}  // namespace produce
