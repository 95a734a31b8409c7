#pragma once
// The album tab: the photo-card list and its mirror of the player's cards, the card detail, the
// unlock and level-up of the selected card (one transaction per press, sent once and re-sent
// unchanged by its retry), the costume rewards of its level bands and the album popups.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "collection/PhotoCardRules.h"
#include "game/rooms/CollectionServices.h"
#include "game/rooms/QuestServices.h"
#include "platform/backend.h"
#include "platform/engine.h"
#include "ui/CSVReader.h"
#include "ui/TableViewController.h"

class EffectSoundManager;
class NetworkReconnectManager;
class NotiManager;
class OptionManager;
class ProduceServices;
class ToolTipManager;

// One album row: five card slots (k = 0..4) and the album.
struct PhotoCardListData {
    std::array<std::string, 5> photoIDKey, photoNameKey, photoImgPathKey, photoIconPathKey,
        photoImgPathKeyAw, photoIconPathKeyAw, photoChNum, photoAlbumNameKey, photoAlbumStory,
        photoSound, photoGrade;
    std::array<std::int32_t, 5> photoUnlockKey{};
    std::string albumImgPath, albumIDKey;
};

class PhotoCardTBList;

class PhotoCardCell : public TableViewCell<PhotoCardListData> {
  public:
    struct Slot {
        engine::SceneObject* root = nullptr;
        engine::Image* icon = nullptr;
        engine::Image* frame = nullptr;
        engine::SceneObject* levelBox = nullptr;
        engine::Text* levelTx = nullptr;
        engine::SceneObject* lock1 = nullptr;  // not enough material
        engine::SceneObject* lock2 = nullptr;  // locked
        engine::SceneObject* noti = nullptr;
        engine::SceneObject* mark = nullptr;
    };
    std::array<Slot, 5> slots;
    engine::Image* albumImg = nullptr;
    PhotoCardTBList* list = nullptr;

    // per slot, from the last draw
    std::array<std::string, 5> photoImgPath, photoLv, photoName, photoID, photoChNum, photoAlbumID,
        albumStoryID, soundKey, gradeKey;
    std::array<std::int32_t, 5> photoUnlock{};
    std::string albumIDKey;

    void UpdateContent(PhotoCardListData itemData) override;
    void PhotoDetailView(int k);  // the card buttons 1..5 (k = 0..4)
    void ItemResourceCheck(const std::string& idKey, int num);
    void AlbumInfoPop();
};

class PhotoCardTBList : public TableViewController<PhotoCardListData>, public CollectionServices {
  public:
    // ---- Scene wiring.
    engine::Toggle* albumTo = nullptr;
    engine::Toggle* homeTo = nullptr;
    engine::Animator* tabAnimator = nullptr;
    engine::SceneObject* tabBar = nullptr;
    engine::SceneObject* costumeGroup = nullptr;
    engine::SceneObject* tutorialGroup = nullptr;
    engine::SceneObject* popupParent = nullptr;
    engine::Template confirmPref, exitPref, rewardPref, rewardListPref, storyPref, albumInfoPref,
        popularityPref;
    engine::Text *coinTx = nullptr, *gemTx = nullptr;
    // the detail panel
    engine::Image* detailImg = nullptr;
    engine::Image* detailFrame = nullptr;
    engine::Text *detailLvTx = nullptr, *detailNameTx = nullptr, *buttonTx = nullptr,
                 *costTx = nullptr, *popularityTx = nullptr, *gainTx = nullptr;
    engine::Image* costIcon = nullptr;
    engine::Image *levelBu1 = nullptr, *levelBu10 = nullptr;
    engine::SceneObject* unlockBu = nullptr;
    engine::Image *bodyIcon = nullptr, *skinIcon = nullptr, *hairIcon = nullptr;
    engine::Image* stepBar = nullptr;
    engine::SceneObject* star = nullptr;
    // the card-get group, the full-size picture and the sources
    engine::SceneObject* cardGetGroup = nullptr;
    engine::Image *cardGetImg = nullptr, *cardGetFrame = nullptr;
    engine::Text *cardGetNameTx = nullptr, *cardGetDescTx = nullptr;
    engine::SceneObject* photoView = nullptr;
    engine::Image* photoViewImg = nullptr;
    engine::AudioSource *voiceSource = nullptr, *cardGetVoice = nullptr, *musicSource = nullptr;
    // the services of other rooms
    ProduceServices* produce = nullptr;
    QuestServices* quests = nullptr;
    CollectionServices* costumeRoom = nullptr;  // the costume room and the book
    NetworkReconnectManager* net = nullptr;
    OptionManager* options = nullptr;
    NotiManager* noti = nullptr;
    EffectSoundManager* sounds = nullptr;
    ToolTipManager* toolTip = nullptr;
    std::function<void()> costumeListView, scheduleMapSceneMove;
    std::function<void(int)> characterChange;

    // Sprites of the level buttons and the coin.
    static constexpr const char* kLevelOn = "PhotoCard/UI/Btn_Level_On";
    static constexpr const char* kLevelOn2 = "PhotoCard/UI/Btn_Level_On2";
    static constexpr const char* kLevelOff = "PhotoCard/UI/Btn_Level_Off";
    static constexpr const char* kCoinIcon = "Icon/Reward/Icon_Coin";

    // ---- CollectionServices.
    void PhotoIni() override;
    void LevelUpBu(int lvTypeCount) override;
    void FanUpDown() override;
    void CostumeIni() override;
    void LoadData() override;

    // ---- The list and its mirror.
    void PhotoGetView(int checkNum);
    void LoadDataSetting();
    float CellHeightAtIndex(int index) override;
    void ExitConfirm();
    void ExitPopUpCancel();
    void ExitPopUpConfirm();

    // ---- Level-up.
    void ConfirmCheck(int txCheck);
    void PopUpConfirm();
    void PopUpCancel();
    void PhotoGetViewSet(const std::string& photoKey, int checkKey);
    void PhotoGetDown();
    // A press waits for its retry: the level buttons do nothing meanwhile.
    bool AwaitingRetry() const { return pending_.has_value(); }

    // ---- Costume rewards.
    void UserCostumeCheck(std::string costumeKey, std::string targetNum);
    void RewardPopUp(const std::string& rewardNameKey);
    void RewardConfirmBu();
    void CostumeSetImmBu();
    void RewardListView();
    void ViewCancel();
    void ToolTipCheck(int slot);

    // ---- Detail and album popups.
    void PhotoDetailSet(const std::vector<std::string>& informList);
    bool DetailShown() const { return detailShown_; }
    void photoVoiceBu();
    void AlbumInfoPopSet();
    void AlbumInfoDown();
    void AlbumPlayMove();
    void PhotoStoryView();
    void StoryDown();
    void PhotoViewBu();
    void PhotoViewDown();

    void RegisterRetry(NetworkReconnectManager& retry);
    // The per-frame handler (back key and flags), run by the tab's watcher: the list itself is
    // hidden while the tab is off.
    void Frame();

    // Open popups (none when closed).
    engine::SceneObject *confirmPopUp = nullptr, *rewardPopUp = nullptr, *rewardListPopUp = nullptr,
                        *storyPopUp = nullptr, *albumInfoPopUp = nullptr, *exitPopUp = nullptr,
                        *popularityPopUp = nullptr;

    const photocards::PhotoCharts& Charts();

  private:
    struct Pending {
        backend::Write write;
        std::string retryKey;  // "PhotoLevelUpBu" (unlock) or "PhotoLvUp"
        std::string cardId, member, priceKey, costume, costumePart;
        int steps = 1, from = 0, to = 0, price = 0, bonus = 0, priceLeft = 0;
        bool ownedBody = false;
        std::string costumeSet;
        std::vector<QuestReport> reports;  // written with the press
    };

    void Send(Pending p);
    void Applied(const Pending& p, const backend::Reply& reply);
    void Refused(const Pending& p, const backend::Reply& reply);
    void ResendHeld(const backend::Write* held);
    void ShowNextStep(const std::string& key, const std::string& type, int price);
    void CostumeReset(const backend::Reply& reply, const std::string& costumeKey,
                      const std::string& targetNum);
    void SendCostumeUnlock(backend::Write write, std::string costumeKey, std::string targetNum);
    void SendCostumeWear(backend::Write write);
    void ReadFailed();
    const CSVRow* CostumeRow(const std::string& costumeId);
    const CSVRow* CardRowOf(const std::string& cardId) const;
    engine::Task QueueSet();
    engine::Task ReadAgain(double seconds);
    engine::Task PopularityCor(int member, std::int32_t gain);

    CSVTable cardTable_, albumTable_, costumeTable_, rewardTable_;
    bool tablesRead_ = false;
    std::optional<photocards::PhotoCharts> charts_;
    std::optional<Pending> pending_;
    bool confirmCheck_ = false;
    bool levelUpFlag_ = false;
    bool costumeUpdateFlag_ = false;
    bool detailShown_ = false;
    int readFailures_ = 0;
    engine::TaskHandle queueTask_, readTask_, popularityTask_;
    std::array<std::string, 3> rewardListCostumes_;
};

namespace photocards {
// Quest keys of the reports, for the tests' tables.
inline constexpr const char* kDailyLevelUp = "Daily_Mission_01";
}  // namespace photocards
