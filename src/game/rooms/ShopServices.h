#pragma once
// What other rooms call in the shop room. The room's own services (shop/ShopScene.h) implement
// it.
#include <functional>
#include <string>

#include "platform/engine.h"
#include "startup/retry/NetworkReconnectManager.h"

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
