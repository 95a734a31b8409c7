/*
 * Joins each task event row to its reward's icon by reward ID and asks the base list to update; a
 * cell then draws one row and locks it by the player's rank.
 */
#include "produce/PdTaskTBList.h"

#include "game/SharedKeys.h"
#include "ui/UiKit.h"

void PdTaskView::UpdateContent(TaskListData itemData) {
    if (nameTx) nameTx->text = itemData.pdTaskNameKey;
    if (descTx) descTx->text = itemData.pdTaskDescKey;
    if (rewardImg) {
        rewardImg->sprite = itemData.pdTaskRewardPath;
        rewardImg->Object().SetActive(!itemData.pdTaskRewardPath.empty());
    }
    if (rewardCountTx) rewardCountTx->text = itemData.pdTaskRewardCount;
    // The unlock rank itself is enough: with unlock 5, rank 4 is locked and rank 5 is open. A cell
    // that was no number was loaded as 0.
    const bool locked = keys::PlayUserLevel.Get() < itemData.produceLockData;
    ui::SetActive(lockObj, locked);
    if (locked && lockTx) lockTx->text = itemData.produceLockTxData;
}

void PdTaskTBList::LoadData() {
    tableData.clear();
    // Rewards are read once and kept for later loads; the events are read at each load.
    if (!rewardsRead_) {
        rewards_ = CSVReader::Read("TableList/DT_Reward_Resource");
        rewardsRead_ = true;
    }
    for (const CSVRow& row : CSVReader::Read("TableList/DT_TaskEvent")) {
        TaskListData d;
        d.pdTaskNameKey = row.Text("TaskEvent_Text");
        d.pdTaskDescKey = row.Text("TaskEvent_Desc_Text");
        if (const CSVRow* reward =
                CSVReader::Find(rewards_, "Reward_ID", row.Text("Task_Reward_ID")))
            d.pdTaskRewardPath = reward->Text("Reward_Icon");
        d.pdTaskRewardCount = row.Text("Task_Reward_Count");
        d.produceLockTxData = row.Text("TaskEvent_Lock_Text");
        d.produceLockData = row["Unlock_ProducerLv"].TryInt().value_or(0);
        tableData.push_back(std::move(d));
    }
    UpdateContents();
}
