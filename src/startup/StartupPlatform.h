#pragma once
// The platform stand-ins the title scene calls, owned by the application object and kept across
// scenes: protected credential storage, the Play Games layer and the build settings.
#include "startup/BuildSettings.h"
#include "startup/CredentialStore.h"
#include "startup/PlayGamesPlatform.h"

struct StartupPlatform {
  CredentialStore* credentials = nullptr;
  PlayGamesPlatform* games = nullptr;
  BuildSettings settings;
};

namespace startup_platform {
// The process-wide stand-ins; throws std::logic_error when none is installed.
StartupPlatform& Current();
bool HasCurrent();
void SetCurrent(StartupPlatform* platform);
}  // namespace startup_platform
