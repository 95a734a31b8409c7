// The home scene's information component: the top bar (nickname, account level and experience,
// member levels, total popularity, Coin, Gem and the two charge counters), the member panel with
// its info and profile tabs, focus and back key, the photo-card mirror refresh and two fly-to-
// display effects; and the royalty coins with their popup, collect and rewarded-video refill.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/ChargeCount.h"
#include "home/RewardedAds.h"
#include "platform/backend.h"
#include "platform/engine.h"
#include "ui/CSVReader.h"

class CollectingEffectController;
class FandomServices;
class MainLive2D;
class NetworkReconnectManager;
class OptionManager;
class ProduceServices;
class QuestServices;
class ShopServices;
class StoryServices;

class MainInformManager : public engine::Behaviour {
  public:
    static constexpr int kMembers = 5;

    // ---- Scene wiring (any reference may be absent; absent parts are skipped).
    engine::Text* nicknameTx = nullptr;
    engine::Text* playUserLvText = nullptr;
    engine::Image* playUserExpImg = nullptr;
    engine::Text* expProgressTx = nullptr;
    std::vector<engine::Text*> chLvList;  // members 1 to 5
    engine::Text* pdTotalPopularTx = nullptr;
    engine::Text* coinTx = nullptr;
    engine::Text* gemTx = nullptr;
    engine::Text* actionCountTx = nullptr;
    engine::Text* coinTimeCountTx = nullptr;

    engine::Text* chNameTx = nullptr;
    engine::Text* chLvTx = nullptr;
    engine::Text* chExpTx = nullptr;
    engine::Text* chTotalExpTx = nullptr;
    engine::Text* chPopularityTx = nullptr;
    engine::Text* chFavorLvTx = nullptr;
    engine::Text* chFavorExpTx = nullptr;
    engine::Text* chLvPopuValueTx = nullptr;
    engine::Text* chAlbumValueTx = nullptr;
    engine::Text* chFanValueTx = nullptr;
    engine::Text* chCostumeValueTx = nullptr;
    engine::Image* chExpProgress = nullptr;
    engine::Image* chFavorProgress = nullptr;
    engine::Image* profilIcon = nullptr;
    engine::Image* centerSelImg = nullptr;
    engine::SceneObject* centerNoti = nullptr;
    engine::Image* chInformBuImg = nullptr;
    engine::Image* chProfilBuImg = nullptr;
    std::string chBlueSprite, chGraySprite;
    engine::SceneObject* chInformGroup = nullptr;
    engine::SceneObject* chProfilGroup = nullptr;
    std::vector<engine::Text*> chProfilList;  // seven texts
    engine::SceneObject* profilGroup = nullptr;
    engine::SceneObject* speechTarget = nullptr;
    std::vector<engine::SceneObject*> informUIList;
    engine::SceneObject* rankGroup = nullptr;

    engine::SceneObject* rewardParent = nullptr;
    engine::Template effCoinIcon, effCDIcon;
    engine::SceneObject* targetEndCoinObj = nullptr;
    engine::SceneObject* targetEndCDObj = nullptr;

    // Royalty coins.
    engine::SceneObject* goldUpObj = nullptr;
    engine::Text* goldUpTx = nullptr;
    engine::Image* coinStatusImg = nullptr;
    engine::Image* royaltyImg = nullptr;
    engine::SceneObject* coinNoti = nullptr;
    engine::Template goldPref;
    engine::SceneObject* coinParent = nullptr;
    engine::Template adsPref;  // the ads offer popup: buttons watch, cancel
    engine::SceneObject* adsParent = nullptr;

    NetworkReconnectManager* netReconnectManager = nullptr;
    OptionManager* optionManager = nullptr;
    CollectingEffectController* collectingEffect = nullptr;
    MainLive2D* mainLive2D = nullptr;
    QuestServices* questServices = nullptr;
    ProduceServices* produceServices = nullptr;
    ShopServices* shopServices = nullptr;
    StoryServices* storyServices = nullptr;
    FandomServices* fandomServices = nullptr;
    RewardedAds* ads = nullptr;  // none: the process's shared one
    // A popup of another panel lies over this one's and takes the back key first.
    std::function<bool()> popupAbove;
    std::string adsGameId;  // a build setting

    // ---- State.
    std::array<int, kMembers> chLv{};
    std::array<float, kMembers> chExp{};
    std::array<int, kMembers> chPopularity{};
    int playUserLevel = 0;
    float playUserExp = 0;
    float accountExp = 0;
    CSVTable characterData;
    std::vector<std::string> nameData, profilPathData;
    std::array<std::vector<std::string>, 7> chProfilData;
    std::vector<int> baseValueData, growthValueData;

    ChargeCount* coinCharge = nullptr;  // made at Awake on this object
    engine::TaskHandle goldUpCor;
    engine::SceneObject* goldObj = nullptr;
    engine::Text* goldUpCountTx = nullptr;
    engine::AudioSource* readySource = nullptr;
    engine::SceneObject* adsObj = nullptr;
    engine::SceneObject* currentEffIcon = nullptr;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnFocus(bool focused) override;
    // The back key of this frame closes (or closed) the royalty popup or the member panel, so it
    // is no press to quit.
    bool BackAnswered() const;

    // Top bar and member panel.
    void UserInformUIManager();
    void CharacterInformUIManager();
    void ChInformUI(int num);
    void ChInformBu();
    void ChProfilBu();
    void ProfilView(int num);
    void ProfilDown();
    void RankingView();
    void RankViewDown();
    void PhotoGetView();
    void TargetCoinEff(float x, float y);
    void TargetCDEff(float x, float y);
    void QueueIni();
    void ExceptionHandler(const std::string& message);

    // Royalty coins.
    void PointIniCheck();
    void PointIniSetting(const backend::Reply& reply);
    // The retry step of a failed +1: sends the captured write again.
    void CoinTimeUpdate(int maxCount);
    void CorStopSet();
    void GoldPopUp();
    void GoldPopDown();
    void GoldUp();
    engine::Task GoldUpCor(std::int64_t coin, std::int64_t coinUpPoint);
    void AudioSetManager(engine::AudioSource* source);
    void ShowReward();
    void AdsOffer();
    void AdsCancel();
    void ResultAds(ShowResult result);
    // The collect writes that failed, queued again as they were captured (the retry step).
    void ResendCollect();
    std::size_t PendingCollects() const { return pendingCollects_.size(); }

    // Registers this component's retry steps with the scene's retry manager.
    void RegisterRetries(NetworkReconnectManager& net);

    // The cap and the counter texts of the royalty coins now.

  private:
    bool popupAboveBefore_ = false;                // at this component's last frame
    std::uint64_t backFrame_ = ~std::uint64_t{0};  // the frame whose back key this answered
    struct Collect {
        backend::Write write;
        std::int64_t coinUp = 0;
        std::int64_t coin = 0;
    };
    void ShowCoinCounters();
    void SetCoinIcons(bool on);
    void SendCollect(const Collect& c);
    engine::Task FlyEffect(engine::SceneObject* icon, engine::SceneObject* end);
    engine::Task TouchBurst(float x, float y);
    void Fly(const engine::Template& pref, engine::SceneObject* end, float x, float y);
    const backend::Chart* LevelGrowth();
    int Cap(const std::string& contentKey) const;
    RewardedAds& Ads() { return ads ? *ads : home::SharedAds(); }

    std::vector<Collect> pendingCollects_;
    bool catchUpAfterCollect_ = false;
    bool levelGrowthRead_ = false;
    const backend::Chart* levelGrowthJson_ = nullptr;
};
