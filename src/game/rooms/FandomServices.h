#pragma once
// What other rooms call in the fandom and ranking room. The fandom panel's FandomManager
// implements it (the ranking list's fill goes to the top bar's server ranking list).
#include "platform/engine.h"

class FandomServices {
  public:
    virtual ~FandomServices() = default;
    // Fills the ranking list with the player's line and the total ranking.
    virtual void RankingSet() = 0;
    // Redraws the fandom panel from the service (the fan panel opened, a refill of its charges).
    virtual void FandomSet() = 0;
    // A screen of the room (the ranking screen) takes the back key now.
    virtual bool BackAnswered() const = 0;
};
