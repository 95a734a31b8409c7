#pragma once
// The costume room: the list of what the current member may wear on one part in one set, four to a
// row, owned, locked by stage or buyable; the part tabs and member arrows; the buy popup; and the
// purchase, which pays, records the ownership and adds the grade bonus in one transaction sent
// once and re-sent unchanged by its retry.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "collection/CostumeRules.h"
#include "platform/backend.h"
#include "platform/engine.h"
#include "ui/CSVReader.h"
#include "ui/TableViewController.h"

class EffectSoundManager;
class NetworkReconnectManager;
class OptionManager;
class QuestServices;

// One row: four slots (k = 0..3); a slot without an ID is empty.
struct CostumeListData {
    std::array<std::string, costumes::kSlots> costumeIDKey, costumeIconPath, costumeLock,
        costumeName, costType, costumeGrade, unlockStageTxData;
    std::array<std::int32_t, costumes::kSlots> costumePrice{}, unlockCount{};
};

class CostumeTBList;

class CostumeView : public TableViewCell<CostumeListData> {
  public:
    struct Slot {
        engine::SceneObject* root = nullptr;
        engine::Image* icon = nullptr;
        engine::Image* frame = nullptr;
        engine::Text* nameTx = nullptr;
        engine::SceneObject* priceGroup = nullptr;
        engine::Image* costIcon = nullptr;
        engine::Text* priceTx = nullptr;
        engine::SceneObject* lock = nullptr;
        engine::SceneObject* unlockGroup = nullptr;
        engine::Text* unlockTx = nullptr;
        engine::SceneObject* outline = nullptr;
        engine::SceneObject* mark = nullptr;
    };
    std::array<Slot, costumes::kSlots> slots;
    CostumeTBList* list = nullptr;

    // the slots' data from the last binding
    std::array<std::string, costumes::kSlots> costumeID, costumeLock, costumeName, costType,
        iconPath, framePath;
    std::array<std::int32_t, costumes::kSlots> price{}, unlockCount{};

    void UpdateContent(CostumeListData row) override;
    // The slot buttons 1..4 (k = 0..3).
    void CostumeBuyCheck(int k);
    void CostumePopUpCancel();

  private:
    void Mark(int k);
    const CSVTable& Rewards();
    CSVTable rewards_;
    bool rewardsRead_ = false;
};

class CostumeTBList : public TableViewController<CostumeListData> {
  public:
    // ---- Scene wiring.
    std::array<engine::Image*, 3> tabImgs{};  // Body, Skin, Hair
    std::string graySprite = "Icon/Main/Tap_Common_Gray";
    std::string blueSprite = "Icon/Main/Tap_Common_Blue";
    engine::Text *popularityTitleTx = nullptr, *bonusTx = nullptr, *ownedCountTx = nullptr,
                 *ticketTx = nullptr;
    // the buy popup group
    engine::SceneObject* buyPopUp = nullptr;
    engine::Text *buyNameTx = nullptr, *buyHeldTx = nullptr, *buyPriceTx = nullptr;
    engine::Image *buyCostIcon = nullptr, *buyConsumeIcon = nullptr, *buyCostumeIcon = nullptr,
                  *buyFrame = nullptr;
    // the reward and popularity popups
    engine::SceneObject* popupParent = nullptr;
    engine::Template rewardPref, popularityPref;
    engine::SceneObject *rewardPopUp = nullptr, *popularityPopUp = nullptr;
    // managers and the home character view
    NetworkReconnectManager* net = nullptr;
    OptionManager* options = nullptr;
    EffectSoundManager* sounds = nullptr;
    QuestServices* quests = nullptr;
    std::function<void(const std::string&)> costumeChois;  // preview
    std::function<void(const std::string&)> shopChois;     // equip

    // ---- The list.
    void CostumeIni();
    void LoadData() { LoadDataSetting(); }
    void LoadDataSetting();
    void UserCostumeChecking();
    void TabMenu1();
    void TabMenu2();
    void TabMenu3();
    void ChRightBu();
    void ChLeftBu();
    // The list of the member the home's own arrows brought on screen, from its top.
    void FollowMember();
    float CellHeightAtIndex(int index) override;
    const CSVTable& CostumeTable();

    // ---- The purchase.
    void CostumeConfirmBu();
    void UserCostumeCheck();
    void RewardPopUp(const std::string& rewardNameKey);
    void PopDown();
    void ImmiCostume();
    // A purchase is under way: a second confirm waits for it.
    bool Purchasing() const { return inFlight_ || pending_.has_value(); }

    void RegisterRetry(NetworkReconnectManager& retry);
    // The per-frame handler (back key and the replies kept), run by the room's watcher: a
    // purchase goes on while the room is closed.
    void Frame();

  private:
    // What one press buys, from the chart and a fresh balance.
    struct Purchase {
        std::string costume, part, costType, grade, resourceRow;
        int member = 0;
        std::int32_t price = 0, held = 0;
    };
    struct Pending {
        Purchase purchase;
        backend::Write write;
        bool inserts = false;
    };

    void ChangeMember(int step);
    void Payment(const backend::Reply& reply);
    void UserCostumeUpdate(const backend::Reply& reply);
    void Send(Pending p);
    void Bought(const Pending& p, const backend::Reply& reply);
    void Refused(const Purchase& p);
    void EndRefused(const Purchase& p);
    void ReadOwnedList();
    void SetTicketText(std::int32_t count);
    void ReadFailed();
    engine::Task ReadAgain(double seconds);
    engine::Task PopIncreaseCor(int member, int bonus, std::int32_t old);

    CSVTable costumeTable_;
    bool tableRead_ = false;
    std::vector<costumes::Costume> listed_;
    bool scrollTop_ = false;
    // the owned-list read of the room
    std::optional<backend::Reply> listReply_;
    int listFailures_ = 0;
    engine::TaskHandle listRetryTask_;
    // the purchase's own ownership read
    std::optional<backend::Reply> ownReply_;
    std::optional<Purchase> purchase_;
    std::optional<Pending> pending_;
    bool inFlight_ = false;
    engine::TaskHandle popTask_;
};
