#pragma once
// The shop tab's list of shop groups: the rows of "TableList/DT_ShopGroup" open at the player's
// album stage count, by list order; a row's tap opens what its type names.
#include <string>

#include "platform/engine.h"
#include "ui/CSVReader.h"
#include "ui/TableViewController.h"

class MainPointManage;
class ShopGroupManager;

struct ShopGroupListData {
    std::string shopGroupIDData;
    std::string shopNameData;
    std::string shopTypeData;
    std::string shopListBG;
    std::string shopDescData;
    int listOrderData = 0;
};

class ShopGroupView : public TableViewCell<ShopGroupListData> {
  public:
    engine::SceneObject* shopPremiumGroup = nullptr;
    ShopGroupManager* shopGroupManager = nullptr;
    engine::Image* shopListImg = nullptr;
    engine::Text* listNameTx = nullptr;
    std::string shopType, shopItemID;

    void UpdateContent(ShopGroupListData record) override;
    void ShopListView();
};

class ShopGroupTBList : public TableViewController<ShopGroupListData> {
  public:
    engine::Text* diaTx = nullptr;
    CSVTable shopGroupData;

    void LoadData();
    float CellHeightAtIndex(int) override { return 202; }

  private:
    bool read_ = false;
};
