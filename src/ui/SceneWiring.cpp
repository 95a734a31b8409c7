/*
 * Builds the UI managers that a scene's rooms share and records them in the wiring for later
 * builders. The canvas has to be set first, as the banners hang under it and popups fall back on
 * it. AddSharedServices reads the sounds, the retry hooks and the exit popup once, so they have to
 * be in place before it runs; the options may be added before or after it.
 */
#include "ui/SceneWiring.h"

#include "ui/ContentsLockManager.h"
#include "ui/DBListManager.h"
#include "ui/EffectSoundManager.h"
#include "ui/NotiManager.h"
#include "ui/OptionManager.h"
#include "ui/PopupTemplates.h"
#include "ui/ToolTipManager.h"

namespace ui {

namespace {

using engine::Vec2;

// A hidden banner with its text, as the headline messages use them.
engine::SceneObject& Banner(engine::SceneObject& canvas, const char* name, const char* textName,
                            float y, engine::Text** text) {
    engine::SceneObject& bg = canvas.AddChild(name);
    bg.Add<engine::Rect>(Vec2{0, y}, Vec2{640, 90});
    // Neither the image nor the text is a raycast target, so a shown banner lets touches through
    // to what lies beneath.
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

EffectSoundManager& AddEffectSounds(engine::Scene& scene, SceneWiring& wiring) {
    engine::SceneObject& sounds = scene.CreateObject("EffectSoundManager");
    auto& effects = sounds.Add<EffectSoundManager>();
    effects.effAudio = &sounds.Add<engine::AudioSource>();
    wiring.effectSoundManager = &effects;
    return effects;
}

OptionManager& AddOptions(engine::Scene& scene, SceneWiring& wiring) {
    engine::SceneObject& canvas = *wiring.canvas;
    auto& option = scene.CreateObject("OptionManager").Add<OptionManager>();
    // Banners are 90 high with centres 100 apart, so all three can show at once with 10 units
    // between them.
    option.headLineBG = &Banner(canvas, "HeadLineBG", "HeadLineTx", 420, &option.headLineTx);
    option.keyHeadLineBG =
        &Banner(canvas, "KeyHeadLineBG", "KeyHeadLineTx", 320, &option.keyHeadLineTx);
    option.popHeadLineBG =
        &Banner(canvas, "PopHeadLineBG", "PopHeadLineTx", 220, &option.popHeadLineTx);
    // Null when the options are built first; AddSharedServices then fills it in.
    option.notiManager = wiring.noti;
    wiring.optionManager = &option;
    return option;
}

void AddSharedServices(engine::Scene& scene, SceneWiring& wiring) {
    engine::SceneObject& services = scene.CreateObject("SharedServices");
    NotiManager& noti = services.Add<NotiManager>();
    ContentsLockManager& locks = services.Add<ContentsLockManager>();
    ToolTipManager& toolTip = services.Add<ToolTipManager>();
    DBListManager& dbList = services.Add<DBListManager>();
    wiring.noti = &noti;
    wiring.locks = &locks;
    wiring.toolTip = &toolTip;
    wiring.dbList = &dbList;
    if (wiring.optionManager != nullptr) wiring.optionManager->notiManager = &noti;

    noti.netReconnectManager = wiring.retry;
    // Register does nothing while registerStep is empty, so the retry room has to have joined by
    // now or these steps are dropped.
    for (const BadgeRetryStep& row : noti.RetrySteps()) wiring.retry.Register(row);

    engine::SceneObject* popupParent = &wiring.PopupParent();
    toolTip.rewardPref = RewardToolTipTemplate();
    toolTip.rewardParent = popupParent;
    toolTip.effectSoundManager = wiring.effectSoundManager;
    dbList.exitPref = wiring.exitPopup;
    dbList.exitParent = popupParent;
    dbList.effectSoundManager = wiring.effectSoundManager;
}

}  // namespace ui
