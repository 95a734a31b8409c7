#pragma once
// The shop screen's controller: the pass group, the package popup, the buy confirmation, the
// premium panel, the exit popup and the back key; and the one purchase road. A purchase (paid in
// a currency, or a store receipt) is one write: the price (a subtraction that needs at least the
// price), the purchase record and the goods (through the reward grant), sent once with one
// operation id and re-sent unchanged after a failure. One purchase runs at a time.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/RewardGrant.h"
#include "platform/backend.h"
#include "platform/culture.h"
#include "platform/engine.h"
#include "platform/store.h"
#include "shop/ShopRules.h"
#include "ui/CSVReader.h"

class EffectSoundManager;
class NetworkReconnectManager;
class OptionManager;
class ShopGrantManager;
class ShopPassTBList;
class ToolTipManager;

class ShopGroupManager : public engine::Behaviour {
  public:
    // Scene wiring.
    engine::Text* premiumBuyTx = nullptr;
    engine::Text* lastDayTx = nullptr;
    engine::Text* shopPassTx = nullptr;
    engine::Text* gemTx = nullptr;
    engine::Text* gem2Tx = nullptr;
    OptionManager* optionManager = nullptr;
    engine::Template confirmPref;
    engine::SceneObject* prefParent = nullptr;
    engine::SceneObject* premiumPopGroup = nullptr;
    engine::Template shopPackagePref;
    engine::SceneObject* shopPassGroup = nullptr;
    engine::Template rewardMultiPref;
    engine::SceneObject* notiObj = nullptr;
    engine::SceneObject* produceTvGroup = nullptr;
    engine::SceneObject* shopPremiumGroup = nullptr;
    engine::Template exitPref;
    engine::SceneObject* postNoti = nullptr;
    ToolTipManager* toolTipManager = nullptr;
    engine::Image* passGroupListImg = nullptr;
    ShopPassTBList* shopPassTBList = nullptr;
    ShopGrantManager* shopGrantManager = nullptr;
    NetworkReconnectManager* netReconnectManager = nullptr;
    engine::Toggle* shopTo = nullptr;
    EffectSoundManager* effectSoundManager = nullptr;
    // The album package offer's re-check (the home room's), for the "Album" group rows.
    std::function<void()> reShopItemCheck;
    // Whether a popup of the shop's other screens is open (the back key is theirs then).
    std::vector<std::function<bool()>> otherPopups;
    // Other labels that show the gem balance (the top bar's).
    std::vector<engine::Text*> moreGemTx;

    // The open popups (none when closed).
    engine::SceneObject* confirmObj = nullptr;
    engine::SceneObject* shopPackageObj = nullptr;
    engine::SceneObject* rewardMultiObj = nullptr;
    engine::SceneObject* exitPopUp = nullptr;

    // Pass group.
    void ShopPassSet(std::string groupIDKey);
    void ShopPassCheck(const backend::Reply& reply, const std::string& groupKey,
                       const std::string& shopIDKey);
    void ShopPassDown();
    void BuyConfirmCheck();
    // Exit popup.
    void ExitConfirm();
    void PopUpCancel();
    void PopUpConfirm();
    void ToolTip(const std::string& idKey);
    // Packages and the buy decision.
    void ShopPackageSet(std::string groupIDKey);
    void ShopPackageDown();
    void ShopBuyCheck(std::string idKey);
    void ConfirmCancel();
    void BuyConfirm(std::string key);
    void ShopInformCheck(const backend::Reply& reply, const std::string& idKey);
    // The currency road of every in-game price.
    void ShopResourceUpdate(std::string typeKey, int priceKey, std::string shopGroupID);
    // The store road: a completed purchase's receipt, redeemed with its goods. `resent`: the
    // game sent this receipt before (its reply was lost), so a repeat answer is its own.
    bool RedeemReceipt(const store::Receipt& receipt, bool resent);
    bool Purchasing() const { return purchase_.has_value(); }
    // A purchase whose write a shop built itself (the item and costume shops): `steps` pay
    // `price` of `costType` first, then give; the grant's steps start at `grantStep`. It takes
    // the one purchase slot and its retry key; `applied` runs after success, `refused` when a
    // condition refused it. False while another purchase runs.
    bool PurchaseWith(std::string product, std::string costType, int price,
                      const std::vector<backend::WriteStep>& steps, RewardGrant grant,
                      std::size_t grantStep, std::function<void()> applied,
                      std::function<void()> refused);
    // Re-sends the pending purchase (the retry rows of the grant steps); false when none.
    bool ResumePurchase();
    // Premium panel.
    void PremiumCheck(std::string shopGroupKey);
    void PremiumBuyCheck();
    void ConfirmBu();
    void PremiumPopDown();
    // Popups of the goods.
    void RewardPop(const std::string& rewardID1, const std::string& rewardID2,
                   const std::string& rewardID3, int rewardCount1, int rewardCount2,
                   int rewardCount3);
    void RewardPopUpCancel();

    // The gem labels show the local "Gem".
    void GemLabels();
    const std::vector<shop::CatalogueItem>& ShopData();
    // The catalogue in place of the chart's (a test's own products).
    void UseCatalogue(std::vector<shop::CatalogueItem> items) { shopData_ = std::move(items); }

    void RegisterRetry(NetworkReconnectManager& retry);
    void Update() override;

  private:
    struct Purchase {
        std::string product;  // lower case
        shop::Route route = shop::Route::None;
        shop::CatalogueItem item;
        std::string costType;  // currency road; empty on the store road
        int price = 0;
        std::optional<store::Receipt> receipt;
        std::string retryKey;
        bool resent = false;
        // reads
        bool balanceRead = false;
        std::optional<backend::Json> shopRows, giftRows, contentRows;
        std::optional<culture::DateTime> now;
        // the write and what its success applies
        std::optional<backend::Write> write;
        RewardGrant grant;
        std::size_t grantStep = 0;
        bool recorded = false;
        int newBuyCount = 0;
        std::string acquire, lastDay;
        std::function<void()> applied, refused;
    };
    void PurchaseStep();
    void Build();
    void SendPurchase();
    void PurchaseReply(const backend::Reply& reply, const std::string& operationId);
    void PurchaseApplied(const backend::Reply& reply);
    void PurchaseFailed(const backend::Reply& reply);
    void EndPurchase();
    void FinishReceipt();
    void Fail(const backend::Reply& reply, const char* key, int table = 2);
    void HeadLine(const std::string& key);
    void Sound(const std::string& id);
    bool PopupOpen() const;
    engine::SceneObject* OpenConfirm(const char* messageId);
    const CSVTable& Texts();
    const CSVTable& Rewards();

    std::optional<Purchase> purchase_;
    std::optional<std::vector<shop::CatalogueItem>> shopData_;
    std::optional<backend::Json> produceBro;
    CSVTable textUIData, rewardResourcesData, shopListData, shopGroupListData;
    bool textsRead_ = false, rewardsRead_ = false;
};

namespace shop {
// The premium pass's one-time bonus of the eight charge counts (`ContentInform` columns).
const std::vector<std::pair<std::string, int>>& PremiumBonus();
// The grade frame of a reward grade (0..3); empty for any other grade.
std::string PopUpFrame(int grade);
}  // namespace shop
