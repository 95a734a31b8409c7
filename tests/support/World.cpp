#include "support/World.h"

#include <unistd.h>

#include <cstdlib>

#include "app/Scenes.h"
#include "support/ContentFolder.h"

namespace support {

std::chrono::system_clock::time_point WorldOptions::DefaultStart() {
    using namespace std::chrono;
    return sys_days{year{2026} / December / 26} + hours{1};  // 10:00 at UTC+9
}

World::World(WorldOptions options) : options_(std::move(options)) {
    content_ = options_.content;
    if (content_.empty()) content_ = ContentFolder();
    service_ =
        std::make_unique<backend::EmbeddedService>(backend::ServiceOptions::ForTests(content_));
    client_ = std::make_unique<backend::Client>(*service_);
    current_ = std::make_unique<backend::ScopedCurrent>(*client_);
    static int worlds = 0;
    data_ = std::filesystem::temp_directory_path() /
            ("bellu-world-" + std::to_string(::getpid()) + "-" + std::to_string(++worlds));
    std::filesystem::remove_all(data_);
    std::filesystem::create_directories(data_);
    standIns_ = std::make_unique<StartupStandIns>(data_, content_, service_->IdTokenSecret());
    standIns_->Games().SetSimulatedTime(true);

    // Both clocks follow simulated real time, so a run is the same every time.
    auto start = options_.start;
    engine::EngineOptions eo;
    eo.contentFolder = content_;
    eo.randomSeed = options_.seed;
    eo.logToStderr = false;
    engine_ = std::make_unique<engine::Engine>(eo);
    engine::Engine* e = engine_.get();
    auto simulated = [start, e]() {
        return start + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                           std::chrono::duration<double>(e->Time().RealTime()));
    };
    engine_->Time().SetDeviceClock(simulated);
    service_->SetClock(simulated);
    backend::Client* client = client_.get();
    StartupStandIns* standIns = standIns_.get();
    client->SetClock([e] { return e->Time().RealTime(); });
    deliveryHook_ = engine_->AddDeliveryHook([client, standIns] {
        client->DeliverDue();
        standIns->Pump();
    });
    if (options_.scenes)
        options_.scenes(*engine_);
    else
        RegisterGameScenes(*engine_);
}

World::~World() {
    if (engine_) engine_->RemoveDeliveryHook(deliveryHook_);
    engine_.reset();
    standIns_.reset();
    current_.reset();
    client_.reset();
    service_.reset();
    std::error_code ec;
    std::filesystem::remove_all(data_, ec);
}

void World::Load(const std::string& scene) {
    engine_->LoadScene(scene);
    Frames(1);
}

void World::Frames(int n) {
    for (int i = 0; i < n; ++i) engine_->Step(options_.frameTime);
}

void World::Seconds(double seconds) {
    double end = engine_->Time().GameTime() + seconds - 1e-9;
    while (engine_->Time().GameTime() < end) engine_->Step(options_.frameTime);
}

bool World::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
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

std::string Cell(const backend::Json& row, std::string_view column) {
    return backend::TextOf(row, column);
}

}  // namespace support
