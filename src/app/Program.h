// What the `bellu` program sets up before its first scene: each part of the game adds its line
// to SetUpProgram (scenes on the engine, command words on the terminal).
#pragma once

#include "app/Terminal.h"

namespace app {

void SetUpProgram(engine::Engine& engine, Terminal& terminal, const ProgramOptions& options);

}  // namespace app
