/*
 * Keeps one process-wide, unowned pointer to the current platform, which a StartupStandIns sets to
 * its own and later puts back.
 */
#include "startup/title/StartupPlatform.h"

#include <stdexcept>

namespace {
StartupPlatform* current = nullptr;
}

namespace startup_platform {
StartupPlatform& Current() {
    if (current == nullptr) throw std::logic_error("startup platform: none installed");
    return *current;
}
bool HasCurrent() { return current != nullptr; }
void SetCurrent(StartupPlatform* platform) { current = platform; }
}  // namespace startup_platform

StartupStandIns::StartupStandIns(const std::filesystem::path& dataDir,
                                 const std::filesystem::path& contentDir,
                                 std::vector<unsigned char> idTokenSecret)
    : credentials_(dataDir / "credentials"), games_(dataDir, std::move(idTokenSecret)) {
    // The platform only borrows these members, so its pointers are good for the life of this
    // object.
    platform_.credentials = &credentials_;
    platform_.games = &games_;
    platform_.settings = BuildSettings::Load(contentDir);
    previous_ = current;
    current = &platform_;
}

StartupStandIns::~StartupStandIns() {
    // Restores the earlier platform only while its own is still current, so a later SetCurrent is
    // not undone.
    if (current == &platform_) current = previous_;
}
