#pragma once
// What one run of the `bellu` program holds beside the engine: the embedded service on the data
// folder, the backend client, the title's platform stand-ins, the scenes and the command words.

#include "app/Terminal.h"

namespace app {

void SetUpGame(engine::Engine& engine, Terminal& terminal, const ProgramOptions& options);

// The exit status of a run that has ended: a script that leaves a planned fault unfired (the
// service's fault plan still lists it) fails, so no session tests a fault that never happened.
int FinishRun(int status, std::ostream& out);

}  // namespace app
