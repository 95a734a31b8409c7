#pragma once
// What one run of the `bellu` program holds beside the engine: the embedded service on the data
// folder, the backend client, the title's platform stand-ins, the scenes and the command words.

#include "app/Terminal.h"

namespace app {

void SetUpGame(engine::Engine& engine, Terminal& terminal, const ProgramOptions& options);

}  // namespace app
