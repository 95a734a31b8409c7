// The costume room's list on a small costume table: which costumes a member, part and set list,
// the rows of four, the owned count and the member arrows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "collection/CostumeScene.h"
#include "collection/CostumeTBList.h"
#include "support/ContentFolder.h"
#include "support/World.h"

namespace {

// Builds a world with just the costume list on a bar. The list pointer is filled in while the
// scene is built and is not owned by Room, so it is usable only as long as w lives.
struct Room {
    support::World w;
    CostumeTBList* list = nullptr;

    // Static because it runs in the initialiser of w, before the other members are set up.
    static support::WorldOptions Options() {
        support::WorldOptions o;
        o.content = support::TestsFolder() / "collection" / "costume_fixture";
        return o;
    }
    Room() : w(Options()) {
        // The order matters: the bar hangs on the canvas that the services' wiring provides, and
        // room.listBar must be set before Create receives the wiring.
        w.Build([&](engine::Scene& scene) {
            ui::SceneWiring wiring = support::AddServicesWithPopups(scene);
            engine::SceneObject& bar = wiring.canvas->AddChild("CostumeListBar");
            bar.Add<engine::Rect>(engine::Vec2{0, 0}, engine::Vec2{700, 500});
            costumes::CostumeRoomWiring room;
            room.listBar = &bar;
            list = costumes::Create(scene, wiring, room).room;
        });
        w.Frames(1);
    }
    // The costumes of the rows the list shows, in order.
    std::vector<std::string> Listed() {
        // Rows have a fixed number of slots, so a partly filled row has empty IDs, which are
        // skipped. Five costumes come as a row of 4 and a row of 1, and give five IDs here.
        std::vector<std::string> ids;
        for (const CostumeListData& row : list->tableData)
            for (const std::string& id : row.costumeIDKey)
                if (!id.empty()) ids.push_back(id);
        return ids;
    }
};

TEST(CostumeList, ListsThePartTheSetAndTheMemberInRowsOfFour) {
    struct Case {
        const char* part;
        int set, member;
        std::vector<std::string> ids;
        std::size_t rows, lastRow;
    };
    // rows and lastRow follow from the ID count: five IDs need 2 rows with 1 in the last, two IDs
    // need 1 row with 2. The Hair case matches nothing and expects no row at all.
    const Case cases[] = {
        // an empty part lists Body; "0" belongs to every set; "Common" to every member
        {"", 1, 2, {"B1_Set1_M2", "B3_Any_M2", "B4_Common", "B6_Set1_M2", "B7_Set1_M2"}, 2, 1},
        {"Body", 2, 2, {"B2_Set2_M2", "B3_Any_M2"}, 1, 2},
        {"Body", 1, 5, {"B4_Common"}, 1, 1},
        {"Skin", 2, 2, {"S1_Any_M2"}, 1, 1},
        {"Hair", 1, 4, {}, 0, 0},
    };
    // One Room serves all the cases, so each also shows that loading replaces the previous case's
    // rows rather than adding to them.
    Room r;
    engine::LocalStore& s = r.w.Store();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.part) + " set " + std::to_string(c.set) + " member " +
                     std::to_string(c.member));
        s.SetText("PartKey", c.part);
        s.SetInt("SetNum", c.set);
        s.SetInt("CurrentCharacter", c.member);
        // CostumeIni comes before loading because it writes "Body" into an empty PartKey; a part
        // that is already set is left as it is.
        r.list->CostumeIni();
        EXPECT_EQ(s.GetText("PartKey"), std::string(*c.part ? c.part : "Body"));
        r.list->LoadDataSetting();
        EXPECT_EQ(r.Listed(), c.ids);
        ASSERT_EQ(r.list->tableData.size(), c.rows);
        // With no rows there is no last one, and calling back() on an empty table would be
        // undefined.
        if (c.rows > 0) {
            const CostumeListData& last = r.list->tableData.back();
            std::size_t filled = 0;
            for (const std::string& id : last.costumeIDKey) filled += !id.empty();
            EXPECT_EQ(filled, c.lastRow);
        }
        // No unlock key is set in this test, so the owned part stays 0 and the total is the number
        // listed, such as "0/5" for the first case.
        EXPECT_EQ(r.w.TextOf("Canvas/CostumeListBar/OwnedCountTx"),
                  "0/" + std::to_string(c.ids.size()));
    }
}

// An unlock key is "CostumeLock", the member number and the costume ID, and only the value "Y"
// counts as owned. Of the three keys set here, just member 2's B1_Set1_M2 qualifies, hence "1/5".
TEST(CostumeList, CountsOnlyTheMembersOwnKeysAndShowsHerBonus) {
    Room r;
    engine::LocalStore& s = r.w.Store();
    s.SetInt("CurrentCharacter", 2);
    s.SetInt("SetNum", 1);
    s.SetText("PartKey", "Body");
    s.SetText("CostumeLock2B1_Set1_M2", "Y");
    s.SetText("CostumeLock2B3_Any_M2", "N");
    // B4_Common is listed for member 2 as well, so ignoring the member number in the key would
    // give "2/5".
    s.SetText("CostumeLock3B4_Common", "Y");  // another member's
    s.SetInt("GradePercentCh2", 30);
    r.list->CostumeIni();
    r.list->LoadDataSetting();
    EXPECT_EQ(r.w.TextOf("Canvas/CostumeListBar/OwnedCountTx"), "1/5");
    EXPECT_EQ(r.w.TextOf("Canvas/CostumeListBar/BonusTx"), "+30%");
    EXPECT_EQ(r.w.TextOf("Canvas/CostumeListBar/PopularityTitleTx"), "토벨 인기도");
    // The slots hold the stored text in listing order: B1 has "Y", B3 has "N", and B4 is empty
    // because member 2 has no key for it.
    EXPECT_EQ(r.list->tableData[0].costumeLock[0], "Y");
    EXPECT_EQ(r.list->tableData[0].costumeLock[1], "N");
    EXPECT_EQ(r.list->tableData[0].costumeLock[2], "");
}

TEST(CostumeList, TheArrowsWrapAroundTheFiveMembers) {
    Room r;
    engine::LocalStore& s = r.w.Store();
    // Starting at 5 makes the first right press wrap to 1; the left press then wraps back to 5,
    // and another is a plain step to 4.
    s.SetInt("CurrentCharacter", 5);
    r.list->ChRightBu();
    EXPECT_EQ(s.GetInt("CurrentCharacter"), 1);
    // Changing the member also writes the two speech keys, so they are part of what an arrow press
    // must leave in the store.
    EXPECT_EQ(s.GetText("SpeechType"), "CostumeRoom");
    EXPECT_EQ(s.GetText("SpeechActionType"), "Button_1");
    r.list->ChLeftBu();
    EXPECT_EQ(s.GetInt("CurrentCharacter"), 5);
    r.list->ChLeftBu();
    EXPECT_EQ(s.GetInt("CurrentCharacter"), 4);
}

}  // namespace
