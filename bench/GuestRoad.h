#pragma once
// One run of the game as the `bellu` program holds it under a script, but in-process on an
// in-memory service: the engine on simulated time, the title's stand-ins in a scratch data folder,
// every scene the game registers. Road() takes a new guest from the title to the home scene with
// the taps a player makes.

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "BoardPlayer.h"
#include "app/Scenes.h"
#include "app/Terminal.h"
#include "platform/backend/embedded_service.h"
#include "platform/engine.h"
#include "startup/title/StartupPlatform.h"

namespace bench_support {

inline std::filesystem::path ContentFolder() {
    const char* c = std::getenv("BELLU_CONTENT");
    return c && *c ? c : "content";
}

// How the run holds its service: in memory on simulated time (a script's run); or in files of the
// data folder, with calls that never hold a frame as the interactive program makes them, or with
// each call waiting for its reply (what a frame pays for a commit).
enum class Storage { InMemory, OnDisk, OnDiskWaiting };

class GameRun {
  public:
    explicit GameRun(Storage storage = Storage::InMemory) {
        const bool onDisk = storage != Storage::InMemory;
        paced_ = onDisk;
        static int runs = 0;
        data_ = std::filesystem::temp_directory_path() /
                ("bellu-bench-" + std::to_string(::getpid()) + "-" + std::to_string(++runs));
        std::filesystem::remove_all(data_);
        std::filesystem::create_directories(data_);
        service_ = std::make_unique<backend::EmbeddedService>(
            onDisk ? backend::ServiceOptions::ForDataFolder(data_, content_)
                   : backend::ServiceOptions::ForTests(content_));
        client_ = std::make_unique<backend::Client>(*service_);
        current_ = std::make_unique<backend::ScopedCurrent>(*client_);
        standIns_ = std::make_unique<StartupStandIns>(data_, content_, service_->IdTokenSecret());
        standIns_->Games().SetSimulatedTime(true);
        client_->SetSimulatedTime(!onDisk);
        client_->SetWaitForReplies(storage != Storage::OnDisk);

        // 2026-12-26 10:00 in Korea; both clocks move with the simulated frames.
        using namespace std::chrono;
        const system_clock::time_point start = sys_days{year{2026} / December / 26} + hours{1};
        engine::EngineOptions eo;
        eo.contentFolder = content_;
        if (onDisk) eo.dataFolder = data_;
        eo.logToStderr = false;
        eo.deviceClock = [this, start] {
            return start + duration_cast<system_clock::duration>(
                               duration<double>(engine_ ? engine_->Time().RealTime() : 0.0));
        };
        engine_ = std::make_unique<engine::Engine>(eo);
        // The send queue's thread reads the service's clock: it gets the frame's time, not the
        // engine.
        frameTime_ = start.time_since_epoch().count();
        service_->SetClock(
            [this] { return system_clock::time_point(system_clock::duration(frameTime_.load())); });
        engine::Engine* e = engine_.get();
        backend::Client* client = client_.get();
        StartupStandIns* standIns = standIns_.get();
        // On disk the frames run faster than real time while a reply takes what the disk takes:
        // time-outs run on the wall clock (the client's own), as in the program.
        if (!onDisk) client->SetClock([e] { return e->Time().RealTime(); });
        engine_->AddDeliveryHook([this, e, client, standIns] {
            frameTime_ = e->Time().DeviceNow().time_since_epoch().count();
            client->DeliverDue();
            standIns->Pump();
        });
        app::RegisterGameScenes(*engine_);
        screenOut_.open("/dev/null");
        terminal_ = std::make_unique<app::Terminal>(*engine_, screenOut_);
    }
    ~GameRun() {
        terminal_.reset();
        engine_.reset();
        standIns_.reset();
        current_.reset();
        client_.reset();
        service_.reset();
        std::error_code ec;
        std::filesystem::remove_all(data_, ec);
    }
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    engine::Engine& Engine() { return *engine_; }
    // The terminal's screen printer, writing to /dev/null.
    app::Terminal& Terminal() { return *terminal_; }

    // Title -> consent -> guest sign-up -> creation chain -> loading -> "Scene_Main", on frames
    // of the terminal's frame time. Throws when a step is not reached.
    void Road() {
        engine_->StartScene("LoginStart");
        Seconds(1);
        Tap("Canvas/PolicyGroup/AllAgreeButton");
        Tap("Canvas/PolicyGroup/AgreeButton");
        Seconds(1);
        Tap("Canvas/TouchStart");
        Until([this] { return Active("Canvas/LoginChois/GuestButton"); }, 5, "the guest button");
        Tap("Canvas/LoginChois/GuestButton");
        Until([this] { return engine_->SceneName() == "LoadingScene"; }, 60, "LoadingScene");
        Until([this] { return engine_->SceneName() == "Scene_Main"; }, 60, "Scene_Main");
    }

    // The same guest as a returning player past the first-run tutorial, named, with a few action
    // points spent so that both countdowns run: the rows are set on the service and the game
    // loads them again.
    void RoadPastTutorial() {
        Road();
        auto set = [this](const char* table, backend::Json cells) {
            const backend::Reply rows = client_->GetRowsSync(table);
            if (!rows.IsSuccess() || rows.Rows().empty())
                throw std::runtime_error(std::string("no row in ") + table);
            client_->UpdateSync(table, backend::InDateOf(rows.Rows()[0]), std::move(cells));
        };
        set("ProducerInform", {{"TutoStep", 8}});
        set("ContentInform", {{"ActionPointCount", 20}});
        engine_->StartScene("LoadingScene");
        Until([this] { return engine_->SceneName() == "Scene_Main"; }, 60, "Scene_Main again");
        Seconds(2);
        Prologue();
    }

    // `count` other players on the same service, each with a producer row and the five members'
    // rows, so that the boards the home scene reads rank them all.
    void AddOtherPlayers(int count) {
        for (int i = 0; i < count; ++i) {
            backend::Client c(*service_);
            AddBoardPlayer(c, "82" + std::to_string(10000000 + i), i);
        }
    }

    // The player comes back: the loading again, then the home scene's first second.
    void Return() {
        engine_->StartScene("LoadingScene");
        Until([this] { return engine_->SceneName() == "Scene_Main"; }, 60, "Scene_Main again");
        Seconds(1);
    }

    // The prologue a line at a time, its first choice, the name "별빛PD" confirmed, to its end.
    void Prologue() {
        auto shown = [this](const char* path) {
            engine::SceneObject* o = engine_->CurrentScene().Find(path);
            return o != nullptr && o->ActiveInHierarchy();
        };
        Until([&shown] { return shown("Canvas/StoryGroup"); }, 5, "the prologue");
        for (int step = 0; step < 40 && shown("Canvas/StoryGroup"); ++step) {
            Seconds(1.5);
            if (!shown("Canvas/StoryGroup")) break;
            if (shown("Canvas/StoryGroup/NickNamePopUp")) {
                engine_->Type("Canvas/StoryGroup/NickNamePopUp/NickNameInput", "별빛PD");
                Frame();
                Tap("Canvas/StoryGroup/NickNamePopUp/NickNameConfirmBu");
                Tap("Canvas/PopupParent/ExitPopUp/Window/OkButton");
            } else if (shown("Canvas/StoryGroup/SelGroup/SelA")) {
                Tap("Canvas/StoryGroup/SelGroup/SelA");
            } else {
                Tap("Canvas/StoryGroup/StoryTouch");
            }
        }
        Seconds(1);
    }

    void Frame() {
        Pace();
        engine_->Step(app::Terminal::kFrame);
    }
    void Seconds(double s) {
        if (!paced_) return engine_->Seconds(s, app::Terminal::kFrame);
        for (double t = app::Terminal::kFrame / 2; t < s; t += app::Terminal::kFrame) Frame();
    }
    // On disk, while a reply is awaited, the next frame starts no sooner than the program's
    // frame time after the last one: the game's waits in seconds mean what they mean in play.
    void Pace() {
        if (!paced_) return;
        using Clock = std::chrono::steady_clock;
        if (client_->PendingCallbacks() > 0)
            std::this_thread::sleep_until(
                lastFrame_ + std::chrono::duration_cast<Clock::duration>(
                                 std::chrono::duration<double>(app::Terminal::kFrame)));
        lastFrame_ = Clock::now();
    }
    void Tap(const std::string& path) {
        if (!engine_->Tap(path)) throw std::runtime_error("cannot tap " + path);
        Frame();
    }
    bool Active(const std::string& path) {
        engine::SceneObject* o = engine_->CurrentScene().Find(path);
        return o && o->ActiveInHierarchy();
    }

  private:
    template <class Done>
    void Until(Done done, double seconds, const std::string& what) {
        const double end = engine_->Time().RealTime() + seconds;
        while (!done()) {
            if (engine_->Time().RealTime() >= end)
                throw std::runtime_error("not reached: " + what + " (in " + engine_->SceneName() +
                                         ")");
            Frame();
        }
    }

    bool paced_ = false;
    std::chrono::steady_clock::time_point lastFrame_;
    std::filesystem::path content_ = ContentFolder();
    std::filesystem::path data_;
    std::unique_ptr<backend::EmbeddedService> service_;
    std::unique_ptr<backend::Client> client_;
    std::unique_ptr<backend::ScopedCurrent> current_;
    std::unique_ptr<StartupStandIns> standIns_;
    std::atomic<std::chrono::system_clock::rep> frameTime_{0};
    std::unique_ptr<engine::Engine> engine_;
    std::ofstream screenOut_;
    std::unique_ptr<app::Terminal> terminal_;
};

// Peak resident set of the process so far, in megabytes.
inline double PeakRssMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// Lowers the kernel's peak mark to the present resident set, so that a peak read later belongs to
// what ran since (Linux; where it is refused the peak stays the process's).
inline bool ResetPeakRss() {
    std::ofstream f("/proc/self/clear_refs");
    f << "5" << std::flush;
    return static_cast<bool>(f);
}

}  // namespace bench_support
