/*
 * Connects the store with the shop's purchase road. StartPurchase opens a store purchase,
 * OnPurchase hears how it ended, and RedeemPending hands the signed-in player's receipts to
 * ShopGroupManager::RedeemReceipt one at a time. ShopGroupManager reports back through
 * FinishReceipt, HoldBack and PurchaseEnded, and the last of these starts the search for the next
 * receipt. Packs paid in a game currency skip the store and go to ShopResourceUpdate.
 */
#include "shop/ShopGrantManager.h"

#include "game/SharedKeys.h"
#include "shop/ShopGroupManager.h"
#include "shop/ShopKeys.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "ui/EffectSoundManager.h"
#include "ui/OptionManager.h"
#include "ui/TextLookup.h"
#include "ui/UiKit.h"

using engine::Store;

void ShopGrantManager::HeadLine(const std::string& key) {
    if (optionManager) optionManager->HeadLineSet(key);
}

void ShopGrantManager::Start() {
    store::Store* s = store::Current();
    if (s == nullptr) return;
    // The listener is set before the first redeem, so a purchase that completes from now on is
    // heard; the call after it picks up receipts left from an earlier run.
    s->SetListener(Life(), [this](const store::PurchaseResult& r) { OnPurchase(r); });
    RedeemPending();
}

void ShopGrantManager::ShopResultSet(std::string shopIDKey) {
    if (shop::RouteOf(shopIDKey) == shop::Route::None) {
        engine::Log("shop: ", shopIDKey, " is no product the shop grants");
        return;
    }
    // the premium label turns "구매 완료" once the receipt is redeemed, not when the store opens
    StartPurchase(shopIDKey);
}

void ShopGrantManager::StartPurchase(std::string productId) {
    store::Store* s = store::Current();
    if (shop::RouteOf(productId) == shop::Route::None || s == nullptr) {
        engine::Log("shop: no store purchase of ", productId);
        HeadLine("System_MSS_43");
        return;
    }
    // A store purchase is not opened while another purchase is being settled, as its receipt would
    // have to wait for that one.
    if (shopGroupManager && shopGroupManager->Purchasing()) {
        engine::Log("shop: a purchase runs; ", productId, " waits");
        return;
    }
    // The account a receipt names: the player's producer row. Without it the receipt would
    // belong to nobody.
    const std::string account = keys::PlayUserIndate.Get();
    if (account.empty()) {
        engine::Log("shop: no producer row to name in a receipt; no purchase of ", productId);
        HeadLine("System_MSS_43");
        return;
    }
    // The result tells no more than whether the purchase began. How it ended arrives later in
    // OnPurchase.
    if (!s->Buy(productId, account)) {
        engine::Log("shop: the store did not start a purchase of ", productId);
        HeadLine("System_MSS_43");
        return;
    }
    engine::Log("shop: store purchase of ", productId, " started");
}

std::string ShopGrantManager::PriceText(const std::string& productId) const {
    store::Store* s = store::Current();
    return s ? s->PriceText(productId) : std::string();
}

void ShopGrantManager::OnPurchase(const store::PurchaseResult& result) {
    switch (result.state) {
        case store::PurchaseState::Cancelled:
            engine::Log("shop: the purchase of ", result.product, " was cancelled");
            return;
        case store::PurchaseState::Failed:
            engine::Log("shop: the purchase of ", result.product, " failed");
            HeadLine("System_MSS_43");
            return;
        // The result itself grants nothing: the goods come from the receipt, which RedeemPending
        // looks up among those the store holds.
        case store::PurchaseState::Completed:
            engine::Log("shop: the purchase of ", result.product, " completed");
            RedeemPending();
            return;
    }
}

void ShopGrantManager::RedeemPending() {
    store::Store* s = store::Current();
    // One receipt at a time. Those left over are not lost, because PurchaseEnded brings this
    // method back after the running purchase.
    if (s == nullptr || shopGroupManager == nullptr || shopGroupManager->Purchasing()) return;
    const std::string account = keys::PlayUserIndate.Get();
    for (const store::Receipt& r : s->Pending()) {
        // another player's purchase on this device waits for its owner
        if (account.empty() || r.data.account != account) continue;
        // A refused receipt is passed over so that it cannot block the ones behind it or be sent
        // again in a loop.
        if (heldBack_.count(r.data.id) != 0) continue;
        // SendPurchase sets this mark before a receipt goes out. If it is still there, an earlier
        // send may have landed without its reply being seen, and a repeat answer then has to
        // deliver the goods.
        const bool resent = keys::IapRedeemSent(r.data.id).Has();
        if (shopGroupManager->RedeemReceipt(r, resent)) return;
    }
}

void ShopGrantManager::FinishReceipt(const std::string& receiptId) {
    if (store::Store* s = store::Current()) s->Finish(receiptId);
}

// The set is held in memory, so it is empty again when the game starts anew.
void ShopGrantManager::HoldBack(const std::string& receiptId) { heldBack_.insert(receiptId); }

// The next held receipt follows one frame later.
void ShopGrantManager::PurchaseEnded() { RunTask(RedeemNextCor()); }

engine::Task ShopGrantManager::RedeemNextCor() {
    // The frame in between lets the reply handler that ended the last purchase return before a new
    // one is put in its place.
    co_await engine::NextFrame();
    RedeemPending();
}

void ShopGrantManager::ResourceSet(std::string ItemKey) {
    // A purchase still pending goes first, with the write it already built. ItemKey serves the log
    // line alone.
    if (shopGroupManager && shopGroupManager->ResumePurchase()) return;
    engine::Log("shop: no pending purchase of ", ItemKey, "; redeeming what the store holds");
    RedeemPending();
}

void ShopGrantManager::RewardPopUpCancel() {
    engine::Destroy(rewardObjView);
    rewardObjView = nullptr;
}

void ShopGrantManager::RewardView(const std::string& itemName, int itemCount) {
    if (effectSoundManager) effectSoundManager->SoundCheck("RewardPopUp");
    RewardPopUpCancel();
    engine::SceneObject* p = ui::MakePopup(rewardObjPref, prefParent);
    if (p == nullptr) return;
    rewardObjView = p;
    if (rewardResourcesData.empty())
        rewardResourcesData = CSVReader::Read("TableList/DT_Reward_Resource");
    if (textUIData.empty()) textUIData = CSVReader::Read(TextLookup::kTable);
    // Without a row for the item the popup still opens, with the grade 0 frame, no icon, blank
    // name and description, and the count.
    const CSVRow* row = CSVReader::Find(rewardResourcesData, "Reward_ID", itemName);
    const auto images = ui::ImagesOf(p);
    const std::string frame = shop::PopUpFrame(row ? row->Int("Reward_Grade") : 0);
    // Frame and icon are addressed by position, 2 and 3; the size checks let a popup with fewer
    // images pass.
    if (images.size() > 2 && !frame.empty()) images[2]->sprite = frame;
    if (images.size() > 3) images[3]->sprite = row ? row->Text("Reward_Icon") : "";
    ui::SetNthText(p, 0, row ? ui::TrimCopy(row->Text("Reward_Name_Text")) : "");
    ui::SetNthText(p, 1, std::to_string(itemCount));
    ui::SetNthText(p, 2, row ? ui::TrimCopy(row->Text("Reward_Desc_Text")) : "");
    if (auto t = TextLookup::Find(textUIData, "RewardPopUp_Common_Title_Text"))
        ui::SetNthText(p, 3, *t);
    if (auto t = TextLookup::Find(textUIData, "RewardPopUp_Common_BtnOK_Text"))
        ui::SetNthText(p, 4, *t);
    ui::AddNthButtonAction(p, 0, [this] { RewardPopUpCancel(); });
    ui::AddNthButtonAction(p, 1, [this] { RewardPopUpCancel(); });
}

void ShopGrantManager::DiaBuyBu(std::string diaPackageKey) {
    if (shopGroupManager == nullptr) return;
    const shop::CatalogueItem* item = shop::FindLower(shopGroupManager->ShopData(), diaPackageKey);
    if (item == nullptr || shop::RouteOf(diaPackageKey) != shop::Route::Dia) {
        engine::Log("shop: ", diaPackageKey, " is no gem pack of the catalogue");
        return;
    }
    // Cash packs go to the store; the local balance check below is for game currencies.
    if (item->costType == "Cash") {
        ShopResultSet(diaPackageKey);
        return;
    }
    // A quick answer from the local balance; the purchase road reads the service's balance again
    // before it pays.
    if (Store().GetInt(item->costType) < item->price) {
        HeadLine("System_MSS_5");
        return;
    }
    shopGroupManager->ShopResourceUpdate(item->costType, item->price, diaPackageKey);
}

void ShopGrantManager::RegisterRetry(NetworkReconnectManager& retry) {
    // Both keys share one handler, and their argument is the product the purchase road saved under
    // keys::ItemKey.
    for (const char* key : {"IapResourceSet", "IapDiaReward"})
        retry.Register(key, 1, {{keys::ItemKey.Name(), RetryArgType::Text}},
                       [this](const RetryArgs& a) { ResourceSet(a.Text(0)); });
}
