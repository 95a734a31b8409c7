#pragma once
// The fandom panel: the fandom level with its bar, the visit charges ("PdFandom" on the one
// charge-count component), the four fandom items and the hourglasses, and three actions:
// meeting a member, the promotion touch event and turning items into fandom levels.
//
// Each action is one transaction with one operation id: the charge spent (or the items used),
// what it grants and what it counts, all at once or nothing. The screen's mirrors, the quest
// reports and the popups follow only a success; a refused write ("412") applies nothing and
// redraws from the service; a lost or failed one is sent again exactly as it was. One action
// write is in flight at a time.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fandom/FandomRules.h"
#include "game/ChargeCount.h"
#include "game/RewardGrant.h"
#include "game/rooms/FandomServices.h"
#include "platform/backend.h"
#include "platform/engine.h"
#include "ui/CSVReader.h"

class CollectingEffectController;
class EffectSoundManager;
class CharacterView;
class NetworkReconnectManager;
class OptionManager;
class ProduceServices;
class QuestServices;
class RankManager;
class RankTBList;
class CharacterRankTBList;
class ShopServices;
class StoryServices;

class FandomManager : public engine::Behaviour, public FandomServices {
  public:
    static constexpr int kMembers = 5;

    // ---- Scene wiring.
    engine::SceneObject* fanGroup = nullptr;  // the panel
    engine::SceneObject* popupParent = nullptr;
    engine::Text* lvTx = nullptr;
    engine::Text* percentTx = nullptr;
    engine::Text* totalExpTx = nullptr;
    engine::Text* lvBonusTx = nullptr;
    engine::Text* visitTx = nullptr;
    engine::Text* sandGlassTx = nullptr;
    std::array<engine::Text*, 4> itemCountTxList{};
    engine::Image* progressImg = nullptr;
    engine::SceneObject* fandomProgress = nullptr;  // the bar object the bar effect lies on
    // The meeting: its background, its dialogue box and line, the groups hidden meanwhile.
    engine::SceneObject* meetingBg = nullptr;
    engine::SceneObject* dialBox = nullptr;
    engine::Text* dialDescTx = nullptr;
    std::vector<engine::SceneObject*> uiGroupList;
    // Templates: the reward information popup (first button closes it), the reward popup
    // (text 0 name, text 1 count, image 3 icon, buttons 0 and 1), the mini story offer (text 1
    // title, first button plays), the promotion (text 0 percent, text 1 line, image 2 gauge,
    // images 7 and 8 the touch background and decoration, image 10 the member icon, first button
    // the tap), a grade effect, the bar effect, the level-up popup (texts 0..2, two buttons) and
    // the popularity popup (images and texts 0..3).
    engine::Template fandomRewardPref, rewardPref, miniStoryPref, promotionPref, fanEffGroup,
        fandomEffObj, fandomPref, popIncreasePref;
    std::array<engine::SceneObject*, 4> fanEffParentGroup{};
    std::string touchBgSprite = "UI/Fandom/Touch_BG";
    std::string touchDecoSprite = "UI/Fandom/Touch_Deco";
    // Other rooms and shared services.
    ShopServices* shop = nullptr;
    QuestServices* quests = nullptr;
    ProduceServices* produce = nullptr;
    StoryServices* story = nullptr;
    CharacterView* mainLive2D = nullptr;
    OptionManager* optionManager = nullptr;
    EffectSoundManager* effectSoundManager = nullptr;
    std::array<CollectingEffectController*, 4> effControllers{};
    CollectingEffectController* touchEffect = nullptr;
    NetworkReconnectManager* net = nullptr;
    ChargeCount* charge = nullptr;  // "PdFandom"
    // The fan-visit screen over the panel answers the back key first (true: it did).
    std::function<bool()> fanVisitBack;
    RankTBList* rankList = nullptr;      // the server ranking list of the top bar's ranking group
    RankManager* rankManager = nullptr;  // the ranking screen
    CharacterRankTBList* characterRankList = nullptr;

    // ---- Screen state.
    std::optional<backend::Json> producerRow, contentRow, resourceRow;  // row 0 of the last reads
    std::vector<fandom::LevelRow> levelJson;
    bool levelsRead = false;
    CSVTable textUIData;
    bool promotionCheck = false, startCheck = false, endCheck = false, rewardCheck = false,
         lvUpCheck = false, touchCheck = false;
    std::string itemName;
    int randomSu = 0;
    float touchPointValue = 0;
    engine::SceneObject *rewardObj = nullptr, *reward2Obj = nullptr, *miniStoryObj = nullptr,
                        *fandomObj = nullptr, *fandomRewardObj = nullptr, *promotionObj = nullptr,
                        *popIncreaseObj = nullptr, *fandomEff = nullptr;

    // Registers the screen's retry rows (table 3).
    void RegisterRetry(NetworkReconnectManager& retry);

    // ---- The screen.
    void FandomSet() override;
    void RankingSet() override;
    bool BackAnswered() const override;
    void ProducerCheck();
    void ContentCheck();
    void ResourceCheck();
    void FandomInformSet();
    void ContentSet();
    void ResourceSet();
    // The +1 writes of the countdown that failed, sent again as captured.
    void ProduceTimeUpdate(int maxCount);
    void FandomRewardBu();
    void FandomRewardExit();
    int VisitCount() const;

    // ---- Meeting.
    void FandomStartBu();
    void NextDial();
    void ItemPop();
    void RewardDown();
    void MiniStoryBu();

    // ---- Promotion.
    void FandomPromotionStart();
    void TouchBu();
    void RewardPop();
    void PromotionDown();
    bool Closing() const { return exitCor_.Running(); }

    // ---- Items.
    void ItemSelBu(int kind);
    // The item write of the retry row "FandomUpdateReady", sent again as captured.
    void UpdateReady(int fandomLv, int fandomExp, const std::string& itemKey);
    void FandomLvPopDown();

    // The pending meeting or promotion write sent again (retry row "FandomActionSet").
    void ActionSet();
    bool ActionPending() const { return pending_.has_value(); }

    // The room's own generator (meetings, promotions, fan visits and their chat), seeded from
    // the game's seed: what other screens draw in the frames between does not shift it.
    engine::Rng& Draws() { return draws_.Get(); }

    void Update() override;
    void OnFocus(bool focused) override;

  private:
    enum class Action { Meeting, Promotion, Items };
    struct Pending {
        Action action;
        backend::Write write;
        RewardGrant grant;
        std::size_t grantStep = 0;
        // meeting: the member; promotion: the four grades and the tickets; items: the use
        int member = 0;
        std::array<int, 4> grades{};
        int tickets = 0;
        bool keyBonus = false;  // meeting: a story key with the item
        int kind = 0, used = 0, levels = 0, fromLevel = 0, fromExp = 0, newExp = 0, gained = 0;
    };

    void AppendReports(std::vector<backend::WriteStep>& steps);
    void Send();
    void Answered(const backend::Reply& reply);
    void Succeeded(const Pending& p, const backend::Reply& reply);
    void Reported(const backend::Reply& reply, const std::string& retryKey);
    ChargeParams Params();
    std::string StampNow();
    void ReadLevels();
    const CSVTable& TextRows();
    void ShowMeeting(const Pending& p);
    void ShowPromotion(const Pending& p);
    void AfterItems(const Pending& p);
    void Destroy(engine::SceneObject*& o);
    bool BackKey();
    void PlaySound(const std::string& id);

    engine::Task TouchProgressCor();
    engine::Task ExitSet();
    engine::Task RewardCheckCor();
    engine::Task ProgressCor(int fanExp, int upPoint, int lvKey, int oriExp);
    engine::Task LvUpCor(int lvKey);
    engine::Task PopIncreaseCor(int chNum, int upCount, int totalUpPoint);

    std::optional<Pending> pending_;
    engine::OwnDraws draws_{0x46616e646f6d5277ull};
    int touchTaps_ = 0;
    int tickets_ = 0;
    engine::TaskHandle touchCor_, exitCor_, rewardCor_, popIncCor_, progressCor_;
};
