#pragma once
#include "platform/engine.h"

// "Scene_Main" stand-in: the home scene's managers that exist so far (its retry manager, the
// exit popup), until the home scene proper replaces it.
void BuildMainScene(engine::Scene& scene);
