#include "app/Program.h"

#include "app/GameRun.h"
#include "app/Live2DCommand.h"

namespace app {

void SetUpProgram(engine::Engine& engine, Terminal& terminal, const ProgramOptions& options) {
    // The service, the client, the title's stand-ins, the scenes and the service and check words.
    SetUpGame(engine, terminal, options);
    AddLive2DCommand(engine, terminal);
}

}  // namespace app
