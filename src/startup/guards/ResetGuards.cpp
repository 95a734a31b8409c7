/*
 * Adds four objects to the scene, each carrying one manager, hands the popup templates, parent and
 * countdown text to those that use them, and returns pointers to all four. AddGuards is the short
 * way in: it fills the wiring from the scene's own and calls AddResetGuards.
 */
#include "startup/guards/ResetGuards.h"

#include "startup/guards/LoginCheckManager.h"
#include "startup/guards/NetTimeCheckManager.h"
#include "startup/guards/NetWorkCheckManager.h"
#include "ui/ContentTimeManager.h"
#include "ui/PopupTemplates.h"

namespace guards {

ResetGuards AddResetGuards(engine::Scene& scene, const ResetGuardsWiring& wiring) {
    ResetGuards g;
    g.loginCheck = &scene.CreateObject("LoginCheckManager").Add<LoginCheckManager>();
    g.loginCheck->infoPref = wiring.infoPopup;
    g.loginCheck->prefParent = wiring.popupParent;

    g.netTimeCheck = &scene.CreateObject("NetTimeCheckManager").Add<NetTimeCheckManager>();
    g.netTimeCheck->gameOutPref =
        wiring.serverDownPopup ? wiring.serverDownPopup : ui::ServerDownPopupTemplate();
    g.netTimeCheck->gameOutParent = wiring.popupParent;

    g.netWorkCheck = &scene.CreateObject("NetWorkCheckManager").Add<NetWorkCheckManager>();
    // A null text here makes the watcher take its silent loop.
    g.netWorkCheck->resetTimeTx = wiring.resetTimeTx;

    g.contentTime = &scene.CreateObject("ContentTimeManager").Add<ContentTimeManager>();
    return g;
}

ResetGuards AddGuards(engine::Scene& scene, const ui::SceneWiring& wiring) {
    // The server-down template and the countdown text keep their empty defaults, so the built-in
    // popup is used and no time left is shown.
    ResetGuardsWiring guards;
    guards.popupParent = &wiring.PopupParent();
    guards.infoPopup = wiring.infoPopup;
    return AddResetGuards(scene, guards);
}

}  // namespace guards
