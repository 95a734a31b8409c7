/*
 * Applies an experience gain to a favor level by walking the level chart, and computes the gain
 * itself and the fill of the bar. Both curve functions start from the saturated sum of held and
 * gained experience and return a fresh FavorStep, so storing the result is left to the caller.
 * They differ in how many levels one gain may raise and in how they treat a row without a readable
 * need.
 */
#include "game/FavorCurve.h"

#include <algorithm>
#include <cmath>

#include "ui/ContentNumber.h"
#include "ui/UiKit.h"

namespace gifts {

namespace {

std::optional<double> Need(const backend::ChartRow& row) {
    return ui::ParseContentNumber(row.Get("FavorableExp"));
}

float FillOf(double exp, double need) {
    if (need <= 0) return 0;
    return std::clamp(static_cast<float>(exp / need), 0.0f, 1.0f);
}

}  // namespace

std::int64_t FavorGain(std::int64_t favorableExp, std::int64_t factor) {
    const std::int64_t gain = ui::Saturate(favorableExp * factor);
    return gain == 0 ? 100 : gain;
}

// Unlike FavorGain, this caps the value: 50 times 3 previews as 100, though the gain applied is
// 150.
double PreviewGain(double favorableExp, double factor) {
    const double gain = favorableExp * factor;
    return gain == 0 || gain > 100 ? 100 : gain;
}

FavorStep FavorCurve(const backend::Chart* levelGrowth, int level, std::int64_t exp,
                     std::int64_t gain) {
    FavorStep s{level, ui::Saturate(exp + gain), 0, 0, 0};
    if (!levelGrowth) return s;
    for (const backend::ChartRow& row : levelGrowth->rows) {
        // The scan never goes back, so the row of the next level must come later in the chart.
        // With needs 100, 150 and 200 for levels 1 to 3, level 1 with 280 experience ends at level
        // 3 with 30 left and a fill of 0.15.
        if (row.Get("Lv") != std::to_string(s.level)) continue;
        const std::optional<double> need = Need(row);
        if (!need) return s;
        if (*need <= double(s.exp)) {
            ++s.level;
            ++s.levelUps;
            s.exp -= static_cast<std::int64_t>(*need);
            continue;
        }
        s.need = *need;
        s.fill = FillOf(double(s.exp), *need);
        return s;
    }
    return s;
}

FavorStep FavorCurveTwoLevels(const backend::Chart* levelGrowth, int level, std::int64_t exp,
                              std::int64_t gain) {
    FavorStep s{level, ui::Saturate(exp + gain), 0, 0, 0};
    if (!levelGrowth) return s;
    const auto& rows = levelGrowth->rows;
    std::size_t at = rows.size();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].Get("Lv") == std::to_string(level)) {
            at = i;
            break;
        }
    if (at == rows.size()) return s;
    // A missing need counts as 1 here, where FavorCurve would stop at the row.
    const double c = Need(rows[at]).value_or(1.0);
    const bool hasNext = at + 1 < rows.size();
    // Cut before the comparison, unlike the first need: 150.5 is met by 150 experience here, but
    // would not be as the first need.
    const double b = hasNext ? std::trunc(Need(rows[at + 1]).value_or(1.0)) : 0;
    s.need = c;
    if (hasNext && c <= double(s.exp)) {
        ++s.level;
        ++s.levelUps;
        s.exp -= static_cast<std::int64_t>(c);
        s.need = b;
        if (at + 2 < rows.size() && double(s.exp) >= b) {
            ++s.level;
            ++s.levelUps;
            s.exp -= static_cast<std::int64_t>(b);
            s.need = Need(rows[at + 2]).value_or(1.0);
        }
    }
    // Experience left over after the last permitted level-up is kept, and the clamp then shows a
    // full bar.
    s.fill = FillOf(double(s.exp), s.need);
    return s;
}

double FavorNeedAt(const backend::Chart* levelGrowth, const std::string& level) {
    if (!levelGrowth) return 0;
    for (const backend::ChartRow& row : levelGrowth->rows)
        if (row.Get("Lv") == level) return Need(row).value_or(1.0);
    return 0;
}

std::string FavorQuestKey(int member) {
    static const char* names[] = {"Midra", "Tovel", "Peyra", "Osku", "Lavo"};
    if (member < 1 || member > 5) return {};
    return std::string("Achieve_FavorCheck_") + names[member - 1];
}

}  // namespace gifts
