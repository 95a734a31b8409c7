#include "startup/guards/ResetGuards.h"

#include "startup/guards/LoginCheckManager.h"
#include "startup/guards/NetTimeCheckManager.h"
#include "startup/guards/NetWorkCheckManager.h"
#include "ui/ContentTimeManager.h"

using engine::SceneObject;
using engine::Vec2;

engine::Template ServerDownPopupTemplate() {
    return {
        "ServerDownPopUp", [](SceneObject& root) {
            root.Add<engine::Rect>(Vec2{0, 0}, Vec2{engine::kScreenWidth, engine::kScreenHeight});
            root.Add<engine::Image>("").color = engine::Color::Black(0.6f);
            SceneObject& window = root.AddChild("Window");
            window.Add<engine::Rect>(Vec2{0, 0}, Vec2{600, 420});
            window.Add<engine::Image>("UI/Common/PopUp_BG");
            SceneObject& message = window.AddChild("MessageTx");
            message.Add<engine::Rect>(Vec2{0, 40}, Vec2{560, 160});
            auto& text =
                message.Add<engine::Text>("서버 점검 중입니다.\r\n잠시 후 다시 접속해 주세요.");
            text.color = engine::Color::Black();
            text.raycastTarget = false;
            SceneObject& ok = window.AddChild("ConfirmButton");
            ok.Add<engine::Rect>(Vec2{0, -140}, Vec2{220, 90});
            ok.Add<engine::Image>("UI/Common/Btn_Common");
            ok.Add<engine::Button>();
            SceneObject& caption = ok.AddChild("Caption");
            caption.Add<engine::Rect>(Vec2{0, 0}, Vec2{200, 80});
            caption.Add<engine::Text>("확인").raycastTarget = false;
        }};
}

ResetGuards AddResetGuards(engine::Scene& scene, const ResetGuardsWiring& wiring) {
    ResetGuards g;
    g.loginCheck = &scene.CreateObject("LoginCheckManager").Add<LoginCheckManager>();
    g.loginCheck->infoPref = wiring.infoPopup;
    g.loginCheck->prefParent = wiring.popupParent;

    g.netTimeCheck = &scene.CreateObject("NetTimeCheckManager").Add<NetTimeCheckManager>();
    g.netTimeCheck->gameOutPref =
        wiring.serverDownPopup ? wiring.serverDownPopup : ServerDownPopupTemplate();
    g.netTimeCheck->gameOutParent = wiring.popupParent;

    g.netWorkCheck = &scene.CreateObject("NetWorkCheckManager").Add<NetWorkCheckManager>();
    g.netWorkCheck->resetTimeTx = wiring.resetTimeTx;

    g.contentTime = &scene.CreateObject("ContentTimeManager").Add<ContentTimeManager>();
    return g;
}
