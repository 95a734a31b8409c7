// The quest panel's lists as a player reads them: the order of the rows, a tier's count and name,
// the reward icons of one-reward rows, the main tab at the chain's end; and the shipped charts
// with their text tables row for row.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "QuestWorld.h"
#include "ui/CSVReader.h"

namespace {

using quest_test::QuestWorld;

std::vector<std::string> Keys(const QuestTBList& list) {
    std::vector<std::string> keys;
    for (const QuestListData& d : list.tableData) keys.push_back(d.questKey);
    return keys;
}

TEST(QuestLists, ClaimableRowsFirstThenInProgressThenClaimed) {
    QuestWorld t;
    t.SetQuest("Daily_Mission_01", 0, 2);
    t.SetQuest("Daily_Mission_03", 3, 0);
    t.Open("Daily");
    const auto keys = Keys(*t.list);
    ASSERT_GE(keys.size(), 4u);
    EXPECT_EQ(keys.front(), "Daily_Mission_03");
    EXPECT_EQ(keys.back(), "Daily_Mission_01");
    // rows of the same state keep the chart's order
    const auto at = [&](const std::string& k) { return std::find(keys.begin(), keys.end(), k); };
    EXPECT_LT(at("Daily_Mission_00"), at("Daily_Mission_02"));
}

TEST(QuestLists, ACellShowsItsTierAndOnlyTheRewardsItHas) {
    QuestWorld t;
    // at its third tier's target: claimable, so at the top of the list
    t.SetQuest("Achieve_Rank", 15, 1, 3);
    t.Open("Achievement");
    QuestView* rank = t.CellOf("Achieve_Rank");
    ASSERT_NE(rank, nullptr);
    EXPECT_EQ(rank->countTx->text, "15 / 15");
    EXPECT_EQ(rank->buttonTx->text, "보상 받기");
    EXPECT_EQ(rank->questNameTx->text, "<b><size=25>랭킹 도전 3단계</size></b>");
    EXPECT_EQ(rank->questSubNameTx->text, "<size=18>프로듀서 랭킹에 15번 이름을 올리세요</size>");

    // a one-reward row after a two-reward one shows no second icon
    t.Open("Daily");
    QuestView* two = t.CellOf("Daily_Mission_00");
    QuestView* one = t.CellOf("Daily_Mission_01");
    ASSERT_NE(two, nullptr);
    ASSERT_NE(one, nullptr);
    EXPECT_TRUE(two->rewardIcon2->Object().ActiveInHierarchy());
    EXPECT_FALSE(one->rewardIcon2->Object().ActiveSelf());
    EXPECT_EQ(one->rewardCountTx2->text, "");
    EXPECT_EQ(one->rewardCountTx1->text, "200");
}

TEST(QuestLists, TheChainsEndReadsDoneWithNoName) {
    QuestWorld t;
    t.Store().SetText("MainQuestIDKey", "");
    t.manager->QuestSubCountReset();
    t.Settle();
    t.Open("Main");
    EXPECT_EQ(t.world->TextOf("Canvas/QuestListPanel/MainView/NameTx"), " (완료)");
}

// The lists take a quest's texts from its text table row by position: each chart and its table
// must list the same quests in the same order.
TEST(QuestLists, EachChartAndItsTextTableListTheSameQuestsInOrder) {
    QuestWorld t;
    const struct {
        const std::vector<quests::QuestDef>& chart;
        const char* table;
    } pairs[] = {{t.manager->MissionQuestData(), "TableList/DT_QuestList"},
                 {t.manager->QuestInformData(), "TableList/DT_QuestList_Main"}};
    for (const auto& p : pairs) {
        SCOPED_TRACE(p.table);
        const CSVTable table = CSVReader::Read(p.table);
        ASSERT_FALSE(p.chart.empty());
        ASSERT_EQ(p.chart.size(), table.size());
        for (std::size_t i = 0; i < table.size(); ++i)
            EXPECT_EQ(p.chart[i].id, table[i].Text("QuestID")) << "row " << i;
    }
}

}  // namespace
