/*
 * Offers one album package over the home scene and takes the player's answer. A check reads the
 * `ShopInform` rows, picks the shop group for the stored stage count, then builds the popup and
 * fills it from the shop tables. Filling also puts the package id in the local store under
 * `ShopAlbumID`; the buy check, the confirm step and the purchase record all read it back from
 * there, so the popup must have been filled first. Confirming hands over to `shop`, while the
 * purchase record is written separately, when `ShopInformSet` is called.
 */
#include "home/AlbumPackageOffer.h"

#include <algorithm>
#include <cctype>

#include "game/PlayerTables.h"
#include "game/rooms/ShopServices.h"
#include "home/HomeKeys.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "ui/ContentNumber.h"
#include "ui/DBListManager.h"
#include "ui/EffectSoundManager.h"
#include "ui/OptionManager.h"
#include "ui/TextLookup.h"
#include "ui/ToolTipManager.h"
#include "ui/UiKeys.h"
#include "ui/UiKit.h"

namespace {

engine::LocalStore& Store() { return engine::Store(); }

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// Finds a popup's part by its place, counted from 1, in the order `GetAllInChildren` lists that
// type. The numbers used below therefore depend on the prefab's layout: a text or image inserted
// earlier shifts those after it. A number out of range or a null popup gives null, and the setters
// then change nothing.
template <class T>
T* Nth(engine::SceneObject* popup, std::size_t ordinal) {
    if (popup == nullptr) return nullptr;
    const auto all = popup->GetAllInChildren<T>();
    return ordinal >= 1 && ordinal <= all.size() ? all[ordinal - 1] : nullptr;
}

void SetText(engine::SceneObject* popup, std::size_t ordinal, const std::string& text) {
    if (auto* t = Nth<engine::Text>(popup, ordinal)) t->text = text;
}
void SetSprite(engine::SceneObject* popup, std::size_t ordinal, const std::string& sprite) {
    if (auto* i = Nth<engine::Image>(popup, ordinal)) i->sprite = sprite;
}
void SetFrame(engine::SceneObject* popup, std::size_t ordinal, int grade) {
    if (auto frame = ui::RewardPopUpFrame(grade)) SetSprite(popup, ordinal, *frame);
}

// A currency the offer may be paid in: a number column of `ResourceInform`, which is also the
// local key of its count.
bool IsCurrency(const std::string& type) {
    const PlayerTables::Column* c = PlayerTables::FindColumn(PlayerTables::ResourceInform, type);
    return c != nullptr && c->type == PlayerTables::CellType::Number;
}

}  // namespace

void AlbumPackageOffer::ShopItemCheck() { ReadShopInform(true); }
void AlbumPackageOffer::ReShopItemCheck() { ReadShopInform(false); }

void AlbumPackageOffer::ReadShopInform(bool exactFirstCount) {
    backend::Current().GetRows(Life(), "ShopInform", 100,
                               [this, exactFirstCount](const backend::Reply& reply) {
                                   if (!reply.IsSuccess()) {
                                       Fail(reply, "MainShopItemCheck");
                                       return;
                                   }
                                   retry::ResetConnectCount();
                                   // Replaced before the offer opens, because `Bought` reads these
                                   // rows while the price text is being chosen. A failed read
                                   // opens nothing and leaves the earlier rows in place.
                                   shopBro = reply.Rows();
                                   OpenOffer(exactFirstCount);
                               });
}

// The exact check matches just the count at which a package unlocks, the other its whole span. For
// a row with unlock 10 and lock 20, a count of 10 matches both, 15 matches the second alone and 20
// neither. The first matching row in table order wins; without one no popup is made.
void AlbumPackageOffer::OpenOffer(bool exactFirstCount) {
    if (shopGroupListData.empty()) shopGroupListData = CSVReader::Read("TableList/DT_ShopGroup");
    const int s = keys::LastStageCount.Get();
    const CSVRow* group = nullptr;
    for (const CSVRow& row : shopGroupListData) {
        if (row.Text("ShopType") != "Album") continue;
        const bool match =
            exactFirstCount ? row.Text("Unlock_Stage_Count") == std::to_string(s)
                            : row.Int("Unlock_Stage_Count") <= s && s < row.Int("Lock_Stage_Count");
        if (match) {
            group = &row;
            break;
        }
    }
    if (group == nullptr) return;
    engine::SceneObject* popup = ui::MakePopup(shopAlbumPref, alarmParent);
    if (popup == nullptr) return;
    shopAlbumObj = popup;
    SetText(popup, 1, group->Text("Shop_Name_Text"));
    SetText(popup, 2, group->Text("Shop_Desc_Text"));
    const std::pair<std::size_t, void (AlbumPackageOffer::*)()> buttons[] = {
        {1, &AlbumPackageOffer::ShopAlbumDown}, {2, &AlbumPackageOffer::ShopBuyCheck},
        {3, &AlbumPackageOffer::ShopAlbumDown}, {4, &AlbumPackageOffer::ToolTipSet1},
        {5, &AlbumPackageOffer::ToolTipSet2},   {6, &AlbumPackageOffer::ToolTipSet3}};
    // The handler copies the member pointer into `run`, since `buttons` is gone by the time a
    // button is pressed. Buttons 1 and 3 both close the offer.
    for (const auto& [ordinal, action] : buttons)
        if (auto* b = Nth<engine::Button>(popup, ordinal))
            b->OnClick().Add([this, run = action] { (this->*run)(); });
    AlbumPackageManager(group->Text("ShopGroupID"));
}

// Answers from the rows of the last read and makes no call, so before the first read nothing
// counts as bought. The caller passes the id in lower case.
bool AlbumPackageOffer::Bought(const std::string& lowerId) const {
    if (!shopBro) return false;
    for (const auto& row : *shopBro)
        if (backend::TextOf(row, "ShopID") == lowerId) return true;
    return false;
}

void AlbumPackageOffer::AlbumPackageManager(const std::string& groupId) {
    if (shopListData.empty()) shopListData = CSVReader::Read("TableList/DT_Shop");
    const CSVRow* item = CSVReader::Find(shopListData, "ShopGroup", groupId);
    if (item == nullptr || shopAlbumObj == nullptr) return;
    engine::SceneObject* popup = shopAlbumObj;
    // Set for all three numbers, empty cells included, so that `ToolTip` cannot pick up a reward
    // id left by an earlier package.
    for (int n = 1; n <= 3; ++n) {
        keys::ShopRewardKey(std::to_string(n))
            .Set(item->Text("Reward_" + std::to_string(n) + "_ID"));
    }
    keys::ShopAlbumID.Set(item->Text("ShopID"));
    const std::string id = Lower(item->Text("ShopID"));
    const int price = item->Int("Item_Price");

    costTx = Nth<engine::Text>(popup, 4);
    // The bought state comes before the price, and a price of 0 is shown as a backslash and a
    // zero. Other prices are asked from `shop`; without it the text stays empty.
    std::string priceText;
    if (Bought(id)) {
        priceText = "구매 완료";
    } else if (price == 0) {
        priceText = "\\0";
    } else if (shop != nullptr) {
        priceText = shop->PriceText(id);
    }
    if (costTx != nullptr) costTx->text = priceText;

    // reward 1 is a gift; rewards 2 and 3 are resources
    if (giftListData.empty()) giftListData = CSVReader::Read("TableList/DT_GiftList");
    if (const CSVRow* gift = CSVReader::Find(giftListData, "GiftID", item->Text("Reward_1_ID"))) {
        SetFrame(popup, 9, gift->Int("Gift_Grade"));
        SetSprite(popup, 10, gift->Text("Gift_Icon"));
        SetText(popup, 5, item->Text("Reward_1_Count"));
    }
    if (rewardResourcesData.empty())
        rewardResourcesData = CSVReader::Read("TableList/DT_Reward_Resource");
    // Frame, icon and count stand at fixed places per reward: for n = 2 that is images 11 and 12
    // and text 6, for n = 3 images 13 and 14 and text 7. The count is written even when the
    // resource table has no row for the reward.
    for (int n = 2; n <= 3; ++n) {
        const std::string rewardId = item->Text("Reward_" + std::to_string(n) + "_ID");
        if (rewardId.empty()) continue;
        if (const CSVRow* r = CSVReader::Find(rewardResourcesData, "Reward_ID", rewardId)) {
            SetFrame(popup, std::size_t(7 + 2 * n), r->Int("Reward_Grade"));
            SetSprite(popup, std::size_t(8 + 2 * n), r->Text("Reward_Icon"));
        }
        SetText(popup, std::size_t(4 + n), item->Text("Reward_" + std::to_string(n) + "_Count"));
    }
    SetSprite(popup, 3, item->Text("Item_Icon"));
    SetText(popup, 3, item->Text("Shop_Desc"));
}

void AlbumPackageOffer::ShopAlbumDown() {
    engine::Destroy(shopAlbumObj);
    shopAlbumObj = nullptr;
}

void AlbumPackageOffer::ShopBuyCheck() {
    if (Bought(Lower(keys::ShopAlbumID.Get()))) {
        if (optionManager != nullptr) optionManager->HeadLineSet("System_MSS_31");
        return;
    }
    if (textUIData.empty()) textUIData = CSVReader::Read(TextLookup::kTable);
    engine::SceneObject* popup = ui::MakePopup(confirmPref, alarmParent);
    if (popup == nullptr) return;
    confirmObj = popup;
    const char* const ids[] = {
        "ConfirmPopUp_Common_Title_Text", "ConfirmPopUp_ShopGroup_ReConfirm_Text",
        "ConfirmPopUp_Common_BtnCancle_Text", "ConfirmPopUp_Common_BtnOK_Text"};
    for (std::size_t i = 1; i <= 4; ++i) {
        if (auto text = TextLookup::Find(textUIData, ids[i - 1]))
            SetText(popup, i, i == 2 ? TextLookup::Breaks(*text, "\n\r") : *text);
    }
    for (std::size_t i = 1; i <= 2; ++i)
        if (auto* b = Nth<engine::Button>(popup, i)) b->OnClick().Add([this] { PopUpCancel(); });
    if (auto* b = Nth<engine::Button>(popup, 3)) b->OnClick().Add([this] { PopUpConfirm(); });
}

void AlbumPackageOffer::PopUpCancel() {
    if (effectSoundManager != nullptr) effectSoundManager->SoundCheck("CancelPopUp");
    engine::Destroy(confirmObj);
    confirmObj = nullptr;
}

void AlbumPackageOffer::PopUpConfirm() {
    if (effectSoundManager != nullptr) effectSoundManager->SoundCheck("ConfirmPopUp");
    engine::Destroy(confirmObj);
    confirmObj = nullptr;
    ShopAlbumDown();
    // Read from the chart once and kept. With no chart the list stays empty, this confirm ends at
    // the missing price below, and the next confirm tries the chart again.
    if (shopData.empty()) {
        if (const backend::Chart* chart = backend::Current().GetChart("ShopInform")) {
            for (const auto& row : chart->rows) {
                // no price: never bought
                const int price = ui::ContentNumber<int>(row.Get("Item_Price")).value_or(-1);
                shopData.push_back({row.Get("ShopID"), price, row.Get("Cost_Type")});
            }
        }
    }
    const std::string albumId = keys::ShopAlbumID.Get();
    const auto item = std::find_if(shopData.begin(), shopData.end(),
                                   [&](const ShopItem& i) { return i.shopId == albumId; });
    // Two cases end the purchase here: the id is not in the chart, or its price cell held no
    // number and became -1. A price of 0 passes.
    if (item == shopData.end() || item->price < 0) {
        engine::Log("offer: no price for ", albumId);
        return;
    }
    if (item->costType == "Cash") {
        if (shop != nullptr) shop->StartPurchase(Lower(albumId));
        return;
    }
    // the chart names the local key and column paid from: only a currency may stand there
    if (!IsCurrency(item->costType)) {
        engine::Log("offer: \"", item->costType, "\" is no currency; nothing is bought");
        return;
    }
    // The balance is tested against the local count, and an equal amount is enough: with a price
    // of 500, a count of 499 gives the message and 500 goes on to `shop`.
    if (Store().GetInt(item->costType) < item->price) {
        if (optionManager != nullptr) optionManager->HeadLineSet("System_MSS_5");
        return;
    }
    if (shop != nullptr) shop->ShopResourceUpdate(item->costType, item->price, Lower(albumId));
}

void AlbumPackageOffer::ToolTip(int n) {
    if (toolTipManager != nullptr)
        toolTipManager->ToolTipSet(keys::ShopRewardKey(std::to_string(n)).Get());
}

// Runs in two rounds. With no `record_` it reads the rows, and `ShopInformCheck` builds the
// addition and calls back here; with one it sends that addition. After a failed send `record_` is
// still set, so the retry sends the same write instead of building another from a new read.
void AlbumPackageOffer::ShopInformSet() {
    if (record_) {
        // the record write that failed goes again as it was
        const backend::Write w = *record_;
        backend::Current().Send(Life(), w, [this](const backend::Reply& r) {
            if (!r.IsSuccess()) {
                Fail(r, "MainShopInformSet");
                return;
            }
            retry::ResetConnectCount();
            // Until this is cleared a call would send the old addition again; afterwards the next
            // purchase starts with a fresh read.
            record_.reset();
            backend::Current().InsertLog(
                backend::NoOwner, "ContentInform",
                {{"Action", "Get"}, {"Target", "BuyCount"}, {"Count", recordCount_}},
                [](const backend::Reply&) {});
        });
        return;
    }
    backend::Current().GetRows(Life(), "ShopInform", 100, [this](const backend::Reply& reply) {
        if (!reply.IsSuccess()) {
            Fail(reply, "MainShopInformSet");
            return;
        }
        retry::ResetConnectCount();
        ShopInformCheck(reply);
    });
}

void AlbumPackageOffer::ShopInformCheck(const backend::Reply& reply) {
    const std::string id = keys::ShopAlbumID.Get();
    for (const auto& row : reply.Rows()) {
        if (backend::TextOf(row, "ShopID") != id) continue;
        // one more purchase, added on the service
        recordCount_ = int(backend::IntOf(row, "BuyCount")) + 1;
        // The write carries the step of 1, not the new total. With `BuyCount` at 2 in the row
        // read, `recordCount_` becomes 3 and serves the log entry, while the service adds 1 to
        // whatever it holds.
        record_ =
            backend::Write::UpdateAdd("ShopInform", backend::InDateOf(row), {{"BuyCount", 1}});
        ShopInformSet();
        return;
    }
    const backend::Json row = {{"ShopID", id}, {"BuyCount", 1}, {"BuyMaxCount", 0}};
    if (dbList != nullptr)
        dbList->InsertDBManager("ShopInform", row, backend::Client::NewOperationId());
}

void AlbumPackageOffer::Fail(const backend::Reply& reply, const char* key) {
    retry::Fail(netReconnectManager, reply, key, 2);
}

void AlbumPackageOffer::RegisterRetry(NetworkReconnectManager& retry) {
    netReconnectManager = &retry;
    retry.Register("MainShopItemCheck", 2, [this] { ShopItemCheck(); });
    retry.Register("MainShopInformSet", 2, [this] { ShopInformSet(); });
}

void AlbumPackageOffer::Update() {
    // the back key closes the offer only, never the confirm popup
    if (shopAlbumObj != nullptr && ui::BackOrBackspacePressed()) ShopAlbumDown();
}
