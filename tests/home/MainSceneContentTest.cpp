// The home scene builds on the shipped content for a new guest without a missing resource or an
// error line in the log, and the tables its badges read carry the columns they read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Accounts.h"
#include "support/ContentChecks.h"
#include "support/ContentFolder.h"
#include "support/World.h"
#include "ui/CSVReader.h"

namespace {

using support::FaultyLogLine;

TEST(MainSceneContent, ANewGuestsHomeBuildsOnTheShippedContent) {
    support::World w;
    ASSERT_TRUE(support::NewPlayer(w));
    ASSERT_TRUE(support::LoadToHome(w));
    w.Seconds(3);  // the badges' reads and walks, the locks, the guards' first checks

    ASSERT_NE(w.Find("Canvas/HomeMenu"), nullptr);
    for (const std::string& line : w.Engine().Logs()) EXPECT_FALSE(FaultyLogLine(line)) << line;
    // a new player has nothing waiting in the quests or the album yet
    EXPECT_FALSE(w.IsActive("Canvas/HomeMenu/MissionBu/QuestNoti"));
    EXPECT_FALSE(w.IsActive("Canvas/HomeMenu/AlbumTab/AlbumTabNoti"));
    EXPECT_EQ(w.Store().GetInt("QuestMaxCountDaily_Mission_01"), 3);
}

TEST(MainSceneContent, BadgeTablesCarryTheColumnsTheBadgesRead) {
    engine::EngineOptions o;
    o.contentFolder = support::ContentFolder();
    o.logToStderr = false;
    engine::Engine e(o);
    struct Table {
        const char* path;
        std::vector<const char*> columns;
    } tables[] = {
        {"TableList/DT_QuestList",
         {"QuestID", "QuestType", "QuestName", "MaxCount", "ConditionType"}},
        {"TableList/DT_QuestList_Main", {"QuestID", "QuestName", "MaxCount", "ConditionType"}},
        {"TableList/DT_PhotoCard", {"PhotoCard_ID", "Name_Text", "Album_Name", "Character"}},
    };
    for (const Table& t : tables) {
        const CSVTable rows = CSVReader::Read(t.path);
        ASSERT_FALSE(rows.empty()) << t.path;
        for (const CSVRow& row : rows)
            for (const char* column : t.columns)
                EXPECT_FALSE(row.Text(column).empty()) << t.path << " " << column;
    }
    // the quest list pairs its rows with the chart's by position
    const CSVTable quests = CSVReader::Read("TableList/DT_QuestList");
    const CSVTable chart = CSVReader::Read("Service/Charts/MissionQuestInform");
    ASSERT_EQ(quests.size(), chart.size());
    for (std::size_t i = 0; i < quests.size(); ++i) {
        EXPECT_EQ(quests[i].Text("QuestID"), chart[i].Text("QuestID")) << i;
        EXPECT_EQ(quests[i].Text("MaxCount"), chart[i].Text("MaxCount")) << i;
    }
    // the current main quest of a new player has its row
    EXPECT_NE(
        CSVReader::Find(CSVReader::Read("TableList/DT_QuestList_Main"), "QuestID", "Main_Royalty"),
        nullptr);
}

}  // namespace
