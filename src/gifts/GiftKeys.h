// Local-store keys the gift room owns: each spelled as the stored data has it, with the type it is
// stored as.
#pragma once

#include "platform/engine.h"

namespace keys {

inline const engine::IntKey ChGiveCount{"ChGiveCount"};
inline const engine::IntKey GiftBoxCount{"GiftBoxCount"};
inline const engine::IntKey GiftChoisCheck{"GiftChoisCheck"};
inline const engine::IntKeys GiftGiveCh{"GiftGiveCh"};
inline const engine::IntKey GiftGiveCount{"GiftGiveCount"};
inline const engine::IntKey GiftNameCheck{"GiftNameCheck"};
inline const engine::TextKey GiftSelKey{"GiftSelKey"};
inline const engine::IntKey GiveMaxCount{"GiveMaxCount"};
inline const engine::TextKey ProbUuid{"ProbUuid"};
inline const engine::TextKeys TempChFavorExpCh{"TempChFavorExpCh"};
inline const engine::TextKeys TempChFavorLvCh{"TempChFavorLvCh"};
inline const engine::IntKey UnlockCheck{"UnlockCheck"};
inline const engine::IntKey countNum{"countNum"};
inline const engine::TextKey giftKey{"giftKey"};

}  // namespace keys
