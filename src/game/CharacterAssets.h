// Character files by path from the content folder, for every view that shows a member: her
// model, motions, expressions and costume textures. An empty path or a missing or unreadable
// file yields none (the resource layer logs a missing one).
#pragma once

#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/live2d.h"

namespace game {

std::unique_ptr<live2d::Model> LoadModel(const std::string& path);
std::shared_ptr<live2d::AMotion> LoadMotion(const std::string& path);
std::shared_ptr<live2d::AMotion> LoadExpression(const std::string& path);
engine::Sprite LoadTexture(const std::string& path);

}  // namespace game
