#pragma once
// "Scene_Main": every room's part of the main scene, assembled above the rooms.
#include "platform/engine.h"

namespace scenes {

void BuildMainScene(engine::Scene& scene);

}  // namespace scenes
