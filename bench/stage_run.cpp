// Frames of a stage run in the home scene after a new guest arrived by the whole road: the timed
// routines of a member step (white fade, gauges, point label), the camera move and the acting
// view updating its member's model, over the five member steps of run after run. The frames in
// which a member step begins (its acting model is loaded) are measured apart.
#include <benchmark/benchmark.h>

#include <chrono>

#include "GuestRoad.h"
#include "stages/AlbumStageStartManager.h"

namespace {

using bench_support::GameRun;

struct StageRun {
    GameRun run;
    AlbumStageStartManager* start = nullptr;

    StageRun() {
        run.Road();
        engine::Engine& e = run.Engine();
        run.Prologue();
        e.Tap("Canvas/ProfilGroup/ProfilDownBu");
        run.Seconds(1);
        e.Tap("Canvas/HomeMenu/ScheBu");
        run.Seconds(2);
        start = e.CurrentScene().Find("AlbumStageManager")->Get<AlbumStageStartManager>();
        e.Tap("Canvas/ScheduleGroup/StageGroup/Slot1");
        run.Seconds(1);
    }

    // Starts the next run when none plays; the result of the last one is left behind.
    void EnsureRunning() {
        if (start->Running() && !start->HandedOver()) return;
        engine::LocalStore& store = engine::Store();
        store.SetInt("ActionPointCount", 24);
        store.SetInt("LastScheduleID", store.GetInt("LastStageID"));
        start->StageStartReady();
        run.Frame();
        run.Frame();
    }

    // One frame, timed; true when a member step began in it.
    bool TimedFrame(double& seconds) {
        EnsureRunning();
        const int step = engine::Store().GetInt("ChStageNum");
        const auto t0 = std::chrono::steady_clock::now();
        run.Frame();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        return engine::Store().GetInt("ChStageNum") != step;
    }
};

void BM_StageRunFrame(benchmark::State& state) {
    StageRun s;
    std::int64_t frames = 0;
    for (auto _ : state) {
        double seconds = 0;
        while (s.TimedFrame(seconds)) {
        }
        ++frames;
        state.SetIterationTime(seconds);
    }
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_StageRunFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_StageRunModelLoadFrame(benchmark::State& state) {
    StageRun s;
    for (auto _ : state) {
        double seconds = 0;
        while (!s.TimedFrame(seconds)) {
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_StageRunModelLoadFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
