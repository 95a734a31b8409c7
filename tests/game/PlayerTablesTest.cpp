/*
 * Checks the rows written for a new account and the wipe that clears one. The tests feed one fixed
 * set of stamps to the creation chain, count its inserts per table against the counts the table
 * list declares, and rebuild each step by name to compare it with the chain. Single row builders
 * are then spot-checked for cell types and stamp choice. Last, the wipe is held against the tables
 * the chain writes, so a table added to the chain must be added to the wipe too.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "game/PlayerTables.h"

namespace {

// All five texts differ, so a cell filled from the wrong stamp fails. resetTomorrow and
// giftNextTime name the same hour, but only the gift text carries the 오전 marker, which keeps the
// two formats apart.
PlayerTables::NewPlayerStamps Stamps() {
    PlayerTables::NewPlayerStamps s;
    s.now = "2026/12/26 오후 03:04:05";
    s.resetToday = "2026/12/26 05:00:00";
    s.resetTomorrow = "2026/12/27 05:00:00";
    s.noonToday = "2026/12/26 12:00:00";
    s.giftNextTime = "2026/12/27 오전 05:00:00";
    s.serverNumber = 3;
    return s;
}

TEST(PlayerTables, ChainWritesTheNewPlayersRowsOncePerTable) {
    auto chain = PlayerTables::CreationChain(Stamps());
    ASSERT_EQ(chain.size(), 18u);
    EXPECT_EQ(chain.front().name, "CostumeIns1");
    EXPECT_EQ(chain.back().name, "ProduIns1");

    std::map<std::string, int> rows;
    std::set<std::string> quests;
    for (const auto& step : chain) {
        for (const auto& ins : step.inserts) {
            ++rows[ins.table];
            if (ins.table == "QuestList") quests.insert(ins.row["QuestID"].get<std::string>());
        }
    }
    // rows[...] gives 0 for a table the chain never wrote, so a table that declares no new-player
    // rows passes only if it stays untouched.
    for (const auto& t : PlayerTables::All()) {
        EXPECT_EQ(rows[std::string(t.name)], t.newPlayerRows) << t.name;
    }
    // The set drops repeats, so this counts distinct quest IDs; a QuestID written twice would not
    // make up for a missing one.
    EXPECT_EQ(quests.size(), 46u);
    // Only the last step marks the account complete.
    for (size_t i = 0; i + 1 < chain.size(); ++i) {
        for (const auto& ins : chain[i].inserts) EXPECT_NE(ins.table, "ProducerInform");
    }
    EXPECT_EQ(chain.back().inserts.front().row["AllTableCheck"], 1);
}

// A step built alone is that step of the whole chain, row for row and in order.
TEST(PlayerTables, EachStepBuiltAloneMatchesTheChain) {
    const auto chain = PlayerTables::CreationChain(Stamps());
    for (const auto& whole : chain) {
        const auto alone = PlayerTables::CreationStep(whole.name, Stamps());
        EXPECT_EQ(alone.name, whole.name);
        // Stops the test on a size mismatch, because the loop below indexes both lists by the same
        // i.
        ASSERT_EQ(alone.inserts.size(), whole.inserts.size()) << whole.name;
        for (size_t i = 0; i < whole.inserts.size(); ++i) {
            EXPECT_EQ(alone.inserts[i].table, whole.inserts[i].table) << whole.name << " " << i;
            EXPECT_EQ(alone.inserts[i].row, whole.inserts[i].row) << whole.name << " " << i;
        }
    }
    for (const char* unknown : {"", "NoSuchStep"})
        EXPECT_TRUE(PlayerTables::CreationStep(unknown, Stamps()).inserts.empty()) << unknown;
}

TEST(PlayerTables, RowsTakeTheirCellTypesAndStamps) {
    auto s = Stamps();
    auto producer = PlayerTables::ProducerRow(s);
    EXPECT_EQ(producer["ServerInform"], "N;3");
    EXPECT_EQ(producer["CenterCoolTime"], "0");  // a number held as text stays text
    EXPECT_EQ(producer["FirstSignTime"], s.now);
    EXPECT_EQ(producer["QuestResetTime"], s.resetTomorrow);
    EXPECT_EQ(producer["UserNickName"], "N");
    // Find's result is dereferenced unchecked, so the table must be listed. Equal sizes catch a
    // column added to the table but not to the row builder.
    EXPECT_EQ(producer.size(), PlayerTables::Find("ProducerInform")->columns.size());

    auto content = PlayerTables::ContentRow(s);
    EXPECT_EQ(content["ActionPointCount"], 24);
    EXPECT_EQ(content["AdsCountTime"], s.noonToday);
    EXPECT_EQ(content["ConcertTime"], s.resetToday);
    // A JSON string never equals a JSON number, so "0" here and 10101 below pin the cell type as
    // well as the value.
    EXPECT_EQ(content["TaskID1"], "0");
    EXPECT_EQ(content["LastStageID"], 10101);

    auto ch3 = PlayerTables::CharacterRow(3, s);
    EXPECT_EQ(ch3["ChID"], "Ch3");
    EXPECT_EQ(ch3["ChServerInform"], "3;3");
    EXPECT_EQ(ch3["SchPopBonus"], "1");
    EXPECT_EQ(ch3["GiftNextTime"], s.giftNextTime);
    EXPECT_EQ(ch3["PowerTime"], "Time");

    EXPECT_EQ(PlayerTables::ResourceRow()["Coin"], 100);
    EXPECT_EQ(PlayerTables::ResourceRow()["Gift_Ticket"], 1);
    EXPECT_EQ(PlayerTables::ResourceRow().begin().key(), "Album_CD");
}

TEST(PlayerTables, CostumesFollowTheMembersAndSets) {
    // The arguments are member, then set. Member 5 in set 2 wears the SchoolC body, while the set
    // 1 body ends in the member's number: member 2 gives Basic_02.
    auto set2 = PlayerTables::CostumeRow(5, 2);
    EXPECT_EQ(set2["SkinTxId"], "CC_Fenfen_Skin_Basic_01");
    EXPECT_EQ(set2["BodyTxId"], "CC_Common_Body_SchoolC_01");
    EXPECT_EQ(PlayerTables::CostumeRow(2, 1)["BodyTxId"], "CC_Common_Body_Basic_02");

    // The last argument picks whose lock cell becomes "Y": 3 marks ChLock3 and leaves ChLock1 at
    // "N", while 0 on the school body marks all five. A hair row has no lock cells at all.
    auto body = PlayerTables::UserCostumeRow("CC_Common_Body_Basic_03", 3, "Body", 3);
    EXPECT_EQ(body["ChLock3"], "Y");
    EXPECT_EQ(body["ChLock1"], "N");
    auto school = PlayerTables::UserCostumeRow("CC_Common_Body_SchoolC_01", 1, "Body", 0);
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(school["ChLock" + std::to_string(n)], "Y");
    EXPECT_FALSE(
        PlayerTables::UserCostumeRow("CC_Midra_Hair_Basic_01", 1, "Hair", 0).contains("ChLock1"));
}

TEST(PlayerTables, WipeCoversEveryTableTheChainWritesAndEndsWithTheMark) {
    // The sets keep views, not copies, so the table and step names must stay valid after the loop
    // over AccountWipe() ends.
    std::set<std::string_view> wiped;
    std::set<std::string_view> names;
    for (const auto& w : PlayerTables::AccountWipe()) {
        wiped.insert(w.table);
        EXPECT_TRUE(names.insert(w.name).second) << w.name;
    }
    for (auto t : PlayerTables::CreationTables()) EXPECT_TRUE(wiped.count(t)) << t;
    for (auto t : {"GiftList", "GameLog", "RewardItemList"}) EXPECT_TRUE(wiped.count(t)) << t;
    // ProducerInform, which the chain keeps out of each step before its last, also closes the
    // wipe.
    EXPECT_EQ(PlayerTables::AccountWipe().back().table, "ProducerInform");
    // Wipe and chain keys never share a name: each re-runs its own step.
    for (auto n : PlayerTables::CreationStepNames()) EXPECT_FALSE(names.count(n)) << n;
}

}  // namespace
