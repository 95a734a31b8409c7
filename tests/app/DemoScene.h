// A small scene for the terminal's tests: a counter button, a toggle, a slider, an input field,
// a popup closed by the back key, a text that a timed task changes, and a quit button.
#pragma once

#include "platform/engine.h"

namespace demo {

void BuildDemoScene(engine::Scene& scene);

}  // namespace demo
