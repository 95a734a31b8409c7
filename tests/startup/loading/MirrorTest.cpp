// The mirror of the player's tables: reply rows in, local-store writes out.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <variant>

#include "startup/loading/Mirror.h"

namespace {

using Value = std::variant<int, float, std::string>;
// A delete leaves this text in the map instead of erasing the key, so a case can tell a key that
// was deleted from one that was never written.
constexpr const char* kDeleted = "<deleted>";

// Writes applied in order, as the loading applies them to the store.
std::map<std::string, Value> Apply(const StoreWrites& writes) {
    // The map keeps one value per key, so the last write wins. A delete followed by a write of the
    // same key ends as the written value, and the other order ends as kDeleted.
    std::map<std::string, Value> store;
    for (const auto& w : writes) {
        // The kind decides which field of the write is read. A kind without a branch here would
        // leave no trace in the map, so a new one needs its own.
        switch (w.kind) {
            case StoreWrite::Kind::Int:
                store[w.key] = w.i;
                break;
            case StoreWrite::Kind::Float:
                store[w.key] = w.f;
                break;
            case StoreWrite::Kind::Text:
                store[w.key] = w.text;
                break;
            case StoreWrite::Kind::Delete:
                store[w.key] = std::string(kDeleted);
                break;
        }
    }
    return store;
}

// Fixed moments, so the cases can expect exact text. The first supplier's form, with the Korean
// morning mark, is what an absent PremiumAcquire takes; the second's plain 24-hour form is what an
// absent ChargingResetTime takes.
MirrorStamps Stamps() {
    return {[] { return std::optional<std::string>("2026/12/26 오전 05:00:00"); },
            [] { return std::optional<std::string>("2026/12/27 05:00:00"); }};
}

// Costume id, part, grade and owning member, where member "0" marks a costume shared between
// members. The cases expect 10 points for grade 1, 20 for grade 2 and 50 for grade 3. In
// OwnedCostumesCountFromZero member 1 gets 10 for its own skin plus 20 for the shared body, while
// member 2, whose lock column says "N", gets 0.
const std::vector<resets::CostumeTableRow>& CostumeTable() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for every caller.
    static const std::vector<resets::CostumeTableRow> rows = {
        {"CC_Midra_Skin_Basic_01", "Skin", 1, "1"},
        {"CC_Tovel_Hair_Basic_01", "Hair", 3, "2"},
        {"CC_Common_Body_Basic_01", "Body", 1, "0"},
        {"CC_Common_Body_SchoolC_01", "Body", 2, "0"},
    };
    return rows;
}

// Grade chart lookup for the photo cards: the key is a value name followed by the grade, the same
// form that MirrorPhotoCardGradeChart writes. For a grade 2 card at level 5, LvValue2 = 3 and
// AwakeValue2 = 10 give 5 x 3 + 10 = 25.
int GradeKeys(const std::string& key) {
    static const std::map<std::string, int> keys = {
        {"LvValue1", 2},     {"AwakeValue1", 7},   {"Awaken_Level1", 3}, {"LvValue2", 3},
        {"AwakeValue2", 10}, {"Awaken_Level2", 5}, {"AwakeValue5", 40},  {"Awaken_Level5", 1},
    };
    // An unlisted key reads as 0 instead of failing. LvValue5 is left out of the map, so a lookup
    // of it adds nothing to the 40 of AwakeValue5.
    auto it = keys.find(key);
    return it == keys.end() ? 0 : it->second;
}

// Runs one reply through both stages, parsing and then the table's own mirror function, and
// supplies the extra inputs some tables need. Both suites go through here, so a parse failure and
// a mirror's refusal look the same to them.
MirrorResult Mirror(const std::string& table, const std::string& body) {
    std::string error;
    auto rows = loading::ParseReplyText(body, &error);
    // The parser's message is carried over, because the refusal suite also requires a non-empty
    // error for text that never became rows.
    if (!rows) return MirrorResult::Fail(error);
    if (table == "CostumeInform") return loading::MirrorCostumeInform(*rows);
    if (table == "ProducerInform") return loading::MirrorProducerInform(*rows, Stamps());
    if (table == "ResourceInform") return loading::MirrorResourceInform(*rows);
    if (table == "ContentInform") return loading::MirrorContentInform(*rows, Stamps());
    if (table == "UserCostumeList") return loading::MirrorUserCostumeList(*rows, CostumeTable());
    if (table == "PhotoCardInform")
        return loading::MirrorPhotoCardInform(*rows, GradeKeys, nullptr);
    if (table == "character") return loading::MirrorCharacter(*rows);
    if (table == "QuestList") return loading::MirrorQuestList(*rows);
    if (table == "CharacterRankInform") return loading::MirrorCharacterRank(*rows);
    if (table == "CollectionInform") return loading::MirrorCollection(*rows);
    // This counts as a refusal too, so a mistyped table name in kBad would satisfy MirrorRefuses
    // without reaching a mirror. In kCases it fails at once with this message.
    return MirrorResult::Fail("unknown table " + table);
}

struct Case {
    const char* name;
    const char* table;
    const char* body;
    // The type must match as well as the value: int 2 and text "2" are different Values. That is
    // how ChLvCh3 is held to a number and ChPopularLvCh3 to text.
    std::map<std::string, Value> expect;  // keys and values the reply must leave
    std::vector<std::string> absent;      // keys it must not write
};

class MirrorCases : public ::testing::TestWithParam<Case> {};

// Checks only the keys a case names. An extra key that is in neither list goes unnoticed, so a key
// that must not appear has to be put in absent.
TEST_P(MirrorCases, ReplyGivesKeys) {
    const Case& c = GetParam();
    MirrorResult r = Mirror(c.table, c.body);
    // Stops here on a refusal, so the output shows the mirror's own error and not a list of
    // missing keys.
    ASSERT_TRUE(r.ok) << r.error;
    auto store = Apply(r.writes);
    for (const auto& [key, value] : c.expect) {
        auto it = store.find(key);
        // Must be an ASSERT, since the next line dereferences the iterator.
        ASSERT_NE(it, store.end()) << "missing key " << key;
        EXPECT_EQ(it->second, value) << "key " << key;
    }
    // A deleted key is still in the map under kDeleted, so it counts as present here. Expect
    // kDeleted for such a key instead of listing it as absent.
    for (const auto& key : c.absent) EXPECT_EQ(store.count(key), 0u) << "unexpected key " << key;
}

// Each cell wraps its value in a type tag, N for numbers and S for text, and numbers are quoted as
// well. Position keys start at 1 for character rows and at 0 for owned costumes and photo cards,
// so some absent lists name the index just outside the range. The lowest int is written
// -2147483647 - 1 because 2147483648 does not fit an int, and Value holds only int, float or text.
const Case kCases[] = {
    // counts the service stored past 32 bits, in any form it writes them, read at the range's ends
    {"CountsPast32BitsAreClamped",
     "ResourceInform",
     R"({"rows":[{"Coin":{"N":"2147483747"},"Gem":{"N":"99999999999999999999999"},
        "Album_Ticket":{"N":"9.999999999999999e+22"},"Album_CD":{"N":"-3000000000"},
        "Gift_Ticket":{"N":"2147483647.0"},"SandGlass":{"N":" 7 "},"inDate":{"S":"r"}}]})",
     {{"Coin", 2147483647},
      {"Gem", 2147483647},
      {"Album_Ticket", 2147483647},
      {"Album_CD", -2147483647 - 1},
      {"Gift_Ticket", 2147483647},
      {"SandGlass", 7}},
     {}},
    {"CostumeKeysAppendMemberThenSet",
     "CostumeInform",
     R"({"rows":[{"ChNum":{"N":"1"},"SetNum":{"N":"2"},"SkinTxId":{"S":"CC_Midra_Skin_Basic_01"},
        "HairTxId":{"S":"CC_Midra_Hair_Basic_01"},"BodyTxId":{"S":"CC_Common_Body_SchoolC_01"},"inDate":{"S":"c12"}}]})",
     {{"Skin12", "CC_Midra_Skin_Basic_01"},
      {"Hair12", "CC_Midra_Hair_Basic_01"},
      {"Body12", "CC_Common_Body_SchoolC_01"},
      {"CostumeIndate12", "c12"}},
     {"Skin21"}},
    {"MemberRowsCountFromOneInReplyOrder",
     "character",
     R"({"rows":[{"ChID":{"S":"Ch3"},"ChLv":{"N":"4"},"ChExp":{"N":"12"},"ChPopularLv":{"N":"2"},"inDate":{"S":"r3"}},
                 {"ChID":{"S":"Ch1"},"ChLv":{"N":"1"},"ScChShow":{"N":"1"},"RankStepLv":{"N":"3"},"inDate":{"S":"r1"}}]})",
     {{"ChID1", "Ch3"},
      {"ChID2", "Ch1"},
      {"ChLvCh3", 4},
      {"ChExpCh3", 12},
      {"ChIndateCh3", "r3"},
      {"ChIndateCh1", "r1"},
      {"ChShowCh1", 1},
      {"RankStepCh1", 3},
      // numbers held as text stay the reply's text
      {"ChPopularLvCh3", "2"},
      // absent columns: the mirror's values
      {"MeetCountCh3", 0},
      {"SchApCh1", 5}},
     {"ChID0", "ChLv1"}},
    {"OwnedCostumesCountFromZero",
     "UserCostumeList",
     R"({"rows":[{"CostumeID":{"S":"CC_Midra_Skin_Basic_01"},"Character_ID":{"N":"1"},"Parts":{"S":"Skin"},"inDate":{"S":"u0"}},
                 {"CostumeID":{"S":"CC_Common_Body_SchoolC_01"},"Character_ID":{"N":"1"},"Parts":{"S":"Body"},
                  "ChLock1":{"S":"Y"},"ChLock2":{"S":"N"},"ChLock3":{"S":"Y"},"ChLock4":{"S":"Y"},"inDate":{"S":"u1"}}]})",
     {{"CostumeID0", "CC_Midra_Skin_Basic_01"},
      {"CostumeID1", "CC_Common_Body_SchoolC_01"},
      {"UserCostumeIndateCC_Midra_Skin_Basic_01", "u0"},
      {"CostumeLock1CC_Midra_Skin_Basic_01", "Y"},
      {"CostumeLock1CC_Common_Body_SchoolC_01", "Y"},
      {"CostumeLock2CC_Common_Body_SchoolC_01", "N"},
      {"CostumeLock4CC_Common_Body_SchoolC_01", "Y"},
      // a body without ChLock5 writes no fifth key (the clearing deleted it) and counts it as "N"
      {"CostumeLock5CC_Common_Body_SchoolC_01", kDeleted},
      {"ChPer1", 10 + 20},
      {"ChPer2", 0},
      {"ChPer3", 20},
      {"ChPer4", 20},
      {"ChPer5", 0},
      {"CostumeTotalCount", 2}},
     {}},
    {"GradeThreeHairGoesToItsMember",
     "UserCostumeList",
     R"({"rows":[{"CostumeID":{"S":"CC_Tovel_Hair_Basic_01"},"Character_ID":{"N":"2"},"Parts":{"S":"Hair"},"inDate":{"S":"h"}}]})",
     {{"ChPer2", 50},
      {"ChPer1", 0},
      {"CostumeLock2CC_Tovel_Hair_Basic_01", "Y"},
      {"CostumeTotalCount", 1}},
     {"CostumeID1"}},
    {"PhotoCardsCountFromZeroAndGradeIsDecimalText",
     "PhotoCardInform",
     R"({"rows":[{"PhotoCardID":{"S":"Album01_01_Midra"},"PhotoCardLv":{"N":"5"},"PhotoCardAwake":{"N":"0"},
                  "PhotoCardGrade":{"N":"02"},"inDate":{"S":"p0"}},
                 {"PhotoCardID":{"S":"Album01_02_Fenfen"},"PhotoCardLv":{"S":"1"},"PhotoCardGrade":{"N":"5"},"inDate":{"S":"p1"}},
                 {"PhotoCardID":{"S":"Album01_03_Lavo"},"PhotoCardLv":{"N":"9"},"PhotoCardGrade":{"N":"1"},"inDate":{"S":"p2"}}]})",
     {{"PCID0", "Album01_01_Midra"},
      {"PCID2", "Album01_03_Lavo"},
      {"PCLockAlbum01_01_Midra", "Y"},
      {"PCLvAlbum01_01_Midra", 5},
      {"PhotoAwakeAlbum01_01_Midra", 0},
      {"PCIndateAlbum01_01_Midra", "p0"},
      {"PCGradeAlbum01_01_Midra", "2"},
      {"Album01_01_Midra", kDeleted},
      // a number held as text in an int column is parsed
      {"PCLvAlbum01_02_Fenfen", 1},
      // member name forms: "Fenfen" is member 5, the other form "Lavo" counts for nobody;
      // grade 2 at level 5: 5 x 3 + 10; grade 5: the awakening value only
      {"ChAlbumPoint1", 25},
      {"ChAlbumPoint5", 40},
      {"ChAlbumPoint2", 0},
      {"PcTotalCount", 3},
      {"PcLvUpNotiCheck", kDeleted}},
     {"PCID3"}},
    {"QuestCompleteIsTextOfTheNumber",
     "QuestList",
     R"({"rows":[{"QuestID":{"S":"Daily_Mission_01"},"QuestCount":{"N":"3"},"QuestComplete":{"N":"2"},
                  "QuestRepeatCount":{"N":"1"},"inDate":{"S":"q1"}}]})",
     {{"QuestCountDaily_Mission_01", 3},
      {"QuestCompleteDaily_Mission_01", "2"},
      {"QuestRepeatCountDaily_Mission_01", 1},
      {"QuestIndateDaily_Mission_01", "q1"}},
     {}},
    {"ProducerAbsentColumnsTakeTheirValues",
     "ProducerInform",
     R"({"rows":[{"Account_Lv":{"N":"7"},"Account_Exp":{"N":"12.5"},"UserNickName":{"S":"벨루짱"},
                  "PremiumActive":{"S":"Y"},"inDate":{"S":"pi"}}]})",
     {{"PlayUserIndate", "pi"},
      {"PlayUserLevel", 7},
      {"PlayUserExp", 12.5f},
      {"UserNickName", "벨루짱"},
      {"PremiumActive", "Y"},
      {"PremiumLastDay", ""},
      {"PremiumAcquire", "2026/12/26 오전 05:00:00"},
      {"PassGrowthFree", 1},
      {"PassCostumePay", 1},
      {"PopularRankPoint", 0},
      {"RankGiftCheck", 0},
      {"FandomLv", 1},
      {"TutoStep", 0}},
     {"AllTableCheck", "RankGiftResetTime"}},
    {"ContentRenamedColumnsAndDefaults",
     "ContentInform",
     R"({"rows":[{"UlmoNoteCount":{"N":"2"},"StoryKey":{"N":"4"},"TaskID1":{"S":"0"},"ActionPointCount":{"N":"24"},
                  "inDate":{"S":"ci"}}]})",
     {{"ContentIndate", "ci"},
      {"UlmoCount", 2},
      {"StoryKeyCount", 4},
      {"ActionPointCount", 24},
      {"ConcertCount3", 2},
      {"SchCount", 0},
      {"ChargingResetTime", "2026/12/27 05:00:00"}},
     {"UlmoNoteCount", "StoryKey", "TaskID1"}},
    {"ResourceMissingHairItemReadsZero",
     "ResourceInform",
     R"({"rows":[{"Coin":{"N":"250"},"Gem":{"N":"3"},"inDate":{"S":"ri"}}]})",
     {{"ResourceIndate", "ri"}, {"Coin", 250}, {"Gem", 3}, {"Item_HairTr_S", 0}},
     {}},
    {"RankRowKeyOfTheFirstRow",
     "CharacterRankInform",
     R"({"rows":[{"MidraPopuPoint":{"N":"0"},"inDate":{"S":"k1"}},{"inDate":{"S":"k2"}}]})",
     {{"RankInDate", "k1"}},
     {}},
    {"CollectionKeys",
     "CollectionInform",
     R"({"rows":[{"CollID":{"S":"Coll_01"},"CollComplete":{"N":"1"},"inDate":{"S":"co"}}]})",
     {{"CollectionCompleteColl_01", 1}, {"CollectionInDateColl_01", "co"}},
     {}},
};

// The case name becomes part of the test name, so it must be unique within the table and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Mirror, MirrorCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Carries no expectations, because every refusal is checked in the same way.
struct BadCase {
    const char* name;
    const char* table;
    const char* body;
};

class MirrorRefuses : public ::testing::TestWithParam<BadCase> {};

// A bad reply is refused whole: no write at all, so nothing half-mirrored reaches the store.
TEST_P(MirrorRefuses, BadReplyWritesNothing) {
    const BadCase& c = GetParam();
    MirrorResult r = Mirror(c.table, c.body);
    // These are EXPECTs, so one run reports all three parts of a broken refusal.
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
    // LaterRowBadEarlierGood depends on this: row A is valid by itself, but the "x" in row B must
    // discard A's writes too.
    EXPECT_TRUE(r.writes.empty());
}

// The cases go from a broken reply shape through badly typed cells and numbers to missing row keys
// and rows. A fraction is refused only where a whole number belongs: Coin "12.5" fails here, while
// kCases accepts "2147483647.0" for Gift_Ticket and 12.5 for Account_Exp. An empty rows array is
// refused for the three tables listed with one.
const BadCase kBad[] = {
    {"NotJson", "QuestList", R"({"rows":[)"},
    {"NoRowsArray", "QuestList", R"({"row":[]})"},
    {"RowsNotArray", "QuestList", R"({"rows":{}})"},
    {"CellNotTyped", "QuestList",
     R"({"rows":[{"QuestID":"Daily_Mission_01","inDate":{"S":"q"}}]})"},
    {"MapInIntColumn", "QuestList",
     R"({"rows":[{"QuestID":{"S":"A"},"QuestCount":{"M":{}},"inDate":{"S":"q"}}]})"},
    {"TextNotAnInteger", "character",
     R"({"rows":[{"ChID":{"S":"Ch1"},"ChLv":{"S":"abc"},"inDate":{"S":"r"}}]})"},
    {"FractionWhereAWholeNumberBelongs", "ResourceInform",
     R"({"rows":[{"Coin":{"N":"12.5"},"inDate":{"S":"r"}}]})"},
    {"LaterRowBadEarlierGood", "QuestList",
     R"({"rows":[{"QuestID":{"S":"A"},"QuestCount":{"N":"1"},"inDate":{"S":"a"}},
                 {"QuestID":{"S":"B"},"QuestCount":{"N":"x"},"inDate":{"S":"b"}}]})"},
    {"RowWithoutRowKey", "CostumeInform", R"({"rows":[{"ChNum":{"N":"1"},"SetNum":{"N":"1"}}]})"},
    {"RequiredRowMissing", "ProducerInform", R"({"rows":[]})"},
    {"NoMemberRows", "character", R"({"rows":[]})"},
    {"NoRankRow", "CharacterRankInform", R"({"rows":[]})"},
};

INSTANTIATE_TEST_SUITE_P(Mirror, MirrorRefuses, ::testing::ValuesIn(kBad),
                         [](const auto& info) { return std::string(info.param.name); });

// Calls the mirror directly, because Mirror() would pass the fixed stamps. The row holds only its
// key, so PremiumAcquire has to come from a supplier, and an empty one must refuse the whole reply
// rather than leave the stamp blank.
TEST(Mirror, AbsentStampWithoutServerTimeIsRefused) {
    std::string error;
    auto rows = loading::ParseReplyText(R"({"rows":[{"inDate":{"S":"pi"}}]})", &error);
    ASSERT_TRUE(rows);
    MirrorStamps none{[] { return std::optional<std::string>(); },
                      [] { return std::optional<std::string>(); }};
    MirrorResult r = loading::MirrorProducerInform(*rows, none);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.writes.empty());
}

// The chart's columns are text, and each becomes an int under a key ending in the row's
// CardGradeID: Level_Value "3" at grade 2 is stored as LvValue2 = 3.
TEST(Mirror, GradeChartValues) {
    std::vector<ChartRow> chart = {{{"CardGradeID", "2"},
                                    {"Level_Value", "3"},
                                    {"Awaken_Value", "10"},
                                    {"Awaken_Level", "5"}}};
    MirrorResult r = loading::MirrorPhotoCardGradeChart(chart);
    ASSERT_TRUE(r.ok);
    auto store = Apply(r.writes);
    // Indexing a missing key inserts a default Value, which is int 0, so a write that never came
    // shows up as 0 against 3.
    EXPECT_EQ(store["LvValue2"], Value(3));
    EXPECT_EQ(store["AwakeValue2"], Value(10));
    EXPECT_EQ(store["Awaken_Level2"], Value(5));
}

}  // namespace
