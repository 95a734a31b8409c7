/*
 * Rebuilds member popularity in stages that the caller chains: CostumeGradeBonus and AlbumPoints
 * each fill a five-slot array, ComputeMemberTotals combines them with one member's level and chart
 * row, and RankingScore adds up the five results. No state is kept between calls, so both arrays
 * must be ready before the totals are computed. Wide sums run in 64 bits and are narrowed at the
 * end.
 */
#include "game/PopularityRules.h"

#include <limits>

#include "ui/UiKit.h"

namespace resets {

int32_t SaturatingAdd(int32_t a, int64_t b) { return ui::Saturate(int64_t{a} + b); }

namespace {
int32_t Clamp(int64_t v) { return SaturatingAdd(0, v); }
}  // namespace

int32_t CostumeGradeValue(int32_t grade) {
    switch (grade) {
        case 1:
            return 10;
        case 2:
            return 20;
        case 3:
            return 50;
        default:
            return grade;
    }
}

// A Body row pays each member whose lock is "Y" and the scan goes on; another part pays the one
// member in its characterId and ends the scan for that costume. A grade 3 Body with locks 1 and 4
// set adds 50 to both.
PerMember CostumeGradeBonus(const std::vector<CostumeTableRow>& table,
                            const std::vector<OwnedCostume>& owned) {
    PerMember bonus{};
    for (const auto& c : owned) {
        for (const auto& row : table) {
            if (row.costumeId != c.costumeId) continue;
            const int32_t v = CostumeGradeValue(row.grade);
            if (row.part == "Body") {
                for (int n = 0; n < 5; ++n)
                    if (c.chLock[n] == "Y") bonus[n] = SaturatingAdd(bonus[n], v);
                continue;
            }
            // An ID that is not exactly one character becomes 0, and the range check below drops
            // it.
            const int m = row.characterId.size() == 1 ? row.characterId[0] - '0' : 0;
            if (m >= 1 && m <= 5) {
                bonus[m - 1] = SaturatingAdd(bonus[m - 1], v);
                break;
            }
        }
    }
    return bonus;
}

int CardMember(std::string_view id) {
    static constexpr std::string_view names[] = {"Midra", "Tovel", "Peyra", "Osku", "Fenfen"};
    for (int i = 0; i < 5; ++i)
        if (id.ends_with(names[i])) return i + 1;
    return 0;
}

// A grade outside 1..4 loses the per-level part but can still earn the awakening value. Level 10
// at 3 per level with 20 from level 10 gives 50.
int32_t CardPoints(int32_t level, int32_t grade, const GradeValues& v) {
    const int64_t perLevel = (grade >= 1 && grade <= 4) ? v.levelValue : 0;
    const int64_t awaken = level >= v.awakenLevel ? v.awakenValue : 0;
    return Clamp(int64_t{level} * perLevel + awaken);
}

PerMember AlbumPoints(const std::vector<OwnedCard>& cards,
                      const std::function<GradeValues(int32_t)>& gradeValues) {
    PerMember points{};
    for (const auto& card : cards) {
        const int m = CardMember(card.photoCardId);
        const int32_t p = CardPoints(card.level, card.grade, gradeValues(card.grade));
        if (m != 0) points[m - 1] = SaturatingAdd(points[m - 1], p);
    }
    return points;
}

int MemberOfChId(std::string_view chId) {
    if (chId.size() == 3 && chId.starts_with("Ch") && chId[2] >= '1' && chId[2] <= '5')
        return chId[2] - '0';
    return 0;
}

MemberTotals ComputeMemberTotals(const MemberInput& in, const std::vector<CharacterChartRow>& chart,
                                 const PerMember& albumPoints, const PerMember& gradeBonus,
                                 int32_t fandomLv, int32_t centerCh) {
    MemberTotals out;
    out.member = MemberOfChId(in.chId);
    int32_t base = 0;
    for (const auto& row : chart) {
        // An empty CharacterID would match every member.
        if (!row.characterId.empty() && std::string_view{in.chId}.ends_with(row.characterId)) {
            out.growth = row.growth;
            base = row.base;
            break;
        }
    }
    // Base 100, growth 5 at level 20 and fandom level 3 make 230; 40 album points and the center's
    // 50 raise it to 320.
    int64_t total = int64_t{base} + int64_t{out.growth} * in.chLv + int64_t{10} * fandomLv;
    if (out.member != 0) total += albumPoints[out.member - 1];
    if (centerCh >= 1 && std::string_view{in.chId}.ends_with(std::to_string(centerCh))) total += 50;
    out.total = Clamp(total);

    const int32_t column = in.hasGradePercent ? in.gradePercent : 0;
    out.grade = column;
    // The larger of column and bonus counts, not their sum: 10 against 30 gives 30.
    if (out.member != 0 && gradeBonus[out.member - 1] > column)
        out.grade = gradeBonus[out.member - 1];
    out.totalWithGrade = SaturatingAdd(out.total, out.grade);
    return out;
}

int32_t RankingScore(const PerMember& totals) {
    int32_t s = 0;
    for (int32_t t : totals) s = SaturatingAdd(s, t);
    return s;
}

}  // namespace resets
