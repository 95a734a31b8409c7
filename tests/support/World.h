#pragma once
// A fresh world per test: the engine on simulated time, the embedded service on an in-memory
// database, the content folder and a fixed random seed. Tests drive it as a player does (taps by
// name path through the real pointer dispatch, the back key, frames and seconds of game time) and
// steer the service through its fault plan and clock. Options add a signed-in player and an
// audit recorder; Build() makes a scene of the test's own.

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
#include "ui/SceneWiring.h"

namespace support {

struct WorldOptions {
    // Content folder; empty: $BELLU_CONTENT.
    std::filesystem::path content;
    std::uint64_t seed = 1;
    // Service clock and device clock at game time 0; both move with simulated time.
    std::chrono::system_clock::time_point start = DefaultStart();
    double frameTime = 1.0 / 30;
    // The service's database file; empty: in memory. For tests that must damage stored rows.
    std::filesystem::path databasePath;
    // Registers the game's scenes; empty: the game's own list.
    std::function<void(engine::Engine&)> scenes;
    // The service's requests pass a recorder that keeps the audit rows (insert-log requests),
    // which the service stores but never reads back: AuditRows().
    bool recordAudit = false;
    // Starts with a signed-up player ("ui_tester") and every chart loaded, as the shared UI
    // managers expect to find them.
    bool signedIn = false;

    // 2026-12-26 10:00 in Korea.
    static std::chrono::system_clock::time_point DefaultStart();
};

// A signed-in player on the given content folder (empty: $BELLU_CONTENT), as the shared UI tests
// start; with the audit recorder when asked.
inline WorldOptions SignedIn(std::filesystem::path content = {}, bool recordAudit = false) {
    WorldOptions o;
    o.content = std::move(content);
    o.signedIn = true;
    o.recordAudit = recordAudit;
    return o;
}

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
    // Builds a scene of the test's own with `build`, at once (outside a frame).
    void Build(std::function<void(engine::Scene&)> build);
    engine::Scene& Scene() { return engine_->CurrentScene(); }

    void Frames(int n = 1);
    // Frames of the fixed frame time until `seconds` of real time have passed (game time moves
    // with them at time scale 1 and stands still at 0); none after a quit.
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
    // Signs a custom account up (its session's tokens are then saved) and runs two frames.
    void SignUp(const std::string& id = "tester");
    // From now on the service's clock reads this Korean wall-clock moment, then runs with real
    // time (a half second in hand keeps whole-second readings clear of frame rounding). The
    // device clock keeps its own course.
    void SetServerTime(int y, int mo, int d, int h, int mi = 0, int s = 0, int ms = 0);
    // {"logType": ..., "columns": {...}} of each audit row written, in order (recordAudit).
    std::vector<backend::Json> AuditRows() const;

    // What the null platform recorded.
    bool QuitRequested() { return engine_->QuitRequested(); }

  private:
    WorldOptions options_;
    std::filesystem::path content_;
    std::filesystem::path data_;
    std::unique_ptr<backend::EmbeddedService> service_;
    std::unique_ptr<class AuditRecorder> recorder_;
    std::unique_ptr<backend::Client> client_;
    std::unique_ptr<backend::ScopedCurrent> current_;
    std::unique_ptr<StartupStandIns> standIns_;
    std::unique_ptr<engine::Engine> engine_;
    engine::Engine::HookId deliveryHook_ = 0;
    std::function<void(engine::Scene&)> build_;
};

// The scene's UI root: a 720 x 1280 "Canvas" centred on the screen.
engine::SceneObject& AddUiCanvas(engine::Scene& scene);
// The shared services and the home menu over the wiring's canvas (none: a new UI canvas).
ui::SceneWiring AddHomeServices(engine::Scene& scene, ui::SceneWiring wiring = {});
// The same with popups under "Canvas/PopupParent" and an effect sound manager that plays into a
// source.
ui::SceneWiring AddServicesWithPopups(engine::Scene& scene, engine::Template exitPopup = {});

// Text of a row's cell (empty when missing).
std::string Cell(const backend::Json& row, std::string_view column);

}  // namespace support
