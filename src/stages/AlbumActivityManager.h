#pragma once
// The schedule map: the action points while the map is shown (the map takes the count over from
// the top bar), the sand glass, the day's concerts with their badge, and the map's stage calls.
#include <array>
#include <functional>
#include <string>

#include "game/ChargeCount.h"
#include "game/rooms/StageServices.h"
#include "platform/backend.h"
#include "platform/engine.h"

class AlbumStageManager;
class ScheduleCameraEffect;
class NetworkReconnectManager;
class OptionManager;
class StoryServices;

class AlbumActivityManager : public engine::Behaviour, public StageServices {
  public:
    // Scene wiring; absent parts are skipped.
    engine::Text* actionCountTx = nullptr;   // "(n/cap)"
    engine::Text* actionCountTx2 = nullptr;  // "n/cap"
    engine::Text* sandGlassTx = nullptr;
    engine::SceneObject* actionNoti = nullptr;
    engine::Image* royaltyImg = nullptr;
    engine::SceneObject* concertNoti = nullptr;
    engine::SceneObject* passNoti = nullptr;
    engine::SceneObject* saleObj = nullptr;
    NetworkReconnectManager* netReconnectManager = nullptr;
    OptionManager* optionManager = nullptr;
    AlbumStageManager* albumStageManager = nullptr;
    StoryServices* storyServices = nullptr;
    ScheduleCameraEffect* cameraEffect = nullptr;
    engine::SceneObject* stageGroup = nullptr;
    engine::SceneObject* storyGroup = nullptr;
    engine::Text* cardNameTx = nullptr;
    engine::Text* stageNameTx = nullptr;
    engine::Text* pointTx = nullptr;
    std::array<engine::Text*, 4> slotNameTx{};
    std::array<engine::Image*, 4> lockImg{};
    std::array<engine::Image*, 4> decoImg{};
    std::array<engine::Image*, 2> gaugeImg{};
    std::array<engine::Image*, 5> pipImg{};
    engine::Image* backgroundImg = nullptr;
    engine::Image* portraitImg = nullptr;
    engine::SceneObject* leftBu = nullptr;
    engine::SceneObject* rightBu = nullptr;
    engine::AudioSource* bgmSource = nullptr;
    std::string plusSprite = "Icon/Schedule/Icon_Step_Plus";
    std::string minusSprite = "Icon/Schedule/Icon_Step_Minus";

    engine::SceneObject* albumPrefObj = nullptr;

    ChargeCount* actionCharge = nullptr;  // made at Awake on this object
    // The home tutorial's restart at the saved group (it shows its own canvas).
    std::function<void()> tutoSetting;

    void Awake() override;

    // StageServices
    void StagePointCheck() override;
    void StoryViewManager() override;
    void StageViewManager() override;
    void StageInformSetting(const backend::Reply& producerRows) override;
    void ActionTimeCorStop() override;
    void Stage1View() override;
    void StageStartReady() override;
    void CorStop() override;

    // Goes on with the tutorial when a step of group `tutoStep` resumes at `stageCount` stages.
    void TutoManager(int stageCount, int tutoStep);
    void ProduceTimeUpdate(int maxCount);
    // The album decoration object, made from a content file that names its sprite.
    void PrefReSet(const std::string& prefPath);
    void PrefDel();
    void RightBu();
    void LeftBu();
    void StoryViewMove();
    void ConsertReset(int maxCount1, int maxCount2, int maxCount3, std::string concertDiffTime);

    void RegisterRetries(NetworkReconnectManager& net);

  private:
    bool ReadFailed(const backend::Reply& r);
    void ContentSetting(const backend::Reply& reply);
    void PassBadge(std::int64_t lastStageCount);
    struct ConcertReset {
        int counts[3];
        std::string stamp;
        backend::Write write;
    };
    void SendConcertReset(ConcertReset reset);
    void Show();
    void CardMove(int step);
    void PlayMapMusic(const std::string& musicId);
};
