// The schedule map on the shipped content for a new guest: every view it opens logs no missing
// resource and no error, and the stage tables hold what the map reads.
#include <gtest/gtest.h>

#include <map>

#include "support/Accounts.h"
#include "support/World.h"
#include "ui/CSVReader.h"

namespace {

bool Faulty(const std::string& line) {
    for (const char* mark :
         {"resource missing", "error", "Error", "failed", "no readable", "no sprite"})
        if (line.find(mark) != std::string::npos) return true;
    return false;
}

TEST(StageContent, ANewGuestsMapBuildsOnTheShippedContent) {
    support::World w;
    ASSERT_TRUE(support::NewPlayer(w));
    ASSERT_TRUE(support::PastTutorial(w));
    ASSERT_TRUE(support::LoadToHome(w));
    w.Seconds(2);
    // The prologue asks a new guest's name first.
    ASSERT_TRUE(w.Engine().Type("Canvas/StoryGroup/NicknameInput", "별빛PD"));
    w.Frames(1);
    ASSERT_TRUE(w.Tap("Canvas/StoryGroup/NicknameConfirmBu"));
    w.Seconds(1);
    ASSERT_TRUE(w.Tap("Canvas/ProfilGroup/ProfilDownBu"));
    w.Seconds(1);
    ASSERT_TRUE(w.Tap("Canvas/HomeMenu/ScheBu"));
    w.Seconds(2);
    ASSERT_TRUE(w.IsActive("Canvas/ScheduleGroup/StageGroup"));
    EXPECT_EQ(w.TextOf("Canvas/ScheduleGroup/StageGroup/Slot1/NameTx"), "첫 무대 연습실");
    EXPECT_NE(w.Find("Canvas/ScheduleGroup/StageGroup/AlbumPref"), nullptr);
    ASSERT_TRUE(w.Tap("Canvas/ScheduleGroup/StageGroup/Slot1"));
    w.Seconds(1);
    EXPECT_TRUE(w.IsActive("Canvas/ScheduleGroup/StagePopUp"));
    ASSERT_TRUE(w.Tap("Canvas/ScheduleGroup/StagePopUp/CloseBu"));
    ASSERT_TRUE(w.Tap("Canvas/ScheduleGroup/StageGroup/ConcertBu"));
    w.Seconds(1);
    EXPECT_NE(w.Find("Canvas/PopupParent/ConcertPopUp"), nullptr);
    ASSERT_TRUE(w.Tap("Canvas/PopupParent/ConcertPopUp/Window/CloseBu"));
    ASSERT_TRUE(w.Tap("Canvas/ScheduleGroup/StageGroup/InfinityBu"));
    w.Seconds(1);
    EXPECT_TRUE(w.IsActive("Canvas/ScheduleGroup/InfinityGroup"));
    for (const std::string& line : w.Engine().Logs()) EXPECT_FALSE(Faulty(line)) << line;
}

TEST(StageContent, EveryCardHasFourStagesAndANameAndTheChainIsWhole) {
    support::World w;
    const CSVTable stages = CSVReader::Read("TableList/DT_AlbumStage");
    const CSVTable cards = CSVReader::Read("TableList/DT_PhotoCard");
    std::map<std::string, int> perCard;
    int previous = 0;
    for (const CSVRow& row : stages) {
        if (row.Text("Stage_Difficulty") != "Normal") continue;
        ++perCard[row.Text("Stage_Card")];
        EXPECT_EQ(row.Int("Stage_Unlock"), previous) << row.Text("Stage_ID");
        previous = row.Int("Stage_ID");
    }
    EXPECT_EQ(previous, 10520);
    EXPECT_EQ(perCard.size(), 25u);
    for (const auto& [card, n] : perCard) {
        EXPECT_EQ(n, 4) << card;
        EXPECT_NE(CSVReader::Find(cards, "PhotoCard_ID", card), nullptr) << card;
    }
    for (const char* id : {"30001", "30002", "30003", "20001", "20005"})
        EXPECT_NE(CSVReader::Find(stages, "Stage_ID", id), nullptr) << id;
    const CSVTable texts = CSVReader::Read("TableList/DT_Text_UI");
    for (const char* id : {"System_MSS_9", "System_MSS_10", "System_MSS_17", "System_MSS_28"})
        EXPECT_NE(CSVReader::Find(texts, "ID", id), nullptr) << id;
}

}  // namespace
