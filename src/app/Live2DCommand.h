// The terminal's character debug command: shows a member, plays a motion and prints parameter
// values over time ("live2d MEMBER MOTION [SECONDS] [FACE]").
#pragma once

#include "app/Terminal.h"

namespace app {

// Connects the character runtime to the engine (log lines, random numbers) and adds the command.
void AddLive2DCommand(engine::Engine& engine, Terminal& terminal);

}  // namespace app
