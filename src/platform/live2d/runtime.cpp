/*
 * Keeps the process-wide log sink, random source and draw hook, each with a fallback when unset:
 * standard error, a built-in generator, or no drawing.
 */
#include <iostream>
#include <random>

#include "platform/live2d.h"

namespace live2d {
namespace {

struct Runtime {
    LogSink log;
    RandomSource random;
    DrawHook draw;
    std::mt19937_64 generator{20240601};
};

// Built on first use, so other code can log or draw numbers before Init is called.
Runtime& State() {
    static Runtime runtime;
    return runtime;
}

}  // namespace

void Init() { State(); }

void SetLogSink(LogSink sink) { State().log = std::move(sink); }

void SetRandomSource(RandomSource source) {
    Runtime& r = State();
    r.random = std::move(source);
    // Clearing the source restarts the built-in generator, so its sequence repeats from the
    // beginning.
    if (!r.random) r.generator.seed(20240601);
}

void SetDrawHook(DrawHook hook) { State().draw = std::move(hook); }

void Log(std::string_view line) {
    Runtime& r = State();
    if (r.log) {
        r.log(line);
    } else {
        std::cerr << line << '\n';
    }
}

double Random() {
    Runtime& r = State();
    if (r.random) return r.random();
    return std::uniform_real_distribution<double>(0.0, 1.0)(r.generator);
}

void Model::Draw() const {
    // Counts the draw even when no hook is set.
    ++drawCount_;
    if (const DrawHook& hook = State().draw) hook(*this);
}

}  // namespace live2d
