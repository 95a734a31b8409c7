#pragma once
// Content locks of the home scene: a feature opens when the player's cleared stages
// ("LastStageCount") reach its need in the chart ContentLockInform.
#include <optional>
#include <string>

#include "platform/backend.h"
#include "platform/engine.h"

// The first chart row of a lock ID, or none.
const backend::ChartRow* ContentLockRow(const backend::Chart* chart, const std::string& idKey);
// Stages a lock ID needs; 0 when the chart has no row (a missing row means no lock).
int ContentLockNeed(const backend::Chart* chart, const std::string& idKey);

class ContentsLockManager : public engine::Behaviour {
  public:
    engine::Behaviour* mainLive2d = nullptr;  // wired, not used here
    engine::SceneObject* produceLock = nullptr;
    engine::SceneObject* postLock = nullptr;
    engine::SceneObject* missionLock = nullptr;
    engine::SceneObject* shopLock = nullptr;
    engine::SceneObject* pdTaskLock = nullptr;
    engine::SceneObject* pdDormitoryLock = nullptr;
    engine::SceneObject* pdFandomLock = nullptr;
    engine::SceneObject* pdTvLock = nullptr;
    engine::SceneObject* pdCfLock = nullptr;
    engine::SceneObject* headLineBG = nullptr;
    engine::SceneObject* giftShopLock = nullptr;
    engine::SceneObject* giftLock = nullptr;
    engine::SceneObject* concertLock = nullptr;
    engine::SceneObject* repackageLock = nullptr;
    engine::Button* postBu = nullptr;
    engine::Button* missionBu = nullptr;
    engine::Button* taskBu = nullptr;
    engine::Button* dormitoryBu = nullptr;
    engine::Button* fandomBu = nullptr;
    engine::Button* tvBu = nullptr;
    engine::Button* cfBu = nullptr;
    engine::Button* giftShopBu = nullptr;
    engine::Button* giftBu = nullptr;
    engine::Button* concertBu = nullptr;
    engine::Button* repackageBu = nullptr;
    engine::Toggle* produceTo = nullptr;
    engine::Toggle* shopTo = nullptr;
    engine::Text* headLineTx = nullptr;

    void Start() override;

    void ContentLockSet(const std::string& idKey);
    void LockViewSet(const std::string& idKey);

    // touch handlers of the overlays
    void ProduceLockView() { LockViewSet("PdTap"); }
    void PostLockView() { LockViewSet("MailBox"); }
    void MissionLockView() { LockViewSet("Mission"); }
    void ShopLockView() { LockViewSet("ShopTap"); }
    void TaskLockView() { LockViewSet("PdTask"); }
    void DormitoryLockView() { LockViewSet("PdDormitory"); }
    void FandomLockView() { LockViewSet("PdFandom"); }
    void TvLockView() { LockViewSet("PdTV"); }
    void CfLockView() { LockViewSet("PdCF"); }
    void GiftShopLockView() { LockViewSet("GiftShop"); }
    void GiftLockView() { LockViewSet("Gift"); }
    void ConcertLockView() { LockViewSet("Concert"); }
    void RepackageLockView() { LockViewSet("Repackage"); }

  private:
    engine::Task SystemMss();
    std::optional<engine::TaskId> systemCor;
};
