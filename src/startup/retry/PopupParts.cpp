/*
 * Popup elements are addressed by position. The finders collect the matching components of the
 * whole subtree and index that list, and the setters build on them, so reordering a template's
 * children changes which element a number reaches.
 */
#include "startup/retry/PopupParts.h"

void ShowPopup(engine::SceneObject& popup) {
    popup.SetActive(true);
    if (auto* rect = popup.Get<engine::Rect>()) rect->scale = 1;
}

engine::Text* NthText(engine::SceneObject* popup, int index) {
    if (!popup || index < 0) return nullptr;
    auto texts = popup->GetAllInChildren<engine::Text>();
    // With three texts, index 2 gives the last and index 3 gives null. Negative indexes have
    // returned already, so the cast cannot turn -1 into a huge number.
    return static_cast<std::size_t>(index) < texts.size() ? texts[index] : nullptr;
}

engine::Button* NthButton(engine::SceneObject* popup, int index) {
    if (!popup || index < 0) return nullptr;
    auto buttons = popup->GetAllInChildren<engine::Button>();
    return static_cast<std::size_t>(index) < buttons.size() ? buttons[index] : nullptr;
}

bool SetNthText(engine::SceneObject* popup, int index, const std::string& text) {
    engine::Text* t = NthText(popup, index);
    if (!t) return false;
    t->text = text;
    return true;
}

bool AddNthButtonAction(engine::SceneObject* popup, int index, std::function<void()> action) {
    engine::Button* b = NthButton(popup, index);
    if (!b) return false;
    b->OnClick().Add(std::move(action));
    return true;
}

std::string LoadTextAsset(const std::string& path) { return engine::LoadText(path).value_or(""); }
