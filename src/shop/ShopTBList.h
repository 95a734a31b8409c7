#pragma once
// The costume shop: the costumes of "TableList/DT_CharacterCostume" on sale ("R" featured, "Y"
// by part) that have a reward row, tried on the member on screen with a first tap and bought with
// a second. A purchase is one transaction of the shop's purchase slot: the catalogue price on
// condition the player holds it, and the ownership row (a new `UserCostumeList` row, or the
// on-screen member's "ChLock" of a body costume's row).
#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "ui/CSVReader.h"
#include "ui/TableViewController.h"

class ShopGrantManager;
class ShopGroupManager;
class ShopTBList;

struct ShopListData {
    std::string name, costumeID, price, part, icon, costType;
    int grade = 0;
};

class ShopView : public CostumeTableViewCell<ShopListData> {
  public:
    engine::Text *nameTx = nullptr, *priceTx = nullptr;
    engine::Image *costumeIcon = nullptr, *costIcon = nullptr, *gradeFrame = nullptr;
    engine::SceneObject *namePlate = nullptr, *purchaseBu = nullptr, *checkMark = nullptr,
                        *ownedMark = nullptr;
    ShopTBList* shopTBList = nullptr;
    std::string costumeID, price, name, part, costType;
    bool owned = false;

    void UpdateContent(ShopListData record) override;
    void CostumeSet();
};

class ShopTBList : public CostumeTableViewController<ShopListData> {
  public:
    // Scene wiring.
    engine::Toggle *featuredToggle = nullptr, *bodyToggle = nullptr, *hairToggle = nullptr;
    std::vector<engine::Text*> gemTx, coinTx;
    engine::Template confirmPref;  // texts: title, message, cancel, OK; buttons: close, cancel, OK
    engine::Template infoPref;     // texts: title, message, OK; buttons: close, OK
    engine::SceneObject* prefParent = nullptr;
    ShopGroupManager* shopGroupManager = nullptr;
    ShopGrantManager* shopGrantManager = nullptr;
    // The home character view: put on (and equip), react, the costume dialogue line.
    std::function<void(const std::string&)> shopChois;
    std::function<void()> liveInformSetting, shopGiftSpeech;
    engine::SceneObject* purchasePopUp = nullptr;
    engine::SceneObject* lackPopUp = nullptr;
    bool resetRequest = false;

    void DefaultLoadData();
    void LoadData();
    void TabMenu1(bool on);
    void TabMenu2(bool on);
    void TabMenu3(bool on);
    float CellWidthAtIndex(int) override { return 178; }

    void CostumeGiftBu();
    void PopUpConfirm();
    void PopUpCancel();
    void DecoCancel();
    void ShopResetting();
    void Balances();
    void ChoisCostume(const std::string& costumeID) {
        if (shopChois) shopChois(costumeID);
    }
    void React() {
        if (liveInformSetting) liveInformSetting();
    }

    void Start() override;
    void Update() override;

  private:
    void Rebuild();
    void OpenLack();
    engine::SceneObject* OpenConfirm(const char* messageId);
    bool busy_ = false;
    CSVTable costumes_, rewards_;
};

namespace shop {
// The list frame of a costume grade (0..3); empty for any other grade.
std::string ListFrame(int grade);
// The costumes on sale in a tab: "R", or "Y" with the part; each needs its reward row.
std::vector<ShopListData> CostumeRows(const CSVTable& costumes, const CSVTable& rewards,
                                      const std::string& listType, const std::string& part);
}  // namespace shop
