#pragma once
// The favor level curve over the chart `LevelGrowth` ("Lv", "FavorableExp"): how a gain raises a
// member's favor level and experience. Pure functions, shared by every favor gain.
#include <cstdint>
#include <string>

#include "platform/backend.h"

namespace gifts {

struct FavorStep {
    int level = 0;
    std::int64_t exp = 0;
    int levelUps = 0;
    // The experience needed at the level reached (0 when the scan ended without one) and the
    // bar's fill there (0 in that case).
    double need = 0;
    float fill = 0;
};

// The gain of a gift: base experience times the member's factor; 0 counts as 100.
std::int64_t FavorGain(std::int64_t favorableExp, std::int64_t factor);
// The preview of that gain, which shows at most 100.
double PreviewGain(double favorableExp, double factor);

// One pass over the rows in chart order: at the row of the level, a need at most the experience
// raises the level (the need, cut to an integer, is taken off) and the scan goes on; a larger need
// ends it. A row without a need, or no more rows, ends it with an empty bar.
FavorStep FavorCurve(const backend::Chart* levelGrowth, int level, std::int64_t exp,
                     std::int64_t gain);
// The reaction scene's rule: at most two level-ups, the second against the next row's need, and
// none past the chart's last row.
FavorStep FavorCurveTwoLevels(const backend::Chart* levelGrowth, int level, std::int64_t exp,
                              std::int64_t gain);

// The experience needed at a level: 1 for a row without it, 0 for no row.
double FavorNeedAt(const backend::Chart* levelGrowth, const std::string& level);

// The member's favor quest key ("Achieve_FavorCheck_Midra" ...); empty outside 1..5.
std::string FavorQuestKey(int member);

}  // namespace gifts
