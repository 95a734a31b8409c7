#pragma once
// The home scene's guards and daily-reset managers, added by one call of the scene builder: the
// token check, the five-minute status poll, the reset watcher and the reset countdown.

#include "platform/engine.h"
#include "ui/SceneWiring.h"

class LoginCheckManager;
class NetTimeCheckManager;
class NetWorkCheckManager;
class ContentTimeManager;

struct ResetGuardsWiring {
    engine::SceneObject* popupParent = nullptr;
    engine::Template infoPopup;           // the expired-token popup: two texts, two buttons
    engine::Template serverDownPopup;     // empty: ui::ServerDownPopupTemplate()
    engine::Text* resetTimeTx = nullptr;  // the watcher's optional countdown text
};

struct ResetGuards {
    LoginCheckManager* loginCheck = nullptr;
    NetTimeCheckManager* netTimeCheck = nullptr;
    NetWorkCheckManager* netWorkCheck = nullptr;
    ContentTimeManager* contentTime = nullptr;
};

namespace guards {
ResetGuards AddResetGuards(engine::Scene& scene, const ResetGuardsWiring& wiring);

// The guards of the home scene, their popups under the wiring's popup parent.
ResetGuards AddGuards(engine::Scene& scene, const ui::SceneWiring& wiring);

}  // namespace guards
