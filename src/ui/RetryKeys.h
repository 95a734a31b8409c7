#pragma once
// The retry slot in the local store: "ConnectKey" names the step that failed last, and
// "ConnectCount" counts its silent re-runs. Only these accessors spell the keys; the retry scheme
// (startup/retry) reads them, and the panels below it store their failures through them.

#include <string>
#include <string_view>

#include "platform/engine.h"

namespace keys {

inline const engine::TextKey ConnectKey{"ConnectKey"};
inline const engine::IntKey ConnectCount{"ConnectCount"};

}  // namespace keys

namespace retry {

std::string ConnectKey();
void SetConnectKey(std::string_view key);
// Starts the silent re-runs afresh (the next failure of any step is re-run silently again).
void ResetConnectCount();

}  // namespace retry
