#pragma once
// The album package offer of `MainPointManage`: the package of the "Album" shop group for the
// player's cleared-stage count, in a popup over the home scene, with its price or bought state;
// buying confirms, then starts a store purchase ("Cash") or pays a currency through the shop.
//
// Wiring for `MainPointManage`: it owns (or points at) one AlbumPackageOffer and forwards
// `ShopItemCheck`, `ReShopItemCheck` and `ShopInformSet` to it; the retry rows
// "MainShopItemCheck" and "MainShopInformSet" are registered here (RegisterRetry).
#include <optional>
#include <string>

#include "platform/backend.h"
#include "platform/engine.h"
#include "ui/CSVReader.h"

class DBListManager;
class EffectSoundManager;
class NetworkReconnectManager;
class OptionManager;
class ShopServices;
class ToolTipManager;

class AlbumPackageOffer : public engine::Behaviour {
  public:
    engine::Template shopAlbumPref, confirmPref;
    engine::SceneObject* alarmParent = nullptr;
    EffectSoundManager* effectSoundManager = nullptr;
    OptionManager* optionManager = nullptr;
    ToolTipManager* toolTipManager = nullptr;
    DBListManager* dbList = nullptr;
    ShopServices* shop = nullptr;
    NetworkReconnectManager* netReconnectManager = nullptr;

    engine::SceneObject* shopAlbumObj = nullptr;
    engine::SceneObject* confirmObj = nullptr;
    engine::Text* costTx = nullptr;
    std::optional<backend::Json> shopBro;  // rows of the last `ShopInform` read
    CSVTable shopGroupListData, shopListData, giftListData, rewardResourcesData, textUIData;

    struct ShopItem {
        std::string shopId;
        int price = 0;
        std::string costType;
    };
    std::vector<ShopItem> shopData;  // the chart `ShopInform`

    void ShopItemCheck();
    void ReShopItemCheck();
    void AlbumPackageManager(const std::string& groupId);
    void ShopAlbumDown();
    void ShopBuyCheck();
    void PopUpCancel();
    void PopUpConfirm();
    void ToolTipSet1() { ToolTip(1); }
    void ToolTipSet2() { ToolTip(2); }
    void ToolTipSet3() { ToolTip(3); }
    void ShopInformSet();
    void ShopInformCheck(const backend::Reply& reply);

    void RegisterRetry(NetworkReconnectManager& retry);
    void Update() override;

  private:
    void ReadShopInform(bool exactFirstCount);
    void OpenOffer(bool exactFirstCount);
    bool Bought(const std::string& lowerId) const;
    void ToolTip(int n);
    void Fail(const backend::Reply& reply, const char* key);
    // the purchase record's addition, kept for its retry
    std::optional<backend::Write> record_;
    int recordCount_ = 0;
};
