// The task event list on the shipped table: locks by the mirrored rank, rows once, icons.
#include <gtest/gtest.h>

#include "produce/PdTaskTBList.h"
#include "produce/ProduceWorld.h"

namespace {

using produce_test::ProduceWorld;

PdTaskView* CellNamed(PdTaskTBList& list, const std::string& title) {
    for (auto* slot : list.Cells()) {
        auto* cell = static_cast<PdTaskView*>(slot);
        if (cell->Object().ActiveInHierarchy() && cell->nameTx && cell->nameTx->text == title)
            return cell;
    }
    return nullptr;
}

TEST(TaskEventList, LocksFollowTheRankRowsComeOnceAndGiftsShowTheirIcon) {
    ProduceWorld t;
    ASSERT_TRUE(t.Start());
    PdTaskTBList& list = *t.W().Find("Canvas/TaskListGroup/TaskList")->Get<PdTaskTBList>();
    const std::size_t events = CSVReader::Read("TableList/DT_TaskEvent").size();
    for (auto [rank, locked] : {std::pair{5, false}, {4, true}}) {
        SCOPED_TRACE(rank);
        t.Store().SetInt("PlayUserLevel", rank);
        t.Hub().TaskListView();
        t.W().Frames(1);
        EXPECT_TRUE(t.Active("Canvas/TaskListGroup"));
        EXPECT_EQ(list.tableData.size(), events);
        // "광고 촬영 준비" (the eighth row, below the fold) opens at rank 5: a shown cell draws it
        ASSERT_EQ(list.tableData[7].pdTaskNameKey, "광고 촬영 준비");
        PdTaskView* cell = CellNamed(list, "사무실 정리");
        ASSERT_NE(cell, nullptr);
        cell->UpdateContent(list.tableData[7]);
        EXPECT_EQ(cell->lockObj->ActiveSelf(), locked);
        if (locked) {
            EXPECT_EQ(cell->lockTx->text, "프로듀서 랭크 5부터 할 수 있어요.");
        }
        EXPECT_EQ(cell->rewardImg->sprite, "Icon/Reward/Icon_Gem");
        EXPECT_EQ(cell->rewardCountTx->text, "5");
        // a gift shows its own icon, from its reward row
        PdTaskView* gift = CellNamed(list, "꽃집 심부름");
        ASSERT_NE(gift, nullptr);
        EXPECT_TRUE(gift->rewardImg->Object().ActiveSelf());
        EXPECT_EQ(gift->rewardImg->sprite, "Icon/Gift/Icon_Gift_Flower_01");
        t.Hub().TaskListDown();
    }
}

}  // namespace
