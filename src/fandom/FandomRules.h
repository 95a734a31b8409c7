#pragma once
// The fandom screen's arithmetic, apart from the screen: the level bar, the level loop of an item
// use, the promotion's draw bands and the percent texts.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace fandom {

// One row of the chart LevelGrowth as the fandom reads it: its "Lv" text and its "FandomExp"
// (the experience that completes that level).
struct LevelRow {
    std::string lv;
    double need = 0;
};

// The chart's rows in order; a chart without the column gives needs of 0.
std::vector<LevelRow> LevelRowsOf(const backend::Chart* chart);

// "." followed by the value taken to the nearest integer, halves to the even neighbour.
std::string PercentText(double percent);

struct LevelBar {
    std::string levelText;    // "lv. 3"
    std::string totalText;    // base + exp
    std::string percentText;  // ".12%"
    std::string bonusText;    // "+" level x 50
    float fill = 1;
};
// The bar of a level and its experience. A level without a row, or with a need of 0 or less,
// shows a full bar at ".100%".
LevelBar LevelBarOf(const std::vector<LevelRow>& rows, int level, int exp);

struct LevelUp {
    int levels = 0;
    int exp = 0;  // left within the new level
};
// Experience enough for a level's need raises it, row after row; a need of 0 or less, the last
// row, or experience short of the need ends the loop (what is left stays as experience).
LevelUp LevelLoop(const std::vector<LevelRow>& rows, int level, int exp);

// The promotion's draw for a fandom level: the number of draws and the thresholds d < f < g of
// a roll r in 1..1000 (r < d: F; below f: B; below g: A; else S).
struct DrawBand {
    int draws = 5;
    int d = 760, f = 910, g = 985;
};
DrawBand DrawBandOf(int level);
// The grade of a roll, 0 (F) to 3 (S).
int GradeOf(const DrawBand& band, int roll);
// The counts of the four grades after `draws` rolls of `roll()` in 1..1000.
template <class Roll>
std::array<int, 4> DrawGrades(const DrawBand& band, Roll roll) {
    std::array<int, 4> counts{};
    for (int i = 0; i < band.draws; ++i) ++counts[static_cast<std::size_t>(GradeOf(band, roll()))];
    return counts;
}

// Experience of one item of kind 1..4 (grades F, B, A, S); 0 for another kind.
int ExpPerItem(int kind);

}  // namespace fandom
