/*
 * Works out which costumes a member can be shown and what a purchase has to write, from the tables
 * and rows passed in. Nothing here sends or stores anything: PlanOwnership returns a write step
 * for the caller to use. Body costumes share one row with a lock per member, while other parts
 * have a row per member, and the ownership rules follow from that difference.
 */
#include "collection/CostumeRules.h"

namespace costumes {

std::vector<Costume> ListCostumes(const CSVTable& table, std::string_view part,
                                  std::string_view set, int member) {
    std::vector<Costume> out;
    const std::string memberText = std::to_string(member);
    for (const CSVRow& row : table) {
        if (row.Text("Part") != part) continue;
        const std::string type = row.Text("Costume_Type");
        // Type "0" passes for any set, so with set "2" both "0" and "2" rows are listed and "1"
        // rows are left out.
        if (type != "0" && type != set) continue;
        if (row.Text("Character_name") != "Common" && row.Text("Character_ID") != memberText)
            continue;
        out.push_back({.id = row.Text("CostumeID"),
                       .part = row.Text("Part"),
                       .icon = row.Text("Costume_Icon"),
                       .name = row.Text("Name_Text"),
                       .costType = row.Text("Cost_Type"),
                       .grade = row.Text("Costume_Grade"),
                       .unlockText = row.Text("UnLock_Stage_Text"),
                       .price = row.Int("Costume_Price"),
                       .unlockCount = row.Int("UnLock_Stage_Count")});
    }
    return out;
}

std::string ListedSet(int setNum) { return setNum == 2 ? "2" : "1"; }

int GradeBonus(std::string_view grade) {
    if (grade == "1") return 10;
    if (grade == "2") return 20;
    if (grade == "3") return 50;
    return 0;
}

const char* ListFrame(std::string_view grade) {
    if (grade == "0") return "Icon/ItemBorder/ITemBox_Common_List_F";
    if (grade == "1") return "Icon/ItemBorder/ITemBox_Common_List_B";
    if (grade == "2") return "Icon/ItemBorder/ITemBox_Common_List_A";
    if (grade == "3") return "Icon/ItemBorder/ITemBox_Common_List_S";
    return nullptr;
}

std::string LockKey(int member, std::string_view costume) {
    return "CostumeLock" + std::to_string(member) + std::string(costume);
}

Ownership PlanOwnership(const backend::Json& rows, std::string_view costume, std::string_view part,
                        int member) {
    Ownership o;
    // An invalid member gets neither owned nor a write, so a caller must not take a missing write
    // to mean the costume is owned.
    if (!IsMember(member)) return o;
    const std::string lock = "ChLock" + std::to_string(member);
    if (rows.is_array()) {
        for (const backend::Json& row : rows) {
            // Rows of other costumes are passed over; if none matches, or rows is not an array,
            // the insert at the end applies.
            if (backend::TextOf(row, "CostumeID") != costume) continue;
            if (part == "Body") {
                const std::string cell = backend::TextOf(row, lock);
                if (cell == "Y") {
                    o.owned = true;
                    return o;
                }
                // her lock is set only while it stands as read: a second device's purchase of
                // the same costume refuses this one instead of charging twice
                backend::WriteStep step = backend::WriteStep::Update(
                    "UserCostumeList", backend::InDateOf(row), {{lock, "Y"}});
                // The condition has to match what was read: the cell's text if the row has the
                // column, null if it does not.
                if (row.contains(lock)) {
                    step.IfEqual(lock, cell);
                } else {
                    step.IfEqual(lock, nullptr);
                }
                o.write = std::move(step);
                return o;
            }
            // Another member's row does not end the search, since this member's own row may come
            // later.
            if (backend::IntOf(row, "Character_ID") == member) {
                o.owned = true;
                return o;
            }
        }
    }
    backend::Json columns = {{"CostumeID", std::string(costume)},
                             {"Parts", std::string(part)},
                             {"Character_ID", member}};
    // The new Body row gets a lock for all five members: for member 3, ChLock3 is "Y" and the
    // other four are "N". Later purchases by other members then update this row.
    if (part == "Body")
        for (int n = 1; n <= 5; ++n)
            columns["ChLock" + std::to_string(n)] = n == member ? "Y" : "N";
    o.write = backend::WriteStep::Insert("UserCostumeList", std::move(columns));
    // Tells the caller that the write creates a row, as opposed to setting a lock on an existing
    // one.
    o.inserts = true;
    return o;
}

}  // namespace costumes
