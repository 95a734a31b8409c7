#pragma once
// The platform stand-ins the title scene calls, owned by the application object and kept across
// scenes: protected credential storage, the Play Games layer and the build settings.
#include "startup/title/BuildSettings.h"
#include "startup/title/CredentialStore.h"
#include "startup/title/PlayGamesPlatform.h"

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

// Owns the stand-ins of one run (credentials and Play Games profile in the data folder, settings
// from the content folder) and installs them as the current ones for its life. Call Pump() once
// per frame on the main thread (the engine's delivery hook).
class StartupStandIns {
  public:
    StartupStandIns(const std::filesystem::path& dataDir, const std::filesystem::path& contentDir,
                    std::vector<unsigned char> idTokenSecret);
    ~StartupStandIns();
    StartupStandIns(const StartupStandIns&) = delete;
    StartupStandIns& operator=(const StartupStandIns&) = delete;

    void Pump() { games_.DeliverCompleted(); }
    CredentialStore& Credentials() { return credentials_; }
    PlayGamesPlatform& Games() { return games_; }

  private:
    CredentialStore credentials_;
    PlayGamesPlatform games_;
    StartupPlatform platform_;
    StartupPlatform* previous_ = nullptr;
};
