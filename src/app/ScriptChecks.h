#pragma once
// Check words for `bellu --script`: the end-to-end scripts assert on the screen, the local store
// and the service's rows with them. A failed check prints why and fails the run.

#include <functional>
#include <string>

#include "platform/backend.h"
#include "platform/engine.h"

namespace app {
class Terminal;
}

//   expect scene NAME              expect text PATH TEXT...      expect active PATH
//   expect gone PATH               expect store KEY VALUE...     expect nostore KEY
//   expect rows TABLE N            expect cell TABLE ROW COLUMN VALUE...
//   expect quit                    waitfor scene NAME SECONDS    waitfor active PATH SECONDS
//   waitfor text PATH SECONDS TEXT...
// `serviceNickname` reads the service nickname of the signed-in player (none: not checked).
void AddScriptChecks(app::Terminal& terminal, engine::Engine& engine, backend::Client& client,
                     std::function<std::string()> serviceNickname = {});
