#include "app/GameRun.h"

#include <atomic>
#include <memory>

#include "app/GamesCommand.h"
#include "app/Scenes.h"
#include "app/ScriptChecks.h"
#include "platform/backend/embedded_service.h"
#include "startup/title/StartupPlatform.h"

namespace app {

namespace {

// One run's services; they outlive every scene and are torn down at exit.
struct GameServices {
    std::unique_ptr<backend::EmbeddedService> service;
    std::unique_ptr<backend::Client> client;
    std::unique_ptr<StartupStandIns> standIns;
    // The simulated device time of the current frame, for the service's clock: the send queue's
    // thread reads it, so it must not reach into the engine, and it outlives the engine at exit.
    std::atomic<std::chrono::system_clock::rep> frameTime{0};
    ~GameServices() {
        standIns.reset();
        backend::SetCurrent(nullptr);
        client.reset();
        service.reset();
    }
};

GameServices& Services() {
    static GameServices services;
    return services;
}

}  // namespace

void SetUpGame(engine::Engine& engine, Terminal& terminal, const ProgramOptions& options) {
    GameServices& g = Services();
    std::filesystem::path content = options.contentFolder;
    std::filesystem::path data = options.dataFolder;
    auto serviceOptions = backend::ServiceOptions::ForDataFolder(data, content);
    g.service = std::make_unique<backend::EmbeddedService>(serviceOptions);
    if (!options.script.empty()) {
        // Scripts run on simulated time: the service's clock is the engine's device clock, as of
        // the frame being run.
        g.frameTime = engine.Time().DeviceNow().time_since_epoch().count();
        std::atomic<std::chrono::system_clock::rep>* frameTime = &g.frameTime;
        g.service->SetClock([frameTime] {
            return std::chrono::system_clock::time_point(
                std::chrono::system_clock::duration(frameTime->load()));
        });
        engine.AddDeliveryHook([&engine, frameTime] {
            frameTime->store(engine.Time().DeviceNow().time_since_epoch().count());
        });
    }
    g.client = std::make_unique<backend::Client>(*g.service);
    backend::SetCurrent(g.client.get());
    g.standIns = std::make_unique<StartupStandIns>(data, content, g.service->IdTokenSecret());
    // A script's sign-in results arrive in the same frame on every run.
    g.standIns->Games().SetSimulatedTime(!options.script.empty());

    backend::Client* client = g.client.get();
    StartupStandIns* standIns = g.standIns.get();
    // Time-outs run on the engine's real time (simulated under a script).
    client->SetClock([&engine] { return engine.Time().RealTime(); });
    engine.AddDeliveryHook([client, standIns] {
        client->DeliverDue();
        standIns->Pump();
    });

    RegisterGameScenes(engine);

    backend::EmbeddedService* service = g.service.get();
    terminal.AddCommand(
        "service",
        "service status N | version TEXT | clock ... | fail OP COUNT STATUS [TABLE] | delay FRAMES "
        "| ...",
        [service](const std::vector<std::string>& words, std::ostream& out) {
            if (words.empty()) return false;
            out << backend::RunServiceCommand(*service, words);
            return true;
        },
        -1);
    AddScriptChecks(terminal, engine, *g.client);
    AddGamesCommand(terminal, g.standIns->Games());
}

}  // namespace app
