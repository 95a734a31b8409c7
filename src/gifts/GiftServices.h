#pragma once
// What other rooms call in the gifts room. Until it is built, GiftServicesStandIn records each
// call and applies nothing.
#include "platform/engine.h"
#include "ui/ServiceCalls.h"

class GiftServices {
  public:
    virtual ~GiftServices() = default;
    // Reloads the gift inventory list and the daily give count (after a gift result).
    virtual void LoadData() = 0;
};

class GiftServicesStandIn : public engine::Behaviour, public GiftServices {
  public:
    void LoadData() override { ui::ServiceCalls::Record("GiftTBList.LoadData"); }
};
