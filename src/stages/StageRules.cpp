/*
 * Computes the gauge, concert reset, badge and line-up results from the arguments alone and keeps
 * no state between calls. The concert functions convert the date to a resets::Moment and leave the
 * day arithmetic to the shared reset rules.
 */
#include "stages/StageRules.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/DailyResetRules.h"
#include "game/LoadingResetPlans.h"

namespace stages {

StageGauge GaugeOf(const std::array<double, 5>& sizes, double growth, int loops, double points) {
    StageGauge g;
    double sum = 0;
    // The growth is added once to each threshold, not per step: sizes 10, 20, 30, 40, 50 with
    // growth 5 and 2 loops give 20, 40, 70, 110, 160.
    const double extra = growth * static_cast<double>(loops);
    for (std::size_t k = 0; k < sizes.size(); ++k) {
        sum += sizes[k];
        g.thresholds[k] = sum + extra;
    }
    // a step of no size is no step: the steps after it are not reached either
    for (std::size_t k = 0; k < g.thresholds.size(); ++k) {
        // Written as a negation so that NaN stops the count too.
        if (!(sizes[k] > 0) || points < g.thresholds[k]) break;
        ++g.reached;
    }
    const double total = g.thresholds[4];
    if (total > 0) g.fill = static_cast<float>(std::clamp(points / total, 0.0, 1.0));
    return g;
}

std::string ConcertResetStamp(const culture::DateTime& now) {
    return culture::FormatDay0500(resets::ToDateTime(resets::NextTurnAfter(resets::ToMoment(now))));
}

bool ConcertResetDue(const culture::DateTime& now, std::string_view concertTime) {
    std::optional<resets::Moment> at;
    if (auto t = culture::ParseDate(concertTime)) at = resets::ToMoment(*t);
    return resets::DailyResetDue(resets::ToMoment(now), at);
}

bool ConcertBadgeShown(std::int64_t sum, std::int64_t c1, std::int64_t c2, std::int64_t c3) {
    if (sum >= 600 && sum < 3000) return c1 > 0;
    if (sum >= 3000 && sum < 6000) return c1 > 0 || c2 > 0;
    return c1 > 0 || c2 > 0 || c3 > 0;
}

namespace {
std::int32_t Saturate(double v) {
    // NaN would pass through clamp, and casting it to an integer is undefined.
    if (!(v == v)) return 0;
    return static_cast<std::int32_t>(
        std::clamp(v, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                   static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}
}  // namespace

LineUp LineUpOf(const std::array<std::int64_t, 5>& popularity, int bonusMember) {
    LineUp l;
    std::int64_t total = 0;
    for (int n = 1; n <= 5; ++n) {
        double p = static_cast<double>(popularity[n - 1]);
        // A popularity of 7 becomes 10.5 and then 10.
        if (n == bonusMember) p = std::trunc(p * 1.5);
        l.points[n - 1] = Saturate(p);
        total += l.points[n - 1];
    }
    l.total = Saturate(static_cast<double>(total));
    std::array<bool, 5> placed{};
    std::array<std::int32_t, 5> sorted = l.points;
    std::sort(sorted.begin(), sorted.end());
    for (int k = 0; k < 5; ++k) {
        for (int n = 0; n < 5; ++n) {
            // placed keeps a tied member from being taken twice: points 30, 10, 10, 50, 20 give
            // the order 2, 3, 5, 1, 4.
            if (placed[n] || l.points[n] != sorted[k]) continue;
            placed[n] = true;
            l.order[k] = n + 1;
            break;
        }
    }
    return l;
}

}  // namespace stages
