#pragma once
// What other rooms call in the shop room. The room's own services (shop/ShopScene.h) implement
// it; ShopServicesStandIn records each call and applies nothing (a store purchase it starts never
// completes, its price texts are empty): a test double.
#include <functional>
#include <string>

#include "platform/engine.h"
#include "startup/retry/NetworkReconnectManager.h"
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
    // Pays `priceKey` of the `ResourceInform` currency `typeKey` and grants product
    // `shopGroupID` (lower case).
    virtual void ShopResourceUpdate(std::string typeKey, int priceKey, std::string shopGroupID) = 0;
    // Store operations of the grant manager: start the purchase of a product, and the store's
    // localized price text of a product.
    virtual void StartPurchase(std::string productId) = 0;
    virtual std::string PriceText(std::string productId) = 0;
};

class ShopServicesStandIn : public engine::Behaviour, public ShopServices {
  public:
    void ChargingSetBu(std::string itemKey) override {
        ui::ServiceCalls::Record("PopUpShop.ChargingSetBu", {std::move(itemKey)});
    }
    void LoadData() override { ui::ServiceCalls::Record("ShopGroupTBList.LoadData"); }
    void CoinShop() override { ui::ServiceCalls::Record("ShopManager.CoinShop"); }
    void ShopResourceUpdate(std::string typeKey, int priceKey, std::string shopGroupID) override {
        ui::ServiceCalls::Record(
            "ShopGroupManager.ShopResourceUpdate",
            {std::move(typeKey), std::to_string(priceKey), std::move(shopGroupID)});
    }
    void StartPurchase(std::string productId) override {
        engine::Log("shop: purchase of ", productId, " started (no store yet)");
        ui::ServiceCalls::Record("ShopGrantManager.StartPurchase", {std::move(productId)});
    }
    std::string PriceText(std::string productId) override {
        ui::ServiceCalls::Record("ShopGrantManager.PriceText", {std::move(productId)});
        return {};
    }

    // The shop's retry rows that its callers rely on.
    void RegisterRetry(NetworkReconnectManager& retry) {
        using T = RetryArgType;
        retry.Register(
            "ShopGroupManagerShopResourceUpdate", 2,
            {{"typeKey", T::Text}, {"priceKey", T::Integer}, {"shopGroupID", T::Text}},
            [this](const RetryArgs& a) { ShopResourceUpdate(a.Text(0), a.Integer(1), a.Text(2)); });
    }
};
