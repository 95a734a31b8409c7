// Frames of a stage run in the home scene after a new guest arrived by the whole road: the timed
// routines of a member step (white fade, gauges, point label), the camera move and the acting
// view updating its member's model, over the five member steps of run after run. The frames in
// which a member step begins (its acting model is loaded) are measured apart.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "GuestRoad.h"
#include "stages/AlbumStageStartManager.h"

namespace {

using bench_support::GameRun;

struct StageRun {
    GameRun run;
    AlbumStageStartManager* start = nullptr;
    int runsStarted = 0;

    explicit StageRun(bench_support::Storage storage = bench_support::Storage::InMemory)
        : run(storage) {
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
        ++runsStarted;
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

// One frame on the wall clock and the main thread's own account of it.
struct Frame {
    double wallMs = 0;
    double cpuMs = 0;
    long blocked = 0;      // voluntary context switches: it waited for a lock, a thread or the disk
    long preempted = 0;    // involuntary ones: the scheduler gave its core to another thread
    double queuedMs = -1;  // time it was ready to run but waited for a core (-1: not known)
};

// The calling thread's time waiting on a run queue, in ms (the kernel's schedstat), or -1.
double RunQueueMs() {
    std::FILE* f = std::fopen("/proc/thread-self/schedstat", "r");
    if (!f) return -1;
    unsigned long long onCpu = 0, waiting = 0;
    const int got = std::fscanf(f, "%llu %llu", &onCpu, &waiting);
    std::fclose(f);
    return got == 2 ? static_cast<double>(waiting) / 1e6 : -1;
}

template <class Body>
Frame Timed(Body body) {
    const auto cpu = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return (static_cast<double>(t.tv_sec) * 1e3) + (static_cast<double>(t.tv_nsec) / 1e6);
    };
    rusage before{}, after{};
    getrusage(RUSAGE_THREAD, &before);
    const double queued0 = RunQueueMs();
    const double cpu0 = cpu();
    const auto t0 = std::chrono::steady_clock::now();
    body();
    const auto t1 = std::chrono::steady_clock::now();
    const double cpu1 = cpu();
    const double queued1 = RunQueueMs();
    getrusage(RUSAGE_THREAD, &after);
    Frame f;
    if (queued0 >= 0 && queued1 >= 0) f.queuedMs = queued1 - queued0;
    f.wallMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
    f.cpuMs = cpu1 - cpu0;
    f.blocked = after.ru_nvcsw - before.ru_nvcsw;
    f.preempted = after.ru_nivcsw - before.ru_nivcsw;
    return f;
}

// A session of 20 stage runs on the service in files of the data folder, every frame timed on the
// wall clock: the worst frame and the 99th percentile (ms). Frames are paced at the program's
// frame rate only while a reply is awaited (GameRun::Pace).
// Arg 0: calls in the background (the program); 1: each call waits for its reply; 2: as 0, and
// the main thread rests 1 ms after each frame, as the program rests for what is left of its
// frame time (a thread that never rests competes for its core as a busy loop does).
void BM_StageSessionOnDisk(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const auto storage = state.range(0) == 1 ? bench_support::Storage::OnDiskWaiting
                                             : bench_support::Storage::OnDisk;
    const bool rests = state.range(0) == 2;
    long blockedFrames = 0;
    std::vector<double> all;
    // The worst frame's own CPU time and why it lost the CPU: it waited (blocked) or another
    // thread took its core (preempted).
    Frame worst;
    double worstBlocked = 0;       // the worst of the frames that waited at all
    bool worstLoadsModel = false;  // a member step began in the worst frame
    for (auto _ : state) {
        StageRun s(storage);
        std::vector<double> frames;
        const auto session = Clock::now();
        while (s.runsStarted < 20 || (s.start->Running() && !s.start->HandedOver())) {
            if (!s.start->Running() || s.start->HandedOver()) {
                engine::LocalStore& store = engine::Store();
                store.SetInt("ActionPointCount", 24);
                store.SetInt("LastScheduleID", store.GetInt("LastStageID"));
                s.start->StageStartReady();
                ++s.runsStarted;
            }
            s.run.Pace();
            const int step = engine::Store().GetInt("ChStageNum");
            const Frame f = Timed([&s] { s.run.Engine().Step(app::Terminal::kFrame); });
            if (f.wallMs > worst.wallMs) {
                worst = f;
                worstLoadsModel = engine::Store().GetInt("ChStageNum") != step;
            }
            if (f.blocked > 0 && f.wallMs > worstBlocked) worstBlocked = f.wallMs;
            if (f.blocked > 0) ++blockedFrames;
            if (rests) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            frames.push_back(f.wallMs);
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - session).count());
        all.insert(all.end(), frames.begin(), frames.end());
    }
    std::sort(all.begin(), all.end());
    state.counters["frames"] = static_cast<double>(all.size());
    state.counters["worst_ms"] = all.empty() ? 0 : all.back();
    state.counters["p99_ms"] =
        all.empty() ? 0 : all[static_cast<std::size_t>(0.99 * static_cast<double>(all.size() - 1))];
    state.counters["worst_cpu_ms"] = worst.cpuMs;
    state.counters["worst_blocked"] = static_cast<double>(worst.blocked);
    state.counters["worst_preempted"] = static_cast<double>(worst.preempted);
    // of the worst frame's wall time: waiting for a core (ready to run), and the rest that is
    // neither its CPU nor that wait (asleep or blocked)
    state.counters["worst_queued_ms"] = worst.queuedMs;
    state.counters["worst_loads_model"] = worstLoadsModel ? 1 : 0;
    state.counters["worst_asleep_ms"] =
        worst.queuedMs < 0 ? -1 : std::max(0.0, worst.wallMs - worst.cpuMs - worst.queuedMs);
    state.counters["worst_blocked_ms"] = worstBlocked;
    state.counters["blocked_frames"] = static_cast<double>(blockedFrames);
}
BENCHMARK(BM_StageSessionOnDisk)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
