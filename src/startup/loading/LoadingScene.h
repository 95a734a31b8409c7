#pragma once
#include "platform/engine.h"

// "LoadingScene": the progress bar, LodingState and the scene's retry manager.
namespace loading {
void BuildLoadingScene(engine::Scene& scene);
}  // namespace loading
