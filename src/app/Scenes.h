#pragma once
// The game's scenes by name; the `bellu` program and the test harness register them all here.

#include "platform/engine.h"

void RegisterGameScenes(engine::Engine& engine);
