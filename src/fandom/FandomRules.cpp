#include "fandom/FandomRules.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace fandom {

namespace {

double ParseNumber(const std::string& text) {
    try {
        std::size_t used = 0;
        const double v = std::stod(text, &used);
        return used == text.size() && std::isfinite(v) ? v : 0;
    } catch (...) {
        return 0;
    }
}

int ClampInt(double v) {
    if (!(v == v)) return 0;
    return static_cast<int>(
        std::clamp<double>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

std::vector<LevelRow> LevelRowsOf(const backend::Chart* chart) {
    std::vector<LevelRow> rows;
    if (!chart) return rows;
    for (const backend::ChartRow& row : chart->rows)
        rows.push_back({row.Get("Lv"), ParseNumber(row.Get("FandomExp"))});
    return rows;
}

std::string PercentText(double percent) {
    const double rounded = std::nearbyint(std::clamp(percent, -1e9, 1e9));
    return "." + std::to_string(static_cast<long long>(rounded));
}

LevelBar LevelBarOf(const std::vector<LevelRow>& rows, int level, int exp) {
    LevelBar bar;
    bar.levelText = "lv. " + std::to_string(level);
    bar.bonusText = "+" + std::to_string(static_cast<long long>(level) * 50);
    const std::string key = std::to_string(level);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].lv != key) continue;
        const double need = rows[i].need;
        const int base = i == 0 ? 0 : ClampInt(rows[i - 1].need);
        bar.totalText = std::to_string(static_cast<long long>(base) + exp);
        if (need <= 0) break;  // no requirement to divide by: shown full
        const double ratio = exp / need;
        bar.fill = static_cast<float>(std::clamp(ratio, 0.0, 1.0));
        bar.percentText = PercentText(ratio * 100) + "%";
        return bar;
    }
    if (bar.totalText.empty()) bar.totalText = std::to_string(exp);
    bar.fill = 1;
    bar.percentText = ".100%";
    return bar;
}

LevelUp LevelLoop(const std::vector<LevelRow>& rows, int level, int exp) {
    LevelUp up{0, exp};
    for (const LevelRow& row : rows) {
        if (row.lv != std::to_string(static_cast<long long>(level) + up.levels)) continue;
        if (row.need <= 0 || up.exp < row.need) break;
        ++up.levels;
        up.exp -= ClampInt(row.need);
    }
    return up;
}

DrawBand DrawBandOf(int level) {
    if (level < 10) return {5, 760, 910, 985};
    if (level < 20) return {5, 610, 910, 985};
    if (level < 30) return {10, 610, 910, 985};
    if (level < 40) return {10, 535, 835, 985};
    if (level < 50) return {20, 535, 835, 985};
    return {20, 520, 820, 970};
}

int GradeOf(const DrawBand& band, int roll) {
    if (roll < band.d) return 0;
    if (roll < band.f) return 1;
    if (roll < band.g) return 2;
    return 3;
}

int ExpPerItem(int kind) {
    switch (kind) {
        case 1:
            return 10;
        case 2:
            return 50;
        case 3:
            return 100;
        case 4:
            return 500;
        default:
            return 0;
    }
}

}  // namespace fandom
