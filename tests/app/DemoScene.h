// A small scene for the terminal's tests: a counter button, a toggle, a slider, an input field,
// a popup closed by the back key, a text that a timed task changes, a quit button, a menu button
// with a badge dot under a lock overlay, two buttons with one label, rich text, and a text that
// changes on four frames running.
#pragma once

#include "platform/engine.h"

namespace demo {

void BuildDemoScene(engine::Scene& scene);

}  // namespace demo
