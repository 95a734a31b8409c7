#include "game/WhiteFade.h"

#include <utility>

namespace game {

// The body is a captureless coroutine lambda: clang 14 cannot emit this one as a plain coroutine
// function under its sanitizer checks.
engine::Task WhiteFade(engine::Image* white, WhiteFadeSteps steps, std::function<void()> then) {
    return
        [](engine::Image* white, WhiteFadeSteps steps, std::function<void()> then) -> engine::Task {
            if (!steps.startNow) co_await engine::NextFrame{};
            if (white) {
                white->Object().SetActive(true);
                white->color = engine::Color::White();
            }
            double t = steps.countFirstFrame ? engine::Time().DeltaTime() : 0;
            while (t < steps.seconds) {
                if (white)
                    white->color = engine::Color::White(static_cast<float>(1 - t / steps.seconds));
                co_await engine::NextFrame{};
                t += engine::Time().DeltaTime();
            }
            if (white) {
                white->Object().SetActive(false);
                white->color = engine::Color::White();
            }
            if (then) then();
        }(white, steps, std::move(then));
}

}  // namespace game
