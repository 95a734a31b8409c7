#include "app/Program.h"

#include "app/Scenes.h"

namespace app {

void SetUpProgram(engine::Engine& engine, Terminal& /*terminal*/, const ProgramOptions& /*options*/) {
  RegisterGameScenes(engine);
  // Service commands on the terminal join here.
}

}  // namespace app
