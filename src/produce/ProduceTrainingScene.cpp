/*
 * Builds the training panel, its popup templates and the objects that run it, and connects them to
 * each other and to the hub. The templates are plain layouts with empty texts, which the managers
 * later fill by position, so the order of the Add calls matters as much as the coordinates.
 * AddTraining makes the widgets first, then hands out the references and registers the retries,
 * and finally gives the hub its pointers to both managers.
 */
#include "game/CharacterView.h"
#include "produce/ProduceEventManager.h"
#include "produce/ProduceLive2DManager.h"
#include "produce/ProduceScene.h"
#include "produce/ProduceTrainingManager.h"
#include "produce/TrainingManager.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "ui/CollectingEffectController.h"
#include "ui/UiKit.h"

namespace produce {

namespace {

using engine::Vec2;

// The manager finds these parts by number: label 2 is the time, label 4 the gain, button 0 closes
// and button 1 collects. A label added in between would shift the texts to the wrong places.
engine::Template ReportTemplate() {
    return {"TrainingReportPopUp", [](engine::SceneObject& root) {
                engine::SceneObject& w = ui::AddPopupWindow(root);
                ui::AddLabel(w, "TitleTx", "트레이닝 리포트", {0, 170}, {500, 50});
                ui::AddLabel(w, "TimeLabelTx", "지난 시간", {-120, 80}, {200, 40});
                ui::AddLabel(w, "TimeTx", "", {120, 80}, {200, 40});
                ui::AddLabel(w, "ExpLabelTx", "모든 멤버 경험치", {-120, 10}, {220, 40});
                ui::AddLabel(w, "ExpTx", "", {120, 10}, {200, 40});
                ui::AddButton(w, "CloseBu", nullptr, {260, 170}, {60, 60});
                ui::AddButton(w, "CollectBu", "받기", {0, -150}, {220, 70});
            }};
}

// TrainerBu fills labels 1, 3, 4, 6, 7 and 9 and the pictures by index, counting the fixed
// captions too. New parts belong after the existing ones of their kind, or the indexes there must
// change as well.
engine::Template TrainerTemplate() {
    return {"TrainerPopUp", [](engine::SceneObject& root) {
                engine::SceneObject& w = ui::AddPopupWindow(root);
                ui::AddPicture(w, "IconImg", "", {-200, 120}, {120, 120});
                // The three stars sit 60 apart, at x -260, -200 and -140, and get their sprites
                // when the popup is opened.
                for (int k = 1; k <= 3; ++k)
                    ui::AddPicture(w, "StarImg" + std::to_string(k), "",
                                   {-260.0f + 60.0f * float(k - 1), 40}, {50, 50});
                ui::AddLabel(w, "TitleTx", "트레이너", {0, 220}, {400, 50});
                ui::AddLabel(w, "NameTx", "", {80, 120}, {360, 44});
                ui::AddLabel(w, "ExpLabelTx", "분당 경험치", {-180, -20}, {200, 40});
                ui::AddLabel(w, "ExpTx", "", {20, -20}, {140, 40});
                ui::AddLabel(w, "NextExpTx", "", {200, -20}, {140, 40});
                ui::AddLabel(w, "TimeLabelTx", "최대 시간", {-180, -70}, {200, 40});
                ui::AddLabel(w, "TimeTx", "", {20, -70}, {140, 40});
                ui::AddLabel(w, "NextTimeTx", "", {200, -70}, {140, 40});
                ui::AddLabel(w, "GemLabelTx", "다이아", {-180, -120}, {200, 40});
                ui::AddLabel(w, "GemTx", "", {100, -120}, {300, 40});
                ui::AddButton(w, "CloseBu", nullptr, {260, 220}, {60, 60});
                ui::AddButton(w, "UpgradeBu", "레벨 업", {0, -200}, {220, 70});
            }};
}

// Shared by two popups that differ only in name. It has no button: the training room's popup is
// faded and removed by its own coroutine. Labels 1 to 3 are total, name and gain.
engine::Template PopularityTemplate(const char* name) {
    return {name, [](engine::SceneObject& root) {
                root.Add<engine::Rect>(Vec2{0, 200}, Vec2{500, 200});
                // The background does not take presses, so the panel under the popup stays usable
                // while it plays.
                root.Add<engine::Image>("UI/Common/PopUp_BG").raycastTarget = false;
                ui::AddLabel(root, "TitleTx", "인기도 상승", {0, 60}, {400, 44});
                ui::AddLabel(root, "TotalTx", "", {0, 10}, {400, 44});
                ui::AddLabel(root, "NameTx", "", {-100, -50}, {200, 40});
                ui::AddLabel(root, "GainTx", "", {100, -50}, {200, 40});
            }};
}

engine::Template ExpIconTemplate() {
    return {"TrainingCollectIcon", [](engine::SceneObject& root) {
                root.Add<engine::Rect>(Vec2{0, 0}, Vec2{40, 40});
                root.Add<engine::Image>("Icon/Reward/Icon_Exp").raycastTarget = false;
                root.Add<CollectEffectAnimation>();
            }};
}

}  // namespace

// The hub must already have its live2d set, because the pointer is copied here and a later change
// in the hub would not reach the room. The returned reference is to a component owned by the
// scene.
ProduceTrainingManager& AddTraining(engine::Scene& scene, ui::SceneWiring& wiring,
                                    ProduceEventManager& hub) {
    engine::SceneObject& canvas = *wiring.canvas;
    engine::SceneObject* panel = hub.trainingPanel;
    // A panel the hub already holds is reused and keeps its state. A new one starts hidden and is
    // given to the hub, so both work on the same object.
    if (!panel) {
        panel = &canvas.AddChild("TrainingGroup");
        panel->Add<engine::Rect>(Vec2{0, -100}, Vec2{680, 700});
        panel->SetActive(false);
        hub.trainingPanel = panel;
    }
    // drawn over the home view's background, which the hub shows behind it
    panel->SetAsLastSibling();
    auto* net = wiring.net;
    auto& room = scene.CreateObject("ProduceTrainingManager").Add<ProduceTrainingManager>();
    auto& training = scene.CreateObject("TrainingManager").Add<TrainingManager>();

    ui::AddLabel(*panel, "SandTitleTx", "모래시계", {-240, 310}, {140, 40});
    room.sandGlassTx = &ui::AddLabel(*panel, "SandGlassTx", "0", {-120, 310}, {100, 40});
    // Both managers write to this one label, so the count has a single place on screen.
    training.sandGlassTx = room.sandGlassTx;
    ui::AddLabel(*panel, "ChargeTitleTx", "트레이닝", {80, 310}, {140, 40});
    training.chargeTx = &ui::AddLabel(*panel, "ChargeTx", "", {200, 310}, {120, 40});
    // Every list gets one entry per pass, in member order, which is what lets the manager index
    // them all by member number minus one.
    for (int k = 1; k <= 5; ++k) {
        const std::string n = std::to_string(k);
        // Five columns 130 apart, centred on the panel: member 1 at -260, member 3 at 0, member 5
        // at 260.
        const float x = -260.0f + 130.0f * float(k - 1);
        auto& bu = ui::AddButton(*panel, "ChSelBu" + n, nullptr, {x, 120}, {120, 200});
        engine::SceneObject& b = bu.Object();
        engine::SceneObject& border =
            ui::AddImage(b, "SelBorder", {0, 0}, {124, 204}, engine::Color::Black(0.3f), false);
        // No member is marked until ChSelBu runs.
        border.SetActive(false);
        room.chSelBorderList.push_back(&border);
        ui::AddPicture(b, "Face", "Icon/Character/PT_Character_" + n, {0, 30}, {100, 100});
        room.chLvTxList.push_back(&ui::AddLabel(b, "LvTx", "", {0, -45}, {110, 30}));
        engine::Image& bar = ui::AddPicture(b, "ExpBar", "UI/Common/Bar_Exp", {0, -80}, {110, 16});
        // Empty until the first Draw sets it from the member's experience.
        bar.fillAmount = 0;
        room.chExpBarList.push_back(&bar);
        // The number is captured by value, as k changes with each pass; a reference would outlive
        // the loop variable.
        bu.OnClick().Add([&room, k] { room.ChSelBu(k); });
        // each member's collect effect flies into its bar
        engine::SceneObject& effObj = scene.CreateObject("TrainingCollectEffect" + n);
        auto& effect = effObj.Add<CollectingEffectController>();
        // The bar's own object is the target and the panel the starting place. The manager
        // triggers these effects when a new collection begins, before the write is confirmed.
        effect._itemDisplayer = &bar.Object();
        effect._popPosition = panel;
        effect._itemPrefab = ExpIconTemplate();
        effect.effCount = 3;
        room.collectEffects.push_back(&effect);
    }
    training.lvTx = &ui::AddLabel(*panel, "TrainLvTx", "", {-220, -60}, {140, 40});
    training.expBar =
        &ui::AddPicture(*panel, "TrainExpBar", "UI/Common/Bar_Exp", {20, -60}, {300, 24});
    training.expBar->fillAmount = 0;
    training.expPercentTx = &ui::AddLabel(*panel, "TrainExpTx", "", {240, -60}, {100, 40});
    training.conditionIcon = &ui::AddPicture(*panel, "ConditionIcon", "", {280, -130}, {60, 60});
    // Hidden at first, as it has no sprite yet.
    training.conditionIcon->Object().SetActive(false);
    ui::AddButton(*panel, "TrainingStartBu", "트레이닝", {-180, -260}, {220, 80})
        .OnClick()
        .Add([&training] { training.ChargingStartBu(); });
    ui::AddButton(*panel, "TrainerBu", "트레이너", {60, -260}, {200, 80}).OnClick().Add([&room] {
        room.TrainerBu();
    });
    ui::AddButton(*panel, "TrainingExitBu", "닫기", {270, -260}, {120, 80}).OnClick().Add([&hub] {
        hub.PdTrainingExitBu();
    });
    engine::SceneObject& white =
        ui::AddImage(canvas, "TrainingWhiteBG", {0, 0}, {720, 1280}, engine::Color::White(), false);
    // Covers the whole canvas, so it has to start inactive or it would hide the view.
    white.SetActive(false);
    training.whiteOverlay = white.Get<engine::Image>();

    room.trainingPanel = panel;
    room.popupParent = &wiring.PopupParent();
    // Templates are only stored here. The popups are made from them on demand and placed under the
    // popup parent.
    room.reportPopPref = ReportTemplate();
    room.trainerPopPref = TrainerTemplate();
    room.popIncreasePref = PopularityTemplate("PopIncreasePopUp");
    room.training = &training;
    room.hub = &hub;
    room.live2d = hub.live2d;
    room.optionManager = wiring.optionManager;
    room.effectSoundManager = wiring.effectSoundManager;
    room.netReconnectManager = net;

    training.panelRoot = panel;
    training.fanUpPref = PopularityTemplate("FanUpPopUp");
    training.popupParent = &wiring.PopupParent();
    training.mainLive2D = wiring.view;
    training.effectSoundManager = wiring.effectSoundManager;
    training.netReconnectManager = net;
    // Without a reconnect manager there is nothing to register with, and the room still works,
    // just without automatic re-runs.
    if (net) {
        room.RegisterRetries(*net);
        training.RegisterRetries(*net);
    }
    // The links go both ways: the room calls the hub to leave the panel, and the hub reaches the
    // room and the training through these pointers.
    hub.trainingRoom = &room;
    hub.training = &training;
    return room;
}

}  // namespace produce
