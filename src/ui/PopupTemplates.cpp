#include "ui/PopupTemplates.h"

using engine::Vec2;

engine::Text& AddLabel(engine::SceneObject& parent, const char* name, const char* text, Vec2 pos,
                       Vec2 size) {
    engine::SceneObject& o = parent.AddChild(name);
    o.Add<engine::Rect>(pos, size);
    auto& t = o.Add<engine::Text>(text);
    t.color = engine::Color::Black();
    t.raycastTarget = false;
    return t;
}

engine::Button& AddButton(engine::SceneObject& parent, const char* name, const char* caption,
                          Vec2 pos, Vec2 size) {
    engine::SceneObject& o = parent.AddChild(name);
    o.Add<engine::Rect>(pos, size);
    o.Add<engine::Image>("UI/Common/Btn_Common");
    auto& b = o.Add<engine::Button>();
    if (caption != nullptr) AddLabel(o, "Caption", caption, {0, 0}, {size.x - 20, size.y - 10});
    return b;
}

engine::SceneObject& AddPopupWindow(engine::SceneObject& root) {
    root.Add<engine::Rect>(Vec2{0, 0}, Vec2{engine::kScreenWidth, engine::kScreenHeight});
    root.Add<engine::Image>("").color = engine::Color::Black(0.6f);
    engine::SceneObject& window = root.AddChild("Window");
    window.Add<engine::Rect>(Vec2{0, 0}, Vec2{600, 420});
    window.Add<engine::Image>("UI/Common/PopUp_BG");
    return window;
}

engine::Template InfoPopupTemplate() {
    return {"InfoPopUp", [](engine::SceneObject& root) {
                engine::SceneObject& w = AddPopupWindow(root);
                AddLabel(w, "TitleTx", "알림", {0, 160}, {560, 60});
                AddLabel(w, "MessageTx", "", {0, 40}, {560, 160});
                AddButton(w, "CancelButton", "닫기", {-130, -140});
                AddButton(w, "ConfirmButton", "확인", {130, -140});
            }};
}

engine::Template ExitPopupTemplate() {
    return {"ExitPopUp", [](engine::SceneObject& root) {
                engine::SceneObject& w = AddPopupWindow(root);
                AddLabel(w, "TitleTx", "", {0, 160}, {560, 60});
                AddLabel(w, "MessageTx", "", {0, 40}, {560, 160});
                AddButton(w, "CloseButton", nullptr, {260, 170}, {60, 60});
                AddButton(w, "CancelButton", "", {-130, -140});
                AddButton(w, "OkButton", "", {130, -140});
            }};
}

engine::Template GameOutPopupTemplate() {
    return {"GameOutPopUp", [](engine::SceneObject& root) {
                engine::SceneObject& w = AddPopupWindow(root);
                AddLabel(w, "TitleTx", "서버 점검", {0, 160}, {560, 60});
                AddLabel(w, "MessageTx", "서버 점검 중입니다.<br>잠시 후 다시 접속해 주세요.",
                         {0, 40}, {560, 160});
                AddButton(w, "ReloadButton", "다시 연결", {0, -140});
            }};
}

engine::SceneObject& AddCanvas(engine::Scene& scene, const char* name) {
    engine::SceneObject& canvas = scene.CreateObject(name);
    canvas.Add<engine::Rect>(Vec2{engine::kScreenWidth / 2, engine::kScreenHeight / 2},
                             Vec2{engine::kScreenWidth, engine::kScreenHeight});
    return canvas;
}

engine::SceneObject& AddPopupParent(engine::SceneObject& canvas, const char* name) {
    engine::SceneObject& parent = canvas.AddChild(name);
    parent.Add<engine::Rect>(Vec2{0, 0}, Vec2{engine::kScreenWidth, engine::kScreenHeight});
    return parent;
}
