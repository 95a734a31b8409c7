// Frames of the story player as a new guest's prologue shows a member speaking: the model with
// its body, face, breath and eye blink, lip sync on a playing voice, and the home scene beneath.
// The player's own per-frame work is measured apart from the whole frame.
#include <benchmark/benchmark.h>

#include "GuestRoad.h"
#include "story/Live2DStorys.h"

namespace {

using bench_support::GameRun;

Live2DStorys* Player(GameRun& run) {
    engine::SceneObject* o = run.Engine().CurrentScene().Find("Live2DStorys");
    return o ? o->Get<Live2DStorys>() : nullptr;
}

// The prologue at its fourth line: a member in costume, lip sync on her voice, the photo fading in.
Live2DStorys& AtASpeakingLine(GameRun& run) {
    run.Road();
    for (int i = 0; i < 3; ++i) {
        run.Seconds(1.5);
        run.Tap("Canvas/StoryGroup/StoryTouch");
    }
    run.Seconds(0.2);
    Live2DStorys* p = Player(run);
    if (!p || !p->live2DModel) throw std::runtime_error("no member on the prologue's line");
    return *p;
}

void KeepSpeaking(benchmark::State& state, Live2DStorys& p) {
    if (p.auSource && !p.auSource->IsPlaying()) {
        state.PauseTiming();
        p.auSource->Play();
        state.ResumeTiming();
    }
}

void BM_StoryFrame(benchmark::State& state) {
    GameRun run;
    Live2DStorys& p = AtASpeakingLine(run);
    for (auto _ : state) {
        KeepSpeaking(state, p);
        run.Frame();
    }
}
BENCHMARK(BM_StoryFrame)->Unit(benchmark::kMicrosecond);

// The player's own part of a frame: fade clock, model update, lip sync and drawing.
void BM_StoryPlayerUpdate(benchmark::State& state) {
    GameRun run;
    Live2DStorys& p = AtASpeakingLine(run);
    for (auto _ : state) {
        KeepSpeaking(state, p);
        p.Update();
    }
}
BENCHMARK(BM_StoryPlayerUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
