/*
 * Describes the info and exit popups as templates, each a name with a function that fills the root
 * it is given. That function has AddPanel lay the dimmed panel and the window, then adds texts and
 * buttons to the window one by one, so the order of the calls is the order of the children.
 * AddCanvas makes the screen-sized root above them.
 */
#include "app/PopupTemplates.h"

namespace {

using engine::Vec2;

engine::SceneObject& AddText(engine::SceneObject& parent, const char* name, const char* text, Vec2 pos, Vec2 size) {
  engine::SceneObject& o = parent.AddChild(name);
  o.Add<engine::Rect>(pos, size);
  auto& t = o.Add<engine::Text>(text);
  t.color = engine::Color::Black();
  // A caption lies over its button, so it must not take the taps meant for the button.
  t.raycastTarget = false;
  return o;
}

engine::SceneObject& AddButton(engine::SceneObject& parent, const char* name, const char* caption, Vec2 pos) {
  engine::SceneObject& o = parent.AddChild(name);
  o.Add<engine::Rect>(pos, Vec2{220, 90});
  o.Add<engine::Image>("UI/Common/Btn_Common");
  o.Add<engine::Button>();
  // Null adds no text child at all; an empty string adds an empty one, which still counts in the
  // text order.
  if (caption) AddText(o, "Caption", caption, {0, 0}, {200, 80});
  return o;
}

// A dimmed full-screen panel that keeps taps from what lies beneath, and the window on it.
engine::SceneObject& AddPanel(engine::SceneObject& root) {
  root.Add<engine::Rect>(Vec2{0, 0}, Vec2{engine::kScreenWidth, engine::kScreenHeight});
  root.Add<engine::Image>("").color = engine::Color::Black(0.6f);
  engine::SceneObject& window = root.AddChild("Window");
  window.Add<engine::Rect>(Vec2{0, 0}, Vec2{600, 420});
  window.Add<engine::Image>("UI/Common/PopUp_BG");
  return window;
}

}  // namespace

engine::Template InfoPopupTemplate() {
  return {"InfoPopUp", [](engine::SceneObject& root) {
            engine::SceneObject& w = AddPanel(root);
            AddText(w, "TitleTx", "알림", {0, 160}, {560, 60});
            AddText(w, "MessageTx", "", {0, 40}, {560, 160});
            AddButton(w, "CancelButton", "닫기", {-130, -140});
            AddButton(w, "ConfirmButton", "확인", {130, -140});
          }};
}

engine::Template ExitPopupTemplate() {
  return {"ExitPopUp", [](engine::SceneObject& root) {
            engine::SceneObject& w = AddPanel(root);
            AddText(w, "TitleTx", "", {0, 160}, {560, 60});
            AddText(w, "MessageTx", "", {0, 40}, {560, 160});
            // A caption here would become text 3 and push the cancel and OK captions to 4 and 5.
            // AddButton's 220 by 90 is cut to 60 by 60 afterwards.
            AddButton(w, "CloseButton", nullptr, {260, 170}).Get<engine::Rect>()->size = {60, 60};
            AddButton(w, "CancelButton", "", {-130, -140});
            AddButton(w, "OkButton", "", {130, -140});
          }};
}

engine::SceneObject& AddCanvas(engine::Scene& scene, const char* name) {
  engine::SceneObject& canvas = scene.CreateObject(name);
  canvas.Add<engine::Rect>(Vec2{engine::kScreenWidth / 2, engine::kScreenHeight / 2},
                           Vec2{engine::kScreenWidth, engine::kScreenHeight});
  return canvas;
}
