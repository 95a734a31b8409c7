#pragma once
// Little helpers the album's files share: the store, named elements of a popup, frames by grade.
#include <string>
#include <string_view>

#include "platform/engine.h"
#include "ui/UiKit.h"

namespace photocards {

inline engine::LocalStore& Store() { return engine::Store(); }

// A named group of the given place and size, and a picture that lets taps through: what the
// room's scene builders put together.
inline engine::SceneObject& Group(engine::SceneObject& parent, const std::string& name,
                                  engine::Vec2 pos, engine::Vec2 size) {
    engine::SceneObject& o = parent.AddChild(name);
    o.Add<engine::Rect>(pos, size);
    return o;
}
inline engine::Image* Picture(engine::SceneObject& parent, const std::string& name,
                              engine::Vec2 pos, engine::Vec2 size, const std::string& sprite = "") {
    return ui::AddPanel(parent, name, pos, size, sprite).Get<engine::Image>();
}

// The first object named `name` in the subtree (depth first), or none.
inline engine::SceneObject* Named(engine::SceneObject* root, std::string_view name) {
    if (root == nullptr) return nullptr;
    if (root->Name() == name) return root;
    for (std::size_t i = 0; i < root->ChildCount(); ++i)
        if (engine::SceneObject* o = Named(&root->Child(i), name)) return o;
    return nullptr;
}
template <class T>
T* NamedGet(engine::SceneObject* root, std::string_view name) {
    engine::SceneObject* o = Named(root, name);
    return o ? o->Get<T>() : nullptr;
}
inline void SetText(engine::SceneObject* root, std::string_view name, const std::string& text) {
    if (auto* t = NamedGet<engine::Text>(root, name)) t->text = text;
}
inline void SetSprite(engine::SceneObject* root, std::string_view name, const std::string& sprite) {
    if (auto* i = NamedGet<engine::Image>(root, name)) i->sprite = sprite;
}
inline void OnTap(engine::SceneObject* root, std::string_view name, std::function<void()> action) {
    if (auto* b = NamedGet<engine::Button>(root, name)) b->OnClick().Add(std::move(action));
}

// Frames of grades "1", "2", "3" (B, A, S) in the album list and the card panel; none else.
inline const char* AlbumFrame(std::string_view grade) {
    if (grade == "1") return "PhotoCard/PhInformImg/CardFrame_AlbumInfo_B";
    if (grade == "2") return "PhotoCard/PhInformImg/CardFrame_AlbumInfo_A";
    if (grade == "3") return "PhotoCard/PhInformImg/CardFrame_AlbumInfo_S";
    return nullptr;
}
inline const char* CardFrame(std::string_view grade) {
    if (grade == "1") return "PhotoCard/PhInformImg/CardFrame_CardInfo_B";
    if (grade == "2") return "PhotoCard/PhInformImg/CardFrame_CardInfo_A";
    if (grade == "3") return "PhotoCard/PhInformImg/CardFrame_CardInfo_S";
    return nullptr;
}

inline const engine::Color kRed{0.86f, 0.16f, 0.16f, 1};
inline const engine::Color kBlack = engine::Color::Black();

}  // namespace photocards
