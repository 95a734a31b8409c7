#pragma once
#include "platform/engine.h"

// "LoginStart": the title page, the consent panel, the login choice, the update and maintenance
// popups, the spinner, and the title's managers (LoginManager, its retry manager, headline
// messages, sound effects, the exit popup on the back key).
namespace title {
void BuildLoginStartScene(engine::Scene& scene);
}  // namespace title
