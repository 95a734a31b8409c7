#pragma once
// Member popularity as the loading rebuilds it: costume grade bonus, album points of the photo
// cards, member totals and the ranking score. Pure functions; sums saturate at the 32-bit limits
// so an outsized chart value never wraps a total.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace resets {

using PerMember = std::array<int32_t, 5>;  // index member - 1

int32_t SaturatingAdd(int32_t a, int64_t b);

// Costume_Grade 1, 2, 3 count 10, 20, 50; any other grade counts as its own number.
int32_t CostumeGradeValue(int32_t grade);

// A row of "TableList/DT_CharacterCostume".
struct CostumeTableRow {
    std::string costumeId;
    std::string part;
    int32_t grade = 0;
    std::string characterId;
};
// An owned costume (a `UserCostumeList` row): its CostumeID and ChLock1..ChLock5 ("N" if absent).
struct OwnedCostume {
    std::string costumeId;
    std::array<std::string, 5> chLock{"N", "N", "N", "N", "N"};
};
// "ChPer1".."ChPer5".
PerMember CostumeGradeBonus(const std::vector<CostumeTableRow>& table,
                            const std::vector<OwnedCostume>& owned);

// Member of a photo card by the end of its ID: Midra 1, Tovel 2, Peyra 3, Osku 4, Fenfen 5, else 0.
int CardMember(std::string_view photoCardId);

// The grade chart's values of one grade ("LvValue", "AwakeValue", "Awaken_Level" + grade).
struct GradeValues {
    int32_t levelValue = 0;
    int32_t awakenValue = 0;
    int32_t awakenLevel = 0;
};
// Points of a card of level L and grade g.
int32_t CardPoints(int32_t level, int32_t grade, const GradeValues& values);

struct OwnedCard {
    std::string photoCardId;
    int32_t level = 0;
    int32_t grade = 0;
};
// "ChAlbumPoint1".."ChAlbumPoint5" from the owned cards; `gradeValues(g)` reads the grade keys.
PerMember AlbumPoints(const std::vector<OwnedCard>& cards,
                      const std::function<GradeValues(int32_t)>& gradeValues);

// Member number of a ChID "Ch1".."Ch5", else 0.
int MemberOfChId(std::string_view chId);

// A row of the chart `CharacterInform`.
struct CharacterChartRow {
    std::string characterId;
    int32_t growth = 0;
    int32_t base = 0;
};
struct MemberInput {
    std::string chId;
    int32_t chLv = 0;
    bool hasGradePercent = false;
    int32_t gradePercent = 0;
};
struct MemberTotals {
    int member = 0;  // 0 for a ChID other than Ch1..Ch5
    int32_t growth = 0;
    int32_t total = 0;           // "ChTotalPopularity"
    int32_t grade = 0;           // "GradePercent"
    int32_t totalWithGrade = 0;  // "ChTotalUpPopularity", "RankTotalPoint"
};
MemberTotals ComputeMemberTotals(const MemberInput& in, const std::vector<CharacterChartRow>& chart,
                                 const PerMember& albumPoints, const PerMember& gradeBonus,
                                 int32_t fandomLv, int32_t centerCh);

// PopularRankPoint: the sum of the five stored totals.
int32_t RankingScore(const PerMember& totalsWithGrade);

}  // namespace resets
