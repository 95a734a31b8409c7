#pragma once
// Turns a bought product into goods, and the store's side of it. A product of cost type "Cash"
// is never granted from a decision alone: ShopResultSet starts the store purchase, and only a
// receipt the service verifies grants it (ShopGroupManager::RedeemReceipt). The home start
// redeems the receipts the store still holds for the signed-in player: a receipt names the
// account that paid, and only that account redeems or finishes it. Also the gem packs' buy
// handler and the one-reward popup.
#include <set>
#include <string>

#include "platform/engine.h"
#include "platform/store.h"
#include "ui/CSVReader.h"

class EffectSoundManager;
class NetworkReconnectManager;
class OptionManager;
class ShopGroupManager;

class ShopGrantManager : public engine::Behaviour {
  public:
    engine::Text* gemTx = nullptr;
    engine::Text* coinTx = nullptr;
    engine::Text* shopPassTx = nullptr;
    engine::Text* passPackageBuyTx = nullptr;
    ShopGroupManager* shopGroupManager = nullptr;
    engine::Template rewardObjPref;
    engine::SceneObject* prefParent = nullptr;
    NetworkReconnectManager* netReconnectManager = nullptr;
    EffectSoundManager* effectSoundManager = nullptr;
    OptionManager* optionManager = nullptr;
    engine::SceneObject* rewardObjView = nullptr;

    // The grant of a product the buy decision let through at the store's price: the store
    // purchase starts here. An unrouted id starts nothing.
    void ShopResultSet(std::string shopIDKey);
    // The store operations other rooms call: the purchase of a product, and its price text.
    void StartPurchase(std::string productId);
    std::string PriceText(const std::string& productId) const;
    // Re-sends the pending redeem, or redeems what the store still holds (the rows "IapResourceSet"
    // and "IapDiaReward").
    void ResourceSet(std::string ItemKey);
    void RewardView(const std::string& itemName, int itemCount);
    void RewardPopUpCancel();
    void DiaBuyBu(std::string diaPackageKey);

    // The purchase road tells these.
    void FinishReceipt(const std::string& receiptId);
    // The service refused the receipt (not "already granted to this account"): it stays with the
    // store and is redeemed again at the next start, not before.
    void HoldBack(const std::string& receiptId);
    void PurchaseEnded();
    // Redeems the next receipt the store holds, if no purchase runs.
    void RedeemPending();

    void RegisterRetry(NetworkReconnectManager& retry);
    void Start() override;

  private:
    void OnPurchase(const store::PurchaseResult& result);
    engine::Task RedeemNextCor();
    void HeadLine(const std::string& key);
    CSVTable rewardResourcesData, textUIData;
    std::set<std::string> heldBack_;
};
