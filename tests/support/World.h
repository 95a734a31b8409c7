#pragma once
// A fresh world per test: the engine on simulated time, the embedded service on an in-memory
// database, the content folder and a fixed random seed. Tests drive it as a player does (taps by
// name path through the real pointer dispatch, the back key, frames and seconds of game time) and
// steer the service through its fault plan and clock.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/backend/embedded_service.h"
#include "platform/engine.h"
#include "startup/title/StartupPlatform.h"

namespace support {

struct WorldOptions {
    // Content folder; empty: $BELLU_CONTENT.
    std::filesystem::path content;
    std::uint64_t seed = 1;
    // Service clock and device clock at game time 0; both move with simulated time.
    std::chrono::system_clock::time_point start = DefaultStart();
    double frameTime = 1.0 / 30;
    // Registers the game's scenes; empty: the game's own list.
    std::function<void(engine::Engine&)> scenes;

    // 2026-12-26 10:00 in Korea.
    static std::chrono::system_clock::time_point DefaultStart();
};

class World {
  public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    engine::Engine& Engine() { return *engine_; }
    backend::EmbeddedService& Service() { return *service_; }
    backend::Client& Client() { return *client_; }
    engine::LocalStore& Store() { return engine_->Store(); }
    const std::filesystem::path& Content() const { return content_; }
    // This world's own data folder (credentials, Play Games profile); removed with the world.
    const std::filesystem::path& DataFolder() const { return data_; }
    StartupStandIns& StandIns() { return *standIns_; }

    // Loads a scene and runs the frame that builds it.
    void Load(const std::string& scene);
    const std::string& SceneName() { return engine_->SceneName(); }

    void Frames(int n = 1);
    // Frames of the fixed frame time until `seconds` of game time have passed.
    void Seconds(double seconds);
    // Frames until `done` holds; false when it still does not after `maxFrames`.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 3000);
    bool RunUntilScene(const std::string& scene, int maxFrames = 3000);

    // A tap through the pointer dispatch, delivered in the next frame (which this runs).
    bool Tap(std::string_view path);
    void Back();

    // Objects and texts of the current scene by path ("Canvas/PopupParent/InfoPopUp").
    engine::SceneObject* Find(std::string_view path);
    std::vector<engine::SceneObject*> FindAll(std::string_view pathSuffix);
    std::string TextOf(std::string_view path);
    bool IsActive(std::string_view path);

    // The signed-in player's rows of a table (up to 100), read synchronously.
    std::vector<backend::Json> Rows(const std::string& table);

    // What the null platform recorded.
    bool QuitRequested() { return engine_->QuitRequested(); }

  private:
    WorldOptions options_;
    std::filesystem::path content_;
    std::filesystem::path data_;
    std::unique_ptr<backend::EmbeddedService> service_;
    std::unique_ptr<backend::Client> client_;
    std::unique_ptr<backend::ScopedCurrent> current_;
    std::unique_ptr<StartupStandIns> standIns_;
    std::unique_ptr<engine::Engine> engine_;
    engine::Engine::HookId deliveryHook_ = 0;
};

// Text of a row's cell (empty when missing).
std::string Cell(const backend::Json& row, std::string_view column);

}  // namespace support
