// The terminal's ads word: ends the rewarded video that is showing as finished, skipped or failed
// ("ads finish|skip|fail"); "ads" alone tells whether one shows.
#pragma once

#include "app/Terminal.h"

class RewardedAds;

namespace app {

void AddAdsCommand(Terminal& terminal, RewardedAds& ads);

}  // namespace app
