#include "app/GameRun.h"

#include <atomic>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/GamesCommand.h"
#include "app/Scenes.h"
#include "app/ScriptChecks.h"
#include "app/StoreCommand.h"
#include "platform/backend/embedded_service.h"
#include "platform/backend/hosted_service.h"
#include "platform/store.h"
#include "startup/title/StartupPlatform.h"

namespace app {

namespace {

// One run's services; they outlive every scene and are torn down at exit.
struct GameServices {
    std::unique_ptr<backend::EmbeddedService> service;
    std::unique_ptr<backend::HostedService> hosted;  // instead of the embedded one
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
        // A process that left its scene standing ends next: the service closes its databases
        // and leaves its memory to the process's end, as the scene does.
        if (LeftStanding()) backend::EmbeddedService::CloseAndLeave(std::move(service));
        service.reset();
        hosted.reset();
    }
};

GameServices& Services() {
    static GameServices services;
    return services;
}

// The service's own list of its commands, as "service ..." lines.
std::vector<std::string> ServiceHelpLines() {
    std::istringstream in(backend::ServiceCommandHelp());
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

// The fault plan (as `service faults` prints it) as one line; empty when none is active.
// `planned`: only the planned faults (fail, lose, hold back), not the standing reply delay.
std::string ActiveFaults(const std::string& described, bool planned = false) {
    std::istringstream in(described);
    std::string line, all;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        if (line.rfind("reply delay ", 0) == 0 && (planned || line == "reply delay 0 frames"))
            continue;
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
    g.hosted.reset();
    std::filesystem::path content = options.contentFolder;
    std::filesystem::path data = options.dataFolder;
    const bool hosted = !options.serviceUrl.empty();
    g.script = !options.script.empty();
    backend::Secret secret;
    if (hosted) {
        backend::HostedOptions h;
        h.url = options.serviceUrl;
        h.caFile = options.serviceCaFile;
        h.replyTimesFile = options.serviceReplyTimes;
        if (!options.serviceKeyFile.empty()) {
            std::ifstream in(options.serviceKeyFile);
            std::getline(in, h.operatorKey);
            // as the service reads its key file: trailing blanks and a CR are no part of it
            while (!h.operatorKey.empty() &&
                   (h.operatorKey.back() == '\r' || h.operatorKey.back() == ' '))
                h.operatorKey.pop_back();
        }
        g.hosted = std::make_unique<backend::HostedService>(std::move(h));
        // The sign-in platform and the store sign with the key the hosted service checks: the
        // data folder's, which its operator handed to this device.
        std::error_code ec;
        std::filesystem::create_directories(data, ec);
        secret = backend::LoadOrCreateInstallSecret(data);
    } else {
        auto serviceOptions = backend::ServiceOptions::ForDataFolder(data, content);
        g.service = std::make_unique<backend::EmbeddedService>(serviceOptions);
        secret = g.service->IdTokenSecret();
    }
    std::atomic<std::chrono::system_clock::rep>* frameTime = &g.frameTime;
    const auto deviceNow = [frameTime] {
        return std::chrono::system_clock::time_point(
            std::chrono::system_clock::duration(frameTime->load()));
    };
    if (!options.script.empty()) {
        // Scripts run on simulated time: the service's clock is the engine's device clock, as of
        // the frame being run (a hosted service that lets clients steer it reads it per call).
        g.frameTime = engine.Time().DeviceNow().time_since_epoch().count();
        if (g.service) g.service->SetClock(deviceNow);
        if (g.hosted)
            g.hosted->SetDeviceClock([deviceNow] {
                return std::chrono::duration_cast<std::chrono::milliseconds>(
                           deviceNow().time_since_epoch())
                    .count();
            });
        engine.AddDeliveryHook([&engine, frameTime] {
            frameTime->store(engine.Time().DeviceNow().time_since_epoch().count());
        });
    }
    backend::Service& service = g.service ? static_cast<backend::Service&>(*g.service)
                                          : static_cast<backend::Service&>(*g.hosted);
    g.client = std::make_unique<backend::Client>(service);
    backend::SetCurrent(g.client.get());
    g.standIns = std::make_unique<StartupStandIns>(data, content, secret);
    // A script's sign-in results arrive in the same frame on every run.
    g.standIns->Games().SetSimulatedTime(!options.script.empty());
    g.client->SetSimulatedTime(!options.script.empty());
    // Played in real time no frame waits for a commit; a script sees each reply at a set frame.
    g.client->SetWaitForReplies(!options.script.empty());

    backend::Client* client = g.client.get();
    StartupStandIns* standIns = g.standIns.get();
    // Time-outs run on the engine's real time (simulated under a script).
    client->SetClock([&engine] { return engine.Time().RealTime(); });
    terminal.waiting = [client] { return client->PendingCallbacks() > 0; };
    engine.AddDeliveryHook([client, standIns] {
        client->DeliverDue();
        standIns->Pump();
    });

    // The store signs with the install secret the service verifies; pending receipts stay in
    // the data folder until the game has redeemed them.
    g.store = std::make_unique<store::TerminalStore>(content / "Service" / "store.json", secret,
                                                     data / "store.pending");
    if (backend::EmbeddedService* clockOf = g.service.get())
        g.store->SetClock([clockOf] { return clockOf->Now(); });
    else if (!options.script.empty())
        g.store->SetClock(deviceNow);
    store::SetCurrent(g.store.get());

    RegisterGameScenes(engine);

    // `service ...` steers the embedded service, or the hosted one through its operator key.
    backend::EmbeddedService* embedded = g.service.get();
    backend::HostedService* remote = g.hosted.get();
    auto run = [embedded, remote](const std::vector<std::string>& words) {
        if (embedded) return backend::RunServiceCommand(*embedded, words);
        int exitCode = 0;
        return remote->Operator(words, exitCode);
    };
    Terminal* t = &terminal;
    terminal.AddCommand(
        "service", "service COMMAND... (service help lists them)",
        [run, t](const std::vector<std::string>& words, std::ostream& out) {
            if (words.empty()) return false;
            const std::string printed = run(words);
            out << printed;
            // a word the service did not take fails a script, as a bad command does
            if (printed.rfind("usage:", 0) == 0 || printed.rfind("unknown", 0) == 0)
                t->CountFailure();
            return true;
        },
        -1);
    terminal.Describe("service", CommandGroup::Service, ServiceHelpLines());
    AddScriptChecks(terminal, engine, *g.client, [embedded, remote]() -> std::string {
        if (embedded) return embedded->SignedInNickname();
        int exitCode = 0;
        std::string name = remote->Operator({"signed-in-nickname"}, exitCode);
        while (!name.empty() && name.back() == '\n') name.pop_back();
        return name;
    });
    AddGamesCommand(terminal, g.standIns->Games());
    AddStoreCommand(terminal, *g.store);

    // A fault plan or reply delay left in the data folder (or on the hosted service) by an
    // earlier session or by `bellu service` steers this run too: say so before the first screen.
    std::string faults;
    if (embedded) {
        faults = ActiveFaults(embedded->DescribeFaults());
    } else {
        int exitCode = 0;
        const std::string described = remote->Operator({"faults"}, exitCode);
        if (exitCode == 0) faults = ActiveFaults(described);  // else a service it may not steer
    }
    if (!faults.empty()) terminal.Out() << "service faults active: " << faults << "\n";
}

int FinishRun(int status, std::ostream& out) {
    GameServices& g = Services();
    if (!g.script || (!g.service && !g.hosted)) return status;
    int exitCode = 0;
    const std::string described =
        g.service ? g.service->DescribeFaults() : g.hosted->Operator({"faults"}, exitCode);
    if (exitCode != 0) return status;  // a hosted service this device may not steer
    const std::string left = ActiveFaults(described, true);
    if (left.empty()) return status;
    out << "check failed: a planned fault never fired: " << left << "\n";
    return status == 0 ? 1 : status;
}

}  // namespace app
