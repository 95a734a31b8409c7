/*
 * Computes level bars, draw bands, fan visits and chat lines from plain arguments and keeps no
 * state between calls. Randomness comes in through the Uniform callback, so the number and order
 * of its calls are part of the result: one extra draw shifts all that follow. PlanVisit chains
 * FanExp, PowerScaled and LevelNeed for each fan and feeds the grade drawn at a level-up into the
 * fans after it. Levels are matched as text against the chart, and a need of 0 or less stops a
 * climb.
 */
#include "fandom/FandomRules.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/culture.h"
#include "ui/ContentNumber.h"

namespace fandom {

namespace {

// Text that yields no number counts as 0, which the level functions below read as no requirement.
double ParseNumber(const std::string& text) { return ui::ParseContentNumber(text).value_or(0); }

int ClampInt(double v) { return ui::Saturated<int>(v); }

}  // namespace

std::vector<LevelRow> LevelRowsOf(const backend::Chart* chart) {
    std::vector<LevelRow> rows;
    if (!chart) return rows;
    for (const backend::ChartRow& row : chart->rows)
        rows.push_back({row.Get("Lv"), ParseNumber(row.Get("FandomExp"))});
    return rows;
}

std::string PercentText(double percent) {
    // The clamp keeps the cast to long long in range for huge ratios. 12.5 becomes ".12" and 13.5
    // becomes ".14".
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
        // The total adds the need of the one row before, not a running sum. With needs of 100 and
        // 150 in rows 1 and 2, level 2 at 30 experience shows 130, a fill of 0.2 and ".20%".
        const int base = i == 0 ? 0 : ClampInt(rows[i - 1].need);
        bar.totalText = std::to_string(static_cast<long long>(base) + exp);
        if (need <= 0) break;  // no requirement to divide by: shown full
        const double ratio = exp / need;
        bar.fill = static_cast<float>(std::clamp(ratio, 0.0, 1.0));
        // The text is not clamped as the fill is: 180 of 150 fills the bar and reads ".120%".
        bar.percentText = PercentText(ratio * 100) + "%";
        return bar;
    }
    // Two ways lead here: no row for the level, which leaves the total empty, or a need of 0 or
    // less, which keeps the total with its base.
    if (bar.totalText.empty()) bar.totalText = std::to_string(exp);
    bar.fill = 1;
    bar.percentText = ".100%";
    return bar;
}

// Walks the chart once, so its rows must ascend by level; a row already passed is not looked at
// again. From level 1 with 270 experience and needs of 100, 150 and 200 it gains 2 levels and
// leaves 20.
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

// In the lowest band the 1000 possible rolls split into 759 F, 150 B, 75 A and 16 S; from level 50
// on into 519, 300, 150 and 31.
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

double LevelNeed(const std::vector<LevelRow>& rows, int level) {
    const std::string key = std::to_string(level);
    for (const LevelRow& row : rows)
        if (row.lv == key) return row.need;
    return 0;
}

std::string FanPercentText(double exp, double need) {
    if (need <= 0) return "0.00%";
    return culture::FormatN2(exp / need * 100) + "%";
}

float FillOf(double value, double target) {
    if (target <= 0) return 0;
    return static_cast<float>(std::clamp(value / target, 0.0, 1.0));
}

int FanExp(int grade, int previous, const Uniform& uniform) {
    switch (grade) {
        case 1:
            return uniform(5, 15);
        case 2:
            return uniform(10, 25);
        case 3:
            return uniform(25, 35);
        default:
            return previous;
    }
}

int PowerScaled(int exp, int powerStep) {
    if (powerStep == 1) return static_cast<int>(exp * 1.5);
    if (powerStep == 2) return ClampInt(exp * 2.0);
    return exp;
}

VisitOutcome PlanVisit(const VisitInput& in, const Uniform& uniform) {
    VisitOutcome out;
    out.level = in.level;
    out.exp = in.exp;
    out.grade = in.grade;
    out.fans = uniform(1, 6);
    out.stepPoint = ClampInt(double(in.stepPoint) + out.fans);
    // Holds the last fan's value before scaling, so a fan of grade 0 repeats it without the power
    // step counting twice; a first fan of grade 0 gets 0.
    int exp = 0;
    for (int f = 0; f < out.fans; ++f) {
        exp = FanExp(out.grade, exp, uniform);
        int member = 0;
        if (!in.chatMembers.empty())
            member = in.chatMembers[std::size_t(uniform(0, int(in.chatMembers.size())))];
        const int step = member >= 1 && member <= 5 ? in.powerSteps[std::size_t(member - 1)] : 0;
        const int got = PowerScaled(exp, step);
        out.gained = ClampInt(double(out.gained) + got);
        out.exp = ClampInt(double(out.exp) + got);
        // each level asks for its own row's requirement; none (or 0) ends the climb
        for (double need = LevelNeed(in.levels, out.level); need > 0 && out.exp >= need;
             need = LevelNeed(in.levels, out.level)) {
            out.exp = ClampInt(out.exp - need);
            ++out.level;
            ++out.levelsGained;
            // The roll is an argument, so it is drawn even when the weights are empty. This fan's
            // experience is already fixed; the new grade acts from the next fan on.
            if (auto i = produce::DrawFanEvent(in.weights, uniform(1, 1001)))
                if (*i < in.events.size()) out.grade = in.events[*i].grade;
        }
    }
    if (in.maxPoint > 0 && out.stepPoint >= in.maxPoint && !in.weights.empty()) {
        // an empty chart keeps the event going
        const auto i = produce::DrawFanEvent(in.weights, uniform(1, 1001));
        if (i && *i < in.events.size()) out.completion = in.events[*i];
    }
    return out;
}

std::vector<FanChatLine> FanChatLines(const std::vector<int>& weights,
                                      const std::vector<int>& grades,
                                      const std::vector<ChatRow>& chats,
                                      const std::vector<std::pair<std::string, std::string>>& icons,
                                      const Uniform& uniform) {
    std::vector<FanChatLine> lines;
    FanChatLine last;
    std::int64_t sum = 0;
    for (int w : weights) sum += w;
    for (int i = 0; i < 6; ++i) {
        // Starting from a copy keeps the icon and points when a draw or lookup finds nothing, and
        // also when the drawn grade is 0.
        FanChatLine line = last;
        line.text.clear();
        int grade = 0;
        // here a roll past every row draws no grade, where an event draw falls back to row 0
        const int r = uniform(1, 1001);
        if (auto k = produce::DrawFanEvent(weights, r); k && r <= sum && *k < grades.size())
            grade = grades[*k];
        if (grade == 1) line.points = uniform(80, 121);
        if (grade == 2) line.points = uniform(180, 221);
        if (grade == 3) line.points = uniform(280, 321);
        if (!chats.empty()) {
            const ChatRow& chat = chats[std::size_t(uniform(0, int(chats.size())))];
            line.text = chat.text;
            for (const auto& [id, icon] : icons)
                if (id == chat.category) {
                    line.icon = icon;
                    break;
                }
        }
        lines.push_back(line);
        last = line;
    }
    return lines;
}

}  // namespace fandom
