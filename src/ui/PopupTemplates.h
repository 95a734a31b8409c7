#pragma once
// Popup templates and the building blocks the three scenes share. Texts and buttons sit in the
// child order the managers rely on.

#include "platform/engine.h"

// A black text that lets taps through.
engine::Text& AddLabel(engine::SceneObject& parent, const char* name, const char* text,
                       engine::Vec2 pos, engine::Vec2 size);
// A common button; its caption (none for nullptr) fills it but for a margin.
engine::Button& AddButton(engine::SceneObject& parent, const char* name, const char* caption,
                          engine::Vec2 pos, engine::Vec2 size = {220, 90});
// A dimmed full-screen panel that keeps taps from what lies beneath, and the window on it.
engine::SceneObject& AddPopupWindow(engine::SceneObject& root);

// Info popup (retry, busy): texts 1 title, 2 message; buttons 1 "CancelButton", 2 "ConfirmButton".
engine::Template InfoPopupTemplate();
// Exit-confirm popup: texts 1 title, 2 message, 3 cancel caption, 4 OK caption; buttons
// 1 "CloseButton", 2 "CancelButton", 3 "OkButton".
engine::Template ExitPopupTemplate();
// Maintenance popup of the title: texts 1 title, 2 message; button "ReloadButton".
engine::Template GameOutPopupTemplate();

// A full-screen UI root under which popups are placed.
engine::SceneObject& AddCanvas(engine::Scene& scene, const char* name = "Canvas");
// A full-screen child of the canvas popups are placed under.
engine::SceneObject& AddPopupParent(engine::SceneObject& canvas, const char* name = "PopupParent");
