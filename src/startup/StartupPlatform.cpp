/*
 * Keeps one process-wide pointer without owning it; after SetCurrent(nullptr), Current throws
 * until another platform is set.
 */
#include "startup/StartupPlatform.h"

#include <stdexcept>

namespace {
StartupPlatform* current = nullptr;
}

namespace startup_platform {
StartupPlatform& Current() {
  if (current == nullptr) throw std::logic_error("startup platform: none installed");
  return *current;
}
bool HasCurrent() { return current != nullptr; }
void SetCurrent(StartupPlatform* platform) { current = platform; }
}  // namespace startup_platform
