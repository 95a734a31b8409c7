/*
 * Describes the player tables column by column and builds from that the rows a new player starts
 * with, grouped into named creation steps, along with the list of steps that wipe an account. Some
 * rows come from walking a table's column list and filling in defaults or time stamps; others are
 * written out by hand from the costume and quest lists. BuildChain lays these rows into steps in a
 * fixed order, and CreationChain and CreationStep hand out all of them or one. The lists are
 * constant and made on first use, so pointers into them stay valid while the program runs
 * normally.
 */
#include "game/PlayerTables.h"

#include <charconv>

namespace PlayerTables {
namespace {

// Short names that keep the column lists below readable; the type decides whether Put writes a
// JSON number or a string.
constexpr CellType S = CellType::Text;
constexpr CellType N = CellType::Number;

// The third entry is the starting value as text, whatever the cell type. Where a Fill follows,
// that value is empty and Stamp or ProducerRow supplies the real one. MainQuestIDKey has to name a
// quest that NewQuests also creates, here Main_Royalty.
std::vector<Column> ProducerColumns() {
    return {
        {"Account_Lv", N, "1"},
        {"Account_Exp", N, "0"},
        {"AllTableCheck", N, "1"},
        {"CenterCharacter", N, "0"},
        {"CenterCoolTime", S, "0"},
        {"FandomLv", N, "1"},
        {"FandomExp", N, "0"},
        {"FirstSignTime", S, "", Fill::Now},
        {"LastLoginTime", S, "", Fill::Now},
        {"MainQuestCount", N, "0"},
        {"MainQuestIDKey", S, "Main_Royalty"},
        {"QuestResetTime", S, "", Fill::ResetTomorrow},
        {"TutoStep", N, "0"},
        {"UserNickName", S, "N"},
        {"ServerInform", S, "", Fill::ServerInform},
        {"PremiumActive", S, "N"},
        {"PremiumAcquire", S, "", Fill::Now},
        {"PremiumLastDay", S, "", Fill::Now},
        {"PassGrowthFree", N, "1"},
        {"PassGrowthPay", N, "1"},
        {"PassCostumeFree", N, "1"},
        {"PassCostumePay", N, "1"},
        {"PopularRankPoint", N, "0"},
        {"RankGiftCheck", N, "0"},
        {"RankGiftResetTime", S, "", Fill::ResetTomorrow},
    };
}

// No column here depends on time or server, which is why ResourceRow can build the row without
// stamps.
std::vector<Column> ResourceColumns() {
    return {
        {"Album_CD", N, "0"},         {"Album_Ticket", N, "0"},
        {"Coin", N, "100"},           {"Gem", N, "0"},
        {"Gift_Ticket", N, "1"},      {"Item_Album01", N, "0"},
        {"Item_Album02", N, "0"},     {"Item_Album03", N, "0"},
        {"Item_Album04", N, "0"},     {"Item_Album05", N, "0"},
        {"Item_Album06", N, "0"},     {"Item_CostumeTr_S", N, "0"},
        {"Item_CostumeTr_P", N, "0"}, {"Item_HairTr_S", N, "0"},
        {"Item_Fandom_1", N, "0"},    {"Item_Fandom_2", N, "0"},
        {"Item_Fandom_3", N, "0"},    {"Item_Fandom_4", N, "0"},
        {"SandGlass", N, "0"},        {"SandGlassC", N, "0"},
        {"SandGlassG", N, "0"},       {"SandGlassR", N, "0"},
        {"SandGlassS", N, "0"},
    };
}

// Each Fill used here is one that Stamp resolves, so ContentRow needs no corrections afterwards.
// Type matters even for equal text: ProduceCountTime is stored as the string "0", SchID as the
// number 0. LastStageCard names the same card that PhotoCardColumns gives the player.
std::vector<Column> ContentColumns() {
    return {
        {"ActionPointCount", N, "24"},
        {"ActionPointTime", S, "", Fill::Now},
        {"AdsCount", N, "0"},
        {"AdsCountTime", S, "", Fill::NoonToday},
        {"CoinCountTime", S, "", Fill::Now},
        {"CoinCountCheck", N, "5"},
        {"CoinTimeMinute", N, "0"},
        {"CoinTimeSecond", N, "0"},
        {"ConcertCount1", N, "2"},
        {"ConcertCount2", N, "2"},
        {"ConcertCount3", N, "2"},
        {"ConcertTime", S, "", Fill::ResetToday},
        {"DormitoryStartCheck", N, "0"},
        {"DormitoryEndCheck", N, "0"},
        {"DormitoryTime", S, "", Fill::Now},
        {"DormitoryTotalCount", N, "0"},
        {"FandomEventKey", N, "0"},
        {"FandomTotalPoint", N, "0"},
        {"FandomStepPoint", N, "0"},
        {"FandomPoint", N, "0"},
        {"GiftGiveCount", N, "0"},
        {"Heart", N, "0"},
        {"LastStageID", N, "10101"},
        {"LastStageCard", S, "Album01_01_Midra"},
        {"LastStoryID", N, "10000"},
        {"LastStageCount", N, "0"},
        {"ProduceCountTime", S, "0"},
        {"ProduceCountCheck", N, "5"},
        {"SchDayCount", N, "0"},
        {"SchID", N, "0"},
        {"SchPopMax", N, "0"},
        {"SchPopProgress", N, "0"},
        {"SchResetTime", S, "", Fill::ResetToday},
        {"StagePlayCount", N, "0"},
        {"StageState", N, "0"},
        {"StageStateCount", N, "0"},
        {"StageUnlockID", N, "0"},
        {"TCoin", N, "0"},
        {"TaskCount", N, "5"},
        {"TaskCountTime", S, "", Fill::Now},
        {"TaskID1", S, "0"},
        {"TaskID2", S, "0"},
        {"TaskTotalPoint", N, "0"},
        {"TrainingCount", N, "5"},
        {"TrainingCountTime", S, "0"},
        {"TrainingLv", N, "1"},
        {"TrainingExpPoint", N, "0"},
        {"TrainingTime", S, "", Fill::Now},
        {"TrainingTotalPoint", N, "0"},
        {"VisitCount", N, "3"},
        {"VisitCountTime", S, "", Fill::ResetToday},
        {"VisitTotalPoint", N, "0"},
        {"UlmoNoteCount", N, "0"},
        {"UlmoNoteCheck", N, "0"},
        {"UlmoCountTime", S, "", Fill::ResetToday},
        {"StoryKey", N, "0"},
        {"StoryCount", N, "0"},
        {"StoryCountTask", N, "0"},
        {"StoryCountTraining", N, "0"},
        {"StoryCountDormitory", N, "0"},
        {"StoryCountSchedule", N, "0"},
        {"StoryCountStage", N, "0"},
        {"SchCount", N, "0"},
        {"TrainingChargingCount", N, "0"},
        {"TaskChargingCount", N, "0"},
        {"FandomChargingCount", N, "0"},
        {"CoinChargingCount", N, "0"},
        {"ActionChargingCount", N, "0"},
        {"ChargingResetTime", S, "", Fill::ResetTomorrow},
    };
}

// NickName starts as the four-letter string "null", not as a JSON null.
std::vector<Column> CharacterRankColumns() {
    return {
        {"MidraPopuPoint", N, "0"}, {"TovelPopuPoint", N, "0"}, {"PeyraPopuPoint", N, "0"},
        {"OskuPopuPoint", N, "0"},  {"LavoPopuPoint", N, "0"},  {"NickName", S, "null"},
    };
}

// One row is made per member. ChID and ChServerInform come out of Build empty and are then set by
// CharacterRow, while GiftNextTime is filled from the stamps.
std::vector<Column> CharacterColumns() {
    return {
        {"ChID", S, "", Fill::PerRow},
        {"ChLv", N, "1"},
        {"ChExp", N, "0"},
        {"ChPopularLv", N, "1"},
        {"ChPopularExp", N, "0"},
        {"ChFavorLv", N, "1"},
        {"ChFavorExp", N, "0"},
        {"FeverCheck", N, "0"},
        {"TotalPopularity", N, "0"},
        {"TotalUpPopularity", N, "0"},
        {"GradePercent", N, "0"},
        {"ScChShow", N, "0"},
        {"ScChComplete", N, "0"},
        {"RankStepLv", N, "1"},
        {"RankStepPoint", N, "0"},
        {"PowerStep", N, "0"},
        {"PowerTime", S, "Time"},
        {"GiftGiveCount", N, "0"},
        {"GiftNextTime", S, "", Fill::GiftNextTime},
        {"SchPopBonus", S, "1"},
        {"SchAp", N, "5"},
        {"MeetCount", N, "0"},
        {"ChServerInform", S, "", Fill::ChServerInform},
    };
}

// These values differ from row to row, so CostumeRow writes the cells itself. A column added here
// reaches new players only if CostumeRow is changed too.
std::vector<Column> CostumeColumns() {
    return {
        {"ChNum", N, "", Fill::PerRow},    {"SetNum", N, "", Fill::PerRow},
        {"SkinTxId", S, "", Fill::PerRow}, {"HairTxId", S, "", Fill::PerRow},
        {"BodyTxId", S, "", Fill::PerRow},
    };
}

// UserCostumeRow builds these rows by hand and sets the ChLock cells for body parts only; the "N"
// defaults here are not copied into skin or hair rows.
std::vector<Column> UserCostumeColumns() {
    return {
        {"CostumeID", S, "", Fill::PerRow},
        {"Character_ID", N, "", Fill::PerRow},
        {"Parts", S, "", Fill::PerRow},
        {"ChLock1", S, "N"},
        {"ChLock2", S, "N"},
        {"ChLock3", S, "N"},
        {"ChLock4", S, "N"},
        {"ChLock5", S, "N"},
    };
}

// QuestRow repeats the two "1" defaults by hand, so a change to either must be made in both
// places.
std::vector<Column> QuestColumns() {
    return {
        {"QuestID", S, "", Fill::PerRow},
        {"QuestCount", N, "0"},
        {"QuestComplete", N, "1"},
        {"QuestRepeatCount", N, "1"},
    };
}

// All values are constant, so PhotoCardRow is exactly this list: one level 1 card.
std::vector<Column> PhotoCardColumns() {
    return {
        {"AlbumName", S, "Album01"},
        {"PhotoCardGrade", N, "1"},
        {"PhotoCardID", S, "Album01_01_Midra"},
        {"PhotoCardLv", N, "1"},
        {"PhotoCardAwake", N, "0"},
    };
}

// The last number of each entry equals the rows the creation chain inserts for that table: 5
// members, 5 members times 2 sets for 10 costumes, 15 basic parts plus the school body for 16, and
// 46 quests. Tables with 0 get no row at creation. An empty column list means FindColumn finds
// nothing in that table.
std::vector<Table> MakeTables() {
    return {
        {ProducerInform, ProducerColumns(), 1},
        {ResourceInform, ResourceColumns(), 1},
        {ContentInform, ContentColumns(), 1},
        {CharacterRankInform, CharacterRankColumns(), 1},
        {Character, CharacterColumns(), 5},
        {CostumeInform, CostumeColumns(), 10},
        {UserCostumeList, UserCostumeColumns(), 16},
        {QuestList, QuestColumns(), 46},
        {PhotoCardInform, PhotoCardColumns(), 1},
        {GiftList, {{"GiftID", S, ""}, {"GiftCount", N, "0"}}, 0},
        {RewardItemList, {{"ItemName", S, ""}, {"ItemCount", N, "0"}}, 0},
        {ShopInform, {{"ShopID", S, ""}, {"BuyCount", N, "0"}, {"BuyMaxCount", N, "0"}}, 0},
        {CollectionInform, {{"CollID", S, ""}, {"CollComplete", N, "0"}}, 0},
        {InfinityStage,
         {{"IfStageID", S, ""},
          {"IfStageCount", N, "0"},
          {"IfStageState", N, "0"},
          {"IfStageStateCount", N, "0"}},
         0},
        {PostInform,
         {{"TitleData", S, ""},
          {"ItemID", S, ""},
          {"ItemType", S, "Normal"},
          {"ItemTime", S, ""},
          {"Content", S, ""},
          {"Count", N, "0"}},
         0},
        {GameLog, {}, 0},
        {SkillInform, {}, 0},
        {AlbumInform, {}, 0},
        {LiveInform, {}, 0},
        {SkillCardList, {}, 0},
    };
}

// The result stays 0 when the text is empty or does not start with a number, because from_chars
// leaves the variable untouched on failure.
long long ToNumber(std::string_view text) {
    long long v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

// Puts a column's new-player value into the row, in the column's cell type.
void Put(Row& row, const Column& c, std::string_view value) {
    if (c.type == CellType::Number) {
        row[std::string(c.name)] = ToNumber(value);
    } else {
        row[std::string(c.name)] = std::string(value);
    }
}

// Picks the stamp a column asks for. The stamps are computed by the caller, so columns with the
// same fill in one row get the same moment.
std::string_view Stamp(const Column& c, const NewPlayerStamps& s) {
    switch (c.fill) {
        case Fill::Now:
            return s.now;
        case Fill::ResetToday:
            return s.resetToday;
        case Fill::ResetTomorrow:
            return s.resetTomorrow;
        case Fill::NoonToday:
            return s.noonToday;
        case Fill::GiftNextTime:
            return s.giftNextTime;
        // Per-row and server fills end up here and yield the column's own, empty, value; the row
        // functions overwrite those cells after Build returns.
        default:
            return c.value;
    }
}

// Makes a row with one cell for each column of the table. Without stamps every column gets its
// listed value, so null suits only tables that have no stamped columns.
Row Build(std::string_view table, const NewPlayerStamps* s) {
    Row row = Row::object();
    // The lookup result is used unchecked, so the name must be one listed in MakeTables.
    for (const Column& c : Find(table)->columns) {
        if (c.fill == Fill::Fixed || s == nullptr) {
            Put(row, c, c.value);
        } else {
            Put(row, c, Stamp(c, *s));
        }
    }
    return row;
}

// Members count from 1 and the list from 0. A member outside 1 to 5 makes at() throw; 0 turns into
// a huge index, not a negative one.
const BasicCostume& CostumeOf(int member) {
    return BasicCostumes().at(static_cast<size_t>(member - 1));
}

}  // namespace

// The list is built once, on the first call, and never changed, so the pointers Find and
// FindColumn return into it can be kept.
const std::vector<Table>& All() {
    static const std::vector<Table> tables = MakeTables();
    return tables;
}

// Names must match exactly, case included. Null means the table is unknown.
const Table* Find(std::string_view table) {
    for (const Table& t : All()) {
        if (t.name == table) return &t;
    }
    return nullptr;
}

// Null covers both an unknown table and an unknown column; call Find first when the difference
// matters.
const Column* FindColumn(std::string_view table, std::string_view column) {
    const Table* t = Find(table);
    if (t == nullptr) return nullptr;
    for (const Column& c : t->columns) {
        if (c.name == column) return &c;
    }
    return nullptr;
}

// CostumeOf looks entries up by position, so the entry for member n must stay at index n - 1.
const std::vector<BasicCostume>& BasicCostumes() {
    static const std::vector<BasicCostume> list = {
        {1, "CC_Midra_Skin_Basic_01", "CC_Midra_Hair_Basic_01", "CC_Common_Body_Basic_01"},
        {2, "CC_Tovel_Skin_Basic_01", "CC_Tovel_Hair_Basic_01", "CC_Common_Body_Basic_02"},
        {3, "CC_Peyra_Skin_Basic_01", "CC_Peyra_Hair_Basic_01", "CC_Common_Body_Basic_03"},
        {4, "CC_Osku_Skin_Basic_01", "CC_Osku_Hair_Basic_01", "CC_Common_Body_Basic_04"},
        {5, "CC_Fenfen_Skin_Basic_01", "CC_Fenfen_Hair_Basic_01", "CC_Common_Body_Basic_05"},
    };
    return list;
}

// The order is part of the contract: BuildChain cuts this list into steps by index. An entry added
// in the middle shifts every later quest into another slot, and the ranges there must be adjusted
// with it. The number is the count the quest starts with.
const std::vector<NewQuest>& NewQuests() {
    static const std::vector<NewQuest> list = {
        {"Daily_Mission_01", 0},
        {"Daily_Mission_02", 0},
        {"Daily_Mission_03", 0},
        {"Daily_Mission_04", 0},
        {"Daily_Mission_05", 0},
        {"Daily_Mission_06", 0},
        {"Daily_Mission_07", 0},
        {"Daily_Mission_08", 0},
        {"Daily_Mission_00", 0},
        {"Daily_Mission_11", 0},
        {"Achieve_LvCheck_Midra", 1},
        {"Achieve_LvCheck_Tovel", 1},
        {"Achieve_LvCheck_Peyra", 1},
        {"Achieve_LvCheck_Osku", 1},
        {"Achieve_LvCheck_Lavo", 1},
        {"Achieve_FavorCheck_Midra", 1},
        {"Achieve_FavorCheck_Tovel", 1},
        {"Achieve_FavorCheck_Peyra", 1},
        {"Achieve_FavorCheck_Osku", 1},
        {"Achieve_FavorCheck_Lavo", 1},
        {"Achieve_Rank", 1},
        {"Daily_Mission_09", 0},
        {"Daily_Mission_10", 0},
        {"Achieve_FandomCheck", 1},
        {"Achieve_CostumeCheck", 0},
        {"Achieve_CardLevel", 1},
        {"Achieve_CardLevel_50", 0},
        {"Achieve_CardLevel_100", 0},
        {"Achieve_CardLevel_150", 0},
        {"Achieve_CardLevel_200", 0},
        {"Main_Royalty", 0},
        {"Main_CardLevel", 0},
        {"Main_PopCheck_1", 0},
        {"Main_PopCheck_2", 0},
        {"Main_PopCheck_3", 0},
        {"Main_PopCheck_4", 0},
        {"Main_PopCheck_5", 0},
        {"Main_PdTask", 0},
        {"Main_PdTraining", 0},
        {"Main_Gift", 0},
        {"Main_PdFandom", 0},
        {"Main_Stage", 0},
        {"Main_CardLevel_1", 0},
        {"Main_CardLevel_2", 0},
        {"Main_CardLevel_3", 0},
        {"Main_CardLevel_4", 0},
    };
    return list;
}

Row ProducerRow(const NewPlayerStamps& s) {
    Row row = Build(ProducerInform, &s);
    // Build left this cell empty. For server 3 it becomes "N;3".
    row["ServerInform"] = "N;" + std::to_string(s.serverNumber);
    return row;
}

// The three one-line builders need no corrections after Build; the two without stamps belong to
// tables whose columns are all constant.
Row ResourceRow() { return Build(ResourceInform, nullptr); }
Row ContentRow(const NewPlayerStamps& s) { return Build(ContentInform, &s); }
Row CharacterRankRow() { return Build(CharacterRankInform, nullptr); }

// For member 2 on server 3, ChID becomes "Ch2" and ChServerInform "2;3". Both are set after Build,
// which would otherwise leave them empty.
Row CharacterRow(int member, const NewPlayerStamps& s) {
    Row row = Build(Character, &s);
    row["ChID"] = "Ch" + std::to_string(member);
    row["ChServerInform"] = std::to_string(member) + ";" + std::to_string(s.serverNumber);
    return row;
}

// Both sets share the member's basic skin and hair. Set 1 wears the member's own body and any
// other set number the school body.
Row CostumeRow(int member, int set) {
    const BasicCostume& c = CostumeOf(member);
    Row row = Row::object();
    row["ChNum"] = member;
    row["SetNum"] = set;
    row["SkinTxId"] = std::string(c.skin);
    row["HairTxId"] = std::string(c.hair);
    row["BodyTxId"] = std::string(set == 1 ? c.body : SchoolBody);
    return row;
}

// The lock argument counts only for bodies; skin and hair rows carry no ChLock cells at all. A
// body locked to member 2 gets "Y" in ChLock2 and "N" in the other four.
Row UserCostumeRow(std::string_view costumeId, int member, std::string_view part, int lockedTo) {
    Row row = Row::object();
    row["CostumeID"] = std::string(costumeId);
    row["Character_ID"] = member;
    row["Parts"] = std::string(part);
    if (part == "Body") {
        // lockedTo 0: every member may wear it; else only that member.
        for (int n = 1; n <= 5; ++n) {
            row["ChLock" + std::to_string(n)] = (lockedTo == 0 || lockedTo == n) ? "Y" : "N";
        }
    }
    return row;
}

// Only the id and the starting count vary between quests; the other two cells are the same for
// each.
Row QuestRow(const NewQuest& q) {
    Row row = Row::object();
    row["QuestID"] = std::string(q.id);
    row["QuestCount"] = q.count;
    row["QuestComplete"] = 1;
    row["QuestRepeatCount"] = 1;
    return row;
}

Row PhotoCardRow() { return Build(PhotoCardInform, nullptr); }

namespace {

// Appends a run of NewQuests to a step. A null step means it was not asked for and is skipped; a
// range past the end of the list makes at() throw.
void AddQuests(ChainStep* step, size_t first, size_t count) {
    if (step == nullptr) return;
    const auto& quests = NewQuests();
    for (size_t i = first; i < first + count; ++i) {
        step->inserts.push_back({std::string(QuestList), QuestRow(quests.at(i))});
    }
}

// The steps `only` names, or every step when it is empty: the rows of the others are never made.
std::vector<ChainStep> BuildChain(const NewPlayerStamps& s, std::string_view only) {
    const auto& names = CreationStepNames();
    std::vector<ChainStep> chain;
    // The steps come out in the order of CreationStepNames, whatever the order in which they are
    // filled below. A name that matches nothing leaves the chain empty.
    for (std::string_view n : names)
        if (only.empty() || n == only) chain.push_back({std::string(n), {}});
    // The pointers returned here point into the chain, so no step may be added to it after this;
    // adding inserts to a step is fine. Null means the step was filtered out, and each use has to
    // allow for that.
    auto step = [&](std::string_view name) -> ChainStep* {
        for (ChainStep& c : chain) {
            if (c.name == name) return &c;
        }
        return nullptr;
    };
    const std::string costume(CostumeInform), userCostume(UserCostumeList), character(Character);

    // Set 1 goes into the first step and set 2 into the second, five members each.
    for (int set = 1; set <= 2; ++set) {
        if (ChainStep* c = step(set == 1 ? "CostumeIns1" : "CostumeIns2"))
            for (int m = 1; m <= 5; ++m) c->inserts.push_back({costume, CostumeRow(m, set)});
    }
    // Looked up once before the loop, since each of the three steps takes one row per member: 15
    // rows in all.
    ChainStep* skins = step("UserCostume1");
    ChainStep* hairs = step("UserCostume2");
    ChainStep* bodies = step("UserCostume3");
    for (const BasicCostume& b : BasicCostumes()) {
        if (skins)
            skins->inserts.push_back({userCostume, UserCostumeRow(b.skin, b.member, "Skin", 0)});
        if (hairs)
            hairs->inserts.push_back({userCostume, UserCostumeRow(b.hair, b.member, "Hair", 0)});
        if (bodies)
            bodies->inserts.push_back(
                {userCostume, UserCostumeRow(b.body, b.member, "Body", b.member)});
    }
    // The school body is a single row filed under member 1, but lock value 0 opens it to all five.
    if (ChainStep* c = step("UserCostume4"))
        c->inserts.push_back({userCostume, UserCostumeRow(SchoolBody, 1, "Body", 0)});
    // From here to QuestIns8 the ranges follow one another without gap or overlap, from index 0 to
    // 45, so that each of the 46 quests is inserted once. Changing one start or count means
    // changing its neighbours.
    AddQuests(step("UserCostume4"), 0, 4);  // Daily_Mission_01..04
    // Member 1 is created here, apart from members 2 to 5, which ChIns1 adds.
    if (ChainStep* c = step("AlbumIns1")) c->inserts.push_back({character, CharacterRow(1, s)});
    AddQuests(step("AlbumIns1"), 4, 4);   // Daily_Mission_05..08
    AddQuests(step("QuestIns0"), 8, 2);   // Daily_Mission_00, 11
    AddQuests(step("QuestIns1"), 10, 5);  // Achieve_LvCheck_*
    AddQuests(step("QuestIns2"), 15, 5);  // Achieve_FavorCheck_*
    AddQuests(step("QuestIns3"), 20, 5);  // Achieve_Rank .. Achieve_CostumeCheck
    AddQuests(step("QuestIns4"), 25, 5);  // Achieve_CardLevel*
    AddQuests(step("QuestIns5"), 30, 5);  // Main_Royalty .. Main_PopCheck_3
    AddQuests(step("QuestIns6"), 35, 5);  // Main_PopCheck_4 .. Main_Gift
    AddQuests(step("QuestIns7"), 40, 5);  // Main_PdFandom .. Main_CardLevel_3
    AddQuests(step("QuestIns8"), 45, 1);  // Main_CardLevel_4
    if (ChainStep* c = step("ChIns1")) {
        for (int m = 2; m <= 5; ++m) c->inserts.push_back({character, CharacterRow(m, s)});
        c->inserts.push_back({std::string(PhotoCardInform), PhotoCardRow()});
    }
    // The rows that exist once per player, apart from the photo card, go into the final step.
    if (ChainStep* last = step("ProduIns1")) {
        last->inserts.push_back({std::string(ProducerInform), ProducerRow(s)});
        last->inserts.push_back({std::string(ResourceInform), ResourceRow()});
        last->inserts.push_back({std::string(ContentInform), ContentRow(s)});
        last->inserts.push_back({std::string(CharacterRankInform), CharacterRankRow()});
    }
    return chain;
}

}  // namespace

std::vector<ChainStep> CreationChain(const NewPlayerStamps& s) { return BuildChain(s, {}); }

// Builds a single step without making the rows of the others. An unknown name gives a step with
// that name and no inserts.
ChainStep CreationStep(std::string_view name, const NewPlayerStamps& s) {
    // An empty name has to be caught here, because BuildChain takes it as a request for all steps
    // and the first of them would be returned.
    std::vector<ChainStep> one = name.empty() ? std::vector<ChainStep>() : BuildChain(s, name);
    return one.empty() ? ChainStep{std::string(name), {}} : std::move(one.front());
}

// This order is the order of the chain. A name must also be spelled the same in BuildChain, or its
// step stays without rows.
const std::vector<std::string_view>& CreationStepNames() {
    static const std::vector<std::string_view> names = {
        "CostumeIns1",  "CostumeIns2", "UserCostume1", "UserCostume2", "UserCostume3",
        "UserCostume4", "AlbumIns1",   "QuestIns0",    "QuestIns1",    "QuestIns2",
        "QuestIns3",    "QuestIns4",   "QuestIns5",    "QuestIns6",    "QuestIns7",
        "QuestIns8",    "ChIns1",      "ProduIns1",
    };
    return names;
}

// These nine are the tables that receive rows from the creation chain, the same ones whose row
// count in MakeTables is not 0. The three places have to be kept in step by hand.
const std::vector<std::string_view>& CreationTables() {
    static const std::vector<std::string_view> tables = {
        CostumeInform,  UserCostumeList, QuestList,     Character,           PhotoCardInform,
        ProducerInform, ResourceInform,  ContentInform, CharacterRankInform,
    };
    return tables;
}

// Covers the nine tables filled at creation plus gifts, the game log and reward items, which start
// empty and fill up later. The producer table comes last in the list.
const std::vector<WipeStep>& AccountWipe() {
    static const std::vector<WipeStep> steps = {
        {"CostumeCor", CostumeInform, 100},
        {"UserCostumeCor", UserCostumeList, 100},
        {"PhotoCardCor", PhotoCardInform, 100},
        {"CharacterCor", Character, 100},
        {"QuestCor", QuestList, 100},
        {"GiftCor", GiftList, 100},
        {"GameLogCor", GameLog, 100},
        {"RewardItemCor", RewardItemList, 100},
        {"ResourceCor", ResourceInform, 100},
        {"ContentCor", ContentInform, 100},
        {"CharacterRankCor", CharacterRankInform, 100},
        {"ProducerCor", ProducerInform, 100},
    };
    return steps;
}

}  // namespace PlayerTables
