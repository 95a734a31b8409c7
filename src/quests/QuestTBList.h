#pragma once
// The quest panel's lists: the daily and achievement tabs (a recycling list of QuestListData
// records drawn by QuestView cells) and the main tab's view. Claims go to QuestListManager.
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/engine.h"
#include "ui/CSVReader.h"
#include "ui/SceneWiring.h"
#include "ui/TableViewController.h"

class NetworkReconnectManager;
class ProduceServices;
class QuestListManager;
class ToolTipManager;

struct QuestListData {
    std::string questName;
    std::string questSubName;
    std::string questKey;
    std::string rewardIconPath1, rewardIconPath2;
    std::string rewardCount1, rewardCount2;
    std::string rewardID1, rewardID2;
    std::string rewardType1, rewardType2;
    std::string unlockTx;
    int questMaxCount = 0;
    int questCount = 0;
    int questCompleteCheck = 1;
    int repeatCountMax = 0;
    int repeatCount = 1;
    int unlockStageCount = 0;
};

class QuestView : public TableViewCell<QuestListData> {
  public:
    QuestListManager* questListManager = nullptr;
    ToolTipManager* toolTip = nullptr;
    engine::Text* questNameTx = nullptr;
    engine::Text* questSubNameTx = nullptr;
    engine::Text* countTx = nullptr;
    engine::Text* buttonTx = nullptr;
    engine::Image* gauge = nullptr;
    engine::Image* buttonImg = nullptr;
    engine::Image* rewardIcon1 = nullptr;
    engine::Image* rewardIcon2 = nullptr;
    engine::Text* rewardCountTx1 = nullptr;
    engine::Text* rewardCountTx2 = nullptr;
    engine::SceneObject* completeMark = nullptr;
    engine::SceneObject* doneStamp = nullptr;
    engine::SceneObject* lockObj = nullptr;
    engine::Text* lockTx = nullptr;

    std::string questKey, rewardID1, rewardID2;
    int questCount = 0, questMaxCount = 0, questState = 1;

    void UpdateContent(QuestListData record) override;
    void QuestCompleteBu();
    void ToolTipCheck1();
    void ToolTipCheck2();
};

class QuestTBList : public TableViewController<QuestListData> {
  public:
    QuestListManager* questListManager = nullptr;
    ProduceServices* produce = nullptr;
    NetworkReconnectManager* netReconnectManager = nullptr;
    ToolTipManager* toolTip = nullptr;
    engine::SceneObject* questPanel = nullptr;
    engine::SceneObject* listGroup = nullptr;
    // the main tab's view
    engine::SceneObject* mainView = nullptr;
    engine::Text* mainNameTx = nullptr;
    engine::Text* mainNameTx2 = nullptr;
    engine::Text* mainSubTx = nullptr;
    engine::Text* mainCountTx = nullptr;
    engine::Text* mainButtonTx = nullptr;
    engine::Image* mainGauge = nullptr;
    engine::Image* mainBanner = nullptr;
    engine::Image* mainIcon1 = nullptr;
    engine::Image* mainIcon2 = nullptr;
    engine::Text* mainRewardTx1 = nullptr;
    engine::Text* mainRewardTx2 = nullptr;
    engine::SceneObject* mainCompleteMark = nullptr;
    std::string rewardKey1, rewardKey2;

    float CellHeightAtIndex(int) override { return 148; }
    void LoadData(std::string typeKey);
    void MainQuestView();
    void ToolTipCheck1();
    void ToolTipCheck2();
    // Opens the panel on a tab: the main view or a list.
    void OpenTab(const std::string& tab);
    void Update() override;

    void RegisterRetry(NetworkReconnectManager& retry);

  private:
    void Fill(const std::string& typeKey, const backend::Reply& reply);
    CSVTable questTexts_, mainTexts_, stages_, rewards_;
};

namespace quests {
// Adds the quest panel, its lists and QuestListManager to the home scene; the producer hub opens
// the panel. The home banner is added under the canvas.
QuestListManager& Create(engine::Scene& scene, ui::SceneWiring& wiring);
// The rooms the quests call (the producer hub, the album).
void Connect(QuestListManager& manager, const ui::RoomServices& rooms);
}  // namespace quests
