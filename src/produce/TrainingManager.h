#pragma once
// One member's training on the charge count "PdTraining": a charge spent, 30 minutes of the
// room's rate as experience with 10 popularity per level taken, one more meeting, all in one
// write made once with its operation id. Its retry keys re-send exactly that write; the member's
// mirrors and the hand-over to the home view follow its success.
#include <optional>
#include <string>

#include "game/ChargeCount.h"
#include "platform/backend.h"
#include "platform/engine.h"

class EffectSoundManager;
class CharacterView;
class NetworkReconnectManager;
class QuestServices;
class ShopServices;

class TrainingManager : public engine::Behaviour {
  public:
    // Scene wiring; absent parts are skipped.
    engine::SceneObject* panelRoot = nullptr;
    engine::Text* chargeTx = nullptr;
    engine::Image* expBar = nullptr;
    engine::Text* expPercentTx = nullptr;
    engine::Text* lvTx = nullptr;
    engine::Text* sandGlassTx = nullptr;
    engine::Image* conditionIcon = nullptr;
    engine::Image* whiteOverlay = nullptr;
    engine::Template fanUpPref;  // images; texts: -, total, name, gain
    engine::SceneObject* popupParent = nullptr;
    CharacterView* mainLive2D = nullptr;
    QuestServices* quests = nullptr;
    ShopServices* shop = nullptr;
    EffectSoundManager* effectSoundManager = nullptr;
    NetworkReconnectManager* netReconnectManager = nullptr;

    ChargeCount* charge = nullptr;  // made at Awake on this object
    engine::SceneObject* fanUpObj = nullptr;

    void Awake() override;
    void RegisterRetries(NetworkReconnectManager& net);

    void TrainingCheck();
    void SandCheck();
    void ChargingStartBu();
    // The training's write again, as it was captured (each of its retry keys).
    void CountUpdate(int maxCount);
    void ChUpdate();
    void ChReUpdate();
    // After a refill: the count and the sand glasses from the local store; the countdown stops.
    void CorStopSet();

  private:
    struct Training {
        backend::Write write;
        int member = 0;
        int cap = 0;
        int level = 0, exp = 0, meet = 0, total = 0, totalUp = 0;
        bool ran = false, levelUp = false;
        int growth = 0;
        int trainingExp = -1;
        int levelsGained = 0;
    };
    bool Failed(const backend::Reply& r, const char* key);
    void ShowCount();
    void ShowCondition(int member);
    void Send();
    engine::Task FanUpCor(int member, int gain);

    std::optional<Training> training_;
    engine::TaskHandle fanUpCor_;
};
