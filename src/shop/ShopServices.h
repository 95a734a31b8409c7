#pragma once
// What other rooms call in the shop room. Until it is built, ShopServicesStandIn records each
// call and applies nothing.
#include <string>

#include "platform/engine.h"
#include "ui/ServiceCalls.h"

class ShopServices {
  public:
    virtual ~ShopServices() = default;
    // The quick refill popup of a charge count, by its content key.
    virtual void ChargingSetBu(std::string itemKey) = 0;
    // Rebuilds the shop group list (the shop tab).
    virtual void LoadData() = 0;
    // Opens the item shop on the coin shop.
    virtual void CoinShop() = 0;
    // The store's localized price text of a product ID (lower case); empty without a store.
    virtual std::string PriceText(const std::string& productId) = 0;
};

class ShopServicesStandIn : public engine::Behaviour, public ShopServices {
  public:
    void ChargingSetBu(std::string itemKey) override {
        ui::ServiceCalls::Record("PopUpShop.ChargingSetBu", {std::move(itemKey)});
    }
    void LoadData() override { ui::ServiceCalls::Record("ShopGroupTBList.LoadData"); }
    void CoinShop() override { ui::ServiceCalls::Record("ShopManager.CoinShop"); }
    std::string PriceText(const std::string& /*productId*/) override { return {}; }
};
