// Frame cost: 1,000 behaviours, each with an Update and a running timed task; and the local
// store's commit at the end of a frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace {
struct Ticker : engine::Behaviour {
    int updates = 0, ticks = 0;
    void Update() override { ++updates; }
    engine::Task EveryFrame() {
        for (;;) {
            co_await engine::NextFrame();
            ++ticks;
        }
    }
    engine::Task EverySecond() {
        for (;;) {
            co_await engine::WaitSeconds(1.0);
            ++ticks;
        }
    }
};

void Run(benchmark::State& state, bool everyFrame) {
    engine::EngineOptions o;
    o.logToStderr = false;
    engine::Engine e(o);
    auto& canvas = e.CurrentScene().CreateObject("Canvas");
    for (int i = 0; i < state.range(0); ++i) {
        auto& t = canvas.AddChild("Ticker" + std::to_string(i)).Add<Ticker>();
        t.RunTask(everyFrame ? t.EveryFrame() : t.EverySecond());
    }
    e.Step(1.0 / 30);
    for (auto _ : state) e.Step(1.0 / 30);
    state.SetItemsProcessed(state.iterations());
}

void BM_FrameTasksEveryFrame(benchmark::State& s) { Run(s, true); }
void BM_FrameTasksEverySecond(benchmark::State& s) { Run(s, false); }

// The end-of-frame commit of the local store in a data folder: 20 keys changed a frame, the log
// folded into the file now and then. The worst and the 99th-percentile commit (ms, wall clock).
void BM_LocalStoreCommitOnDisk(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("bellu_bench_store_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    std::vector<double> commits;
    {
        engine::LocalStore store(dir);
        int frame = 0;
        for (auto _ : state) {
            ++frame;
            for (int k = 0; k < 20; ++k)
                store.SetText("Key" + std::to_string((frame * 7 + k) % 400),
                              std::string(200, static_cast<char>('a' + frame % 26)));
            const auto t0 = std::chrono::steady_clock::now();
            store.Commit();
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                    .count();
            commits.push_back(ms);
            state.SetIterationTime(ms / 1000);
        }
    }
    fs::remove_all(dir);
    std::sort(commits.begin(), commits.end());
    state.counters["worst_ms"] = commits.empty() ? 0 : commits.back();
    state.counters["p99_ms"] =
        commits.empty()
            ? 0
            : commits[static_cast<std::size_t>(0.99 * static_cast<double>(commits.size() - 1))];
}
}  // namespace

BENCHMARK(BM_LocalStoreCommitOnDisk)
    ->Iterations(5000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_FrameTasksEveryFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameTasksEverySecond)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
