#pragma once
// Little helpers over the engine that the shared UI managers have in common.
#include <string>
#include <vector>

#include "platform/engine.h"

namespace ui {

engine::LocalStore& Store();
inline void SetActive(engine::SceneObject* object, bool active) {
    if (object != nullptr) object->SetActive(active);
}
// Elements of a popup in child order (depth-first), as templates are addressed.
inline std::vector<engine::Text*> TextsOf(engine::SceneObject* root) {
    return root->GetAllInChildren<engine::Text>();
}
inline std::vector<engine::Image*> ImagesOf(engine::SceneObject* root) {
    return root->GetAllInChildren<engine::Image>();
}
inline std::vector<engine::Button*> ButtonsOf(engine::SceneObject* root) {
    return root->GetAllInChildren<engine::Button>();
}
// A popup made from its template under a parent, active, at scale 1; none without a template.
engine::SceneObject* MakePopup(const engine::Template& pref, engine::SceneObject* parent);
// The colour blended to transparent at t (0 opaque .. 1 gone).
engine::Color Fade(engine::Color opaque, float t);
// The back key (Escape) or Backspace went down in this frame.
bool BackOrBackspacePressed();

}  // namespace ui

namespace ui {
// The object's Rect, made when it has none.
inline engine::Rect& RectOf(engine::SceneObject& object) {
    if (engine::Rect* rect = object.Get<engine::Rect>()) return *rect;
    return object.Add<engine::Rect>();
}
}  // namespace ui
