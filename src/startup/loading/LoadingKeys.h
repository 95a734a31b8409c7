// Local-store keys the loading scene owns: each spelled as the stored data has it, with the type it
// is stored as.
#pragma once

#include "platform/engine.h"

namespace keys {

inline const engine::TextKey DayKey{"DayKey"};
inline const engine::IntKey GiftSelCheck{"GiftSelCheck"};
inline const engine::TextKey UtcTime{"UtcTime"};

}  // namespace keys
