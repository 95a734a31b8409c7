#pragma once
// The task event list: every producer task event with its reward, locked while the producer's
// rank (the mirror "PlayUserLevel") is below the event's unlock rank. Read only.
#include <string>

#include "platform/engine.h"
#include "ui/CSVReader.h"
#include "ui/TableViewController.h"

struct TaskListData {
    std::string pdTaskNameKey;
    std::string pdTaskDescKey;
    std::string pdTaskRewardPath;  // empty when the reward has no row
    std::string pdTaskRewardCount;
    std::string produceLockTxData;
    int produceLockData = 0;
};

class PdTaskView : public TableViewCell<TaskListData> {
  public:
    engine::Text* nameTx = nullptr;
    engine::Text* descTx = nullptr;
    engine::Text* rewardCountTx = nullptr;
    engine::Text* lockTx = nullptr;
    engine::Image* rewardImg = nullptr;
    engine::SceneObject* lockObj = nullptr;

    void UpdateContent(TaskListData itemData) override;
};

class PdTaskTBList : public TableViewController<TaskListData> {
  public:
    float CellHeightAtIndex(int) override { return 140; }
    void LoadData();

  private:
    CSVTable rewards_;
    bool rewardsRead_ = false;
};
