#include "ui/RetryKeys.h"

#include "platform/engine.h"

namespace retry {

std::string ConnectKey() { return engine::Store().GetText(kConnectKey); }

void SetConnectKey(std::string_view key) { engine::Store().SetText(kConnectKey, std::string(key)); }

void ResetConnectCount() { engine::Store().DeleteKey(kConnectCount); }

}  // namespace retry
