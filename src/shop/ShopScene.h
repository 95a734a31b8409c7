#pragma once
// The shop room's part of the home scene: the group list in the shop panel, the premium panel,
// the pass group, the shop's popups, the gem popup's buy buttons, the refill popup, and the
// room's services.
#include <functional>
#include <string>

#include "game/rooms/ShopServices.h"
#include "platform/engine.h"
#include "ui/SceneWiring.h"

class NetworkReconnectManager;
class PopUpShop;
class ShopManager;
class ShopGrantManager;
class ShopGroupManager;
class ShopGroupTBList;

namespace shop {

struct ShopWiring {
    engine::SceneObject* shopGroup = nullptr;  // the home's shop panel
    engine::Toggle* shopTo = nullptr;          // the shop tab
    engine::SceneObject* diaPopUp = nullptr;   // the gem popup ("Price1".."Price6")
    engine::Text* topGemTx = nullptr;          // the top bar's gem and coin counts
    engine::Text* topCoinTx = nullptr;
    engine::SceneObject* postNoti = nullptr;  // the mail badge
    NetworkReconnectManager* retry = nullptr;
    // The home view the costume shop dresses: put on, react, the dialogue line, switch member
    // (and step it), its tab bar, dialogue box and music source.
    std::function<void(const std::string&)> shopChois;
    std::function<void()> liveInformSetting, shopGiftSpeech, shopRightBu, shopLeftBu;
    std::function<void(int)> shopCostumeChange;
    engine::SceneObject* menuBar = nullptr;
    engine::SceneObject* dialogueBox = nullptr;
    engine::AudioSource* musicSource = nullptr;
};

// Takes what other rooms call in the shop room to its managers.
class ShopRoomServices : public engine::Behaviour, public ShopServices {
  public:
    ShopGroupManager* manager = nullptr;
    ShopGrantManager* grant = nullptr;
    ShopGroupTBList* list = nullptr;
    PopUpShop* refill = nullptr;
    ShopManager* shops = nullptr;

    void ChargingSetBu(std::string itemKey) override;
    void LoadData() override;
    void CoinShop() override;
    void ShopResourceUpdate(std::string typeKey, int priceKey, std::string shopGroupID) override;
    void StartPurchase(std::string productId) override;
    std::string PriceText(std::string productId) override;
};

ShopRoomServices& Create(engine::Scene& scene, const ui::SceneWiring& wiring,
                         const ShopWiring& shop);

// The shop's popups, in the element order their managers address.
engine::Template ShopConfirmTemplate();
engine::Template ShopPackageTemplate();
engine::Template RewardMultiTemplate();
engine::Template RewardOneTemplate();
engine::Template ItemRefillTemplate();
engine::Template GemRefillTemplate();
engine::Template ShopInfoTemplate();

}  // namespace shop
