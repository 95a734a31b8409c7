#pragma once
// The producer task panel: the rank bar, the task count on the charge-count component ("PdTask"),
// the sand glass, a member line, and two task events drawn among those the rank unlocks. A choice
// spends one count, pays the event's reward through the grant helper, adds its experience and
// reports its quests, all in one write whose condition is the spent count; the start button
// spends one count (with its report) to play the member's reaction. Each write carries an
// operation id fixed when it is made; its retry re-sends exactly that write.
#include <optional>
#include <string>

#include "game/ChargeCount.h"
#include "game/ProduceRules.h"
#include "game/RewardGrant.h"
#include "game/rooms/QuestServices.h"
#include "platform/backend.h"
#include "platform/engine.h"
#include "ui/CSVReader.h"

class CharacterView;
class EffectSoundManager;
class GiftServices;
class NetworkReconnectManager;
class ShopServices;

class PDTaskManager : public engine::Behaviour {
  public:
    // Scene wiring; absent parts are skipped.
    engine::SceneObject* taskPanel = nullptr;
    engine::Text* rankTx = nullptr;
    engine::Image* expBar = nullptr;
    engine::Text* expPercentTx = nullptr;
    engine::Text* countTx = nullptr;
    engine::Text* sandGlassTx = nullptr;
    engine::Text* dialogueTx = nullptr;
    engine::AudioSource* voiceSource = nullptr;
    engine::SceneObject* cardParent = nullptr;
    engine::SceneObject* conditionIcon = nullptr;
    engine::Image* whiteOverlay = nullptr;
    engine::SceneObject* popupParent = nullptr;
    engine::Template taskCardPref;     // texts: title, description, count; buttons: pick, tooltip
    engine::Template noCountCardPref;  // button: refill
    engine::Template rewardPopupPref;  // texts: name, count, description; two closing buttons
    engine::Template rankUpPopupPref;  // texts: new rank, old rank, new rank; two closing buttons
    EffectSoundManager* effectSoundManager = nullptr;
    NetworkReconnectManager* netReconnectManager = nullptr;
    QuestServices* quests = nullptr;
    ShopServices* shop = nullptr;
    GiftServices* gifts = nullptr;
    CharacterView* view = nullptr;
    std::function<void(const std::string&)> toolTip;  // the reward tooltip of a reward ID

    ChargeCount* charge = nullptr;  // made at Awake on this object

    // Made while shown.
    engine::SceneObject* card1 = nullptr;
    engine::SceneObject* card2 = nullptr;
    engine::SceneObject* noCountCard = nullptr;
    engine::SceneObject* rewardPopup = nullptr;
    engine::SceneObject* rankUpPopup = nullptr;

    int userLv = 1;
    int taskTotalPoint = 0;

    void Awake() override;
    // Back in focus with the panel shown: the count is derived again from the stamp.
    void OnFocus(bool focused) override;

    void DefaultSet();
    void TaskCheck();
    void ProducerCheck();
    void ResourceCheck();
    void ContentCheck();
    void SelConfirm1() { SelConfirm(1); }
    void SelConfirm3();
    void ToolTipCheck1();
    void ToolTipCheck2();
    void TaskStartBu();
    void TaskTouchBu();
    // The steps of a choice; a re-run re-sends the write captured at the choice.
    void ProducerUpdate(int num);
    void InformUpdate(std::string tableName, std::string inDate, int num);
    void ContentSet();
    // The start spend's write again.
    void CountUpdate();
    void RewardDown();
    void PopUpDown();
    void TaskDown();

    void RegisterRetries(NetworkReconnectManager& net);

    // The reward of a card as kept for it.
    struct Card {
        std::string taskId, rewardId, rewardType;
        int rewardCount = 0;
        int exp = 0;
    };

  private:
    // One choice: one write made once and re-sent as it stands until it is answered.
    struct Choice {
        int num = 0;
        RewardItem reward;
        std::optional<backend::Write> write;
        RewardGrant plan;
        std::size_t grantStep = 0;
        produce::RankStep step;
        std::vector<QuestReport> reports;
        int countAfter = 0;
        int totalAfter = 0;
    };
    void ComputeChoice();
    void SendChoice();
    void ChoiceApplied(const Choice& c, const backend::Reply& r);
    void ChoiceRefused();
    bool Failed(const backend::Reply& r, const char* key, int table = 2);
    void ProducerSetting();
    void TaskSetting(const backend::Reply& reply);
    void ShowLine(const std::string& actionType);
    void MakeCards(const std::string& id1, const std::string& id2);
    engine::SceneObject* MakeCard(int num, const produce::TaskEventRow& row);
    void SelConfirm(int num);
    void SendCount(backend::Write write);
    void SendPair(backend::Write write);
    void ShowCount();
    void Sound(const char* id);
    engine::Task BarAnimation(produce::RankStep step, int oldRank);
    engine::Task RankUpPopUp(int newRank, int oldRank);
    void ChCheck(int member);
    void ChSetting(int member);
    engine::Task ChRetry(int member);
    // The pairs are drawn from a generator of their own, seeded from the game's seed: the frames a
    // slow reply adds and what is drawn in them never change the pair offered.
    engine::Rng& PairDraws() { return pairDraws_.Get(); }

    backend::Json producerRow_, resourceRow_, contentRow_;
    bool hasProducer_ = false, hasContent_ = false;
    backend::Json giftRows_ = backend::Json::array();
    backend::Json characterRows_ = backend::Json::array();
    std::vector<produce::TaskEventRow> events_;
    bool eventsRead_ = false;
    engine::OwnDraws pairDraws_{0x5461736b50616972ull};
    CSVTable taskTexts_, rewards_, dialogueRows_;
    bool dialogueRead_ = false;
    Card cards_[2];
    std::optional<Choice> choice_;
    std::optional<backend::Write> countWrite_;
    int chRetriesLeft_ = 0;
    int chMember_ = 0;
    engine::TaskHandle barTask_;
};
