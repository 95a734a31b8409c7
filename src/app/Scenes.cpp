/*
 * Ties each scene name to the function that builds the scene, with the splash taking its games
 * service and settings from the current startup platform.
 */
#include "app/Scenes.h"

#include "scenes/MainScene.h"
#include "startup/loading/LoadingScene.h"
#include "startup/title/BuildSettings.h"
#include "startup/title/LoginStartScene.h"
#include "startup/title/Splash.h"
#include "startup/title/StartupPlatform.h"

namespace app {

void RegisterGameScenes(engine::Engine& engine) {
    engine.RegisterScene("LoginStart", title::BuildLoginStartScene);
    engine.RegisterScene("LoadingScene", loading::BuildLoadingScene);
    engine.RegisterScene("Scene_Main", scenes::BuildMainScene);
    // The stand-alone splash with the Play Games demo and the store-page check (bellu --scene
    // Splash).
    engine.RegisterScene("Splash", [](engine::Scene& scene) {
        // Asked when the splash is built, not when it is registered, so a platform set up in
        // between is used. Without one the splash gets null and default settings.
        if (startup_platform::HasCurrent()) {
            StartupPlatform& p = startup_platform::Current();
            title::BuildSplash(scene, p.games, nullptr, p.settings);
        } else {
            title::BuildSplash(scene, nullptr, nullptr, BuildSettings());
        }
    });
}

}  // namespace app
