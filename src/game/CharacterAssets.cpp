/*
 * Turns a content path into a Live2D object or sprite, reading the file's bytes first and parsing
 * them after; callers must check for null or an empty sprite.
 */
#include "game/CharacterAssets.h"

namespace game {

namespace {

// An empty path stops here without touching the resource layer, so an unset path is not treated as
// a missing file.
std::optional<std::string> Bytes(const std::string& path) {
    if (path.empty()) return std::nullopt;
    return engine::LoadText(path);
}

}  // namespace

std::unique_ptr<live2d::Model> LoadModel(const std::string& path) {
    auto bytes = Bytes(path);
    return bytes ? live2d::Model::Load(*bytes) : nullptr;
}

std::shared_ptr<live2d::AMotion> LoadMotion(const std::string& path) {
    auto bytes = Bytes(path);
    return bytes ? live2d::Motion::Load(*bytes) : nullptr;
}

std::shared_ptr<live2d::AMotion> LoadExpression(const std::string& path) {
    auto bytes = Bytes(path);
    return bytes ? live2d::Expression::Load(*bytes) : nullptr;
}

engine::Sprite LoadTexture(const std::string& path) {
    if (path.empty()) return {};
    return engine::Resources().LoadSprite(path).value_or(engine::Sprite{});
}

}  // namespace game
