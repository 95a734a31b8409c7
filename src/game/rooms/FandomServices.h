#pragma once
// What other rooms call in the fandom and ranking room. The fandom panel's FandomManager
// implements it (the ranking list's fill goes to the top bar's server ranking list);
// FandomServicesStandIn records each call and applies nothing, a test double for other rooms.
#include "platform/engine.h"
#include "ui/ServiceCalls.h"

class FandomServices {
  public:
    virtual ~FandomServices() = default;
    // Fills the ranking list with the player's line and the total ranking.
    virtual void RankingSet() = 0;
    // Redraws the fandom panel from the service (the fan panel opened, a refill of its charges).
    virtual void FandomSet() = 0;
};

class FandomServicesStandIn : public engine::Behaviour, public FandomServices {
  public:
    void RankingSet() override { ui::ServiceCalls::Record("RankTBList.RankingSet"); }
    void FandomSet() override { ui::ServiceCalls::Record("FandomManager.FandomSet"); }
};
