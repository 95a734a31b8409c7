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
};

class ShopServicesStandIn : public engine::Behaviour, public ShopServices {
  public:
    void ChargingSetBu(std::string itemKey) override {
        ui::ServiceCalls::Record("PopUpShop.ChargingSetBu", {std::move(itemKey)});
    }
};
