#pragma once
// The fandom screen's arithmetic, apart from the screen: the level bar, the level loop of an item
// use, the promotion's draw bands and the percent texts.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/ProduceRules.h"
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

// ---- Fan visits.

// A uniform integer in lo..hi-1, as the engine's random generator draws it.
using Uniform = std::function<int(int lo, int hi)>;

// The requirement of a level: "FandomExp" of its own LevelGrowth row; 0 without one.
double LevelNeed(const std::vector<LevelRow>& rows, int level);
// "12.50%" of experience within a requirement; a requirement of 0 or less gives "0.00%".
std::string FanPercentText(double exp, double need);
// A bar's fill, clamped to 0..1; a target of 0 or less gives 0.
float FillOf(double value, double target);

// Experience of one fan: grades 1..3 draw in 5..14, 10..24, 25..34; any other grade keeps the
// previous fan's value.
int FanExp(int grade, int previous, const Uniform& uniform);
// The member's condition step: 1 makes one and a half (truncated), 2 doubles, others keep.
int PowerScaled(int exp, int powerStep);

struct VisitInput {
    int grade = 0;  // "FandomGrade"
    int level = 0, exp = 0;
    std::vector<LevelRow> levels;
    int stepPoint = 0;             // fans met toward the current event
    int maxPoint = 0;              // "FandomMaxPoint"
    std::vector<int> chatMembers;  // per DT_FandomChat line: its member 1..5, 0 without one
    std::array<int, 5> powerSteps{};
    std::vector<produce::FanEvent> events;
    std::vector<int> weights;  // "AppearProb" of each event
};

struct VisitOutcome {
    int fans = 0;
    int gained = 0;  // experience of all fans together
    int level = 0, exp = 0;
    int levelsGained = 0;
    int grade = 0;  // after the level-up draws
    int stepPoint = 0;
    std::optional<produce::FanEvent> completion;  // the next event, drawn when the bar filled
};
// One visit: one to five fans, their experience, the levels it completes and the fan event
// bar. Draws in order: the number of fans; per fan its experience and its chat line; a level-up
// draws a fan event for the grade of the fans after it; a full bar draws the next event.
VisitOutcome PlanVisit(const VisitInput& in, const Uniform& uniform);

// One line of the fan chat list.
struct FanChatLine {
    std::string icon;
    std::string text;
    int points = 0;
};
struct ChatRow {
    std::string category;
    std::string text;
};
// Six lines: per line a grade drawn over the event weights (80..120, 180..220, 280..320 points;
// none drawn keeps the line before's points), then a chat row (none: an empty line) whose
// member's icon comes from `icons` by character ID (none: the line before's icon).
std::vector<FanChatLine> FanChatLines(const std::vector<int>& weights,
                                      const std::vector<int>& grades,
                                      const std::vector<ChatRow>& chats,
                                      const std::vector<std::pair<std::string, std::string>>& icons,
                                      const Uniform& uniform);

}  // namespace fandom
