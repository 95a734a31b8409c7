#pragma once
// A stage run: the start checks, the settlement at step 0 (one transaction, re-sent as it was
// captured on a retry), the show of the five member steps with their gauges, and the hand-over
// to the result once the settlement's write has answered.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/RewardGrant.h"
#include "platform/backend.h"
#include "platform/engine.h"
#include "stages/StageSettlement.h"
#include "ui/CSVReader.h"

class OptionManager;

class AlbumActivityManager;
class AlbumStageManager;
class AlbumStageResultManager;
class NetworkReconnectManager;
class QuestServices;
class ScheduleCameraEffect;
class SchedulingManager;
class ShopServices;
class StoryServices;

class AlbumStageStartManager : public engine::Behaviour {
  public:
    // Scene wiring; absent parts are skipped.
    ScheduleCameraEffect* scCameraEff = nullptr;
    SchedulingManager* schedulingManager = nullptr;
    engine::SceneObject* stagePopUp = nullptr;
    engine::SceneObject* stageInformGroup = nullptr;
    engine::SceneObject* stageOptionGroup = nullptr;   // concert
    engine::SceneObject* stageOptionGroup2 = nullptr;  // normal and infinity
    engine::SceneObject* topBarGroup = nullptr;
    engine::SceneObject* progressObj = nullptr;
    engine::Image* whiteBG = nullptr;
    std::array<engine::SceneObject*, 2> titleAlbumObj{};
    engine::SceneObject* progressViewGroup = nullptr;
    engine::Template pointPref;
    engine::SceneObject* infinityGroup = nullptr;
    engine::SceneObject* pointParent = nullptr;
    engine::SceneObject* informGroup = nullptr;
    engine::SceneObject* concertTypeObj = nullptr;
    std::vector<engine::SceneObject*> viewGroup;
    engine::Image* pointProgress = nullptr;   // bar 1: within the current step
    engine::Image* pointProgress2 = nullptr;  // bar 2: over all five
    engine::SceneObject* giftStepImg = nullptr;
    std::array<engine::Image*, 5> stageStepList{}, stageStepList2{};
    AlbumStageResultManager* albumStageResultManager = nullptr;
    AlbumActivityManager* albumActManager = nullptr;
    engine::Text* giftCountTx = nullptr;
    engine::Text* albumPointTx = nullptr;
    engine::Text* concertAlbumPointTx = nullptr;
    QuestServices* questListManager = nullptr;
    std::string stageMinusImg = "Icon/Schedule/Icon_Step_Minus";
    std::string stagePlusImg = "Icon/Schedule/Icon_Step_Plus";
    engine::AudioSource* stageAuSource = nullptr;
    ShopServices* popupShop = nullptr;
    OptionManager* optionManager = nullptr;  // headlines
    StoryServices* ulmoStoryManager = nullptr;
    AlbumStageManager* albumStageManager = nullptr;
    NetworkReconnectManager* netReconnectManager = nullptr;
    engine::Image* bgSp = nullptr;

    // The stage row of the run.
    stages::StageRow stage;
    std::int32_t giftNumCount = 0;
    std::int32_t albumPointNum = 0;
    // Counters of the show.
    std::int32_t startNum = 0, totalNum = 0, totalNum2 = 0, rewardCount = 0, oriRewardCount = 0,
                 oriStateCount = 0;
    engine::SceneObject* progressPointObj = nullptr;
    engine::SceneObject* albumPrefObj = nullptr;
    CSVTable albumStageData, soundData;
    std::vector<stages::StageRow> jsonStage;

    void Start() override;

    // The start button and the tutorial's goal: checks the points and starts the run.
    void StageStartReady();
    void StageTableSet();
    void StageStartSet();
    void StageSkipBu();

    // Settlement entries (and their retry steps).
    void FailProducerCor();
    void InfinityConsumeCor();
    void InfinityIns(std::string idKey);
    void RegisterRetries(NetworkReconnectManager& net);

    // The run's draws; tests script them.

    bool Running() const { return running_; }
    bool HandedOver() const { return handedOver_; }
    // The settlement's write has answered (or nothing was to be written).
    bool Settled() const { return settled_; }
    const std::optional<stages::SettleOutcome>& Outcome() const { return outcome_; }

  private:
    stages::RunKind Kind() const;
    std::string RunStageId() const;
    void LoadTables();
    engine::Task StageReadyCor();
    engine::Task TitleAlbumCor();
    void WhiteEnded();
    engine::Task ProgressCor();
    engine::Task ConcertProgressCor();
    engine::Task PointEffCor(std::int32_t p);
    void RestartPointEffect(std::int32_t points);
    engine::Task OpenResultWhenSettled();
    void HandOver();
    void StepMark(engine::Image* img, bool reached);

    // The settlement.
    const char* EntryKey() const;
    bool ReadFailed(const backend::Reply& r);
    void ReadContent();
    void ReadInfinity(backend::Json content);
    void Compute(const backend::Json& content, const backend::Json& infinityRows);
    void SendSettle(backend::Write write);
    void OnSettled(const backend::Reply& reply);
    void Refused();
    // A run the service refused stops where its show stands, says what was short and has the
    // map read its counts again.
    void StopRefusedRun();
    void ReadInfinityRowsFor(std::string infinityId, bool insertWhenMissing, std::string idKey);
    void MirrorInfinityRows(const backend::Reply& reply);
    void InsertLog(const backend::Json& columns);

    std::unique_ptr<stages::SettleRng> rng_;
    bool running_ = false;
    bool handedOver_ = false;
    bool settled_ = true;
    bool settling_ = false;
    stages::RunKind runKind_ = stages::RunKind::Normal;
    int loops_ = 0;
    std::string nowStamp_;
    std::string runKey_;
    std::optional<stages::SettleInput> input_;
    std::optional<stages::SettleOutcome> outcome_;
    std::optional<backend::Write> write_;
    RewardGrant grant_;
    std::size_t grantStep_ = 0;
    engine::TaskHandle progressCor_, pointUpCor_, whiteCor_;
    std::int32_t oriRewardShown_ = 0;
};
