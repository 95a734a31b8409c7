#pragma once
// The item shop: the goods of "TableList/DT_Shop" by tab (Gem, package, item), two to a row, at
// the price and in the currency of the chart `ShopInform`. A Gem price and the goods
// ("Shop_Reward_1" × "Item_Count") are one purchase of the shop's purchase slot; a cash price
// goes to the store; any other currency sells nothing here.
#include <string>
#include <vector>

#include "platform/engine.h"
#include "ui/CSVReader.h"
#include "ui/TableViewController.h"

class ItemShopTBList;
class OptionManager;
class ShopGrantManager;
class ShopGroupManager;

struct ItemShopListData {
    std::string itemID1, itemID2, iconPath1, iconPath2, count1, count2, costType1, costType2,
        price1, price2, name1, name2;
};

class ItemShopView : public TableViewCell<ItemShopListData> {
  public:
    struct Slot {
        engine::Text *nameTx = nullptr, *countTx = nullptr, *priceTx = nullptr;
        engine::Image *itemIcon = nullptr, *costIcon = nullptr;
        engine::SceneObject* costHolder = nullptr;
        std::string itemID, itemName;
    };
    Slot slots[2];
    engine::SceneObject* slot2Holder = nullptr;
    ItemShopTBList* itemShopTBList = nullptr;

    void UpdateContent(ItemShopListData record) override;
    void ShopItemBu1() { Buy(0); }
    void ShopItemBu2() { Buy(1); }

  private:
    void Buy(int slot);
};

class ItemShopTBList : public TableViewController<ItemShopListData> {
  public:
    // Scene wiring.
    engine::Toggle *gemToggle = nullptr, *packageToggle = nullptr, *itemToggle = nullptr;
    std::vector<engine::Text*> gemTx, coinTx;
    engine::Text* loadingTx = nullptr;
    engine::Template confirmPref;  // texts: title, message, cancel, OK; buttons: close, cancel, OK
    engine::SceneObject* prefParent = nullptr;
    ShopGroupManager* shopGroupManager = nullptr;
    ShopGrantManager* shopGrantManager = nullptr;
    engine::SceneObject* confirmPopUp = nullptr;
    engine::SceneObject* lackPopUp = nullptr;

    void DiaShopMove();
    void CoinShopMove();
    void DefaultLoadData();
    void LoadData();
    void TabMenu1(bool on);
    void TabMenu2(bool on);
    void TabMenu3(bool on);
    float CellHeightAtIndex(int) override { return 420; }

    // The purchase decision of an item, then its payment.
    void BuyCheck(const std::string& itemID, const std::string& itemName);
    void ItemSetting();
    void PopUpCancel();
    void DecoCancel();
    void Balances();

    void Start() override;
    void Update() override;

  private:
    void Rebuild();
    engine::SceneObject* OpenConfirm(const char* messageId);
    bool busy_ = false;
    CSVTable shopData_;
};

namespace shop {
// The rows of a tab: a row of the tab starts a record with the table row after it, whatever
// that row's tab; the last row alone makes a one-item record.
std::vector<ItemShopListData> ItemShopRows(const CSVTable& table, const std::string& tab);
// The confirmation's texts with their markers replaced ("<br>" a line break).
std::string FillMarkers(std::string text,
                        const std::vector<std::pair<std::string, std::string>>& values);
}  // namespace shop
