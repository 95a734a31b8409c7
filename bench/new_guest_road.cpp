// The whole road of a new guest, in-process on the in-memory service and simulated time: title,
// consent, guest sign-up, creation chain, loading, home scene. CPU time of the process per road
// (the service's threads included) and the peak resident set as "peak_rss_MB". With the program's
// password hashing cost and with the minimum one, to show what the hash takes of the road.
#include <benchmark/benchmark.h>

#include "GuestRoad.h"

namespace {

using bench_support::GameRun;
using bench_support::HashCost;

void BM_NewGuestRoad(benchmark::State& state) {
    const auto cost = static_cast<HashCost>(state.range(0));
    bench_support::ResetPeakRss();
    for (auto _ : state) {
        state.PauseTiming();
        auto run = std::make_unique<GameRun>(cost);
        state.ResumeTiming();
        run->Road();
        state.PauseTiming();
        run.reset();
        state.ResumeTiming();
    }
    state.counters["peak_rss_MB"] = bench_support::PeakRssMegabytes();
}
BENCHMARK(BM_NewGuestRoad)
    ->ArgName("minimum_hash_cost")
    ->Arg(static_cast<int>(HashCost::Program))
    ->Arg(static_cast<int>(HashCost::Minimum))
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
