#include "app/GameRun.h"

#include <atomic>
#include <memory>
#include <sstream>

#include "app/GamesCommand.h"
#include "app/Scenes.h"
#include "app/ScriptChecks.h"
#include "app/StoreCommand.h"
#include "platform/backend/embedded_service.h"
#include "platform/store.h"
#include "startup/title/StartupPlatform.h"

namespace app {

namespace {

// One run's services; they outlive every scene and are torn down at exit.
struct GameServices {
    std::unique_ptr<backend::EmbeddedService> service;
    std::unique_ptr<store::TerminalStore> store;
    std::unique_ptr<backend::Client> client;
    std::unique_ptr<StartupStandIns> standIns;
    // The simulated device time of the current frame, for the service's clock: the send queue's
    // thread reads it, so it must not reach into the engine, and it outlives the engine at exit.
    std::atomic<std::chrono::system_clock::rep> frameTime{0};
    bool script = false;  // the run plays a script on simulated time
    ~GameServices() {
        standIns.reset();
        store::SetCurrent(nullptr);
        store.reset();
        backend::SetCurrent(nullptr);
        client.reset();
        service.reset();
    }
};

GameServices& Services() {
    static GameServices services;
    return services;
}

// The service's own list of its commands, as "service ..." lines.
std::vector<std::string> ServiceHelpLines(backend::EmbeddedService& service) {
    std::istringstream in(backend::RunServiceCommand(service, {"help"}));
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("  ", 0) != 0) continue;  // the heading
        // a line that goes on from the one before keeps its column
        const bool more = line.size() > 2 && line[2] == ' ';
        lines.push_back((more ? "        " : "service ") + line.substr(2));
    }
    if (lines.empty()) lines.push_back("service help       the service's commands");
    return lines;
}

// The fault plan as one line; empty when none is active. `planned`: only the planned faults
// (fail, lose, hold back), not the standing reply delay.
std::string ActiveFaults(backend::EmbeddedService& service, bool planned = false) {
    std::istringstream in(service.DescribeFaults());
    std::string line, all;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        if (line.rfind("reply delay ", 0) == 0 && (planned || service.ReplyDelay() == 0)) continue;
        if (!all.empty()) all += "; ";
        all += line;
    }
    return all;
}

}  // namespace

void SetUpGame(engine::Engine& engine, Terminal& terminal, const ProgramOptions& options) {
    GameServices& g = Services();
    // a second run in one process: the old services go in the order they were made
    g.standIns.reset();
    store::SetCurrent(nullptr);
    g.store.reset();
    backend::SetCurrent(nullptr);
    g.client.reset();
    g.service.reset();
    std::filesystem::path content = options.contentFolder;
    std::filesystem::path data = options.dataFolder;
    auto serviceOptions = backend::ServiceOptions::ForDataFolder(data, content);
    g.script = !options.script.empty();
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
    g.client->SetSimulatedTime(!options.script.empty());

    backend::Client* client = g.client.get();
    StartupStandIns* standIns = g.standIns.get();
    // Time-outs run on the engine's real time (simulated under a script).
    client->SetClock([&engine] { return engine.Time().RealTime(); });
    engine.AddDeliveryHook([client, standIns] {
        client->DeliverDue();
        standIns->Pump();
    });

    // The store signs with the install secret the service verifies; pending receipts stay in
    // the data folder until the game has redeemed them.
    g.store = std::make_unique<store::TerminalStore>(
        content / "Service" / "store.json", g.service->IdTokenSecret(), data / "store.pending");
    backend::EmbeddedService* clockOf = g.service.get();
    g.store->SetClock([clockOf] { return clockOf->Now(); });
    store::SetCurrent(g.store.get());

    RegisterGameScenes(engine);

    backend::EmbeddedService* service = g.service.get();
    Terminal* t = &terminal;
    terminal.AddCommand(
        "service", "service COMMAND... (service help lists them)",
        [service, t](const std::vector<std::string>& words, std::ostream& out) {
            if (words.empty()) return false;
            const std::string printed = backend::RunServiceCommand(*service, words);
            out << printed;
            // a word the service did not take fails a script, as a bad command does
            if (printed.rfind("usage:", 0) == 0 || printed.rfind("unknown", 0) == 0)
                t->CountFailure();
            return true;
        },
        -1);
    terminal.Describe("service", CommandGroup::Service, ServiceHelpLines(*service));
    AddScriptChecks(terminal, engine, *g.client, service);
    AddGamesCommand(terminal, g.standIns->Games());
    AddStoreCommand(terminal, *g.store);

    // A fault plan or reply delay left in the data folder by an earlier session or by
    // `bellu service` steers this run too: say so before the first screen.
    if (std::string faults = ActiveFaults(*service); !faults.empty())
        terminal.Out() << "service faults active: " << faults << "\n";
}

int FinishRun(int status, std::ostream& out) {
    GameServices& g = Services();
    if (!g.script || !g.service) return status;
    const std::string left = ActiveFaults(*g.service, true);
    if (left.empty()) return status;
    out << "check failed: a planned fault never fired: " << left << "\n";
    return status == 0 ? 1 : status;
}

}  // namespace app
