#pragma once
// What other rooms call in the fandom and ranking room. Until it is built, FandomServicesStandIn
// records each call and applies nothing.
#include "platform/engine.h"
#include "ui/ServiceCalls.h"

class FandomServices {
  public:
    virtual ~FandomServices() = default;
    // Fills the ranking list with the player's line and the total ranking.
    virtual void RankingSet() = 0;
};

class FandomServicesStandIn : public engine::Behaviour, public FandomServices {
  public:
    void RankingSet() override { ui::ServiceCalls::Record("RankTBList.RankingSet"); }
};
