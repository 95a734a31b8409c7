#pragma once
// How the shared UI managers reach the scene's retry manager without linking the start-up
// room: the retry room fills the hooks when it joins a scene, and takes the steps a manager offers.
#include <functional>
#include <string>
#include <vector>

// One retry row a manager offers: key, dispatch table and the step (no arguments).
struct BadgeRetryStep {
    std::string key;
    int table = 3;
    std::function<void()> step;
};

struct RetryHooks {
    std::function<void()> reconnectSet3;                      // failure entry point of table 3
    std::function<void()> delaySet;                           // busy popup after 1 s
    std::function<void(const BadgeRetryStep&)> registerStep;  // takes a step under its key

    void ReconnectSet3() const {
        if (reconnectSet3) reconnectSet3();
    }
    void DelaySet() const {
        if (delaySet) delaySet();
    }
    void Register(const BadgeRetryStep& step) const {
        if (registerStep) registerStep(step);
    }
};
