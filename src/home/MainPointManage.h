// The home view's action points: recomputed from the player's ContentInform row when the scene
// starts, on the way back from the schedule map and when the app regains focus; a once-a-second
// ticker grants the next point. Also the gem count and the switch to the schedule map.
#pragma once

#include <string>

#include "game/ChargeCount.h"
#include "platform/backend.h"
#include "platform/engine.h"

class MainLive2D;
class NetworkReconnectManager;
class ProduceServices;
class StageServices;

class MainPointManage : public engine::Behaviour {
  public:
    // Scene wiring; absent parts are skipped.
    engine::Text* gemTx = nullptr;
    engine::Text* actionCountTx = nullptr;
    engine::SceneObject* scheduleGroup = nullptr;
    engine::SceneObject* dialObj = nullptr;
    engine::SceneObject* tabGroup = nullptr;
    engine::SceneObject* speechTargetObj = nullptr;
    engine::SceneObject* questObj = nullptr;
    MainLive2D* mainLive2D = nullptr;
    NetworkReconnectManager* netReconnectManager = nullptr;
    ProduceServices* produceEventManager = nullptr;
    StageServices* albumActManager = nullptr;

    int gemPoint = 0;
    ChargeCount* actionCharge = nullptr;  // made at Awake on this object

    void Awake() override;
    void Start() override;
    void OnFocus(bool focused) override;

    void PointIniCheck();
    void PointIniSetting(const backend::Reply& reply);
    void ProduceTimeUpdate(int cap);
    void ResourcesSetting();
    void ScheduleMapSceneMove();

    void RegisterRetries(NetworkReconnectManager& net);

  private:
    void ShowMap();
    void Show();
};
