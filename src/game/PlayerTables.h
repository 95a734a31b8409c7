#pragma once
// The player's tables on the service: names, columns with their cell types and new-player
// values, the new player's rows, the creation chain and the wipe. One list, read by the
// creation chain, the wipe, the loading defaults and the tests.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace PlayerTables {

// Table names as the service knows them.
inline constexpr std::string_view ProducerInform = "ProducerInform";
inline constexpr std::string_view ResourceInform = "ResourceInform";
inline constexpr std::string_view ContentInform = "ContentInform";
inline constexpr std::string_view CharacterRankInform = "CharacterRankInform";
inline constexpr std::string_view Character = "character";
inline constexpr std::string_view CostumeInform = "CostumeInform";
inline constexpr std::string_view UserCostumeList = "UserCostumeList";
inline constexpr std::string_view QuestList = "QuestList";
inline constexpr std::string_view PhotoCardInform = "PhotoCardInform";
inline constexpr std::string_view GiftList = "GiftList";
inline constexpr std::string_view RewardItemList = "RewardItemList";
inline constexpr std::string_view ShopInform = "ShopInform";
inline constexpr std::string_view CollectionInform = "CollectionInform";
inline constexpr std::string_view InfinityStage = "InfinityStage";
inline constexpr std::string_view PostInform = "PostInform";
inline constexpr std::string_view GameLog = "GameLog";
inline constexpr std::string_view SkillInform = "SkillInform";
inline constexpr std::string_view AlbumInform = "AlbumInform";
inline constexpr std::string_view LiveInform = "LiveInform";
inline constexpr std::string_view SkillCardList = "SkillCardList";

// The row key column the service assigns.
inline constexpr std::string_view RowKey = "inDate";

enum class CellType { Text, Number };

// How a new player's value is made: a fixed value, or one of the creation stamps.
enum class Fill {
    Fixed,
    Now,
    ResetToday,
    ResetTomorrow,
    NoonToday,
    GiftNextTime,
    ServerInform,
    ChServerInform,
    PerRow
};

struct Column {
    std::string_view name;
    CellType type;
    std::string_view
        value;  // new-player value (text form) when fill is Fixed; also the default for readers
    Fill fill = Fill::Fixed;
};

struct Table {
    std::string_view name;
    std::vector<Column> columns;  // in write order; empty for tables only read or deleted
    int newPlayerRows = 0;        // rows a new player owns after creation
};

// Every table of the player, in the order of the design's list.
const std::vector<Table>& All();
const Table* Find(std::string_view table);
const Column* FindColumn(std::string_view table, std::string_view column);

// A row as written: column name to a plain value (integer for number cells, text for text cells),
// in write order. The service turns it into typed cells.
using Row = nlohmann::ordered_json;

// The stamps a new player's rows take, all already formatted by the caller.
struct NewPlayerStamps {
    std::string now;            // "yyyy/MM/dd tt hh:mm:ss" of the service's time
    std::string resetToday;     // "yyyy/MM/dd 05:00:00" of the service's date
    std::string resetTomorrow;  // the same, one day later
    std::string noonToday;      // "yyyy/MM/dd 12:00:00" of the service's date
    std::string giftNextTime;   // device date plus one day, "yyyy/MM/dd tt 05:00:00" with the
                                // morning designator
    int serverNumber = 0;       // local "UserSVNum"
};

// Costume IDs of a new player.
struct BasicCostume {
    int member;
    std::string_view skin, hair, body;
};
const std::vector<BasicCostume>& BasicCostumes();
inline constexpr std::string_view SchoolBody = "CC_Common_Body_SchoolC_01";

// The 46 quests of a new player in creation order, with their starting count.
struct NewQuest {
    std::string_view id;
    int count;
};
const std::vector<NewQuest>& NewQuests();

// Single rows.
Row ProducerRow(const NewPlayerStamps& s);
Row ResourceRow();
Row ContentRow(const NewPlayerStamps& s);
Row CharacterRankRow();
Row CharacterRow(int member, const NewPlayerStamps& s);
Row CostumeRow(int member, int set);
Row UserCostumeRow(std::string_view costumeId, int member, std::string_view part, int lockedTo);
Row QuestRow(const NewQuest& q);
Row PhotoCardRow();

// One insert of a creation step.
struct Insert {
    std::string table;
    Row row;
};
struct ChainStep {
    std::string name;  // also its retry key
    std::vector<Insert> inserts;
};
// The creation chain's steps, in order; the last one writes "AllTableCheck" 1.
std::vector<ChainStep> CreationChain(const NewPlayerStamps& s);
// One step of the chain by name, built alone (no inserts for a name the chain does not have).
ChainStep CreationStep(std::string_view name, const NewPlayerStamps& s);
// Names of the chain's steps, in order, without building rows.
const std::vector<std::string_view>& CreationStepNames();
// Tables the chain writes, in no particular order.
const std::vector<std::string_view>& CreationTables();

// One step of the account wipe: read a table and delete its rows.
struct WipeStep {
    std::string_view name;  // also its retry key
    std::string_view table;
    int limit;  // row limit of the read, 0 for none
};
// The account wipe, in order: every table the chain writes and the gift, log and reward-item
// tables; "ProducerInform" last, since its row marks the account.
const std::vector<WipeStep>& AccountWipe();

// The first row's "AllTableCheck" marks a complete account.
inline constexpr std::string_view CompleteMark = "AllTableCheck";

}  // namespace PlayerTables
