#pragma once
// The home scene's menu: one table of rows from which the controls, their lock overlays and their
// badge dots are made, and from which the locks and the badges take what they act on.
//
// Objects made under the canvas (names are what taps and tests use): "HomeMenu" with one control
// per row, in table order; over each lockable control lies its lock overlay (later children of
// "HomeMenu"), whose tap shows the lock message; inside a control its dot (a red "●"), hidden
// until a badge rule shows it; "LockHeadLineBG" with its text "LockHeadLineTx" (the lock banner,
// hidden while idle).
#include <span>

#include "platform/engine.h"
#include "ui/SceneWiring.h"

namespace home {

// How a control takes taps.
enum class ControlKind { Toggle, Button, Plain };

struct MenuRow {
    const char* control;  // object name under "HomeMenu"
    const char* label;    // visible label
    ControlKind kind;
    const char* lockId;   // "UnLock_ContentType" of ContentLockInform; none: never locked
    const char* overlay;  // the lock overlay's object name (with a lock ID)
    const char* dot;      // the badge dot's object name; none: no dot
    const char* room;     // the room (folder under src/) the control opens
};

// The menu in its order on the screen.
std::span<const MenuRow> HomeMenuRows();

// The menu, its overlays and dots, and the lock banner; hands the locks and the badges of the
// wiring (ui::AddSharedServices comes first) their controls. Popups stay drawn over the menu.
void AddHomeMenu(engine::Scene& scene, ui::SceneWiring& wiring);

}  // namespace home
