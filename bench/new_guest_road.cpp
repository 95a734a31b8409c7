// The whole road of a new guest: title, consent, guest sign-up, creation chain, loading, home
// scene. In-process on the in-memory service and simulated time: CPU time of the process per road
// (the service's threads included) and the peak resident set as "peak_rss_MB". And the real
// program in a fresh process, on the file-backed service and local store in a fresh folder, as a
// player's first start runs it: its CPU time per road (the reported time) and its peak resident
// set, for the road alone and for the road and a minute at home.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GuestRoad.h"

extern char** environ;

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

// The taps of the road, as a script of the program.
const char* const kRoad =
    "wait 1\n"
    "tap Canvas/PolicyGroup/AllAgreeButton\n"
    "tap Canvas/PolicyGroup/AgreeButton\n"
    "wait 1\n"
    "tap Canvas/TouchStart\n"
    "waitfor active Canvas/LoginChois/GuestButton 5\n"
    "tap Canvas/LoginChois/GuestButton\n"
    "waitfor scene LoadingScene 60\n"
    "waitfor scene Scene_Main 60\n";

struct ProcessRun {
    bool ok = false;
    double cpuSeconds = 0;
    double peakMegabytes = 0;
};

// One run of the program on a script, in a fresh folder, its output dropped.
ProcessRun RunProgram(const std::string& script) {
    static int runs = 0;
    const auto dir =
        std::filesystem::temp_directory_path() /
        ("bellu-bench-program-" + std::to_string(::getpid()) + "-" + std::to_string(++runs));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string scriptFile = (dir / "road.txt").string();
    std::ofstream(scriptFile) << script << "quit\n";
    const std::string data = (dir / "data").string(), program = BELLU_PROGRAM,
                      content = bench_support::ContentFolder().string();
    std::vector<std::string> words = {program,  "--script", scriptFile,
                                      "--data", data,       "--content",
                                      content,  "--clock",  "2026-12-26T01:00:00Z"};
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    ProcessRun run;
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid) {
            run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            run.cpuSeconds =
                static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
            run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes
        }
    }
    posix_spawn_file_actions_destroy(&files);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return run;
}

// The argument is the seconds spent at home after the road.
void BM_NewGuestRoadProgram(benchmark::State& state) {
    std::string script = kRoad;
    if (state.range(0) > 0) script += "wait " + std::to_string(state.range(0)) + "\n";
    double peak = 0;
    for (auto _ : state) {
        const ProcessRun run = RunProgram(script);
        if (!run.ok) {
            state.SkipWithError("the program failed on the road");
            break;
        }
        state.SetIterationTime(run.cpuSeconds);
        peak = std::max(peak, run.peakMegabytes);
    }
    state.counters["peak_rss_MB"] = peak;
}
BENCHMARK(BM_NewGuestRoadProgram)
    ->Arg(0)
    ->Arg(60)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
