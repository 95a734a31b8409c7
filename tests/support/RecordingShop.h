#pragma once
// The shop's face that writes each call into the call record, then passes it on to the real shop:
// a test sees what a room asked of the shop and the shop still does it.
#include <string>

#include "game/rooms/ShopServices.h"
#include "support/ServiceCalls.h"

namespace support {

class RecordingShop : public ShopServices {
  public:
    ShopServices* shop = nullptr;

    void ChargingSetBu(std::string itemKey) override {
        support::ServiceCalls::Record("PopUpShop.ChargingSetBu", {itemKey});
        if (shop) shop->ChargingSetBu(std::move(itemKey));
    }
    void LoadData() override {
        support::ServiceCalls::Record("ShopGroupTBList.LoadData");
        if (shop) shop->LoadData();
    }
    void CoinShop() override {
        support::ServiceCalls::Record("ShopManager.CoinShop");
        if (shop) shop->CoinShop();
    }
    void ShopResourceUpdate(std::string typeKey, int priceKey, std::string shopGroupID) override {
        support::ServiceCalls::Record("ShopGroupManager.ShopResourceUpdate",
                                      {typeKey, std::to_string(priceKey), shopGroupID});
        if (shop) shop->ShopResourceUpdate(std::move(typeKey), priceKey, std::move(shopGroupID));
    }
    void StartPurchase(std::string productId) override {
        support::ServiceCalls::Record("ShopGrantManager.StartPurchase", {productId});
        if (shop) shop->StartPurchase(std::move(productId));
    }
    std::string PriceText(std::string productId) override {
        support::ServiceCalls::Record("ShopGrantManager.PriceText", {productId});
        return shop ? shop->PriceText(std::move(productId)) : std::string();
    }
};

}  // namespace support
