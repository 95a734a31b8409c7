#pragma once
// Popup templates the scenes share. Texts and buttons sit in the child order the managers rely
// on; a template only builds, its caller wires the buttons.

#include "platform/engine.h"

namespace ui {

// Info popup (retry, busy): texts 1 title, 2 message; buttons 1 "CancelButton", 2 "ConfirmButton".
engine::Template InfoPopupTemplate();
// Exit-confirm popup: texts 1 title, 2 message, 3 cancel caption, 4 OK caption; buttons
// 1 "CloseButton", 2 "CancelButton", 3 "OkButton".
engine::Template ExitPopupTemplate();
// Maintenance popup of the title: texts 1 title, 2 message; button "ReloadButton".
engine::Template GameOutPopupTemplate();
// The server-down popup of the home scene: its message and one "ConfirmButton" back to the title.
engine::Template ServerDownPopupTemplate();
// The reward tooltip: texts name, second line, description, title, button label; images
// background, icon back, grade frame, icon; buttons close (the whole back) and OK.
engine::Template RewardToolTipTemplate();

}  // namespace ui
