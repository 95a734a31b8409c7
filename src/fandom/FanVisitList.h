#pragma once
// The fan-visit screen: a visit charge ("PdFandom", taken over from the fandom panel while this
// screen is open) meets one to five fans. Their experience raises the fandom level (+10
// popularity per member and level) and their number fills the current fan event's bar; a full
// bar draws the next event.
//
// A visit is one transaction with one operation id: the charge, the counters, the level on
// condition it is still the one read at opening, the bar and the members' popularity. Mirrors,
// the popups and the quest report follow only a success; a refusal applies nothing and reads
// again; a lost or failed write goes again as it was captured ("FanVisitUpdate").
#include <optional>
#include <string>
#include <vector>

#include "fandom/FandomRules.h"
#include "game/ChargeCount.h"
#include "game/RewardGrant.h"
#include "platform/backend.h"
#include "platform/engine.h"
#include "ui/TableViewController.h"

class EffectSoundManager;
class FandomServices;
class NetworkReconnectManager;
class QuestServices;
class ShopServices;

// ---- The fan chat list (six lines, drawn once when its panel starts).

struct FanListData {
    std::string chIconPathData;
    std::string descTxData;
    std::string pointUpData;
};

class FanView : public TableViewCell<FanListData> {
  public:
    engine::Image* chIcon = nullptr;
    engine::Text* descTx = nullptr;
    engine::Text* pointTx = nullptr;
    void UpdateContent(FanListData itemData) override;
};

class FanTBList : public TableViewController<FanListData> {
  public:
    engine::Rng* draws = nullptr;  // the room's generator
    float CellHeightAtIndex(int) override { return 110; }
    void Start() override;
    void LoadData();
};

// ---- The visit screen.

class FanVisitList : public engine::Behaviour {
  public:
    // Scene wiring.
    engine::SceneObject* visitGroup = nullptr;
    engine::SceneObject* popupParent = nullptr;
    engine::Text *lvTx = nullptr, *percentTx = nullptr, *fanTotalTx = nullptr, *visitTx = nullptr,
                 *lvBonusTx = nullptr, *sandGlassTx = nullptr, *eventBarTx = nullptr;
    engine::Image* eventBarImg = nullptr;
    engine::Template fandomPref, popIncreasePref;  // level-up popup, popularity popup
    ShopServices* shop = nullptr;
    QuestServices* quests = nullptr;
    FandomServices* fandom = nullptr;  // takes the charge back when the screen closes
    NetworkReconnectManager* net = nullptr;
    EffectSoundManager* effectSoundManager = nullptr;
    ChargeCount* charge = nullptr;  // "PdFandom"
    engine::Rng* draws = nullptr;   // the room's generator

    // Screen state, as read at opening.
    std::optional<backend::Json> producerRow, contentRow;
    int visitTotalPoint = 0, fandomTotalCount = 0, fanStepPoint = 0, fanTotalPoint = 0;
    int totalPoint = 0, level = 0, visitRandomCount = 0;
    std::vector<engine::SceneObject*> lvUpPopups;
    engine::SceneObject* popIncreaseObj = nullptr;

    // Registers "FanContentCheck", "FanResourceCheck" and "FanVisitUpdate" (table 2).
    void RegisterRetry(NetworkReconnectManager& retry);

    void FanManager();  // opens the screen
    void VisitCheck();
    void ContentCheck();
    void ResourceCheck();
    void FanListSet();  // the visit control
    void FanVisitUpdate();
    void CorStopSet();
    void FandomPopDown();
    void FanVisitDown();  // closes the screen
    bool VisitPending() const { return pending_.has_value(); }
    // The back key while the screen is shown: the last level-up popup, else the screen.
    bool BackKey();
    void ShowVisits();  // the visit text after every change of the charge

  private:
    struct Pending {
        backend::Write write;
        fandom::VisitOutcome outcome;
        int levelBefore = 0;
        // a completed event's rewards, granted by the same write
        std::optional<RewardGrant> rewards;
        std::size_t rewardStep = 0;
    };

    void ProducerRead(int attempt);
    void PowerCheck(int attempt);
    void BackedOffRead(bool power, int attempt);
    engine::Task Retry(int attempt, bool power);
    void VisitSetting();
    void ContentSetting();
    void ResourceSetting(const backend::Json& row);
    void FanListStart(const backend::Json& characterRows);
    void Send();
    void Answered(const backend::Reply& reply);
    void Succeeded(const Pending& p);
    void ShowLevel(int lv, int exp);
    void ShowBar();
    void Failed(const backend::Reply& reply, const char* retryKey);
    engine::Task PopIncreaseCor(int base, int plus);
    void PlaySound(const std::string& id);

    std::vector<fandom::LevelRow> levels_;
    std::optional<Pending> pending_;
    engine::TaskHandle retryCor_, popIncCor_;
    int popBase_ = 0, popPlus_ = 0;  // the popularity popup after the last level-up popup
};
