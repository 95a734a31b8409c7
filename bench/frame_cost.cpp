// Frame cost: 1,000 behaviours, each with an Update and a running timed task.
#include <benchmark/benchmark.h>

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
}  // namespace

BENCHMARK(BM_FrameTasksEveryFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameTasksEverySecond)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
