#include "support/World.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

#include "app/Scenes.h"
#include "home/HomeMenu.h"
#include "support/ContentFolder.h"

namespace support {

// Passes every request to the embedded service and keeps the audit rows.
class AuditRecorder : public backend::Service {
  public:
    // Holds only a reference, so the wrapped service must outlive the recorder; ~World() releases
    // the recorder first.
    explicit AuditRecorder(backend::Service& inner) : inner_(inner) {}
    backend::Reply Handle(const backend::Request& request) override {
        // The service answers first, so a refused insert leaves no row here. The reply is passed
        // on unchanged.
        backend::Reply reply = inner_.Handle(request);
        if (request.op == "InsertLog" && reply.IsSuccess()) {
            std::lock_guard<std::mutex> lock(mutex_);
            logs_.push_back(request.args);
        }
        return reply;
    }
    std::vector<backend::Json> Logs() const {
        // Returns a copy made under the lock, so the caller's list stays as it is while later
        // requests add rows.
        std::lock_guard<std::mutex> lock(mutex_);
        return logs_;
    }

  private:
    backend::Service& inner_;
    mutable std::mutex mutex_;
    std::vector<backend::Json> logs_;
};

std::chrono::system_clock::time_point WorldOptions::DefaultStart() {
    using namespace std::chrono;
    return sys_days{year{2026} / December / 26} + hours{1};  // 10:00 at UTC+9
}

World::World(WorldOptions options) : options_(std::move(options)) {
    content_ = options_.content;
    if (content_.empty()) content_ = ContentFolder();
    auto serviceOptions = backend::ServiceOptions::ForTests(content_);
    if (!options_.databasePath.empty())
        serviceOptions.databasePath = options_.databasePath.string();
    service_ = std::make_unique<backend::EmbeddedService>(serviceOptions);
    if (options_.recordAudit) {
        recorder_ = std::make_unique<AuditRecorder>(*service_);
        client_ = std::make_unique<backend::Client>(*recorder_);
    } else {
        client_ = std::make_unique<backend::Client>(*service_);
    }
    current_ = std::make_unique<backend::ScopedCurrent>(*client_);
    static int worlds = 0;
    // The process id keeps test processes running side by side apart, and the counter separates
    // worlds within one process: the second world of process 4321 gets a name ending in "4321-2".
    data_ = std::filesystem::temp_directory_path() /
            ("bellu-world-" + std::to_string(::getpid()) + "-" + std::to_string(++worlds));
    // Process ids come round again, so a folder left by an earlier run may carry this name; it is
    // emptied first.
    std::filesystem::remove_all(data_);
    std::filesystem::create_directories(data_);
    standIns_ = std::make_unique<StartupStandIns>(data_, content_, service_->IdTokenSecret());
    standIns_->Games().SetSimulatedTime(true);
    client_->SetSimulatedTime(true);

    // Both clocks follow simulated real time, so a run is the same every time.
    auto start = options_.start;
    engine::EngineOptions eo;
    eo.contentFolder = content_;
    eo.randomSeed = options_.seed;
    eo.logToStderr = false;
    engine_ = std::make_unique<engine::Engine>(eo);
    engine::Engine* e = engine_.get();
    // Start plus the engine's real time: with the default start, 90 simulated seconds read as
    // 10:01:30 in Korea. The engine and the service share this one function, so their clocks agree
    // until SetServerTime() replaces the service's.
    auto simulated = [start, e]() {
        return start + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                           std::chrono::duration<double>(e->Time().RealTime()));
    };
    engine_->Time().SetDeviceClock(simulated);
    service_->SetClock(simulated);
    backend::Client* client = client_.get();
    StartupStandIns* standIns = standIns_.get();
    // The client gets plain seconds of engine time, not a calendar moment.
    client->SetClock([e] { return e->Time().RealTime(); });
    deliveryHook_ = engine_->AddDeliveryHook([client, standIns] {
        client->DeliverDue();
        standIns->Pump();
    });
    if (options_.scenes)
        options_.scenes(*engine_);
    else
        app::RegisterGameScenes(*engine_);
    // The builder is looked up when the scene starts, not now, so each Build() can put in another
    // one. Without one the scene stays empty.
    engine_->RegisterScene("Test", [this](engine::Scene& scene) {
        if (build_) build_(scene);
    });

    if (options_.signedIn) {
        client_->Initialize([](const backend::Reply&) {});
        bool signedIn = false;
        client_->SignUp(backend::NoOwner, "ui_tester", "ui-test-pass-0123456789abcdef0123", "",
                        [&](const backend::Reply& r) { signedIn = r.IsSuccess(); });
        // The sign-up reply comes through the delivery hook, so frames must run before the flag is
        // read.
        Frames(2);
        // A fatal assertion cannot be used in a constructor, so a failed sign-up is reported and
        // construction goes on.
        EXPECT_TRUE(signedIn) << "sign-up of the test player";
        client_->LoadAllChartsSync();
    }
}

World::~World() {
    if (engine_) engine_->RemoveDeliveryHook(deliveryHook_);
    engine_.reset();
    standIns_.reset();
    current_.reset();
    client_.reset();
    recorder_.reset();
    service_.reset();
    std::error_code ec;
    // The overload with an error code does not throw when the folder cannot be removed, which
    // matters in a destructor.
    std::filesystem::remove_all(data_, ec);
}

void World::Load(const std::string& scene) {
    engine_->LoadScene(scene);
    Frames(1);
}

void World::Frames(int n) {
    for (int i = 0; i < n; ++i) engine_->Step(options_.frameTime);
}

void World::Seconds(double seconds) { engine_->Seconds(seconds, options_.frameTime); }

void World::Build(std::function<void(engine::Scene&)> build) {
    // Must be stored before StartScene(), because the "Test" scene calls build_ while it starts.
    build_ = std::move(build);
    engine_->StartScene("Test");
}

bool World::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        // Checked before each frame, so a condition that already holds costs no frame. The check
        // after the loop covers the last frame. At the default 3000 frames of 1/30 s the wait ends
        // after 100 simulated seconds.
        if (done()) return true;
        Frames(1);
    }
    return done();
}

bool World::RunUntilScene(const std::string& scene, int maxFrames) {
    return RunUntil([&] { return engine_->SceneName() == scene; }, maxFrames);
}

bool World::Tap(std::string_view path) {
    bool ok = engine_->Tap(path);
    Frames(1);
    return ok;
}

void World::Back() {
    engine_->Back();
    Frames(1);
}

engine::SceneObject* World::Find(std::string_view path) {
    return engine_->CurrentScene().Find(path);
}

std::vector<engine::SceneObject*> World::FindAll(std::string_view pathSuffix) {
    return engine_->CurrentScene().FindAll(pathSuffix);
}

std::string World::TextOf(std::string_view path) {
    engine::SceneObject* o = Find(path);
    // A missing object and an object without a Text both read as empty, so an empty result does
    // not show that the object exists.
    if (!o) return {};
    auto* t = o->Get<engine::Text>();
    return t ? t->text : std::string();
}

bool World::IsActive(std::string_view path) {
    engine::SceneObject* o = Find(path);
    return o && o->ActiveInHierarchy();
}

std::vector<backend::Json> World::Rows(const std::string& table) {
    backend::Reply r = client_->GetRowsSync(table, 100);
    std::vector<backend::Json> out;
    if (!r.IsSuccess()) return out;
    for (const auto& row : r.Rows()) out.push_back(row);
    return out;
}

void World::SignUp(const std::string& id) {
    client_->SignUp(backend::NoOwner, id, "pw-for-tests-1-0123456789abcdef01", "",
                    [](const backend::Reply&) {});
    Frames(2);
}

void World::SetServerTime(int y, int mo, int d, int h, int mi, int s, int ms) {
    using namespace std::chrono;
    const auto kst =
        sys_days{year{y} / mo / d} + hours{h} + minutes{mi} + seconds{s} + milliseconds{ms};
    engine::Engine* e = engine_.get();
    // Taking off the real time already run makes the clock read the given moment now. Set to 10:00
    // in Korea at 12.5 s, the base is 00:59:47.5 UTC, and at 20 s the clock reads 01:00:07.5 UTC.
    const auto base = system_clock::time_point(kst - hours{9}) -
                      milliseconds(static_cast<long long>(e->Time().RealTime() * 1000));
    service_->SetClock([base, e] {
        return base + milliseconds(static_cast<long long>(e->Time().RealTime() * 1000));
    });
}

std::vector<backend::Json> World::AuditRows() const {
    return recorder_ ? recorder_->Logs() : std::vector<backend::Json>{};
}

engine::SceneObject& AddUiCanvas(engine::Scene& scene) {
    engine::SceneObject& canvas = scene.CreateObject("Canvas");
    canvas.Add<engine::Rect>(engine::Vec2{360, 640}, engine::Vec2{720, 1280});
    return canvas;
}

ui::SceneWiring AddHomeServices(engine::Scene& scene, ui::SceneWiring wiring) {
    // The wiring is a copy, so a canvas made here reaches the caller only through the returned
    // value.
    if (wiring.canvas == nullptr) wiring.canvas = &AddUiCanvas(scene);
    ui::AddSharedServices(scene, wiring);
    home::AddHomeMenu(scene, wiring);
    return wiring;
}

ui::SceneWiring AddServicesWithPopups(engine::Scene& scene, engine::Template exitPopup) {
    ui::SceneWiring wiring;
    wiring.canvas = &AddUiCanvas(scene);
    engine::SceneObject& popups = wiring.canvas->AddChild("PopupParent");
    popups.Add<engine::Rect>(engine::Vec2{0, 0}, engine::Vec2{720, 1280});
    wiring.popupParent = &popups;
    wiring.exitPopup = std::move(exitPopup);
    ui::AddEffectSounds(scene, wiring);
    // The wiring is passed by value, so the canvas, popup parent and exit popup have to be filled
    // in by now.
    return AddHomeServices(scene, wiring);
}

std::string Cell(const backend::Json& row, std::string_view column) {
    return backend::TextOf(row, column);
}

}  // namespace support
