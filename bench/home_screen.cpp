// A home frame at the terminal: the frame alone, the frame with the terminal's change check, and
// one build of the screen text (what every frame cost when the screen was rebuilt each frame).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <sstream>

#include "app/Scenes.h"
#include "app/Terminal.h"
#include "platform/backend/embedded_service.h"
#include "startup/title/StartupPlatform.h"

namespace {

// The home scene on the shipped content (BELLU_CONTENT, else ./content), on an in-memory service.
struct Home {
    std::filesystem::path content =
        std::getenv("BELLU_CONTENT") ? std::getenv("BELLU_CONTENT") : "content";
    backend::EmbeddedService service{backend::ServiceOptions::ForTests(content)};
    backend::Client client{service};
    backend::ScopedCurrent current{client};
    std::filesystem::path data = std::filesystem::temp_directory_path() / "bellu-bench-home";
    StartupStandIns standIns{data, content, service.IdTokenSecret()};
    engine::Engine engine{Options(content)};
    std::ostringstream out;
    app::Terminal terminal{engine, out};

    static engine::EngineOptions Options(const std::filesystem::path& content) {
        engine::EngineOptions o;
        o.contentFolder = content;
        o.logToStderr = false;
        return o;
    }
    Home() {
        engine.AddDeliveryHook([this] {
            client.DeliverDue();
            standIns.Pump();
        });
        app::RegisterGameScenes(engine);
        engine.StartScene("Scene_Main");
        for (int i = 0; i < 90; ++i) terminal.Frame();  // the badges and locks settle
        out.str("");
    }
};

void BM_HomeFrame(benchmark::State& state) {
    Home home;
    for (auto _ : state) home.engine.Step(app::Terminal::kFrame);
}
BENCHMARK(BM_HomeFrame)->Unit(benchmark::kMicrosecond);

void BM_HomeFrameAtTheTerminal(benchmark::State& state) {
    Home home;
    for (auto _ : state) home.terminal.Frame();
    state.counters["builds"] = static_cast<double>(home.terminal.Builds());
}
BENCHMARK(BM_HomeFrameAtTheTerminal)->Unit(benchmark::kMicrosecond);

void BM_HomeScreenBuild(benchmark::State& state) {
    Home home;
    for (auto _ : state) benchmark::DoNotOptimize(home.terminal.Screen());
}
BENCHMARK(BM_HomeScreenBuild)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
