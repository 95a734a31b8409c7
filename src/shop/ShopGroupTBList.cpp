/*
 * Builds the list of shop groups and routes a tap on one of them. LoadData refreshes the gem
 * label, filters the table by the stored stage count, sorts what is left and redraws the list, so
 * a new stage count shows only after another LoadData. Each row view keeps the type and id of its
 * record, and ShopListView later uses that pair to pick the ShopGroupManager call.
 */
#include "shop/ShopGroupTBList.h"

#include <algorithm>

#include "game/SharedKeys.h"
#include "platform/culture.h"
#include "shop/ShopGroupManager.h"
#include "shop/ShopKeys.h"
#include "ui/UiKeys.h"
#include "ui/UiKit.h"

void ShopGroupTBList::LoadData() {
    const int gem = keys::Gem.Get();
    if (diaTx)
        diaTx->text = gem == 0 ? std::string("0") : culture::FormatGrouped(std::int64_t{gem});
    tableData.clear();
    // read_ marks the attempt, not the result: an empty table is not read again either.
    if (!read_) shopGroupData = CSVReader::Read("TableList/DT_ShopGroup");
    read_ = true;
    const int stage = keys::LastStageCount.Get();
    for (const CSVRow& row : shopGroupData) {
        // The unlock stage is included and the lock stage excluded: with 5 and 10 the group shows
        // at stages 5 to 9.
        if (row.Int("Unlock_Stage_Count") > stage || stage >= row.Int("Lock_Stage_Count")) continue;
        tableData.push_back({row.Text("ShopGroupID"), row.Text("Shop_Name_Text"),
                             row.Text("ShopType"), row.Text("ShopList_Img"),
                             row.Text("Shop_Desc_Text"), row.Int("ListOrder")});
    }
    // Groups with the same ListOrder keep their table order.
    std::stable_sort(tableData.begin(), tableData.end(),
                     [](const ShopGroupListData& a, const ShopGroupListData& b) {
                         return a.listOrderData < b.listOrderData;
                     });
    UpdateContents();
}

void ShopGroupView::UpdateContent(ShopGroupListData record) {
    // named after its group, so a player's or a script's tap finds it
    Object().SetName("ShopGroup_" + record.shopGroupIDData);
    if (listNameTx) listNameTx->text = record.shopDescData;
    if (shopListImg) shopListImg->sprite = record.shopListBG;
    shopType = record.shopTypeData;
    shopItemID = record.shopGroupIDData;
}

void ShopGroupView::ShopListView() {
    if (shopGroupManager == nullptr) return;
    if (shopType == "Premium") {
        ui::SetActive(shopPremiumGroup, true);
        shopGroupManager->PremiumCheck(shopItemID);
    } else if (shopType == "Package") {
        shopGroupManager->ShopPackageSet(shopItemID);
    } else if (shopType == "Pass") {
        // Stored before the pass opens, so code run by ShopPassSet can already read the new group.
        keys::PassGroupKey.Set(shopItemID);
        shopGroupManager->ShopPassSet(shopItemID);
    } else if (shopType == "Album") {
        if (shopGroupManager->reShopItemCheck) shopGroupManager->reShopItemCheck();
    }
}
