/*
 * Turns each table reply of the player's data into a list of store writes, without touching the
 * store itself. Most tables are described by a constant column list that MirrorColumns walks,
 * sending a present cell through Convert and an absent one through Default, which then uses
 * Convert as well. Row keys and dates go through Required, so a row lacking one refuses the reply.
 * The first failure ends the work: its text travels up in `error` and the writes gathered so far
 * are dropped. The order of the writes matters, since some keys are deleted early in a list and
 * set again later in it. The costume and photo card functions also pass the owned rows to the
 * `resets` rules and append the member totals these return.
 */
#include "startup/loading/Mirror.h"

#include <string_view>

#include "platform/engine.h"

namespace {

// Picks the parser in Convert and the kind of store write that comes out. It describes how the key
// is stored, not what the text looks like: "ChPopularLv" holds a level but is written as Text.
enum class T { Int, Float, Text };

// A mirrored column. `def` is what an older row without the column reads: the given value, or for
// columns the mirror names no value for, the new player's starting value (never a hang).
// `stamp` asks for the service clock's today (1) or tomorrow (2) stamp instead.
struct Col {
    // Borrowed pointer, not a copy. The tables point at literals; MirrorColumns points it at a
    // local string for the length of one Default call.
    const char* key;
    // Name looked up in the reply row. It can differ from the key, as with key "StoryKeyCount",
    // which is read from column "StoryKey".
    const char* column;
    T type;
    // Goes through the same conversion as a real cell, so it has to be readable as `type`. Null
    // stands beside a nonzero `stamp`, which supplies the value instead.
    const char* def;
    // A list with a nonzero stamp needs a non-null MirrorStamps, because Default follows that
    // pointer unchecked. Only kProducer and kContent have such columns, and both are passed one.
    int stamp = 0;
};

// Reads one cell as the column's type; false with `error` set on a wrong cell.
bool Convert(std::string key, const std::string& column, T type, const ReplyCell& cell,
             StoreWrites& out, std::string& error) {
    // Other cell types have no plain text to convert. The test comes before the switch, so it
    // holds for Text columns too.
    if (cell.type != 'S' && cell.type != 'N') {
        error = "column " + column + " holds no text or number";
        return false;
    }
    // Each branch appends exactly one write on success and none on failure. MirrorPhotoCardInform
    // counts on this when it looks back into the list.
    switch (type) {
        case T::Int: {
            auto v = loading::ParseStoredInt(cell.text);
            if (!v) {
                error = "column " + column + " is not an integer: " + cell.text;
                return false;
            }
            // Text that ParseStoredInt accepts but ParseInt32 does not is no refusal: the value
            // read is written, and the log keeps both the original text and the number used in its
            // place.
            if (!loading::ParseInt32(cell.text))
                engine::Log("loading: column ", column, " holds ", cell.text, "; read as ", *v);
            out.push_back(StoreWrite::Int(std::move(key), *v));
            return true;
        }
        case T::Float: {
            auto v = loading::ParseFloat32(cell.text);
            if (!v) {
                error = "column " + column + " is not a number: " + cell.text;
                return false;
            }
            out.push_back(StoreWrite::Float(std::move(key), *v));
            return true;
        }
        case T::Text:
            out.push_back(StoreWrite::Text(std::move(key), cell.text));
            return true;
    }
    // Every enumerator returns inside the switch, so this is reached only by a value outside T.
    return false;
}

// Writes the value of a column the row lacks. An absent "Coin" starts as the text "100" and leaves
// as the integer write 100; an absent "QuestResetTime" has stamp 2, so its text comes from
// `tomorrow`.
bool Default(const Col& c, const MirrorStamps* stamps, StoreWrites& out, std::string& error) {
    std::string value = c.def ? c.def : "";
    if (c.stamp != 0) {
        // Stamp 1 takes today and any other nonzero value takes tomorrow. The clock is asked here,
        // per absent column, so a row holding all its stamped columns never causes a time read.
        const auto& source = c.stamp == 1 ? stamps->today : stamps->tomorrow;
        // An unset function counts as a failed read, as calling an empty std::function would
        // throw.
        auto s = source ? source() : std::nullopt;
        if (!s) {
            error = std::string("no server time for the absent column ") + c.column;
            return false;
        }
        value = *s;
    }
    // Wraps the value as a cell so that defaults and real cells share one set of parsing rules.
    // The type stays as ReplyCell initialises it, and Convert accepts only 'S' or 'N'.
    ReplyCell cell;
    cell.text = value;
    return Convert(c.key, c.column, c.type, cell, out, error);
}

// Appends one write per column, in list order, under the key plus `suffix`. With suffix "Ch2" the
// column "ChLv" is written to "ChLvCh2". On failure the writes already appended stay in `out`, so
// callers must discard the list, as those here do by returning Fail.
bool MirrorColumns(const ReplyRow& row, const std::vector<Col>& cols, const std::string& suffix,
                   const MirrorStamps* stamps, StoreWrites& out, std::string& error) {
    for (const auto& c : cols) {
        auto it = row.find(c.column);
        std::string key = std::string(c.key) + suffix;
        if (it == row.end()) {
            // Default takes the key from the Col, so a copy carries the suffixed name. The pointer
            // is into `key`, which outlives the call, and the shared constant list stays
            // unchanged.
            Col named = c;
            named.key = key.c_str();
            if (!Default(named, stamps, out, error)) return false;
            continue;
        }
        if (!Convert(std::move(key), c.column, c.type, it->second, out, error)) return false;
    }
    return true;
}

// A column a row cannot do without (its row key or the identifiers its keys are built from).
const ReplyCell* Required(const ReplyRow& row, const char* column, std::string& error) {
    // The pointer returned points into the row, so it is good only while the reply's rows live. An
    // empty text passes: only absence and a wrong cell type are refused.
    auto it = row.find(column);
    if (it == row.end()) {
        error = std::string("a row lacks ") + column;
        return nullptr;
    }
    if (it->second.type != 'S' && it->second.type != 'N') {
        error = std::string("column ") + column + " holds no text or number";
        return nullptr;
    }
    return &it->second;
}

// Keeps the rule that a refused result carries no writes: when `ok` is false, `writes` is dropped
// and only the error text goes back.
MirrorResult Done(StoreWrites writes, const std::string& error, bool ok) {
    if (!ok) return MirrorResult::Fail(error);
    MirrorResult r;
    r.writes = std::move(writes);
    return r;
}

// Columns of the single ProducerInform row. "PlayUserExp" is the only Float in these lists, and
// "CenterCh" is read from a column of another name. The two null defaults rely on their stamps, so
// this list cannot be used with null MirrorStamps.
const std::vector<Col> kProducer = {
    {"PlayUserLevel", "Account_Lv", T::Int, "1"},
    {"PlayUserExp", "Account_Exp", T::Float, "0"},
    {"CenterCh", "CenterCharacter", T::Int, "0"},
    {"MainQuestCount", "MainQuestCount", T::Int, "0"},
    {"LastLoginTime", "LastLoginTime", T::Text, ""},
    {"QuestResetTime", "QuestResetTime", T::Text, nullptr, 2},
    {"FandomLv", "FandomLv", T::Int, "1"},
    {"FandomExp", "FandomExp", T::Int, "0"},
    {"MainQuestIDKey", "MainQuestIDKey", T::Text, "Main_Royalty"},
    {"TutoStep", "TutoStep", T::Int, "0"},
    {"UserNickName", "UserNickName", T::Text, "N"},
    {"ServerInform", "ServerInform", T::Text, "N;0"},
    {"CenterCoolTime", "CenterCoolTime", T::Text, "0"},
    {"PremiumActive", "PremiumActive", T::Text, "N"},
    {"PremiumAcquire", "PremiumAcquire", T::Text, nullptr, 1},
    {"PremiumLastDay", "PremiumLastDay", T::Text, ""},
    {"PassGrowthFree", "PassGrowthFree", T::Int, "1"},
    {"PassGrowthPay", "PassGrowthPay", T::Int, "1"},
    {"PassCostumeFree", "PassCostumeFree", T::Int, "1"},
    {"PassCostumePay", "PassCostumePay", T::Int, "1"},
    {"PopularRankPoint", "PopularRankPoint", T::Int, "0"},
    {"RankGiftCheck", "RankGiftCheck", T::Int, "0"},
};

// All integers with key and column of the same name, and no stamps, which is why
// MirrorResourceInform can pass null for them. An older row lacking a column reads 0, except for
// Coin (100) and Gift_Ticket (1).
const std::vector<Col> kResource = {
    {"Coin", "Coin", T::Int, "100"},
    {"Gem", "Gem", T::Int, "0"},
    {"Album_Ticket", "Album_Ticket", T::Int, "0"},
    {"Album_CD", "Album_CD", T::Int, "0"},
    {"Gift_Ticket", "Gift_Ticket", T::Int, "1"},
    {"SandGlass", "SandGlass", T::Int, "0"},
    {"SandGlassC", "SandGlassC", T::Int, "0"},
    {"SandGlassG", "SandGlassG", T::Int, "0"},
    {"SandGlassR", "SandGlassR", T::Int, "0"},
    {"SandGlassS", "SandGlassS", T::Int, "0"},
    {"Item_Album01", "Item_Album01", T::Int, "0"},
    {"Item_Album02", "Item_Album02", T::Int, "0"},
    {"Item_Album03", "Item_Album03", T::Int, "0"},
    {"Item_Album04", "Item_Album04", T::Int, "0"},
    {"Item_Album05", "Item_Album05", T::Int, "0"},
    {"Item_Album06", "Item_Album06", T::Int, "0"},
    {"Item_CostumeTr_S", "Item_CostumeTr_S", T::Int, "0"},
    {"Item_CostumeTr_P", "Item_CostumeTr_P", T::Int, "0"},
    {"Item_HairTr_S", "Item_HairTr_S", T::Int, "0"},
    {"Item_Fandom_1", "Item_Fandom_1", T::Int, "0"},
    {"Item_Fandom_2", "Item_Fandom_2", T::Int, "0"},
    {"Item_Fandom_3", "Item_Fandom_3", T::Int, "0"},
    {"Item_Fandom_4", "Item_Fandom_4", T::Int, "0"},
};

// Columns of the single ContentInform row. "UlmoCount" and "StoryKeyCount" read columns with other
// names. An absent time is written as empty text or as "0" depending on the column, so the
// defaults are not interchangeable. "ChargingResetTime" needs tomorrow's stamp.
const std::vector<Col> kContent = {
    {"LastStoryID", "LastStoryID", T::Int, "10000"},
    {"StageUnlockID", "StageUnlockID", T::Int, "0"},
    {"CoinCountCheck", "CoinCountCheck", T::Int, "5"},
    {"ProduceCountCheck", "ProduceCountCheck", T::Int, "5"},
    {"DormitoryStartCheck", "DormitoryStartCheck", T::Int, "0"},
    {"DormitoryEndCheck", "DormitoryEndCheck", T::Int, "0"},
    {"DormitoryTime", "DormitoryTime", T::Text, ""},
    {"CoinCountTime", "CoinCountTime", T::Text, ""},
    {"CoinTimeMinute", "CoinTimeMinute", T::Int, "0"},
    {"CoinTimeSecond", "CoinTimeSecond", T::Int, "0"},
    {"ProduceCountTime", "ProduceCountTime", T::Text, "0"},
    {"DormitoryTotalCount", "DormitoryTotalCount", T::Int, "0"},
    {"LastStageCard", "LastStageCard", T::Text, "Album01_01_Midra"},
    {"LastStageID", "LastStageID", T::Int, "10101"},
    {"TrainingCount", "TrainingCount", T::Int, "5"},
    {"TrainingCountTime", "TrainingCountTime", T::Text, "0"},
    {"TaskCount", "TaskCount", T::Int, "5"},
    {"TaskCountTime", "TaskCountTime", T::Text, ""},
    {"VisitCount", "VisitCount", T::Int, "3"},
    {"VisitCountTime", "VisitCountTime", T::Text, ""},
    {"LastStageCount", "LastStageCount", T::Int, "0"},
    {"TrainingTotalPoint", "TrainingTotalPoint", T::Int, "0"},
    {"TaskTotalPoint", "TaskTotalPoint", T::Int, "0"},
    {"VisitTotalPoint", "VisitTotalPoint", T::Int, "0"},
    {"StageState", "StageState", T::Int, "0"},
    {"ActionPointCount", "ActionPointCount", T::Int, "24"},
    {"ActionPointTime", "ActionPointTime", T::Text, ""},
    {"GiftGiveCount", "GiftGiveCount", T::Int, "0"},
    {"StagePlayCount", "StagePlayCount", T::Int, "0"},
    {"StoryCount", "StoryCount", T::Int, "0"},
    {"StageStateCount", "StageStateCount", T::Int, "0"},
    {"AdsCount", "AdsCount", T::Int, "0"},
    {"AdsCountTime", "AdsCountTime", T::Text, ""},
    {"TrainingLv", "TrainingLv", T::Int, "1"},
    {"TrainingTime", "TrainingTime", T::Text, ""},
    {"TCoin", "TCoin", T::Int, "0"},
    {"UlmoCount", "UlmoNoteCount", T::Int, "0"},
    {"Heart", "Heart", T::Int, "0"},
    {"StoryKeyCount", "StoryKey", T::Int, "0"},
    {"StoryCountTask", "StoryCountTask", T::Int, "0"},
    {"StoryCountTraining", "StoryCountTraining", T::Int, "0"},
    {"StoryCountDormitory", "StoryCountDormitory", T::Int, "0"},
    {"StoryCountSchedule", "StoryCountSchedule", T::Int, "0"},
    {"StoryCountStage", "StoryCountStage", T::Int, "0"},
    {"ConcertCount1", "ConcertCount1", T::Int, "2"},
    {"ConcertCount2", "ConcertCount2", T::Int, "2"},
    {"ConcertCount3", "ConcertCount3", T::Int, "2"},
    {"SchCount", "SchCount", T::Int, "0"},
    {"TrainingChargingCount", "TrainingChargingCount", T::Int, "0"},
    {"TaskChargingCount", "TaskChargingCount", T::Int, "0"},
    {"FandomChargingCount", "FandomChargingCount", T::Int, "0"},
    {"CoinChargingCount", "CoinChargingCount", T::Int, "0"},
    {"ActionChargingCount", "ActionChargingCount", T::Int, "0"},
    {"ChargingResetTime", "ChargingResetTime", T::Text, nullptr, 2},
};

// Keys of a member row; each ends in the row's ChID ("Ch1" .. "Ch5").
const std::vector<Col> kCharacter = {
    {"ChLv", "ChLv", T::Int, "1"},
    {"ChExp", "ChExp", T::Int, "0"},
    {"ChPopularLv", "ChPopularLv", T::Text, "1"},
    {"ChPopularExp", "ChPopularExp", T::Text, "0"},
    {"ChFavorLv", "ChFavorLv", T::Text, "1"},
    {"ChFavorExp", "ChFavorExp", T::Text, "0"},
    {"FeverCheck", "FeverCheck", T::Int, "0"},
    {"ChShow", "ScChShow", T::Int, "0"},
    {"ScChComplete", "ScChComplete", T::Int, "0"},
    {"RankStep", "RankStepLv", T::Int, "1"},
    {"RankStepPoint", "RankStepPoint", T::Int, "0"},
    {"PowerStep", "PowerStep", T::Int, "0"},
    {"PowerTime", "PowerTime", T::Text, "Time"},
    {"MeetCount", "MeetCount", T::Int, "0"},
    {"SchAp", "SchAp", T::Int, "5"},
};

// Each key ends in the row's QuestID. "QuestComplete" is stored as text, so a reader has to fetch
// it as text, unlike the two counts.
const std::vector<Col> kQuest = {
    {"QuestCount", "QuestCount", T::Int, "0"},
    {"QuestComplete", "QuestComplete", T::Text, "1"},
    {"QuestRepeatCount", "QuestRepeatCount", T::Int, "1"},
};

// Per row of their tables (the row's key is the suffix).
const std::vector<Col> kCostumeParts = {
    {"Skin", "SkinTxId", T::Text, ""},
    {"Hair", "HairTxId", T::Text, ""},
    {"Body", "BodyTxId", T::Text, ""},
};
// The key ends in the row's CollID, and an absent column reads 0.
const std::vector<Col> kCollection = {{"CollectionComplete", "CollComplete", T::Int, "0"}};
// Order and length matter here: MirrorPhotoCardInform finds the level as the second write from the
// end right after these two columns are written. Adding, removing or swapping an entry means
// changing that index too.
const std::vector<Col> kPhotoCard = {
    {"PCLv", "PhotoCardLv", T::Int, "1"},
    {"PhotoAwake", "PhotoCardAwake", T::Int, "0"},
};

// The single row of a one-row table, or a refusal: the loading needs it.
const ReplyRow* FirstRow(const std::vector<ReplyRow>& rows, const char* table, std::string& error) {
    // Only the first row is used; further rows are ignored without an error. The pointer is into
    // `rows`.
    if (rows.empty()) {
        error = std::string(table) + " has no row";
        return nullptr;
    }
    return &rows.front();
}

// Shared path for the one-row tables. The keys carry no suffix, since there is just one row, and
// the row's "inDate" is stored under the table's own `indateKey`. `stamps` may be null only when
// `cols` has no stamped column.
MirrorResult MirrorOneRow(const std::vector<ReplyRow>& rows, const char* table,
                          const char* indateKey, const std::vector<Col>& cols,
                          const MirrorStamps* stamps) {
    std::string error;
    StoreWrites out;
    // One write per column plus the date.
    out.reserve(cols.size() + 1);
    const ReplyRow* row = FirstRow(rows, table, error);
    if (!row) return MirrorResult::Fail(error);
    const ReplyCell* indate = Required(*row, "inDate", error);
    if (!indate) return MirrorResult::Fail(error);
    out.push_back(StoreWrite::Text(indateKey, indate->text));
    bool ok = MirrorColumns(*row, cols, "", stamps, out, error);
    return Done(std::move(out), error, ok);
}

}  // namespace

namespace loading {
// Keys end in ChNum followed by SetNum: with "2" and "3" the row gives "Skin23", "Hair23",
// "Body23" and "CostumeIndate23". An empty reply succeeds with no writes, unlike the one-row
// tables.
MirrorResult MirrorCostumeInform(const std::vector<ReplyRow>& rows) {
    std::string error;
    StoreWrites out;
    out.reserve(rows.size() * 4);  // three parts and the date of each
    for (const auto& row : rows) {
        // Each lookup runs only if the one before it succeeded, so `error` names the first missing
        // column and a single test of the last pointer covers all three.
        const ReplyCell* ch = Required(row, "ChNum", error);
        const ReplyCell* set = ch ? Required(row, "SetNum", error) : nullptr;
        const ReplyCell* indate = set ? Required(row, "inDate", error) : nullptr;
        if (!indate) return MirrorResult::Fail(error);
        std::string suffix = ch->text + set->text;
        if (!MirrorColumns(row, kCostumeParts, suffix, nullptr, out, error))
            return MirrorResult::Fail(error);
        out.push_back(StoreWrite::Text("CostumeIndate" + suffix, indate->text));
    }
    return Done(std::move(out), error, true);
}

// The stamps are passed on because kProducer has two stamped columns. If the row lacks one of them
// and the time read fails, the whole reply is refused.
MirrorResult MirrorProducerInform(const std::vector<ReplyRow>& rows, const MirrorStamps& stamps) {
    return MirrorOneRow(rows, "ProducerInform", "PlayUserIndate", kProducer, &stamps);
}

MirrorResult MirrorResourceInform(const std::vector<ReplyRow>& rows) {
    return MirrorOneRow(rows, "ResourceInform", "ResourceIndate", kResource, nullptr);
}

// The stamps serve "ChargingResetTime", the one stamped column of kContent.
MirrorResult MirrorContentInform(const std::vector<ReplyRow>& rows, const MirrorStamps& stamps) {
    return MirrorOneRow(rows, "ContentInform", "ContentIndate", kContent, &stamps);
}

// Stores the members both by position and by id. If the first row has ChID "Ch3", "ChID1" becomes
// "Ch3" while the rest of that row goes to keys such as "ChLvCh3". An empty reply is refused.
MirrorResult MirrorCharacter(const std::vector<ReplyRow>& rows) {
    std::string error;
    StoreWrites out;
    if (rows.empty()) return MirrorResult::Fail("character has no row");
    int position = 1;  // member rows count from 1
    for (const auto& row : rows) {
        const ReplyCell* id = Required(row, "ChID", error);
        const ReplyCell* indate = id ? Required(row, "inDate", error) : nullptr;
        if (!indate) return MirrorResult::Fail(error);
        // The number follows the order of the rows in the reply, not the digit in the id.
        out.push_back(StoreWrite::Text("ChID" + std::to_string(position++), id->text));
        out.push_back(StoreWrite::Text("ChIndate" + id->text, indate->text));
        if (!MirrorColumns(row, kCharacter, id->text, nullptr, out, error))
            return MirrorResult::Fail(error);
        // the member ranking list keeps the rows of this player's server, as member 1 states it
        if (id->text == "Ch1")
            if (auto it = row.find("ChServerInform"); it != row.end() && it->second.type == 'S')
                out.push_back(StoreWrite::Text("ChServerInform", it->second.text));
    }
    return Done(std::move(out), error, true);
}

// Three columns and the date for each row, all ending in QuestID. No rows is a valid reply and
// gives no writes.
MirrorResult MirrorQuestList(const std::vector<ReplyRow>& rows) {
    std::string error;
    StoreWrites out;
    out.reserve(rows.size() * (kQuest.size() + 1));
    for (const auto& row : rows) {
        const ReplyCell* id = Required(row, "QuestID", error);
        const ReplyCell* indate = id ? Required(row, "inDate", error) : nullptr;
        if (!indate) return MirrorResult::Fail(error);
        if (!MirrorColumns(row, kQuest, id->text, nullptr, out, error))
            return MirrorResult::Fail(error);
        out.push_back(StoreWrite::Text("QuestIndate" + id->text, indate->text));
    }
    return Done(std::move(out), error, true);
}

// Only the row's date is kept, from the first row; an empty reply is refused.
MirrorResult MirrorCharacterRank(const std::vector<ReplyRow>& rows) {
    std::string error;
    const ReplyRow* row = FirstRow(rows, "CharacterRankInform", error);
    // Without a row Required is not called, so the "has no row" error from FirstRow is the one
    // reported.
    const ReplyCell* indate = row ? Required(*row, "inDate", error) : nullptr;
    if (!indate) return MirrorResult::Fail(error);
    MirrorResult r;
    r.writes.push_back(StoreWrite::Text("RankInDate", indate->text));
    return r;
}

// One state and one date per row, ending in CollID. An empty reply succeeds and leaves the list
// empty.
MirrorResult MirrorCollection(const std::vector<ReplyRow>& rows) {
    std::string error;
    StoreWrites out;
    for (const auto& row : rows) {
        const ReplyCell* id = Required(row, "CollID", error);
        const ReplyCell* indate = id ? Required(row, "inDate", error) : nullptr;
        if (!indate) return MirrorResult::Fail(error);
        if (!MirrorColumns(row, kCollection, id->text, nullptr, out, error))
            return MirrorResult::Fail(error);
        out.push_back(StoreWrite::Text("CollectionInDate" + id->text, indate->text));
    }
    return Done(std::move(out), error, true);
}

MirrorResult MirrorUserCostumeList(const std::vector<ReplyRow>& rows,
                                   const std::vector<resets::CostumeTableRow>& costumeTable) {
    std::string error;
    StoreWrites out;
    // five locks cleared per costume; each owned part's id, date and locks; the totals
    out.reserve(costumeTable.size() * 5 + rows.size() * 8 + 6);
    // The deletes come first so that a lock set further down for the same key stands after them in
    // the list. Putting them later would remove the locks of owned costumes. Two table rows give
    // ten deletes.
    for (const auto& c : costumeTable)
        for (int n = 1; n <= 5; ++n)
            out.push_back(StoreWrite::Delete("CostumeLock" + std::to_string(n) + c.costumeId));

    // Gathers each row's locks for the grade bonus, which needs all owned parts at once and so is
    // worked out after the loop.
    std::vector<resets::OwnedCostume> owned;
    int position = 0;  // owned parts count from 0
    for (const auto& row : rows) {
        const ReplyCell* id = Required(row, "CostumeID", error);
        const ReplyCell* parts = id ? Required(row, "Parts", error) : nullptr;
        const ReplyCell* indate = parts ? Required(row, "inDate", error) : nullptr;
        if (!indate) return MirrorResult::Fail(error);
        const std::string& costume = id->text;
        out.push_back(StoreWrite::Text("CostumeID" + std::to_string(position++), costume));
        out.push_back(StoreWrite::Text("UserCostumeIndate" + costume, indate->text));

        // A lock column an older row lacks writes no key and counts as "N" in the bonus.
        resets::OwnedCostume o;
        o.costumeId = costume;
        // Lock columns are numbered 1 to 5 while chLock is indexed 0 to 4. The locks enter the
        // bonus input for each kind of part, but only a "Body" row copies them to the store.
        for (int n = 1; n <= 5; ++n) {
            auto lock = row.find("ChLock" + std::to_string(n));
            if (lock == row.end()) continue;
            if (lock->second.type != 'S' && lock->second.type != 'N')
                return MirrorResult::Fail("column ChLock" + std::to_string(n) + " holds no text");
            o.chLock[n - 1] = lock->second.text;
            if (parts->text == "Body")
                out.push_back(StoreWrite::Text("CostumeLock" + std::to_string(n) + costume,
                                               lock->second.text));
        }
        // Other parts store a single lock, "Y", for the member in Character_ID. With member "2"
        // and costume "H01" the key is "CostumeLock2H01", the same form the Body locks use. A Body
        // row may lack Character_ID, as it is read only here.
        if (parts->text != "Body") {
            const ReplyCell* member = Required(row, "Character_ID", error);
            if (!member) return MirrorResult::Fail(error);
            out.push_back(StoreWrite::Text("CostumeLock" + member->text + costume, "Y"));
        }
        owned.push_back(std::move(o));
    }
    // Runs for an empty reply as well, so the five "ChPer" keys and a total of 0 are still written
    // when nothing is owned.
    resets::PerMember bonus = resets::CostumeGradeBonus(costumeTable, owned);
    for (int n = 0; n < 5; ++n)
        out.push_back(StoreWrite::Int("ChPer" + std::to_string(n + 1), bonus[n]));
    // Counts reply rows, so each part is one, not each full costume, and it matches the number of
    // "CostumeID" positions written.
    out.push_back(StoreWrite::Int("CostumeTotalCount", static_cast<int>(rows.size())));
    return Done(std::move(out), error, true);
}

MirrorResult MirrorPhotoCardInform(const std::vector<ReplyRow>& rows,
                                   const std::function<int(const std::string&)>& readInt,
                                   std::array<int, 5>* albumPoints) {
    std::string error;
    StoreWrites out;
    // Works on a copy, so a refused reply leaves the caller's points as they were. With a null
    // pointer the count starts from zero.
    std::array<int, 5> points = albumPoints ? *albumPoints : std::array<int, 5>{};
    out.push_back(StoreWrite::Delete("PcLvUpNotiCheck"));
    // The same key is written again after the loop, so this delete has to stay ahead of that
    // write.
    out.push_back(StoreWrite::Delete("PcTotalCount"));
    std::vector<resets::OwnedCard> cards;
    int position = 0;  // cards count from 0
    for (const auto& row : rows) {
        const ReplyCell* id = Required(row, "PhotoCardID", error);
        const ReplyCell* indate = id ? Required(row, "inDate", error) : nullptr;
        if (!indate) return MirrorResult::Fail(error);
        const std::string& card = id->text;
        // Marks the card as owned; the position key after it lets the cards be listed from "PCID0"
        // upward.
        out.push_back(StoreWrite::Text("PCLock" + card, "Y"));
        out.push_back(StoreWrite::Text("PCID" + std::to_string(position++), card));
        if (!MirrorColumns(row, kPhotoCard, card, nullptr, out, error))
            return MirrorResult::Fail(error);
        // MirrorColumns has just appended "PCLv" and "PhotoAwake", so the level sits at size - 2.
        // This must stay ahead of the next push_back, which would shift it. Reading the write
        // rather than the cell also gives the default 1 when the level column is absent.
        int levelWrite = out[out.size() - 2].i;  // the "PCLv" write just made
        out.push_back(StoreWrite::Text("PCIndate" + card, indate->text));

        // A row without the grade column counts as grade 1, but a column that is there and cannot
        // be read as an integer refuses the reply.
        int grade = 1;
        if (auto g = row.find("PhotoCardGrade"); g != row.end()) {
            auto v = g->second.type != 'S' && g->second.type != 'N'
                         ? std::nullopt
                         : ParseStoredInt(g->second.text);
            if (!v) return MirrorResult::Fail("column PhotoCardGrade is not an integer");
            grade = *v;
        }
        // Stored as text, though it was checked as an integer, so readers have to fetch it as
        // text.
        out.push_back(StoreWrite::Text("PCGrade" + card, std::to_string(grade)));
        // Removes the key whose whole name is the card id, without any prefix.
        out.push_back(StoreWrite::Delete(card));

        cards.push_back({card, levelWrite, grade});
    }
    // The grade values come through `readInt` at this point, so the writes of
    // MirrorPhotoCardGradeChart must already be in the store. For grade 3 it reads "LvValue3",
    // "AwakeValue3" and "Awaken_Level3".
    resets::PerMember add = resets::AlbumPoints(cards, [&readInt](int32_t g) {
        std::string n = std::to_string(g);
        return resets::GradeValues{readInt("LvValue" + n), readInt("AwakeValue" + n),
                                   readInt("Awaken_Level" + n)};
    });
    // Adds the cards' share to the total brought in: 120 from the caller and 30 from the cards
    // store 150.
    for (int n = 0; n < 5; ++n) points[n] = resets::SaturatingAdd(points[n], add[n]);
    out.push_back(StoreWrite::Int("PcTotalCount", static_cast<int>(rows.size())));
    for (int n = 0; n < 5; ++n)
        out.push_back(StoreWrite::Int("ChAlbumPoint" + std::to_string(n + 1), points[n]));
    // Done last, when no refusal can follow. Running this again with the same array adds the
    // cards' points a second time.
    if (albumPoints) *albumPoints = points;
    return Done(std::move(out), error, true);
}

// Stores three integers per grade for the later photo card step. It has no refusal path: the
// result is ok whatever the rows hold.
MirrorResult MirrorPhotoCardGradeChart(const std::vector<ChartRow>& rows) {
    // A cell that cannot be read is logged and counts 0; the rest of the chart still holds.
    StoreWrites out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ChartRow& row = rows[i];
        auto id = row.find("CardGradeID");
        // Without an id no key can be built, so the row is skipped. The call is made with a null
        // cell and the row's number counted from 1, and its result is unused.
        if (id == row.end() || id->second.empty()) {
            ChartText("PhotoCardGradeInform", std::to_string(i + 1), "CardGradeID", nullptr);
            continue;
        }
        // Key prefix on the left, chart column on the right. For id "3" the column "Level_Value"
        // goes to "LvValue3", the name the photo card step asks for.
        const std::pair<const char*, const char*> cols[] = {{"LvValue", "Level_Value"},
                                                            {"AwakeValue", "Awaken_Value"},
                                                            {"Awaken_Level", "Awaken_Level"}};
        for (const auto& [key, column] : cols) {
            auto cell = row.find(column);
            // An absent column is passed as null and its key is still written, so each row with an
            // id gives all three keys.
            const int v = ChartNumber("PhotoCardGradeInform", id->second, column,
                                      cell == row.end() ? nullptr : &cell->second);
            out.push_back(StoreWrite::Int(key + id->second, v));
        }
    }
    MirrorResult r;
    r.writes = std::move(out);
    return r;
}
}  // namespace loading
