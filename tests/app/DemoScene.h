// A small scene for the terminal's tests: a counter button, a toggle, a slider, an input field,
// a popup closed by the back key, a text that a timed task changes, a quit button, a menu button
// with a badge dot under a lock overlay, two buttons with one label, rich text, and a text that
// changes on four frames running.
#pragma once

#include "platform/engine.h"

namespace demo {

void BuildDemoScene(engine::Scene& scene);

// A scene of things a finger reaches without being buttons, for the terminal's listing, drags
// and labels: a scrolled list, a gift that is given by lifting it and a basket it drops into,
// a pad that takes swipes, a pad hidden under a cover, a reaction that waits for a touch
// anywhere, a ticker, a toast, a price beside its icon, a button without words, a guide's hand
// on a button, and a full-screen panel. Store keys count what happened ("Picked", "Given",
// "Dropped", "Released", "Touched").
void BuildPlayScene(engine::Scene& scene);
// The label table the play scene is meant to be read with.
extern const char* const kPlayLabels;

}  // namespace demo
