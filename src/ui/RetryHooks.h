#pragma once
// How the shared UI managers reach the scene's retry manager without linking the start-up
// room: the scene builder fills the hooks, and registers the steps a manager offers.
#include <functional>
#include <string>
#include <vector>

struct RetryHooks {
    std::function<void()> reconnectSet3;  // failure entry point of table 3
    std::function<void()> delaySet;       // busy popup after 1 s

    void ReconnectSet3() const {
        if (reconnectSet3) reconnectSet3();
    }
    void DelaySet() const {
        if (delaySet) delaySet();
    }
};

// One retry row a manager offers: key, dispatch table and the step (no arguments).
struct BadgeRetryStep {
    std::string key;
    int table = 3;
    std::function<void()> step;
};
