// Frames of the home scene after a guest arrived by the whole road (sign-in, creation chain,
// loading) and came back past the tutorial, every manager running: the frame alone, the frame at
// the terminal as the `bellu` program runs it (the screen text is rebuilt and printed only after
// the screen changed), the frame that prints a change, and one build of the screen text (what every
// frame cost when the screen was rebuilt each frame).
#include <benchmark/benchmark.h>

#include <chrono>

#include "GuestRoad.h"
#include "game/MainLive2D.h"

namespace {

using bench_support::GameRun;

// A returning guest at home past the tutorial, with the first seconds behind it (the badges, locks
// and greetings settle) and the terminal caught up with the screen.
void ArriveHome(GameRun& run) {
    run.RoadPastTutorial();
    for (int i = 0; i < 90; ++i) run.Terminal().Frame();
}

void BM_HomeFrame(benchmark::State& state) {
    GameRun run;
    ArriveHome(run);
    for (auto _ : state) run.Frame();
}
BENCHMARK(BM_HomeFrame)->Unit(benchmark::kMicrosecond);

// The same frame with hidden panels added to the scene, a hundred elements each (the argument
// counts their behaviours): what is hidden costs a frame nothing.
void BM_HomeFrameWithHiddenPanels(benchmark::State& state) {
    GameRun run;
    ArriveHome(run);
    engine::SceneObject& hidden = run.Engine().CurrentScene().CreateObject("HiddenPanels");
    hidden.SetActive(false);
    for (std::int64_t made = 0; made < state.range(0);) {
        engine::SceneObject& panel = hidden.AddChild("Panel");
        for (int i = 0; i < 25 && made < state.range(0); ++i, made += 4) {
            engine::SceneObject& cell = panel.AddChild("Cell");
            cell.Add<engine::Rect>(engine::Vec2{0, 0}, engine::Vec2{100, 40});
            cell.Add<engine::Image>();
            cell.Add<engine::Button>();
            cell.AddChild("Label").Add<engine::Text>("숨은 칸");
        }
    }
    run.Frame();
    for (auto _ : state) run.Frame();
    state.counters["hidden_behaviours"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_HomeFrameWithHiddenPanels)
    ->Arg(0)
    ->Arg(2000)
    ->Arg(8000)
    ->Unit(benchmark::kMicrosecond);

// One frame of a returning player's home past the tutorial, every manager running: the centre
// speaking (lip sync on a playing voice), the royalty and action-point countdowns, the chat
// ticker, badges, guards and watcher, with the send queue idle. A few hundred frames first.
void BM_HomeFramePastTutorial(benchmark::State& state) {
    GameRun run;
    run.RoadPastTutorial();
    // one royalty charge collected starts its countdown
    run.Tap("Canvas/HomeMenu/CoinBu");
    run.Tap("Canvas/PopupParent/GoldPopUp/Window/GoldUpBu");
    run.Seconds(1);
    run.Tap("Canvas/PopupParent/GoldPopUp/Window/CloseBu");
    for (int i = 0; i < 300; ++i) run.Frame();
    engine::AudioSource* voice = nullptr;
    engine::Scene& scene = run.Engine().CurrentScene();
    for (std::size_t i = 0; i < scene.RootCount() && !voice; ++i)
        if (auto* view = scene.Root(i).GetInChildren<MainLive2D>()) voice = view->auSource;
    long speaking = 0, frames = 0;
    for (auto _ : state) {
        if (voice && !voice->IsPlaying()) {
            state.PauseTiming();
            run.Engine().Tap("Canvas/Live2DView/SpeechTarget");
            state.ResumeTiming();
        }
        run.Frame();
        ++frames;
        if (voice && voice->IsPlaying()) ++speaking;
    }
    state.counters["speaking_share"] = frames ? double(speaking) / double(frames) : 0.0;
}
BENCHMARK(BM_HomeFramePastTutorial)->Unit(benchmark::kMicrosecond);

void BM_HomeFrameWithScreen(benchmark::State& state) {
    GameRun run;
    ArriveHome(run);
    const auto builds = run.Terminal().Builds();
    for (auto _ : state) run.Terminal().Frame();
    state.counters["screen_builds"] = static_cast<double>(run.Terminal().Builds() - builds);
}
BENCHMARK(BM_HomeFrameWithScreen)->Unit(benchmark::kMicrosecond);

// The frame in which the terminal rebuilds and prints the screen after the player tapped the
// character (a new line and motion): the frames before it are not timed.
void BM_HomeFramePrintingAChange(benchmark::State& state) {
    GameRun run;
    ArriveHome(run);
    int unchanged = 0;
    for (auto _ : state) {
        if (!run.Engine().Tap("SpeechTarget")) {
            state.SkipWithError("cannot tap the character");
            break;
        }
        const auto builds = run.Terminal().Builds();
        double seconds = 0;
        for (int i = 0; i < 90 && run.Terminal().Builds() == builds; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            run.Terminal().Frame();
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        }
        if (run.Terminal().Builds() == builds) ++unchanged;
        state.SetIterationTime(seconds);
    }
    state.counters["taps_unprinted"] = unchanged;
}
BENCHMARK(BM_HomeFramePrintingAChange)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_HomeScreenBuild(benchmark::State& state) {
    GameRun run;
    ArriveHome(run);
    for (auto _ : state) benchmark::DoNotOptimize(run.Terminal().Screen());
}
BENCHMARK(BM_HomeScreenBuild)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
