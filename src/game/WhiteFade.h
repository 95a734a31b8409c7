// The white flash between two screens: a full-screen white image shown opaque, faded out over
// game time, then hidden (and opaque again for its next use).
#pragma once

#include <functional>

#include "platform/engine.h"

namespace game {

struct WhiteFadeSteps {
    double seconds = 1;
    bool startNow = false;         // the first frame is this one, not the next
    bool countFirstFrame = false;  // the first frame's time already counts towards the fade
};

// Runs `then` once the image is hidden; an absent image still takes the time. Started by the
// owner with StartTask, it ends with its owner, `then` included.
engine::Task WhiteFade(engine::Image* white, WhiteFadeSteps steps = {},
                       std::function<void()> then = {});

}  // namespace game
