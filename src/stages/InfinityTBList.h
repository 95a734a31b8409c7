#pragma once
// The infinity stages of the schedule map: one cell per infinity stage of the data table with its
// loop count, stars, gauge and lock, from the player's InfinityStage rows.
#include <array>
#include <cstdint>
#include <string>

#include "platform/backend.h"
#include "ui/CSVReader.h"
#include "ui/TableViewController.h"

class AlbumStageManager;
class NetworkReconnectManager;

struct InfinityData {
    std::string stageIDKey;
    std::string stageNameKey;
    std::string backImgKey;
    std::int32_t starCountKey = 0;
    std::int32_t starProgressKey = 0;
    std::int32_t maxGaugeKey1 = 0, maxGaugeKey2 = 0, maxGaugeKey3 = 0, maxGaugeKey4 = 0,
                 maxGaugeKey5 = 0;
    std::int32_t unlockKey = 0;
    std::int32_t maxGaugeGrowthKey = 0;  // growth per loop x loops
    std::int32_t stageStepKey = 0;       // loops
    std::int32_t maxStackKey = 0;
};

class InfinityView : public TableViewCell<InfinityData> {
  public:
    engine::Text* loopTx = nullptr;
    engine::Text* lockTx = nullptr;
    std::array<engine::SceneObject*, 5> stars{};
    engine::Image* gaugeImg = nullptr;
    engine::Image* backImg = nullptr;
    engine::SceneObject* lockObj = nullptr;
    AlbumStageManager* albumStageManager = nullptr;
    const CSVTable* stageTable = nullptr;

    std::string stageID;
    std::int32_t unlock = 0;

    void UpdateContent(InfinityData itemData) override;
    void Stage5View();
};

class InfinityTBList : public TableViewController<InfinityData> {
  public:
    NetworkReconnectManager* netReconnectManager = nullptr;

    void TableIni();
    void LoadData();
    float CellHeightAtIndex(int index) override;
    void RegisterRetries(NetworkReconnectManager& net);

    const CSVTable& StageTable() const { return stageTable_; }

  private:
    void Collect(const backend::Reply& reply);
    CSVTable stageTable_;
    std::vector<InfinityData> collected_;
};
