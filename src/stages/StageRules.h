#pragma once
// The schedule map's rules as pure functions: the stage gauge, the concert day and the concert
// badge. The managers stay thin and the rules are tested as tables.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/culture.h"

namespace stages {

struct StageGauge {
    std::array<double, 5> thresholds{};  // T1..T5
    int reached = 0;  // steps reached in order (points >= Tk), up to the first of no size
    float fill = 0;   // points / T5, clamped to 0..1; 0 when T5 <= 0
};
// Thresholds Tk = G1 + ... + Gk + growth x loops (growth and loops are 0 for normal stages).
StageGauge GaugeOf(const std::array<double, 5>& sizes, double growth, int loops, double points);

// The stamp a concert reset writes: the first 05:00 after now, as the loading writes it.
std::string ConcertResetStamp(const culture::DateTime& now);
// The day's concerts are due once the stamp of the last reset has passed (an unreadable or
// missing stamp counts as passed, so the reset repairs it).
bool ConcertResetDue(const culture::DateTime& now, std::string_view concertTime);
// The concert badge on a row that is not due, by the members' popularity sum and the counts.
bool ConcertBadgeShown(std::int64_t popularitySum, std::int64_t c1, std::int64_t c2,
                       std::int64_t c3);

// A stage's line-up: each member's points (the bonus member's x 1.5, the fraction dropped; a
// bonus outside 1..5 gives none), the total (saturated at 32 bits) and the performing order
// (member numbers, lowest points first; a tie goes to the lower member number).
struct LineUp {
    std::array<std::int32_t, 5> points{};
    std::array<int, 5> order{};
    std::int32_t total = 0;
};
LineUp LineUpOf(const std::array<std::int64_t, 5>& popularity, int bonusMember);

}  // namespace stages
