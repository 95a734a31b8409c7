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
#include <cstdio>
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

// The program's own usage, as the starter reads it from wait4: CPU seconds and the peak resident
// set in megabytes.
ProcessRun UsageOf(pid_t pid) {
    ProcessRun run;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) == pid) {
        run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes
    }
    return run;
}

// The starter: this bench again, freshly started, which forks and runs the program. A program
// spawned straight from the bench would inherit the bench's peak (the kernel keeps the largest
// resident set across exec, and a spawned child shares its parent's memory until it execs); one
// forked from a process this small starts from a clean mark. It prints what wait4 reports.
constexpr const char* kStarter = "--bench-starter";

int RunStarter(char** argv) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open("/dev/null", O_WRONLY);
        dup2(out, 1);
        dup2(out, 2);
        execv(argv[0], argv);
        _exit(127);
    }
    if (pid < 0) return 1;
    const ProcessRun run = UsageOf(pid);
    std::printf("%d %.6f %.3f\n", run.ok ? 1 : 0, run.cpuSeconds, run.peakMegabytes);
    return 0;
}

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
    const std::string report = (dir / "usage.txt").string();
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string(),
                      starter = kStarter, data = (dir / "data").string(), program = BELLU_PROGRAM,
                      content = bench_support::ContentFolder().string();
    std::vector<std::string> words = {self,
                                      starter,
                                      program,
                                      "--script",
                                      scriptFile,
                                      "--data",
                                      data,
                                      "--content",
                                      content,
                                      "--clock",
                                      "2026-12-26T01:00:00Z"};
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, report.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ProcessRun run;
    pid_t pid = 0;
    if (posix_spawn(&pid, self.c_str(), &files, nullptr, argv.data(), environ) == 0 &&
        UsageOf(pid).ok) {
        int ok = 0;
        std::ifstream in(report);
        if (in >> ok >> run.cpuSeconds >> run.peakMegabytes) run.ok = ok == 1;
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

int main(int argc, char** argv) {
    if (argc > 2 && std::string(argv[1]) == kStarter) return RunStarter(argv + 2);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
