/*
 * Runs the shop's panels and popups and the one road on which purchases are paid and granted. A
 * buy button leads through ShopBuyCheck, BuyConfirm and ShopInformCheck either to the store or to
 * ShopResourceUpdate. Currency purchases, store receipts and the ready-made steps of PurchaseWith
 * share purchase_, which holds one purchase at a time: PurchaseStep gathers what is needed, Build
 * makes the write, SendPurchase sends it and PurchaseReply settles it. While the outcome is open
 * purchase_ stays, so a retry continues from there. PurchaseApplied brings local values and labels
 * up to date after a success.
 */
#include "shop/ShopGroupManager.h"

#include "game/ChargeCount.h"
#include "game/SharedKeys.h"
#include "shop/ShopGrantManager.h"
#include "shop/ShopKeys.h"
#include "shop/ShopPassTBList.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "ui/EffectSoundManager.h"
#include "ui/OptionManager.h"
#include "ui/TextLookup.h"
#include "ui/ToolTipManager.h"
#include "ui/UiKeys.h"
#include "ui/UiKit.h"

namespace {

using backend::Json;
using backend::WriteStep;
using engine::Store;

// Skips empty rewards, so the list can be shorter than three: ids A, empty, C give two items. With
// giftFirst the first slot is marked "Gift"; if that slot is empty, no item gets the mark.
std::vector<RewardItem> Items(const shop::CatalogueItem& item, bool giftFirst) {
    std::vector<RewardItem> out;
    for (int n = 0; n < 3; ++n) {
        const shop::Reward& r = item.rewards[n];
        if (r.id.empty()) continue;
        out.push_back({r.id, n == 0 && giftFirst ? "Gift" : "Normal", r.count});
    }
    return out;
}

}  // namespace

namespace shop {

// Used twice for one pass: Build adds these numbers to the service's row, and PurchaseApplied adds
// them to the local counts. Both read this list, so the two sides stay equal.
const std::vector<std::pair<std::string, int>>& PremiumBonus() {
    static const std::vector<std::pair<std::string, int>> list = {
        {"ConcertCount1", 1},  {"ConcertCount2", 1}, {"ConcertCount3", 1}, {"TaskCount", 2},
        {"CoinCountCheck", 2}, {"TrainingCount", 2}, {"VisitCount", 1},    {"ActionPointCount", 8}};
    return list;
}

// Grades 0 to 3 map to the F, B, A and S frames. Any other grade gives an empty text, which the
// callers take as leaving the popup's own frame in place.
std::string PopUpFrame(int grade) {
    static const char* const frames[] = {
        "Icon/ItemBorder/ITemBox_Common_PopUp_F", "Icon/ItemBorder/ITemBox_Common_PopUp_B",
        "Icon/ItemBorder/ITemBox_Common_PopUp_A", "Icon/ItemBorder/ITemBox_Common_PopUp_S"};
    return grade >= 0 && grade <= 3 ? frames[grade] : std::string();
}

}  // namespace shop

// ---- Small helpers ------------------------------------------------------------------------------

void ShopGroupManager::HeadLine(const std::string& key) {
    if (optionManager) optionManager->HeadLineSet(key);
}
void ShopGroupManager::Sound(const std::string& id) {
    if (effectSoundManager) effectSoundManager->SoundCheck(id);
}
const CSVTable& ShopGroupManager::Texts() {
    // A flag marks the read, not the table's size, so a table that came back empty is not read
    // again on each call.
    if (!textsRead_) textUIData = CSVReader::Read(TextLookup::kTable);
    textsRead_ = true;
    return textUIData;
}
const CSVTable& ShopGroupManager::Rewards() {
    if (!rewardsRead_) rewardResourcesData = CSVReader::Read("TableList/DT_Reward_Resource");
    rewardsRead_ = true;
    return rewardResourcesData;
}
// Reads the chart on first use and keeps the result, an empty one too. The item pointers the
// finders return are looked up in this list.
const std::vector<shop::CatalogueItem>& ShopGroupManager::ShopData() {
    if (!shopData_) {
        shopData_ = shop::ReadCatalogue(backend::Current().GetChart("ShopInform"));
        if (shopData_->empty()) engine::Log("shop: the chart ShopInform has no rows");
    }
    return *shopData_;
}

void ShopGroupManager::GemLabels() {
    const std::string text = shop::GroupedOrZero(keys::Gem.Get());
    for (engine::Text* t : {gemTx, gem2Tx})
        if (t) t->text = text;
    for (engine::Text* t : moreGemTx)
        if (t) t->text = text;
}

void ShopGroupManager::Fail(const backend::Reply& reply, const char* key, int table) {
    retry::Fail(netReconnectManager, reply, key, table);
}

void ShopGroupManager::ToolTip(const std::string& idKey) {
    if (toolTipManager) toolTipManager->ToolTipSet(idKey);
}

// ---- Pass group ---------------------------------------------------------------------------------

void ShopGroupManager::ShopPassSet(std::string groupIDKey) {
    // Remembered for BuyConfirmCheck, which derives the product from it, and for PurchaseApplied,
    // which rebuilds this panel after a purchase.
    keys::PassGroupKey.Set(groupIDKey);
    ui::SetActive(shopPassGroup, true);
    if (shopGroupListData.empty()) shopGroupListData = CSVReader::Read("TableList/DT_ShopGroup");
    if (const CSVRow* row = CSVReader::Find(shopGroupListData, "ShopGroupID", groupIDKey))
        if (passGroupListImg) passGroupListImg->sprite = row->Text("ShopGroup_Img");
    std::string productId;
    // The first catalogue item of the group stands for the pass; further items of the same group
    // are not looked at.
    for (const auto& item : ShopData())
        if (item.group == groupIDKey) {
            productId = item.shopId;
            break;
        }
    // Cash products show the store's own price text, asked for under the lower-case id; others
    // show the catalogue price. A group without a product leaves the label blank.
    if (shopPassTx) {
        const shop::CatalogueItem* item = shop::FindExact(ShopData(), productId);
        shopPassTx->text = item == nullptr ? std::string()
                           : item->costType == "Cash" && shopGrantManager
                               ? shopGrantManager->PriceText(shop::Lower(productId))
                               : shop::GroupedOrZero(item->price);
    }
    backend::Current().GetRows(Life(), "ShopInform", 100,
                               [this, groupIDKey, productId](const backend::Reply& reply) {
                                   if (!reply.IsSuccess()) {
                                       // The retry row of ShopPassSet reads its argument from this
                                       // key.
                                       keys::groupIDKey.Set(groupIDKey);
                                       Fail(reply, "ShopGroupManagerShopPassSet");
                                       return;
                                   }
                                   retry::ResetConnectCount();
                                   ShopPassCheck(reply, groupIDKey, productId);
                               });
}

void ShopGroupManager::ShopPassCheck(const backend::Reply& reply, const std::string& groupKey,
                                     const std::string& shopIDKey) {
    // A purchase row with an inDate means bought. A group without a product counts as not bought,
    // so its list is loaded with 0.
    const bool bought = !shopIDKey.empty() &&
                        !shop::FindPurchase(reply.Rows(), shop::Lower(shopIDKey)).inDate.empty();
    if (bought && shopPassTx) shopPassTx->text = "구매 완료";
    if (shopPassTBList) shopPassTBList->LoadData(groupKey, bought ? 1 : 0);
}

void ShopGroupManager::ShopPassDown() {
    const backend::Chart* chart = backend::Current().GetChart("ShopPassInform");
    const int stage = keys::LastStageCount.Get();
    const int free = keys::PassGrowthFree.Get();
    if (chart != nullptr) {
        // Decides the notice from the stage rows already unlocked, stopping at the first that
        // shows it. With stage 10 and free 3, a row of count 2 at stage 5 hides it, a row of count
        // 3 at stage 10 shows it and ends the loop, and one for stage 15 would be skipped. If no
        // row is unlocked, the notice stays as it was.
        for (const auto& row : chart->rows) {
            if (row.Get("UnLock_Condition") != "Stage") continue;
            if (CSVValue::FromField(row.Get("UnLock_Count")).AsInt() > stage) continue;
            const bool show = CSVValue::FromField(row.Get("Pass_Count")).AsInt() >= free;
            ui::SetActive(notiObj, show);
            if (show) break;
        }
    }
    ui::SetActive(shopPassGroup, false);
}

void ShopGroupManager::BuyConfirmCheck() {
    const std::string group = keys::PassGroupKey.Get();
    std::string productId;
    // Two groups have a product here. Any other leaves the id empty, and ShopBuyCheck opens
    // nothing for an empty id.
    if (group == "Growth_Package") productId = "Item_GrowthPackage";
    if (group == "Costume_Package") productId = "Item_Costume_Package";
    backend::Current().GetRows(
        Life(), "ShopInform", 100, [this, productId](const backend::Reply& reply) {
            if (!reply.IsSuccess()) {
                Fail(reply, "ShopGroupManagerBuyConfirmCheck");
                return;
            }
            retry::ResetConnectCount();
            // Asks the service's rows, not the label on the panel, so a pass bought on another
            // device is noticed too.
            if (!shop::FindPurchase(reply.Rows(), shop::Lower(productId)).inDate.empty()) {
                HeadLine("System_MSS_30");
                return;
            }
            ShopBuyCheck(productId);
        });
}

// ---- Back key and exit popup --------------------------------------------------------------------

void ShopGroupManager::Update() {
    if (!ui::BackOrBackspacePressed()) return;
    auto shown = [](engine::SceneObject* o) { return o != nullptr && o->ActiveInHierarchy(); };
    // One press closes one layer, from the top down, so the order of these branches matters. With
    // a confirmation over the package popup, the first press closes the confirmation and the
    // second the package; with the shop tab on and nothing else open, the next one asks about
    // leaving.
    if (confirmObj != nullptr) {
        engine::Destroy(confirmObj);
        confirmObj = nullptr;
    } else if (PopupOpen()) {
        // Returns without closing anything, because the other popup answers the same key press;
        // going on would close two layers at once.
        return;
    } else if (!shown(produceTvGroup) && shown(shopPassGroup)) {
        ShopPassDown();
    } else if (shown(shopPremiumGroup)) {
        shopPremiumGroup->SetActive(false);
    } else if (shopPackageObj != nullptr) {
        ShopPackageDown();
    } else if (shopTo != nullptr && shopTo->IsOn() && exitPopUp == nullptr) {
        ExitConfirm();
    } else if (exitPopUp != nullptr) {
        PopUpCancel();
    }
}

// A popup of the shop's other screens takes this frame's back key itself.
bool ShopGroupManager::PopupOpen() const {
    if (shop::BackKeyTaken()) return true;
    for (const auto& open : otherPopups)
        if (open && open()) return true;
    return false;
}

void ShopGroupManager::ExitConfirm() {
    engine::SceneObject* p = ui::MakePopup(exitPref, prefParent);
    if (p == nullptr) return;
    exitPopUp = p;
    const CSVTable texts = CSVReader::Read(TextLookup::kTable);
    const char* ids[] = {"ConfirmPopUp_Common_Title_Text", "System_MSS_6",
                         "ConfirmPopUp_Common_BtnCancle_Text", "ConfirmPopUp_Common_BtnOK_Text"};
    // The ids stand in the order of the popup's texts: title, message, cancel, confirm. A missing
    // text leaves the popup's own wording.
    for (int i = 0; i < 4; ++i)
        if (auto t = TextLookup::Find(texts, ids[i])) ui::SetNthText(p, i, *t);
    ui::AddNthButtonAction(p, 0, [this] { PopUpCancel(); });
    ui::AddNthButtonAction(p, 1, [this] { PopUpCancel(); });
    ui::AddNthButtonAction(p, 2, [this] { PopUpConfirm(); });
}

void ShopGroupManager::PopUpCancel() {
    Sound("CancelPopUp");
    engine::Destroy(exitPopUp);
    exitPopUp = nullptr;
}

void ShopGroupManager::PopUpConfirm() {
    Sound("ConfirmPopUp");
    engine::Quit();
}

// ---- Package popup and the buy decision ---------------------------------------------------------

void ShopGroupManager::ShopPackageDown() {
    engine::Destroy(shopPackageObj);
    shopPackageObj = nullptr;
}

void ShopGroupManager::ShopPackageSet(std::string groupIDKey) {
    // An open package popup is dropped first, so calling this again rebuilds it with fresh counts,
    // as PurchaseApplied does after a gift package.
    ShopPackageDown();
    engine::SceneObject* p = ui::MakePopup(shopPackagePref, prefParent);
    if (p == nullptr) return;
    shopPackageObj = p;
    ui::AddNthButtonAction(p, 0, [this] { ShopPackageDown(); });
    // Buttons are addressed by position: 0 and 25 close, and four belong to each of the six slots
    // in between. Slot 0 has its buy button at 1 and its tooltips at 2 to 4; slot 5 has 21 and 22
    // to 24.
    ui::AddNthButtonAction(p, 25, [this] { ShopPackageDown(); });
    if (shopListData.empty()) shopListData = CSVReader::Read("TableList/DT_Shop");
    const CSVTable& rewards = Rewards();
    // slots this group leaves empty buy nothing: no id of an earlier popup stays behind
    for (int slot = 1; slot <= 6; ++slot) keys::ShopIDKey(std::to_string(slot)).Delete();
    const auto images = ui::ImagesOf(p);
    // Gives nullptr for a position the popup does not have, so a missing image is left out and
    // nothing is read past the end.
    auto image = [&](int i) -> engine::Image* {
        return i >= 0 && std::size_t(i) < images.size() ? images[std::size_t(i)] : nullptr;
    };
    // Counts the slots filled, not the table rows, because rows of other groups are skipped.
    int s = 0;
    for (const CSVRow& row : shopListData) {
        if (row.Text("ShopGroup") != groupIDKey) continue;
        if (s >= 6) {
            engine::Log("shop: the package group ", groupIDKey, " has more than six products");
            break;
        }
        const std::string id = row.Text("ShopID");
        // The keys count slots from 1 while s counts from 0; the buy buttons below add the same 1.
        keys::ShopIDKey(std::to_string(s + 1)).Set(id);
        // Nine images per slot, from position 3: slot 0 has its icon at 3, slot 1 at 12. The
        // reward frames of slot 0 are at 5, 7 and 9, with their icons at 6, 8 and 10.
        if (engine::Image* icon = image(3 + 9 * s)) icon->sprite = row.Text("Item_Icon");
        // Six texts per slot, from position 1: description, three reward counts, purchases left
        // and price. Slot 1 therefore starts at 7.
        ui::SetNthText(p, 1 + 6 * s, row.Text("Shop_Desc"));
        for (int n = 0; n < 3; ++n) {
            const std::string col = "Reward_" + std::to_string(n + 1);
            const std::string rewardId = row.Text(col + "_ID");
            const CSVRow* r =
                rewardId.empty() ? nullptr : CSVReader::Find(rewards, "Reward_ID", rewardId);
            // A reward that is empty or has no row keeps what the popup shows there and gets no
            // tooltip.
            if (r == nullptr) continue;
            const std::string frame = shop::PopUpFrame(r->Int("Reward_Grade"));
            if (engine::Image* f = image(5 + 2 * n + 9 * s); f && !frame.empty()) f->sprite = frame;
            if (engine::Image* i = image(6 + 2 * n + 9 * s)) i->sprite = r->Text("Reward_Icon");
            ui::SetNthText(p, 2 + n + 6 * s, row.Text(col + "_Count"));
            ui::AddNthButtonAction(p, 2 + n + 4 * s, [this, rewardId] { ToolTip(rewardId); });
        }
        // Shows what is left out of the limit: a limit of 3 with 1 bought reads "2/3" before the
        // words. The bought number is the local one, stored under the lower-case id by
        // PurchaseApplied.
        const int max = row.Int("Max_BuyCount");
        const int bought = keys::BuyCount(shop::Lower(id)).Get();
        ui::SetNthText(
            p, 5 + 6 * s,
            std::to_string(max - bought) + "/" + row.Text("Max_BuyCount") + " 구매 가능");
        const shop::CatalogueItem* item = shop::FindExact(ShopData(), id);
        std::string price;
        if (item != nullptr)
            price = item->costType == "Cash" && shopGrantManager
                        ? shopGrantManager->PriceText(shop::Lower(id))
                        : culture::FormatCount(item->price);
        ui::SetNthText(p, 6 + 6 * s, price);
        ++s;
    }
    // The id is read from the slot's key when the button is pressed, so the key and not the
    // closure decides what is bought.
    for (int slot = 0; slot < 6; ++slot)
        ui::AddNthButtonAction(p, 1 + 4 * slot, [this, slot] {
            ShopBuyCheck(keys::ShopIDKey(std::to_string(slot + 1)).Get());
        });
}

// Wires the two cancel buttons only. The caller has to add the confirm action on button 2, and
// gets nullptr when no popup could be made.
engine::SceneObject* ShopGroupManager::OpenConfirm(const char* messageId) {
    engine::Destroy(confirmObj);
    confirmObj = ui::MakePopup(confirmPref, prefParent);
    if (confirmObj == nullptr) return nullptr;
    const char* ids[] = {"ConfirmPopUp_Shop_Title_Text", messageId,
                         "ConfirmPopUp_Common_BtnCancle_Text", "ConfirmPopUp_Common_BtnOK_Text"};
    for (int i = 0; i < 4; ++i)
        if (auto t = TextLookup::Find(Texts(), ids[i]))
            ui::SetNthText(confirmObj, i, i == 1 ? TextLookup::Breaks(*t) : *t);
    ui::AddNthButtonAction(confirmObj, 0, [this] { ConfirmCancel(); });
    ui::AddNthButtonAction(confirmObj, 1, [this] { ConfirmCancel(); });
    return confirmObj;
}

void ShopGroupManager::ShopBuyCheck(std::string idKey) {
    // An empty slot of the package popup or an unknown pass group ends here.
    if (idKey.empty()) return;
    if (engine::SceneObject* p = OpenConfirm("System_MSS_32"))
        ui::AddNthButtonAction(p, 2, [this, idKey] { BuyConfirm(idKey); });
}

void ShopGroupManager::ConfirmCancel() {
    Sound("CancelPopUp");
    engine::Destroy(confirmObj);
    confirmObj = nullptr;
}

void ShopGroupManager::BuyConfirm(std::string key) {
    // The popup goes before the request is sent, so a second press cannot confirm the same
    // purchase again while the rows are being read.
    engine::Destroy(confirmObj);
    confirmObj = nullptr;
    Sound("ConfirmPopUp");
    backend::Current().GetRows(Life(), "ShopInform", 100, [this, key](const backend::Reply& reply) {
        if (!reply.IsSuccess()) {
            // Saved under the key the retry row reads, so that a retry repeats this read for the
            // same product.
            keys::key.Set(key);
            Fail(reply, "ShopGroupManagerBuyConfirm");
            return;
        }
        retry::ResetConnectCount();
        ShopInformCheck(reply, key);
    });
}

void ShopGroupManager::ShopInformCheck(const backend::Reply& reply, const std::string& idKey) {
    // Judges by the purchase rows just read and the local balances. This picks the road or the
    // message; the payment is checked again on the purchase road.
    const shop::BuyDecision d = shop::DecideBuy(
        ShopData(), reply.Rows(), idKey, [](const std::string& k) { return Store().GetInt(k); });
    switch (d.verdict) {
        case shop::Verdict::Cash:
            // The catalogue is searched here with the id as written, while the grant and purchase
            // roads use the lower-case id, hence the conversion in both branches.
            if (shopGrantManager) shopGrantManager->ShopResultSet(shop::Lower(idKey));
            break;
        case shop::Verdict::Pay:
            ShopResourceUpdate(d.costType, d.price, shop::Lower(idKey));
            break;
        case shop::Verdict::Short:
            HeadLine("System_MSS_5");
            break;
        case shop::Verdict::SoldOut:
            HeadLine("System_MSS_33");
            break;
        case shop::Verdict::Unknown:
            engine::Log("shop: ", idKey, " is no product the shop sells");
            break;
    }
}

// ---- The purchase road --------------------------------------------------------------------------

void ShopGroupManager::ShopResourceUpdate(std::string typeKey, int priceKey,
                                          std::string shopGroupID) {
    // A second purchase is turned away, not queued; overwriting purchase_ would lose a write whose
    // outcome may still be open.
    if (purchase_) {
        engine::Log("shop: a purchase of ", purchase_->product, " runs; ", shopGroupID, " waits");
        return;
    }
    const shop::Route route = shop::RouteOf(shopGroupID);
    const shop::CatalogueItem* item = shop::FindLower(ShopData(), shopGroupID);
    // Only what the catalogue sells, at its own price, in a currency the grant helper knows.
    if (route == shop::Route::None || item == nullptr || item->costType != typeKey ||
        item->price != priceKey || priceKey < 0 || !shop::IsCurrency(typeKey)) {
        engine::Log("shop: ", shopGroupID, " for ", priceKey, " ", typeKey,
                    " is nothing the shop sells; nothing paid");
        return;
    }
    Purchase p;
    p.product = shopGroupID;
    p.route = route;
    // A copy, so the purchase keeps the rewards and limit it was started with.
    p.item = *item;
    p.costType = typeKey;
    p.price = priceKey;
    p.retryKey = "ShopGroupManagerShopResourceUpdate";
    // PurchaseStep works on purchase_, so it has to be stored first.
    purchase_ = std::move(p);
    PurchaseStep();
}

bool ShopGroupManager::RedeemReceipt(const store::Receipt& receipt, bool resent) {
    if (purchase_) {
        // True tells RedeemPending that this receipt is being handled, whether it was just taken
        // up or is already running. False means another purchase occupies the road.
        if (purchase_->receipt && purchase_->receipt->data.id == receipt.data.id) return true;
        return false;
    }
    const std::string& product = receipt.data.product;
    const shop::CatalogueItem* item = shop::FindLower(ShopData(), product);
    Purchase p;
    p.product = product;
    p.route = shop::RouteOf(product);
    if (item != nullptr) p.item = *item;
    p.receipt = receipt;
    // Carries over whether this receipt was sent before; PurchaseReply needs it to understand a
    // repeat answer.
    p.resent = resent;
    p.retryKey = "IapResourceSet";
    if (p.route == shop::Route::None || item == nullptr) {
        // The goods cannot be told: the service refuses it and the receipt stays pending.
        engine::Log("shop: a receipt of ", product, " names no product of the catalogue");
    }
    purchase_ = std::move(p);
    PurchaseStep();
    return true;
}

// For callers that bring their own steps. The steps have to contain the payment themselves:
// costType and price add no step here, yet PurchaseApplied takes them off the local balance. True
// means the purchase was started, not that it succeeded; the outcome comes through `applied` or
// `refused`.
bool ShopGroupManager::PurchaseWith(std::string product, std::string costType, int price,
                                    const std::vector<WriteStep>& steps, RewardGrant grant,
                                    std::size_t grantStep, std::function<void()> applied,
                                    std::function<void()> refused) {
    if (purchase_) {
        engine::Log("shop: a purchase of ", purchase_->product, " runs; ", product, " waits");
        return false;
    }
    Purchase p;
    p.product = std::move(product);
    p.costType = std::move(costType);
    p.price = price;
    p.retryKey = "ShopGroupManagerShopResourceUpdate";
    p.grant = std::move(grant);
    // Tells grant.Applied where the grant's steps stand among those passed in, so it must match
    // the caller's list.
    p.grantStep = grantStep;
    // With the write already made, PurchaseStep sends it straight away, without reading a balance
    // or calling Build.
    p.write = backend::Write::Transaction(steps);
    p.applied = std::move(applied);
    p.refused = std::move(refused);
    purchase_ = std::move(p);
    PurchaseStep();
    return true;
}

// Continues where the purchase stopped: at the first read still missing, or with the finished
// write. False tells the caller that nothing is pending.
bool ShopGroupManager::ResumePurchase() {
    if (!purchase_) return false;
    PurchaseStep();
    return true;
}

void ShopGroupManager::EndPurchase() {
    // Destroys the purchase, so references into it are dead afterwards; callers copy what they
    // still need. The reset comes before PurchaseEnded, because RedeemPending does nothing while a
    // purchase runs.
    purchase_.reset();
    if (shopGrantManager) shopGrantManager->PurchaseEnded();
}

void ShopGroupManager::FinishReceipt() {
    // Reads the receipt from purchase_, so it has to be called before EndPurchase.
    if (!purchase_ || !purchase_->receipt) return;
    if (shopGrantManager) shopGrantManager->FinishReceipt(purchase_->receipt->data.id);
}

// Reads what the write needs, one at a time, then builds it once and sends it.
void ShopGroupManager::PurchaseStep() {
    // Runs again after each successful read and starts the next one missing. An album bought with
    // a currency reads the balance, then ShopInform, then GiftList, and on the fourth pass is
    // built and sent.
    Purchase& p = *purchase_;
    // Keeps purchase_, so the retry repeats just the read that failed. The keys hold the retry
    // row's arguments: the product for a receipt, otherwise currency, price and product.
    auto failed = [this](const backend::Reply& reply) {
        if (!purchase_) return;
        if (purchase_->receipt) keys::ItemKey.Set(purchase_->product);
        if (!purchase_->receipt) {
            keys::typeKey.Set(purchase_->costType);
            keys::priceKey.Set(purchase_->price);
            keys::shopGroupID.Set(purchase_->product);
        }
        Fail(reply, purchase_->retryKey.c_str(), purchase_->receipt ? 1 : 2);
    };
    // A write already built goes out unchanged. Building it again would make a new operation, and
    // one whose reply was lost could then be paid twice.
    if (p.write) {
        SendPurchase();
        return;
    }
    // A receipt is paid already, so the balance matters for currency purchases alone.
    if (!p.receipt && !p.balanceRead) {
        backend::Current().GetRows(
            Life(), "ResourceInform", [this, failed](const backend::Reply& r) {
                if (!purchase_) return;
                if (!r.IsSuccess()) return failed(r);
                retry::ResetConnectCount();
                const Json& rows = r.Rows();
                // No row counts as a balance of 0. The read spares a write bound to be refused;
                // the condition in Build still guards against a change in between.
                const int balance =
                    rows.empty() ? 0 : int(backend::IntOf(rows[0], purchase_->costType));
                if (balance < purchase_->price) {
                    HeadLine("System_MSS_5");
                    EndPurchase();
                    return;
                }
                purchase_->balanceRead = true;
                PurchaseStep();
            });
        return;
    }
    // These three routes keep a purchase row with a count; Build needs the rows to choose between
    // inserting one and raising its count.
    const bool records = p.route == shop::Route::Pass || p.route == shop::Route::Gift ||
                         p.route == shop::Route::Album;
    if (records && !p.shopRows) {
        backend::Current().GetRows(Life(), "ShopInform", 100,
                                   [this, failed](const backend::Reply& r) {
                                       if (!purchase_) return;
                                       if (!r.IsSuccess()) return failed(r);
                                       purchase_->shopRows = r.Rows();
                                       PurchaseStep();
                                   });
        return;
    }
    // The album's first reward is a gift, and its plan is made against the gifts the player
    // already has.
    if (p.route == shop::Route::Album && !p.giftRows) {
        backend::Current().GetRows(Life(), "GiftList", 100,
                                   [this, failed](const backend::Reply& r) {
                                       if (!purchase_) return;
                                       if (!r.IsSuccess()) return failed(r);
                                       purchase_->giftRows = r.Rows();
                                       PurchaseStep();
                                   });
        return;
    }
    // PurchaseApplied uses this row as the base for the local counts, so it has to be read before
    // the write adds the bonus.
    if (p.route == shop::Route::Premium && !p.contentRows) {
        backend::Current().GetRows(Life(), "ContentInform",
                                   [this, failed](const backend::Reply& r) {
                                       if (!purchase_) return;
                                       if (!r.IsSuccess()) return failed(r);
                                       purchase_->contentRows = r.Rows();
                                       PurchaseStep();
                                   });
        return;
    }
    if (p.route == shop::Route::Premium && !p.now) {
        backend::Current().GetServerTime(Life(), [this, failed](const backend::Reply& r) {
            if (!purchase_) return;
            if (!r.IsSuccess()) return failed(r);
            auto now = culture::ParseDate(backend::TextOf(r.GetBody(), "utcTime"));
            if (!now) {
                engine::Log("shop: the server time reads as no date");
                // A time that cannot be read is treated as a failed request, so the retry asks for
                // it again and no pass gets a wrong last day.
                return failed(backend::Reply::Failure("500", "BadTime", "no server time"));
            }
            purchase_->now = *now;
            PurchaseStep();
        });
        return;
    }
    // Reached once the reads the route needs are there; Build relies on that and opens shopRows
    // and now without checking.
    Build();
    SendPurchase();
}

void ShopGroupManager::Build() {
    Purchase& p = *purchase_;
    std::vector<WriteStep> steps;
    const std::string resourceRow = keys::ResourceIndate.Get();
    // The payment has to be the first step: PurchaseReply reads a refusal at step 1 as too little
    // balance. A receipt has no payment step.
    if (!p.receipt)
        steps.push_back(WriteStep::Add("ResourceInform", resourceRow, {{p.costType, -p.price}})
                            .IfAtLeast(p.costType, p.price));
    const bool records = p.route == shop::Route::Pass || p.route == shop::Route::Gift ||
                         p.route == shop::Route::Album;
    if (records) {
        const shop::PurchaseRow row = shop::FindPurchase(*p.shopRows, p.product);
        // The first purchase inserts the row with count 1; later ones raise the count of the row
        // found.
        if (row.inDate.empty()) {
            steps.push_back(WriteStep::Insert(
                "ShopInform",
                {{"ShopID", p.product}, {"BuyCount", 1}, {"BuyMaxCount", p.item.maxCount}}));
            p.newBuyCount = 1;
        } else {
            WriteStep s = WriteStep::Add("ShopInform", row.inDate, {{"BuyCount", 1}});
            // A limit of 0 or less adds no condition. With a limit of 3, a count of 2 passes and
            // becomes 3, while a count of 3 has the whole purchase refused.
            if (row.limit > 0) s.IfBelow("BuyCount", row.limit);
            steps.push_back(std::move(s));
            p.newBuyCount = row.bought + 1;
        }
        p.recorded = true;
    }
    switch (p.route) {
        // A gem pack grants its first reward only; further rewards in the catalogue row are not
        // looked at.
        case shop::Route::Dia:
            if (!p.item.rewards[0].id.empty())
                p.grant = RewardGrant::Plan(
                    RewardItem{p.item.rewards[0].id, "Normal", p.item.rewards[0].count});
            break;
        case shop::Route::Pass:
        case shop::Route::Gift:
            // a package without a first reward is recorded only
            if (!p.item.rewards[0].id.empty()) p.grant = RewardGrant::Plan(Items(p.item, false));
            break;
        case shop::Route::Album: {
            const Json rows = p.giftRows ? *p.giftRows : Json::array();
            p.grant = RewardGrant::Plan(Items(p.item, true), &rows);
            break;
        }
        case shop::Route::Premium:
            p.grant = RewardGrant::Plan(Items(p.item, false));
            break;
        case shop::Route::None:
            break;
    }
    // Appended after the payment and the purchase row, which keeps their places at the front; the
    // position returned is what grant.Applied needs to find its steps in the reply.
    p.grantStep = p.grant.AppendTo(steps);
    if (p.route == shop::Route::Premium) {
        const culture::DateTime now = *p.now;
        using std::chrono::hours;
        p.acquire = culture::FormatStamp(now);
        // 30 days of 24 hours from the server time: bought on 1 March, the pass ends on 31 March
        // at the same time of day.
        p.lastDay = culture::FormatStamp(culture::AddDuration(now, hours(24 * 30)));
        const std::string mailTime = culture::FormatStamp(culture::AddDuration(now, hours(24 * 3)));
        // An active pass refuses the whole transaction, payment included, so the pass cannot be
        // paid for twice with a currency.
        steps.push_back(WriteStep::Update("ProducerInform", keys::PlayUserIndate.Get(),
                                          {{"PremiumActive", "Y"},
                                           {"PremiumAcquire", p.acquire},
                                           {"PremiumLastDay", p.lastDay}})
                            .IfEqual("PremiumActive", "N"));
        steps.push_back(WriteStep::Insert("PostInform", {{"TitleData", "일일 다이아 지급"},
                                                         {"ItemID", "Gem"},
                                                         {"ItemTime", mailTime},
                                                         {"Content", "월정액 보상"},
                                                         {"Count", 100}}));
        Json bonus = Json::object();
        // Collected into one object so the bonus is a single step that adds to whatever counts the
        // row holds at that moment.
        for (const auto& [column, n] : shop::PremiumBonus()) bonus[column] = n;
        steps.push_back(WriteStep::Add("ContentInform", keys::ContentIndate.Get(), bonus));
    }
    if (p.receipt) {
        // A paid receipt is never refused by a limit: its goods go without their conditions.
        for (WriteStep& s : steps) s.conditions.clear();
        p.write = backend::Write::Redeem(p.receipt->text, p.receipt->data.id, steps);
    } else {
        p.write = backend::Write::Transaction(steps);
    }
}

void ShopGroupManager::SendPurchase() {
    Purchase& p = *purchase_;
    // Set before sending: if the game ends before the reply arrives, the next start finds the mark
    // and knows that a repeat answer may belong to this send.
    if (p.receipt) keys::IapRedeemSent(p.receipt->data.id).Set(1);
    const std::string id = p.write->operationId;
    backend::Current().Send(Life(), *p.write,
                            [this, id](const backend::Reply& reply) { PurchaseReply(reply, id); });
}

void ShopGroupManager::PurchaseReply(const backend::Reply& reply, const std::string& operationId) {
    // Ignores answers to a purchase that is already settled or to another operation, so goods are
    // not applied twice on this device.
    if (!purchase_ || !purchase_->write || purchase_->write->operationId != operationId) return;
    Purchase& p = *purchase_;
    if (p.receipt) {
        const backend::ReplyKind kind = reply.Kind();
        const std::string id = p.receipt->data.id;
        if (reply.IsSuccess() && reply.IsRepeat() && !p.resent) {
            // a receipt handed over again: granted to this account once already
            HeadLine("System_MSS_41");
        } else if (reply.IsSuccess()) {
            // Covers a first success and also a repeat of a send whose reply was lost; in the
            // second case the local values have yet to be updated.
            PurchaseApplied(reply);
        } else if (kind == backend::ReplyKind::Conflict &&
                   reply.GetErrorCode() == "AlreadyGranted") {
            HeadLine("System_MSS_41");
        } else if (kind == backend::ReplyKind::Invalid || kind == backend::ReplyKind::Conflict ||
                   kind == backend::ReplyKind::Refused) {
            // A paid receipt is finished only with its goods or the service's word that this
            // account has them: it stays with the store and is tried again at the next start.
            engine::Log("shop: the service refused a receipt of ", p.product, " (",
                        reply.GetErrorCode(), "); it stays pending");
            HeadLine("System_MSS_42");
            // The service gave nothing for this send, so the mark goes; otherwise a later repeat
            // answer would be taken for its result.
            keys::IapRedeemSent(id).Delete();
            // Has to come before EndPurchase, which sets off the search for the next receipt and
            // would otherwise pick this one again.
            if (shopGrantManager) shopGrantManager->HoldBack(id);
            EndPurchase();
            return;
        } else {
            // It is unknown whether the write landed. From now on a repeat answer means that it
            // did, and the goods are then applied.
            p.resent = true;
            PurchaseFailed(reply);
            return;
        }
        // Reached when the goods are with the account, now or from before. The receipt is finished
        // while purchase_ still holds it, and the purchase ends last.
        keys::IapRedeemSent(id).Delete();
        FinishReceipt();
        EndPurchase();
        return;
    }
    if (reply.IsSuccess()) {
        PurchaseApplied(reply);
        EndPurchase();
        return;
    }
    if (reply.Is(backend::ReplyKind::Refused) && p.refused) {
        // Copied because EndPurchase destroys the original. The callback runs after the end, so it
        // may start another purchase.
        const std::function<void()> refused = p.refused;
        EndPurchase();
        refused();
        return;
    }
    if (reply.Is(backend::ReplyKind::Refused)) {
        const int step = shop::RefusedStep(reply);
        // Step 1 is the payment, so the player is short. A later step means the pass is already
        // active on the premium route, and a reached limit on the others.
        HeadLine(step <= 1                         ? "System_MSS_5"
                 : p.route == shop::Route::Premium ? "System_MSS_30"
                                                   : "System_MSS_33");
        EndPurchase();
        return;
    }
    // Sending the same write again would not help, so the purchase ends with a log line and
    // without a message to the player.
    if (reply.Is(backend::ReplyKind::Invalid)) {
        engine::Log("shop: the purchase of ", p.product, " was refused: ", reply.Describe());
        EndPurchase();
        return;
    }
    // Whatever is left has an open outcome: purchase_ stays, and the retry sends the same
    // operation again.
    PurchaseFailed(reply);
}

// Saves the arguments the retry row reads. For a currency purchase they matter only when no
// purchase is pending any more, since a pending one is resumed from purchase_.
void ShopGroupManager::PurchaseFailed(const backend::Reply& reply) {
    Purchase& p = *purchase_;
    if (p.receipt) {
        keys::ItemKey.Set(p.product);
    } else {
        keys::typeKey.Set(p.costType);
        keys::priceKey.Set(p.price);
        keys::shopGroupID.Set(p.product);
    }
    Fail(reply, p.retryKey.c_str(), p.receipt ? 1 : 2);
}

void ShopGroupManager::PurchaseApplied(const backend::Reply& reply) {
    Purchase& p = *purchase_;
    engine::LocalStore& s = Store();
    retry::ResetConnectCount();
    // The local balance follows the payment made on the service: 500 less a price of 200 leaves
    // 300. A receipt took nothing from it.
    if (!p.receipt) {
        const int balance = s.GetInt(p.costType) - p.price;
        s.SetInt(p.costType, balance);
        backend::Current().InsertLog(
            backend::NoOwner, "ResourceInform",
            {{"Action", "Get"}, {"Target", p.costType}, {"Count", balance}},
            [](const backend::Reply&) {});
    }
    p.grant.Applied(reply, p.grantStep);
    if (p.recorded) {
        // Stored before the package popup is rebuilt below, so its "left" text already counts this
        // purchase.
        keys::BuyCount(p.product).Set(p.newBuyCount);
        if (shopPassTx) shopPassTx->text = "구매 완료";
        backend::Current().InsertLog(backend::NoOwner, "BuyInform",
                                     {{"Action", "Buy"},
                                      {"Target", p.product},
                                      {"Count", "1"},
                                      {"TotalCount", p.newBuyCount}},
                                     [](const backend::Reply&) {});
    }
    // Comes after payment and grant, so the labels show the balance with both in it.
    GemLabels();
    const auto& r = p.item.rewards;
    switch (p.route) {
        case shop::Route::Dia:
            if (shopGrantManager) shopGrantManager->RewardView(r[0].id, r[0].count);
            break;
        case shop::Route::Pass:
        case shop::Route::Gift:
        case shop::Route::Album: {
            // the rebuilt package popup goes under the reward popup
            const std::string passGroup = keys::PassGroupKey.Get();
            if (p.route == shop::Route::Gift && shopPackageObj != nullptr)
                ShopPackageSet("GiftGacha_Package");
            if (!passGroup.empty() && p.route != shop::Route::Gift) {
                keys::PassGroupKey.Delete();
                ShopPassSet(passGroup);
            }
            // Pass and gift packages without a first reward were recorded only, so they have
            // nothing to show; an album shows its popup in any case.
            if (p.route == shop::Route::Album || !r[0].id.empty())
                RewardPop(r[0].id, r[1].id, r[2].id, r[0].count, r[1].count, r[2].count);
            break;
        }
        case shop::Route::Premium: {
            // Set before the charge counts' owners are called below, so that they find the pass
            // active.
            keys::PremiumActive.Set("Y");
            keys::PremiumAcquire.Set(p.acquire);
            keys::PremiumLastDay.Set(p.lastDay);
            // the counts as the service held them, with the bonus
            const Json& rows = *p.contentRows;
            for (const auto& [column, n] : shop::PremiumBonus()) {
                // The base is the row read before the write, so the bonus is added once: 3 tasks
                // held become 5. Without a row the local count serves.
                const int had =
                    rows.empty() ? s.GetInt(column) : int(backend::IntOf(rows[0], column));
                s.SetInt(column, had + n);
            }
            // the counts' owners take the new counts and the premium caps
            for (const ChargeRule& rule : charge::ChargeRules()) {
                ChargeCount* owner = ChargeCount::OwnerOf(rule.contentKey);
                if (owner != nullptr) owner->TakeRefill(s.GetInt(rule.countColumn));
            }
            ui::SetActive(postNoti, true);
            if (premiumBuyTx) premiumBuyTx->text = "구매 완료";
            if (lastDayTx) lastDayTx->text = p.lastDay;
            for (const char* action : {"Send", "Get"})
                backend::Current().InsertLog(
                    backend::NoOwner, "BuyInform",
                    {{"Action", action}, {"Target", "Gem"}, {"Count", "100"}},
                    [](const backend::Reply&) {});
            backend::Current().InsertLog(backend::NoOwner, "ProducerInform",
                                         {{"Action", "Get"}, {"Target", "PremiumActive = Y"}},
                                         [](const backend::Reply&) {});
            RewardPop(r[0].id, r[1].id, r[2].id, r[0].count, r[1].count, r[2].count);
            break;
        }
        case shop::Route::None:
            break;
    }
    // Runs last, with the local values up to date. purchase_ is still set at this point, so a
    // purchase started from the callback would be turned away.
    if (p.applied) p.applied();
}

// ---- Premium panel ------------------------------------------------------------------------------

void ShopGroupManager::PremiumCheck(std::string shopGroupKey) {
    if (keys::PremiumActive.Get() == "Y") {
        if (premiumBuyTx) premiumBuyTx->text = "구매 완료";
        if (lastDayTx) lastDayTx->text = keys::PremiumLastDay.Get();
        return;
    }
    for (const auto& item : ShopData()) {
        // The group has to be the end of the key given. An empty group is skipped first, because
        // every text ends with an empty one and the item would match at once.
        if (item.group.empty() || !shopGroupKey.ends_with(item.group)) continue;
        keys::ShopCostType.Set(item.costType);
        if (item.costType == "Cash") {
            if (premiumBuyTx && shopGrantManager)
                premiumBuyTx->text = shopGrantManager->PriceText(shop::Lower(item.shopId));
            break;
        }
        // Cash and Coin are the two cost types shown here; an item of any other type leaves the
        // label alone and the search goes on.
        if (item.costType == "Coin") {
            if (premiumBuyTx) premiumBuyTx->text = culture::FormatGrouped(std::int64_t{item.price});
            break;
        }
    }
}

void ShopGroupManager::PremiumBuyCheck() {
    // The local flag answers at once when it is set. Otherwise the service's row is asked, as the
    // pass may have been bought on another device.
    if (keys::PremiumActive.Get() == "Y") {
        HeadLine("System_MSS_30");
        return;
    }
    backend::Current().GetRows(Life(), "ProducerInform", [this](const backend::Reply& reply) {
        if (!reply.IsSuccess()) {
            Fail(reply, "PremiumBuyCheck");
            return;
        }
        retry::ResetConnectCount();
        produceBro = reply.Rows();
        if (!reply.Rows().empty() && backend::TextOf(reply.Rows()[0], "PremiumActive") == "Y") {
            HeadLine("System_MSS_30");
            return;
        }
        if (engine::SceneObject* p = OpenConfirm("ConfirmPopUp_ShopGroup_ReConfirm_Text"))
            ui::AddNthButtonAction(p, 2, [this] { ConfirmBu(); });
    });
}

// The cost comes from the pass's own catalogue row, never from what the panel stored.
void ShopGroupManager::ConfirmBu() {
    Sound("ConfirmPopUp");
    engine::Destroy(confirmObj);
    confirmObj = nullptr;
    const shop::CatalogueItem* item = shop::FindExact(ShopData(), "Item_PremiumPackage");
    if (item == nullptr) {
        engine::Log("shop: the catalogue has no premium pass");
        return;
    }
    if (item->costType == "Cash") {
        // Hands over the fixed product id, the same one the currency road below uses.
        if (shopGrantManager) shopGrantManager->ShopResultSet(shop::kPremiumId);
        return;
    }
    // A quick local check; PurchaseStep reads the balance from the service before anything is
    // paid.
    if (Store().GetInt(item->costType) < item->price) {
        HeadLine("System_MSS_5");
        return;
    }
    ShopResourceUpdate(item->costType, item->price, shop::kPremiumId);
}

void ShopGroupManager::PremiumPopDown() { ui::SetActive(premiumPopGroup, false); }

// ---- Three-reward popup -------------------------------------------------------------------------

void ShopGroupManager::RewardPopUpCancel() {
    engine::Destroy(rewardMultiObj);
    rewardMultiObj = nullptr;
}

void ShopGroupManager::RewardPop(const std::string& rewardID1, const std::string& rewardID2,
                                 const std::string& rewardID3, int rewardCount1, int rewardCount2,
                                 int rewardCount3) {
    // Removes the popup of an earlier reward, so that one is shown at a time.
    RewardPopUpCancel();
    Sound("RewardMultiPopUp");
    engine::SceneObject* p = ui::MakePopup(rewardMultiPref, prefParent);
    if (p == nullptr) return;
    rewardMultiObj = p;
    ui::AddNthButtonAction(p, 0, [this] { RewardPopUpCancel(); });
    const auto images = ui::ImagesOf(p);
    auto fill = [&](int slot, const CSVRow* row, int count) {
        // Frame and icon come in pairs from image 6 on: slot 0 uses 6 and 7, slot 1 uses 8 and 9,
        // slot 2 uses 10 and 11. The counts are the texts 2 to 4.
        const std::size_t frame = std::size_t(6 + 2 * slot), icon = frame + 1;
        if (row != nullptr) {
            const std::string f = shop::PopUpFrame(row->Int("Reward_Grade"));
            if (frame < images.size() && !f.empty()) images[frame]->sprite = f;
            if (icon < images.size()) images[icon]->sprite = row->Text("Reward_Icon");
        }
        // The count is written even without a reward row, so the player still sees how many were
        // granted.
        ui::SetNthText(p, 2 + slot, std::to_string(count));
    };
    const CSVTable& rows = Rewards();
    // a gift (an album package's first reward) has its row in the gift table
    auto find = [&](const std::string& id) -> const CSVRow* {
        if (id.empty()) return nullptr;
        return CSVReader::Find(rows, "Reward_ID", id);
    };
    const std::string ids[] = {rewardID1, rewardID2, rewardID3};
    const int counts[] = {rewardCount1, rewardCount2, rewardCount3};
    for (int slot = 0; slot < 3; ++slot) {
        // An empty slot gets the blank picture on both images and no count, so that nothing of the
        // popup's own design shows there.
        if (ids[slot].empty()) {
            const std::size_t frame = std::size_t(6 + 2 * slot);
            for (std::size_t i : {frame, frame + 1})
                if (i < images.size()) images[i]->sprite = "Icon/Character/PT_Character_Null";
            ui::SetNthText(p, 2 + slot, "");
            continue;
        }
        fill(slot, find(ids[slot]), counts[slot]);
    }
}

// ---- Retry rows ---------------------------------------------------------------------------------

void ShopGroupManager::RegisterRetry(NetworkReconnectManager& retry) {
    using T = RetryArgType;
    const std::vector<RetryArg> key = {{keys::key.Name(), T::Text}};
    // The grant steps are one write now: each of their keys re-sends the pending purchase.
    auto resume = [this](const RetryArgs&) { ResumePurchase(); };
    // The shared handler ignores the arguments and does nothing when no purchase is pending, so it
    // cannot start a new one.
    retry.Register("ShopPremiumPostSet", 1, {{"UtcTime", T::Date}}, resume);
    retry.Register("ShopGroupManagerResourceSet", 2, {}, resume);
    retry.Register("ShopGroupManagerActiveUpdate", 2, {}, resume);
    retry.Register("ShopGroupManagerShopItemSet", 2, key, resume);
    retry.Register("ShopGroupManagerResourceListSet", 2, key, resume);
    retry.Register("ShopContentReset", 2, {}, resume);
    retry.Register("ShopAlbumRewardListSet", 3, key, resume);
    retry.Register("PremiumBuyCheck", 2, [this] { PremiumBuyCheck(); });
    retry.Register("ShopGroupManagerBuyConfirm", 2, key,
                   [this](const RetryArgs& a) { BuyConfirm(a.Text(0)); });
    retry.Register("ShopGroupManagerShopPassSet", 2, {{keys::groupIDKey.Name(), T::Text}},
                   [this](const RetryArgs& a) { ShopPassSet(a.Text(0)); });
    retry.Register("ShopGroupManagerBuyConfirmCheck", 2, [this] { BuyConfirmCheck(); });
    // The order of the arguments has to match the indexes below: currency 0, price 1, product 2.
    retry.Register("ShopGroupManagerShopResourceUpdate", 2,
                   {{keys::typeKey.Name(), T::Text},
                    {keys::priceKey.Name(), T::Integer},
                    {keys::shopGroupID.Name(), T::Text}},
                   [this](const RetryArgs& a) {
                       // The pending purchase goes first because it keeps its operation id. Only
                       // without one does the retry start a new purchase from the saved arguments,
                       // which ShopResourceUpdate checks against the catalogue again.
                       if (!ResumePurchase())
                           ShopResourceUpdate(a.Text(0), a.Integer(1), a.Text(2));
                   });
}
