/*
 * Turns a text resource into a 300 by 300 image object under the given parent, with the sprite
 * named by the resource.
 */
#include "stages/Decoration.h"

#include "ui/UiKit.h"

namespace stages {

engine::SceneObject* MakeDecoration(engine::SceneObject& parent, const std::string& path) {
    const std::string text = ui::LoadTextAsset(path);
    // Without a newline, find returns npos and substr keeps the whole text as the name.
    const std::string sprite = ui::TrimCopy(text.substr(0, text.find('\n')));
    if (sprite.empty()) {
        engine::Log("album decoration: no sprite in ", path);
        return nullptr;
    }
    engine::SceneObject& o = parent.AddChild("AlbumPref");
    o.Add<engine::Rect>(engine::Vec2{0, 0}, engine::Vec2{300, 300}).scale = 1;
    o.Add<engine::Image>(sprite).raycastTarget = false;
    o.SetActive(true);
    return &o;
}

}  // namespace stages
