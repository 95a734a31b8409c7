/*
 * Builds the loading scene in code and wires its parts together. The canvas with background, bar
 * and label comes first, then the popup parent, then the retry manager that is given it, and last
 * the LodingState, which keeps pointers to the bar, the label and the manager.
 */
#include "startup/loading/LoadingScene.h"

#include "startup/loading/LoadingResets.h"
#include "startup/loading/LodingState.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "ui/UiKit.h"

namespace loading {

void BuildLoadingScene(engine::Scene& scene) {
    engine::SceneObject& canvas = ui::AddCanvas(scene);
    engine::SceneObject& bg = canvas.AddChild("LoadingBG");
    bg.Add<engine::Rect>(engine::Vec2{0, 0},
                         engine::Vec2{engine::kScreenWidth, engine::kScreenHeight});
    bg.Add<engine::Image>("UI/Loading/Loading_BG").raycastTarget = false;

    engine::SceneObject& bar = canvas.AddChild("ProgressBar");
    bar.Add<engine::Rect>(engine::Vec2{0, -480}, engine::Vec2{560, 24});
    auto& fill = bar.Add<engine::Image>("UI/Loading/Loading_Bar");
    fill.raycastTarget = false;
    fill.fillAmount = 0;

    engine::SceneObject& label = canvas.AddChild("ProgressTx");
    label.Add<engine::Rect>(engine::Vec2{0, -520}, engine::Vec2{200, 40});
    auto& text = label.Add<engine::Text>("0%");
    text.raycastTarget = false;

    engine::SceneObject& popups = ui::AddPopupParent(canvas);

    auto& net = retry::AddReconnectManager(scene, popups);

    auto& loding = scene.CreateObject("LodingState").Add<LodingState>();
    loding.progressBar = &fill;
    loding.progressTx = &text;
    loding.netReconnectManager = &net;
    // Retry steps and hooks belong in place before Start sets the chain going: its steps skip
    // their hook work when none is set, and a failed step is re-run through its registered key.
    loding.RegisterRetrySteps(net);
    loding.SetHooks(MakeLoadingResets(loding, net));
}

}  // namespace loading
