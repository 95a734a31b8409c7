#include "ui/UiKit.h"

#include <algorithm>

namespace ui {

engine::LocalStore& Store() { return engine::Store(); }

engine::SceneObject* MakePopup(const engine::Template& pref, engine::SceneObject* parent) {
    if (!pref) {
        engine::Log("popup without a template");
        return nullptr;
    }
    engine::SceneObject& popup = engine::Instantiate(pref, parent);
    popup.SetActive(true);
    if (engine::Rect* rect = popup.Get<engine::Rect>()) rect->scale = 1;
    return &popup;
}

engine::Color Fade(engine::Color opaque, float t) {
    opaque.a = 1.0f - std::clamp(t, 0.0f, 1.0f);
    return opaque;
}

bool BackOrBackspacePressed() { return engine::BackPressedThisFrame(); }

}  // namespace ui
