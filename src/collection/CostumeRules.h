#pragma once
// The costume room's rules that need no screen: which costumes a member may wear on a part in a
// set, the rows of four, the grade bonus, and what a purchase writes given the player's owned
// rows as the service holds them.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "ui/CSVReader.h"

namespace costumes {

inline constexpr int kSlots = 4;
inline constexpr const char* kTicket = "Item_CostumeTr_S";

// One listed costume, from its "TableList/DT_CharacterCostume" row.
struct Costume {
    std::string id, part, icon, name, costType, grade, unlockText;
    std::int32_t price = 0, unlockCount = 0;
};

// The costumes of `part` in `set` ("0" rows belong to every set) for `member` ("Common" rows
// belong to every member), in table order.
std::vector<Costume> ListCostumes(const CSVTable& table, std::string_view part,
                                  std::string_view set, int member);

// A "SetNum" as the room lists it: 2 is the daily set, anything else the first.
std::string ListedSet(int setNum);

// Grade bonus of a bought costume: "1" 10, "2" 20, "3" 50, anything else 0.
int GradeBonus(std::string_view grade);

// The list frame of a grade "0".."3", or none.
const char* ListFrame(std::string_view grade);

// "CostumeLock" + member + costume.
std::string LockKey(int member, std::string_view costume);

// A member number that indexes a row: 1..5.
inline bool IsMember(int member) { return member >= 1 && member <= 5; }

// What the buyer's ownership asks for, from a fresh read of `UserCostumeList`.
struct Ownership {
    bool owned = false;                       // already hers: nothing is charged
    std::optional<backend::WriteStep> write;  // otherwise the row insert or her lock
    bool inserts = false;
};
// `part` is the costume's own part. A Body row carries a lock per member; a Skin or Hair row
// belongs to its "Character_ID", so another member's row does not make the costume hers.
Ownership PlanOwnership(const backend::Json& rows, std::string_view costume, std::string_view part,
                        int member);

}  // namespace costumes
