#pragma once
// The widget kit every scene builds with (labels, buttons, images, dots, popup windows) and the
// little helpers over the engine that the managers share. Popups made from a template are
// addressed by child order: the n-th text or button of the subtree (from 0), depth first.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine.h"

namespace ui {

// --- widgets -----------------------------------------------------------------------------------

// A black text that lets taps through.
engine::Text& AddLabel(engine::SceneObject& parent, const std::string& name,
                       const std::string& text, engine::Vec2 pos, engine::Vec2 size);
// A common button; its caption (none for nullptr) fills it but for a margin.
engine::Button& AddButton(engine::SceneObject& parent, const std::string& name, const char* caption,
                          engine::Vec2 pos, engine::Vec2 size = {220, 90});
// A plain coloured image; `takesHits` makes it catch taps.
engine::SceneObject& AddImage(engine::SceneObject& parent, const std::string& name,
                              engine::Vec2 pos, engine::Vec2 size, engine::Color colour,
                              bool takesHits);
// A picture from a sprite that lets taps through.
engine::SceneObject& AddPanel(engine::SceneObject& parent, const std::string& name,
                              engine::Vec2 pos, engine::Vec2 size, const std::string& sprite);
// The same, as its image.
inline engine::Image& AddPicture(engine::SceneObject& parent, const std::string& name,
                                 const std::string& sprite, engine::Vec2 pos, engine::Vec2 size) {
    return *AddPanel(parent, name, pos, size, sprite).Get<engine::Image>();
}
// A hidden panel on the common popup background, for a screen that a control opens.
engine::SceneObject& AddHiddenPanel(engine::SceneObject& parent, const std::string& name,
                                    engine::Vec2 pos, engine::Vec2 size);
// A red dot in the top right corner of its control, hidden until a rule shows it.
engine::SceneObject& AddDot(engine::SceneObject& control, const std::string& name);
// A dimmed full-screen panel that keeps taps from what lies beneath, and the window on it.
engine::SceneObject& AddPopupWindow(engine::SceneObject& root);

// A vertical list on its scroll view inside `parent` (viewport = its own Rect), its cells made
// from `cell`: the list component and its template object under the content.
template <class List>
List& AddList(engine::SceneObject& parent, const std::string& name, engine::Vec2 pos,
              engine::Vec2 size, engine::Template cell) {
    engine::SceneObject& o = parent.AddChild(name);
    o.Add<engine::Rect>(pos, size).raycastTarget = true;
    o.Add<engine::Mask>();
    auto& scroll = o.Add<engine::ScrollView>();
    engine::SceneObject& content = o.AddChild("Content");
    auto& contentRect = content.Add<engine::Rect>(engine::Vec2{0, 0}, size);
    scroll.content = &content;
    scroll.contentOrigin = contentRect.position;
    List& list = o.Add<List>();
    list.cellTemplate = std::move(cell);
    list.cellBase = &engine::Instantiate(list.cellTemplate, &content);
    list.cellBase->SetActive(false);
    return list;
}
// A full-screen UI root under which popups are placed.
engine::SceneObject& AddCanvas(engine::Scene& scene, const char* name = "Canvas");
// A full-screen child of the canvas popups are placed under.
engine::SceneObject& AddPopupParent(engine::SceneObject& canvas, const char* name = "PopupParent");

// --- popups ------------------------------------------------------------------------------------

// A popup made from its template under a parent, active, at scale 1; none without a template.
engine::SceneObject* MakePopup(const engine::Template& pref, engine::SceneObject* parent);
// Active, at scale 1, in its parent.
void ShowPopup(engine::SceneObject& popup);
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
engine::Text* NthText(engine::SceneObject* popup, int index);
engine::Button* NthButton(engine::SceneObject* popup, int index);
// False when the popup has fewer text elements; the template's text then stays.
bool SetNthText(engine::SceneObject* popup, int index, const std::string& text);
bool AddNthButtonAction(engine::SceneObject* popup, int index, std::function<void()> action);

// --- engine helpers ----------------------------------------------------------------------------

engine::LocalStore& Store();
// A sum or product brought back into 32 bits: totals stop at the limit instead of wrapping.
inline std::int32_t Saturate(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}
// The component of the object at a scene path, or none.
template <class T>
T* Found(engine::Scene& scene, const char* path) {
    engine::SceneObject* o = scene.Find(path);
    return o ? o->Get<T>() : nullptr;
}
inline void SetActive(engine::SceneObject* object, bool active) {
    if (object != nullptr) object->SetActive(active);
}
// The object's Rect, made when it has none.
inline engine::Rect& RectOf(engine::SceneObject& object) {
    if (engine::Rect* rect = object.Get<engine::Rect>()) return *rect;
    return object.Add<engine::Rect>();
}
// The colour blended to transparent at t (0 opaque .. 1 gone).
engine::Color Fade(engine::Color opaque, float t);
// The back key (Escape) or Backspace went down in this frame.
bool BackOrBackspacePressed();
// A text asset of the content folder by path without extension; empty when missing.
std::string LoadTextAsset(const std::string& path);

// The text without the white space at both ends: blanks, tabs and line breaks (ASCII space and
// TAB..CR), and with `Spaces::Unicode` the Unicode spaces too (display texts).
enum class Spaces { Ascii, Unicode };
std::string_view Trim(std::string_view text, Spaces spaces = Spaces::Ascii);
// The same, as a text of its own (safe on temporaries).
inline std::string TrimCopy(std::string_view text, Spaces spaces = Spaces::Ascii) {
    return std::string(Trim(text, spaces));
}

}  // namespace ui
