/*
 * Shows the goods of one shop tab in rows of two and sells them for gems or through the store. A
 * tab handler puts its tab in the shared key ItemListType, LoadData reads the table, and Rebuild
 * turns it into the records that ItemShopView draws. A tapped slot comes back through BuyCheck,
 * which keeps the item in ItemIDKey and opens a popup whose OK button runs ItemSetting. What a row
 * shows comes mostly from the DT_Shop table, but the currency and price charged are read from the
 * chart at each of the two steps.
 */
#include "shop/ItemShopTBList.h"

#include "game/RewardGrant.h"
#include "game/SharedKeys.h"
#include "platform/culture.h"
#include "shop/ShopGrantManager.h"
#include "shop/ShopGroupManager.h"
#include "shop/ShopKeys.h"
#include "shop/ShopRules.h"
#include "ui/TextLookup.h"
#include "ui/UiKit.h"

namespace {

using backend::WriteStep;
using engine::Store;

// Null means either that the chart is not there or that no row has this id; with duplicate ids the
// first row wins. The result points into the chart's own rows, so callers look it up again at each
// step rather than keep it.
const backend::ChartRow* ChartRowOf(const std::string& id) {
    const backend::Chart* chart = backend::Current().GetChart("ShopInform");
    if (chart == nullptr) return nullptr;
    for (const auto& row : chart->rows)
        if (row.Get("ShopID") == id) return &row;
    return nullptr;
}

}  // namespace

namespace shop {

// With rows tagged Gem, Gem, Gem, Item, the Gem tab gets the records (0,1) and (2,3), and the Item
// tab gets row 3 alone. The order of the table therefore decides which goods share a row.
std::vector<ItemShopListData> ItemShopRows(const CSVTable& table, const std::string& tab) {
    std::vector<ItemShopListData> out;
    auto fill = [](const CSVRow& row, std::string& id, std::string& icon, std::string& count,
                   std::string& cost, std::string& price, std::string& name) {
        id = row.Text("ShopID");
        icon = row.Text("Item_Icon");
        count = row.Text("Item_Count");
        cost = row.Text("Cost_Type");
        price = row.Text("Item_Price");
        name = row.Text("Name_Text");
    };
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].Text("Tab_Display") != tab) continue;
        ItemShopListData d;
        fill(table[i], d.itemID1, d.iconPath1, d.count1, d.costType1, d.price1, d.name1);
        // For the table's last row the second half stays empty, and UpdateContent reads the empty
        // itemID2 as "no second item".
        if (i + 1 < table.size()) {
            fill(table[i + 1], d.itemID2, d.iconPath2, d.count2, d.costType2, d.price2, d.name2);
            // The partner row is used up here; without this step it could start a record of its
            // own and be shown twice.
            ++i;
        }
        out.push_back(std::move(d));
    }
    return out;
}

// Markers are replaced in the order given. The search goes on behind the inserted value, so a
// value that contains its own marker is not expanded again and the loop ends.
std::string FillMarkers(std::string text,
                        const std::vector<std::pair<std::string, std::string>>& values) {
    for (const auto& [marker, value] : values) {
        for (std::size_t at = text.find(marker); at != std::string::npos;
             at = text.find(marker, at + value.size()))
            text.replace(at, marker.size(), value);
    }
    return TextLookup::Breaks(text);
}

}  // namespace shop

// ---- The list -----------------------------------------------------------------------------------

void ItemShopTBList::Start() {
    TableViewController<ItemShopListData>::Start();
    DefaultLoadData();
}

void ItemShopTBList::Balances() { shop::ShowBalances(gemTx, coinTx); }

void ItemShopTBList::DefaultLoadData() {
    Balances();
    // Set before LoadData, because Rebuild takes the tab from this key.
    keys::ItemListType.Set("Gem");
    LoadData();
    if (gemToggle && !gemToggle->IsOn()) {
        // The toggles are changed without notification, as the load has already been done; a
        // notification would reach the tab handlers and could load the list again.
        gemToggle->SetIsOnWithoutNotify(true);
        if (packageToggle) packageToggle->SetIsOnWithoutNotify(false);
        if (itemToggle) itemToggle->SetIsOnWithoutNotify(false);
    }
}

void ItemShopTBList::LoadData() {
    if (engine::ScrollView* scroll = CachedScrollRect()) scroll->SetNormalizedPosition({0, 1});
    ui::SetActive(loadingTx ? &loadingTx->Object() : nullptr, false);
    shopData_ = CSVReader::Read("TableList/DT_Shop");
    // Makes the tab handlers ignore input until Rebuild has finished. Rebuild runs only while the
    // object is active, so a load on an inactive list leaves the flag set.
    busy_ = true;
    if (Object().ActiveInHierarchy()) Rebuild();
}

// An unset key falls back to Gem and is written back, so that other readers of the key see the tab
// really shown. tableData has to be filled before UpdateContents, and busy_ is released last.
void ItemShopTBList::Rebuild() {
    std::string type = keys::ItemListType.Get();
    if (type.empty()) {
        type = "Gem";
        keys::ItemListType.Set(type);
    }
    tableData = shop::ItemShopRows(shopData_, type);
    UpdateContents();
    busy_ = false;
}

void ItemShopTBList::TabMenu1(bool on) {
    // A toggle also reports being switched off; only the one switched on loads its tab.
    if (!on || busy_) return;
    keys::ItemListType.Set("Gem");
    LoadData();
}
void ItemShopTBList::TabMenu2(bool on) {
    if (!on || busy_) return;
    keys::ItemListType.Set("Package");
    keys::ListPartsType.Set("Body");
    LoadData();
}
void ItemShopTBList::TabMenu3(bool on) {
    if (!on || busy_) return;
    keys::ItemListType.Set("Item");
    keys::ListPartsType.Set("Hair");
    LoadData();
}

// Opens the Gem tab from code. The toggles are set silently and the handler is called directly,
// which gives one load even if the Gem toggle was already on.
void ItemShopTBList::DiaShopMove() {
    if (itemToggle) itemToggle->SetIsOnWithoutNotify(false);
    if (packageToggle) packageToggle->SetIsOnWithoutNotify(false);
    if (gemToggle) gemToggle->SetIsOnWithoutNotify(true);
    // The flag may be left over from a load on an inactive list; TabMenu1 would then return
    // without loading.
    busy_ = false;
    TabMenu1(true);
}

// Works like DiaShopMove, but opens the Item tab.
void ItemShopTBList::CoinShopMove() {
    if (gemToggle) gemToggle->SetIsOnWithoutNotify(false);
    if (packageToggle) packageToggle->SetIsOnWithoutNotify(false);
    if (itemToggle) itemToggle->SetIsOnWithoutNotify(true);
    busy_ = false;
    TabMenu3(true);
}

// ---- Buying -------------------------------------------------------------------------------------

engine::SceneObject* ItemShopTBList::OpenConfirm(const char* messageId) {
    return shop::OpenConfirmPopup(confirmPref, prefParent, messageId);
}

// Chooses between the store, the lack popup and the confirmation by the chart's row, not by the
// price drawn in the list. The id is stored first because the OK button's action does not carry
// it; ItemSetting reads it from the key.
void ItemShopTBList::BuyCheck(const std::string& itemID, const std::string& itemName) {
    keys::ItemIDKey.Set(itemID);
    const backend::ChartRow* row = ChartRowOf(itemID);
    if (row == nullptr) {
        engine::Log("item shop: ", itemID, " has no ShopInform row; nothing sold");
        return;
    }
    const std::string cost = row->Get("Cost_Type");
    const int price = CSVValue::FromField(row->Get("Item_Price")).AsInt();
    if (cost == "Cash") {
        // the store asks the player and hands out the receipt that grants it
        if (shopGrantManager) shopGrantManager->ShopResultSet(shop::Lower(itemID));
        return;
    }
    if (cost != "Gem") return;
    // An early answer from the balance held here: with a price of 300, 299 gems open the lack
    // popup and 300 go on. The deciding test is the condition ItemSetting puts on its write.
    if (keys::Gem.Get() < price) {
        // Closes an earlier lack popup first, since overwriting the pointer would leave that one
        // open with nothing to close it.
        DecoCancel();
        lackPopUp = OpenConfirm("ConfirmPopUp_LackMaterial_Desc_Text");
        for (int b = 0; b < 3; ++b) ui::AddNthButtonAction(lackPopUp, b, [this] { DecoCancel(); });
        return;
    }
    PopUpCancel();
    confirmPopUp = OpenConfirm("ConfirmPopUp_ItemShop_Desc_Text");
    if (confirmPopUp == nullptr) return;
    if (auto t = TextLookup::Read("ConfirmPopUp_ItemShop_Desc_Text"))
        ui::SetNthText(confirmPopUp, 1,
                       shop::FillMarkers(*t, {{"<ResourceName>", "다이아"},
                                              {"<ResourceCount>", std::to_string(price)},
                                              {"<ItemName>", itemName}}));
    ui::AddNthButtonAction(confirmPopUp, 0, [this] { PopUpCancel(); });
    ui::AddNthButtonAction(confirmPopUp, 1, [this] { PopUpCancel(); });
    // The popup goes before the purchase starts, so its OK button cannot be pressed a second time
    // while the purchase runs.
    ui::AddNthButtonAction(confirmPopUp, 2, [this] {
        PopUpCancel();
        ItemSetting();
    });
}

// The price and the goods in one purchase, at the chart's price, the balance tested by the
// service.
void ItemShopTBList::ItemSetting() {
    const std::string id = keys::ItemIDKey.Get();
    const backend::ChartRow* row = ChartRowOf(id);
    if (row == nullptr || shopGroupManager == nullptr) return;
    const std::string cost = row->Get("Cost_Type");
    const int price = CSVValue::FromField(row->Get("Item_Price")).AsInt();
    // The price is negated in the write below, so a price of -5 would add 5 gems; a price of 0 is
    // let through.
    if (cost != "Gem" || price < 0) return;
    // The amount comes from the displayed table, unlike price and reward, which are the chart's;
    // an id missing from the table leaves it 0.
    int count = 0;
    if (const CSVRow* item = CSVReader::Find(shopData_, "ShopID", id))
        count = item->Int("Item_Count");
    // Payment and balance test are one step: at a price of 300 it adds -300 to Gem on the
    // condition that Gem is at least 300.
    std::vector<WriteStep> steps = {
        WriteStep::Add("ResourceInform", keys::ResourceIndate.Get(), {{"Gem", -price}})
            .IfAtLeast("Gem", price)};
    RewardGrant grant = RewardGrant::Plan(RewardItem{row->Get("Shop_Reward_1"), "Normal", count});
    // Checked before anything is sent, so the player does not pay for an item that grants nothing.
    if (grant.Empty()) {
        engine::Log("item shop: ", id, " gives nothing the grant knows; nothing sold");
        return;
    }
    // Puts the goods behind the payment in the same list of steps. It must run before the call
    // below, which moves grant away.
    const std::size_t first = grant.AppendTo(steps);
    // The first callback redraws the balances, the second opens the lack popup. Both use this
    // list, so it must still exist when they run.
    shopGroupManager->PurchaseWith(
        shop::Lower(id), "Gem", price, steps, std::move(grant), first, [this] { Balances(); },
        [this] {
            DecoCancel();
            lackPopUp = OpenConfirm("ConfirmPopUp_LackMaterial_Desc_Text");
            for (int b = 0; b < 3; ++b)
                ui::AddNthButtonAction(lackPopUp, b, [this] { DecoCancel(); });
        });
}

// Clearing the pointer matters as much as the destruction, since Update decides by it whether a
// popup is open. BuyCheck also calls this with none open.
void ItemShopTBList::PopUpCancel() {
    engine::Destroy(confirmPopUp);
    confirmPopUp = nullptr;
}

void ItemShopTBList::DecoCancel() {
    engine::Destroy(lackPopUp);
    lackPopUp = nullptr;
}

void ItemShopTBList::Update() {
    if (!ui::BackOrBackspacePressed()) return;
    // Has to come before the closing below, which clears the pointers tested here. One press
    // closes one popup, the lack popup first.
    if (lackPopUp != nullptr || confirmPopUp != nullptr) shop::TakeBackKey();
    if (lackPopUp != nullptr)
        DecoCancel();
    else if (confirmPopUp != nullptr)
        PopUpCancel();
}

// ---- A row --------------------------------------------------------------------------------------

void ItemShopView::UpdateContent(ItemShopListData record) {
    Object().SetName("ItemRow_" + record.itemID1);
    const CSVTable rewards = CSVReader::Read("TableList/DT_Reward_Resource");
    ShopGrantManager* grant = itemShopTBList ? itemShopTBList->shopGrantManager : nullptr;
    // Sets everything a slot shows, including the cost holder in both branches, so a cell drawn
    // again with another record keeps nothing of the previous currency.
    auto draw = [&rewards, grant](Slot& s, const std::string& id, const std::string& icon,
                                  const std::string& count, const std::string& cost,
                                  const std::string& price, const std::string& name) {
        s.itemID = id;
        s.itemName = ui::TrimCopy(name);
        if (cost == "Cash") {
            ui::SetActive(s.costHolder, false);
            // the store's own price of the product
            if (s.priceTx)
                s.priceTx->text = grant ? grant->PriceText(shop::Lower(id)) : ui::TrimCopy(price);
        } else {
            ui::SetActive(s.costHolder, true);
            // The currency's name serves as the reward id for finding its icon; an unknown
            // currency clears the sprite.
            const CSVRow* row = CSVReader::Find(rewards, "Reward_ID", cost);
            if (s.costIcon) s.costIcon->sprite = row ? row->Text("Reward_Icon") : std::string();
            if (s.priceTx) s.priceTx->text = ui::TrimCopy(price);
        }
        if (s.itemIcon) s.itemIcon->sprite = icon;
        if (s.countTx) s.countTx->text = ui::TrimCopy(count);
        if (s.nameTx) s.nameTx->text = ui::TrimCopy(name);
    };
    draw(slots[0], record.itemID1, record.iconPath1, record.count1, record.costType1, record.price1,
         record.name1);
    const bool second = !record.itemID2.empty();
    ui::SetActive(slot2Holder, second);
    if (second)
        draw(slots[1], record.itemID2, record.iconPath2, record.count2, record.costType2,
             record.price2, record.name2);
}

void ItemShopView::Buy(int slot) {
    // A slot that has not been drawn has no id, and a tap on it does nothing. The name passed on
    // is the trimmed one, which goes into the confirmation text.
    if (itemShopTBList && !slots[slot].itemID.empty())
        itemShopTBList->BuyCheck(slots[slot].itemID, slots[slot].itemName);
}
