#include "game/WhiteFade.h"

namespace game {

engine::Task WhiteFade(engine::Image* white, WhiteFadeSteps steps, std::function<void()> then) {
    if (!steps.startNow) co_await engine::NextFrame{};
    if (white) {
        white->Object().SetActive(true);
        white->color = engine::Color::White();
    }
    double t = steps.countFirstFrame ? engine::Time().DeltaTime() : 0;
    while (t < steps.seconds) {
        if (white) white->color = engine::Color::White(static_cast<float>(1 - t / steps.seconds));
        co_await engine::NextFrame{};
        t += engine::Time().DeltaTime();
    }
    if (white) {
        white->Object().SetActive(false);
        white->color = engine::Color::White();
    }
    if (then) then();
}

}  // namespace game
