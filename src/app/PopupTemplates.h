#pragma once
// Popup templates shared by the three scenes. Texts and buttons sit in the child order the
// managers rely on.

#include "platform/engine.h"

// Info popup (retry, busy): texts 1 title, 2 message; buttons 1 "CancelButton", 2 "ConfirmButton".
engine::Template InfoPopupTemplate();
// Exit-confirm popup: texts 1 title, 2 message, 3 cancel caption, 4 OK caption; buttons
// 1 "CloseButton", 2 "CancelButton", 3 "OkButton".
engine::Template ExitPopupTemplate();

// A full-screen UI root under which popups are placed.
engine::SceneObject& AddCanvas(engine::Scene& scene, const char* name = "Canvas");
