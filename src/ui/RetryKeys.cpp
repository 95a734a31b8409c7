/*
 * Thin accessors that go straight to the local store keys and cache nothing here.
 */
#include "ui/RetryKeys.h"

#include "platform/engine.h"

namespace retry {

std::string ConnectKey() { return keys::ConnectKey.Get(); }

void SetConnectKey(std::string_view key) { keys::ConnectKey.Set(std::string(key)); }

void ResetConnectCount() { keys::ConnectCount.Delete(); }

}  // namespace retry
