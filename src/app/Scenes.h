#pragma once
// The game's scenes by name; the `bellu` program and the test harness register them all here.

#include "platform/engine.h"

namespace app {
void RegisterGameScenes(engine::Engine& engine);
}  // namespace app
