/*
 * Checks the popularity arithmetic from its parts up to the ranking score. Costume grades and card
 * points are first added up per member, then the member totals combine them with level, fandom and
 * centre, and the ranking score sums five member values. PerMember lists hold member n at index n
 * - 1. Charts are small literals, so each expected number can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <map>

#include "game/PopularityRules.h"

namespace resets {
namespace {

TEST(PopularityRules, CostumeGradeValues) {
    // Grades 1 to 3 have their own values; the other grades tried here come back unchanged,
    // negative ones included.
    const std::pair<int, int> cases[] = {{1, 10}, {2, 20}, {3, 50}, {0, 0},
                                         {4, 4},  {7, 7},  {-2, -2}};
    for (auto [grade, value] : cases) EXPECT_EQ(CostumeGradeValue(grade), value) << grade;
}

TEST(PopularityRules, CostumeGradeBonus) {
    // The last cell is the member number as text. Skin_04 first meets "9", which is none of the
    // five members, so the scan goes on to "4", adds 20 there and stops before the repeated row.
    const std::vector<CostumeTableRow> table = {
        {"Hair_02", "Hair", 3, "2"},
        {"Body_01", "Body", 1, "0"},
        {"Skin_04", "Skin", 2, "9"},
        {"Skin_04", "Skin", 2, "4"},
        {"Skin_04", "Skin", 2, "4"},  // the scan ends at the first
                                      // member
        {"Body_02", "Body", 2, "0"},
        {"Body_02", "Body", 3, "0"},  // a body scan goes on
    };
    // Bodies credit each member whose lock cell is "Y", once per matching row: Body_02 gives
    // member 5 20 + 50 = 70. Owned duplicates count again, so in the last case member 2 gets 50 +
    // 50 for the hair and 10 for the body.
    struct Case {
        const char* name;
        std::vector<OwnedCostume> owned;
        PerMember want;
    } cases[] = {
        {"hair of member 2", {{"Hair_02", {}}}, {0, 50, 0, 0, 0}},
        {"body locked for 1 and 3", {{"Body_01", {"Y", "N", "Y", "N", "N"}}}, {10, 0, 10, 0, 0}},
        {"other member id goes on", {{"Skin_04", {}}}, {0, 0, 0, 20, 0}},
        {"body rows add up", {{"Body_02", {"N", "N", "N", "N", "Y"}}}, {0, 0, 0, 0, 70}},
        {"not in the table", {{"Gone_01", {"Y", "Y", "Y", "Y", "Y"}}}, {0, 0, 0, 0, 0}},
        {"several",
         {{"Hair_02", {}}, {"Hair_02", {}}, {"Body_01", {"Y", "Y", "N", "N", "N"}}},
         {10, 110, 0, 0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(CostumeGradeBonus(table, c.owned), c.want) << c.name;
}

TEST(PopularityRules, CardMembersByNameEnding) {
    // The name must be at the end of the ID; a known name at the front or an unlisted name gives
    // 0, meaning no member.
    const std::pair<const char*, int> cases[] = {
        {"PC_A01_Midra", 1},  {"PC_A01_Tovel", 2}, {"PC_A02_Peyra", 3}, {"PC_A03_Osku", 4},
        {"PC_A03_Fenfen", 5}, {"PC_A03_Lavo", 0},  {"Midra_PC", 0},     {"", 0}};
    for (auto [id, m] : cases) EXPECT_EQ(CardMember(id), m) << id;
}

TEST(PopularityRules, CardPoints) {
    // The values are points per level, awakening points and the level from which awakening counts.
    const GradeValues g2{3, 10, 5};
    const GradeValues g5{7, 40, 1};
    // In the last case level times points is 4 x 10^18, beyond 32 bits, so the product must be
    // formed in a wider type before it is capped.
    struct Case {
        int level, grade;
        GradeValues values;
        int want;
    } cases[] = {
        {5, 2, g2, 25},  // 5 x 3 + 10
        {4, 2, g2, 12},  // below the awakening level
        {6, 5, g5, 40},  // grade 5: no per-level points, only awakening
        {0, 5, g5, 0},
        {1, 4, {}, 0},  // a grade without chart row
        {2000000000, 1, {2000000000, 0, 0}, INT32_MAX},
    };
    for (const auto& c : cases) EXPECT_EQ(CardPoints(c.level, c.grade, c.values), c.want);
}

TEST(PopularityRules, AlbumPointsPerMember) {
    const std::map<int, GradeValues> chart = {{1, {1, 5, 3}}, {2, {3, 10, 5}}};
    const auto values = [&](int32_t g) {
        auto it = chart.find(g);
        return it == chart.end() ? GradeValues{} : it->second;
    };
    const std::vector<OwnedCard> cards = {
        {"PC_1_Midra", 5, 2}, {"PC_2_Midra", 3, 1}, {"PC_1_Fenfen", 1, 1}, {"PC_1_Lavo", 9, 2}};
    // Midra's cards give 5 x 3 + 10 = 25 and 3 x 1 + 5 = 8, and Fenfen's single level gives 1. The
    // Lavo card belongs to no member and is dropped.
    EXPECT_EQ(AlbumPoints(cards, values), (PerMember{25 + 8, 0, 0, 0, 1}));
}

TEST(PopularityRules, MemberTotals) {
    // Cells are the member number, growth per level and the starting value. The 99s of the first
    // row must not turn up in any total.
    const std::vector<CharacterChartRow> chart = {{"", 99, 99}, {"1", 10, 100}, {"4", 20, 200}};
    const PerMember album{30, 0, 0, 7, 0};
    const PerMember bonus{50, 0, 0, 10, 0};
    // The centre member gains 50: Ch4 has 200 + 20 x 1 + 7 + 50 = 277. Without a chart row Ch2
    // still gets 10 for fandom level 1 and 50 as centre. The grade is the larger of column and
    // costume bonus, not their sum.
    struct Case {
        const char* name;
        MemberInput in;
        int fandomLv, centerCh;
        MemberTotals want;
    } cases[] = {
        // 100 + 10 x 3 + 30 + 10 x 2; grade = max(30, 50)
        {"bonus above the column", {"Ch1", 3, true, 30}, 2, 0, {1, 10, 180, 50, 230}},
        {"column above the bonus", {"Ch4", 1, true, 40}, 0, 4, {4, 20, 277, 40, 317}},
        {"centre only for its member", {"Ch1", 0, false, 0}, 0, 4, {1, 10, 130, 50, 180}},
        {"no chart row", {"Ch2", 5, false, 0}, 1, 2, {2, 0, 60, 0, 60}},
        {"odd ChID: column only", {"Ch9", 1, true, 5}, 0, 0, {0, 0, 0, 5, 5}},
    };
    for (const auto& c : cases) {
        const auto t = ComputeMemberTotals(c.in, chart, album, bonus, c.fandomLv, c.centerCh);
        EXPECT_EQ(t.member, c.want.member) << c.name;
        EXPECT_EQ(t.growth, c.want.growth) << c.name;
        EXPECT_EQ(t.total, c.want.total) << c.name;
        EXPECT_EQ(t.grade, c.want.grade) << c.name;
        EXPECT_EQ(t.totalWithGrade, c.want.totalWithGrade) << c.name;
    }
}

TEST(PopularityRules, RankingScoreSaturates) {
    EXPECT_EQ(RankingScore({0, 0, 0, 0, 0}), 0);
    EXPECT_EQ(RankingScore({1, 2, 3, 4, 5}), 15);
    // One point above INT32_MAX must stay at the limit and not wrap to a negative score.
    EXPECT_EQ(RankingScore({INT32_MAX, 1, 0, 0, 0}), INT32_MAX);
}

}  // namespace
}  // namespace resets
