#pragma once
// An album decoration object from its resource: a text file whose first line names the sprite.
// A missing or empty resource gives none and one log line.
#include <string>

#include "platform/engine.h"

namespace stages {

engine::SceneObject* MakeDecoration(engine::SceneObject& parent, const std::string& path);

}  // namespace stages
