#include "home/MainScene.h"

#include "home/HomeCharacter.h"
#include "home/HomeMenu.h"
#include "home/TopBar.h"
#include "startup/guards/ResetGuards.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "startup/retry/SystemDownManager.h"
#include "ui/PopupTemplates.h"
#include "ui/UiKit.h"

namespace home {

void AddHomeCanvas(engine::Scene& scene, ui::SceneWiring& wiring) {
    engine::SceneObject& canvas = ui::AddCanvas(scene);
    engine::SceneObject& title = canvas.AddChild("MainTx");
    title.Add<engine::Rect>(engine::Vec2{0, 400}, engine::Vec2{600, 80});
    title.Add<engine::Text>("벨루 홈").raycastTarget = false;
    wiring.canvas = &canvas;
    wiring.popupParent = &ui::AddPopupParent(canvas);
    wiring.infoPopup = ui::InfoPopupTemplate();
    wiring.exitPopup = ui::ExitPopupTemplate();
}

void BuildMainScene(engine::Scene& scene) {
    ui::SceneWiring wiring;
    AddHomeCanvas(scene, wiring);
    ui::AddOptions(scene, wiring);
    AddHomeCharacter(scene, {.canvas = wiring.canvas, .optionManager = wiring.optionManager});
    ui::AddEffectSounds(scene, wiring);
    retry::AddRetry(scene, wiring);
    retry::AddSystemDown(scene, wiring);
    guards::AddGuards(scene, wiring);
    ui::AddSharedServices(scene, wiring);
    AddHomeMenu(scene, wiring);
    AddTopBar(scene, wiring);
}

}  // namespace home
