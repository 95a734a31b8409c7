#pragma once
// A fresh world for the shared UI tests: the engine on simulated time, the embedded service on an
// in-memory database with a signed-in player, the content folder (or a fixture folder), seed 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "home/HomeMenu.h"
#include "platform/backend.h"
#include "platform/backend/embedded_service.h"
#include "platform/engine.h"
#include "support/ContentFolder.h"
#include "ui/EffectSoundManager.h"

inline std::filesystem::path UiContentDir() { return support::ContentFolder(); }

// Small data tables for the edge cases the shipped content does not hold.
inline std::filesystem::path UiFixtureDir() {
    return std::filesystem::path(__FILE__).parent_path() / "fixture";
}

// Passes every request to the embedded service and keeps the audit rows (insert-log requests),
// which the service stores but never reads back.
class AuditRecorder : public backend::Service {
  public:
    explicit AuditRecorder(backend::Service& inner) : inner_(inner) {}
    backend::Reply Handle(const backend::Request& request) override {
        backend::Reply reply = inner_.Handle(request);
        if (request.op == "InsertLog" && reply.IsSuccess()) {
            std::lock_guard<std::mutex> lock(mutex_);
            logs_.push_back(request.args);
        }
        return reply;
    }
    // {"logType": ..., "columns": {...}} of each audit row written, in order
    std::vector<backend::Json> Logs() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return logs_;
    }

  private:
    backend::Service& inner_;
    mutable std::mutex mutex_;
    std::vector<backend::Json> logs_;
};

class UiWorld {
  public:
    explicit UiWorld(std::filesystem::path content = UiContentDir())
        : engine_(Options(content)),
          service_(backend::ServiceOptions::ForTests(content)),
          recorder_(service_),
          client_(recorder_),
          current_(client_) {
        hook_ = engine_.AddDeliveryHook([this] { client_.DeliverDue(); });
        client_.Initialize([](const backend::Reply&) {});
        bool signedIn = false;
        client_.SignUp(backend::NoOwner, "ui_tester", "ui-test-pass", "",
                       [&](const backend::Reply& r) { signedIn = r.IsSuccess(); });
        engine_.Frames(2);
        EXPECT_TRUE(signedIn) << "sign-up of the test player";
        client_.LoadAllChartsSync();
        engine_.RegisterScene("UiTest", [this](engine::Scene& scene) {
            if (build_) build_(scene);
        });
    }
    ~UiWorld() { engine_.RemoveDeliveryHook(hook_); }

    // Builds the test scene with the given builder (at once, outside a frame).
    void Build(std::function<void(engine::Scene&)> build) {
        build_ = std::move(build);
        engine_.StartScene("UiTest");
    }

    engine::Engine& Engine() { return engine_; }
    backend::EmbeddedService& Service() { return service_; }
    backend::Client& Client() { return client_; }
    engine::LocalStore& Store() { return engine_.Store(); }
    engine::Scene& Scene() { return engine_.CurrentScene(); }
    void Frames(int n) { engine_.Frames(n); }
    void Seconds(double s) { engine_.Seconds(s); }

    std::vector<backend::Json> AuditRows() const { return recorder_.Logs(); }

    // Rows of a player table, read synchronously.
    backend::Json Rows(const std::string& table) { return client_.GetRowsSync(table, 100).Rows(); }

  private:
    static engine::EngineOptions Options(const std::filesystem::path& content) {
        engine::EngineOptions o;
        o.contentFolder = content;
        o.randomSeed = 1;
        o.logToStderr = false;
        return o;
    }

    engine::Engine engine_;
    backend::EmbeddedService service_;
    AuditRecorder recorder_;
    backend::Client client_;
    backend::ScopedCurrent current_;
    engine::Engine::HookId hook_ = 0;
    std::function<void(engine::Scene&)> build_;
};

// The scene's UI root: a 720 x 1280 "Canvas" centred on the screen.
inline engine::SceneObject& AddUiCanvas(engine::Scene& scene) {
    engine::SceneObject& canvas = scene.CreateObject("Canvas");
    canvas.Add<engine::Rect>(engine::Vec2{360, 640}, engine::Vec2{720, 1280});
    return canvas;
}

// The shared services on a 720 x 1280 canvas, popups under "Canvas/PopupParent", with an effect
// sound manager that plays into a source.
inline SharedServices AddServicesWithPopups(engine::Scene& scene, engine::Template exitPref = {}) {
    engine::SceneObject& canvas = AddUiCanvas(scene);
    engine::SceneObject& popups = canvas.AddChild("PopupParent");
    popups.Add<engine::Rect>(engine::Vec2{0, 0}, engine::Vec2{720, 1280});
    engine::SceneObject& sound = scene.CreateObject("EffectSoundManager");
    auto& sounds = sound.Add<EffectSoundManager>();
    sounds.effAudio = &sound.Add<engine::AudioSource>();
    return AddSharedServices(scene, {&canvas, &popups, &sounds, std::move(exitPref)});
}
