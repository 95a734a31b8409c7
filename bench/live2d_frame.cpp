// Cost of one character frame as the home view runs it: two hair pendulums, body, face and
// breath queues, eye blink, the mouth and the model's update. Figures for 1, 5 (a full stage)
// and 100 models.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/live2d.h"

namespace {

// Animates a stage of characters on a simulated clock and times the whole stage frame by frame.
// MakeStage loads the motions once for all characters and gives each its own model, queues and
// hair physics; Frame then brings one character to a given time. Read supplies the content files
// and gives an empty string for one it cannot open. If a model does not load, the stage comes back
// empty and the benchmark is skipped with an error.
std::string Read(const std::string& path) {
    const char* root = std::getenv("BELLU_CONTENT");
    std::ifstream in(std::string(root ? root : "content") + "/" + path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

struct Character {
    std::unique_ptr<live2d::Model> model;
    live2d::MotionQueue body, face, breath;
    // A constant in place of a random source, so the blinks do not vary from run to run.
    live2d::EyeBlink blink{[] { return 0.5; }};
    live2d::PhysicsHair front{0.17f, 0.5f, 0.1f}, back{0.34f, 0.5f, 0.2f};
};

std::vector<std::unique_ptr<Character>> MakeStage(int count) {
    const char* models[] = {"Midra", "Tovel", "Peyra", "Osku", "Lavo"};
    auto idle = live2d::Motion::Load(Read("Character/Motion/Body/Ani_Body_Idle_02.mtn"));
    idle->SetLoop(true);  // keeps the body queue busy for the whole run
    auto smile = live2d::Expression::Load(Read("Character/Motion/Face/Smile.exp"));
    auto breath = live2d::Motion::Load(Read("Character/Motion/Auto_Breath.mtn"));
    breath->SetLoop(true);
    std::vector<std::unique_ptr<Character>> stage;
    for (int i = 0; i < count; ++i) {
        auto c = std::make_unique<Character>();
        // The five models repeat in turn: character 7 takes index 2, Peyra.
        c->model =
            live2d::Model::Load(Read(std::string("Character/Model/") + models[i % 5] + ".moc"));
        if (!c->model) return {};
        for (live2d::PhysicsHair* h : {&c->front, &c->back}) {
            h->AddSrcParam(live2d::PhysicsHair::Src::X, "PARAM_ANGLE_X", 0.005f, 1);
            h->AddSrcParam(live2d::PhysicsHair::Src::GravityAngle, "PARAM_ANGLE_Z", 0.8f, 1);
        }
        c->front.AddTargetParam(live2d::PhysicsHair::Target::Angle, "PARAM_HAIR_FRONT", 0.025f, 1);
        c->back.AddTargetParam(live2d::PhysicsHair::Target::Angle, "PARAM_HAIR_BACK", 0.025f, 1);
        c->body.StartMotion(idle);
        c->face.StartMotion(smile);
        c->breath.StartMotion(breath);
        stage.push_back(std::move(c));
    }
    return stage;
}

// The order matters: the mouth is set after the queues, so its value replaces what they left
// there, and Update follows the parameter writes so that Draw shows this frame's pose.
void Frame(Character& c, std::int64_t ms) {
    c.front.Update(*c.model, ms);
    c.back.Update(*c.model, ms);
    c.body.UpdateParam(*c.model, ms);
    c.face.UpdateParam(*c.model, ms);
    c.breath.UpdateParam(*c.model, ms);
    c.blink.SetInterval(2000);
    c.blink.SetParam(*c.model, ms);
    c.model->SetParamFloat(live2d::kMouthOpenY, 0.3f);
    c.model->Update();
    c.model->Draw();
}

void BM_CharacterFrame(benchmark::State& state) {
    auto stage = MakeStage(static_cast<int>(state.range(0)));
    if (stage.empty()) {
        state.SkipWithError("content not found (set BELLU_CONTENT)");
        return;
    }
    std::int64_t ms = 0;
    for (auto _ : state) {
        // The clock moves 16 ms whatever the frame really took, so the motions advance alike on
        // fast and slow machines.
        ms += 16;
        for (auto& c : stage) Frame(*c, ms);
        benchmark::ClobberMemory();
    }
    state.counters["models"] = static_cast<double>(stage.size());
    // An inverted rate: time divided by iterations and by models. Five models in a 100 microsecond
    // frame give 20 microseconds each.
    state.counters["per_model"] = benchmark::Counter(
        static_cast<double>(stage.size()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CharacterFrame)->Arg(1)->Arg(5)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
