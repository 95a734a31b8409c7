#include "app/Program.h"

#include "app/AdsCommand.h"
#include "app/GameRun.h"
#include "app/Live2DCommand.h"
#include "home/RewardedAds.h"

namespace app {

void SetUpProgram(engine::Engine& engine, Terminal& terminal, const ProgramOptions& options) {
    // The service, the client, the title's stand-ins, the scenes and the service and check words.
    SetUpGame(engine, terminal, options);
    AddLive2DCommand(engine, terminal);
    AddAdsCommand(terminal, home::SharedAds());
}

}  // namespace app
