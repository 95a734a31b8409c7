/*
 * Runs a blink as a state machine that SetParam steps: the time spent in the current state gives
 * an openness from 0 to 1, written to both eye parameters. A cycle goes Closing, Closed, Opening,
 * Interval and back to Closing, while First just schedules the first blink. A call makes at most
 * one state change, so SetParam has to be called every frame.
 */
#include "platform/live2d.h"

namespace live2d {

EyeBlink::EyeBlink(RandomSource random) : random_(std::move(random)) {}

void EyeBlink::SetEyeMotion(int closingMs, int closedMs, int openingMs) {
    closingMs_ = closingMs;
    closedMs_ = closedMs;
    openingMs_ = openingMs;
}

std::int64_t EyeBlink::NextBlink(std::int64_t nowMs) {
    double r = random_ ? random_() : Random();
    return nowMs + static_cast<std::int64_t>(r * (2.0 * intervalMs_ - 1.0));
}

void EyeBlink::SetParam(Model& model, std::int64_t nowMs) {
    auto progress = [&](int lengthMs) {
        // A zero or negative length counts as already over, which also keeps the division below
        // from hitting zero.
        if (lengthMs <= 0) return 1.0f;
        return static_cast<float>(nowMs - stateStartMs_) / static_cast<float>(lengthMs);
    };
    float open = 1.0f;
    switch (state_) {
        case State::Closing: {
            float t = progress(closingMs_);
            if (t >= 1.0f) {
                t = 1.0f;
                state_ = State::Closed;
                stateStartMs_ = nowMs;
            }
            open = 1.0f - t;
            break;
        }
        case State::Closed:
            if (progress(closedMs_) >= 1.0f) {
                state_ = State::Opening;
                stateStartMs_ = nowMs;
            }
            open = 0.0f;
            break;
        case State::Opening: {
            float t = progress(openingMs_);
            if (t >= 1.0f) {
                t = 1.0f;
                state_ = State::Interval;
                nextBlinkMs_ = NextBlink(nowMs);
            }
            open = t;
            break;
        }
        case State::Interval:
            if (nextBlinkMs_ < nowMs) {
                state_ = State::Closing;
                stateStartMs_ = nowMs;
            }
            open = 1.0f;
            break;
        case State::First:
            state_ = State::Interval;
            nextBlinkMs_ = NextBlink(nowMs);
            open = 1.0f;
            break;
    }
    // Indices hold for one model only, so a different serial forces a new lookup.
    if (cache_.modelSerial != model.Serial()) {
        cache_.modelSerial = model.Serial();
        cache_.indices = {model.RequireParamIndex(kEyeL), model.RequireParamIndex(kEyeR)};
    }
    model.SetParamFloat(cache_.indices[0], open);
    model.SetParamFloat(cache_.indices[1], open);
}

}  // namespace live2d
