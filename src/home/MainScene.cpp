#include "home/MainScene.h"

#include "home/HomeMenu.h"
#include "startup/guards/ResetGuards.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "startup/retry/SystemDownManager.h"
#include "ui/EffectSoundManager.h"
#include "ui/NotiManager.h"
#include "ui/OptionManager.h"
#include "ui/PopupTemplates.h"

namespace {

using engine::Vec2;

// A hidden banner with its text, as the headline messages use them.
engine::SceneObject& Banner(engine::SceneObject& canvas, const char* name, const char* textName,
                            float y, engine::Text** text) {
    engine::SceneObject& bg = canvas.AddChild(name);
    bg.Add<engine::Rect>(Vec2{0, y}, Vec2{640, 90});
    bg.Add<engine::Image>("UI/Common/HeadLine_BG").raycastTarget = false;
    engine::SceneObject& label = bg.AddChild(textName);
    label.Add<engine::Rect>(Vec2{0, 0}, Vec2{620, 80});
    auto& t = label.Add<engine::Text>("");
    t.raycastTarget = false;
    *text = &t;
    bg.SetActive(false);
    return bg;
}

}  // namespace

void BuildMainScene(engine::Scene& scene) {
    engine::SceneObject& canvas = AddCanvas(scene);
    engine::SceneObject& title = canvas.AddChild("MainTx");
    title.Add<engine::Rect>(Vec2{0, 400}, Vec2{600, 80});
    title.Add<engine::Text>("벨루 홈").raycastTarget = false;

    auto& option = scene.CreateObject("OptionManager").Add<OptionManager>();
    option.headLineBG = &Banner(canvas, "HeadLineBG", "HeadLineTx", 420, &option.headLineTx);
    option.keyHeadLineBG =
        &Banner(canvas, "KeyHeadLineBG", "KeyHeadLineTx", 320, &option.keyHeadLineTx);
    option.popHeadLineBG =
        &Banner(canvas, "PopHeadLineBG", "PopHeadLineTx", 220, &option.popHeadLineTx);

    engine::SceneObject& popups = AddPopupParent(canvas);

    engine::SceneObject& sounds = scene.CreateObject("EffectSoundManager");
    auto& effects = sounds.Add<EffectSoundManager>();
    effects.effAudio = &sounds.Add<engine::AudioSource>();

    auto& net = AddReconnectManager(scene, popups);

    auto& exit = scene.CreateObject("SystemDownManager").Add<SystemDownManager>();
    exit.exitPref = ExitPopupTemplate();
    exit.exitParent = &popups;
    exit.effectSoundManager = &effects;

    ResetGuardsWiring guards;
    guards.popupParent = &popups;
    guards.infoPopup = InfoPopupTemplate();
    AddResetGuards(scene, guards);

    // the home scene's badges, locks, reward tooltip and insert with audit
    SharedServices shared =
        AddSharedServices(scene, {&canvas, &popups, &effects, ExitPopupTemplate()});
    option.notiManager = shared.noti;
    NetworkReconnectManager* retry = &net;
    shared.noti->netReconnectManager.reconnectSet3 = [retry] { retry->ReconnectSet3(); };
    shared.noti->netReconnectManager.delaySet = [retry] { retry->DelaySet(); };
    for (const BadgeRetryStep& row : shared.noti->RetrySteps())
        net.Register(row.key, row.table, row.step);
}
