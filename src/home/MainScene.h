#pragma once
#include "platform/engine.h"
#include "ui/SceneWiring.h"

namespace home {

// "Scene_Main": the home scene as far as its rooms exist, one `AddXxx(scene, wiring)` per room.
void BuildMainScene(engine::Scene& scene);

// The canvas with the scene's title and the parent popups go under; the popup templates the
// other rooms' parts open.
void AddHomeCanvas(engine::Scene& scene, ui::SceneWiring& wiring);

}  // namespace home
