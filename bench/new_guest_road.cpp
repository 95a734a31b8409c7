// The whole road of a new guest, in-process on the in-memory service and simulated time: title,
// consent, guest sign-up, creation chain, loading, home scene. CPU time of the process per road
// (the service's threads included) and the peak resident set as "peak_rss_MB".
#include <benchmark/benchmark.h>

#include "GuestRoad.h"

namespace {

using bench_support::GameRun;

void BM_NewGuestRoad(benchmark::State& state) {
    bench_support::ResetPeakRss();
    for (auto _ : state) {
        state.PauseTiming();
        auto run = std::make_unique<GameRun>();
        state.ResumeTiming();
        run->Road();
        state.PauseTiming();
        run.reset();
        state.ResumeTiming();
    }
    state.counters["peak_rss_MB"] = bench_support::PeakRssMegabytes();
}
BENCHMARK(BM_NewGuestRoad)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
