/*
 * Lays out the TV panel in code and wires it to its manager. The template functions each return a
 * named builder for a popup, panel or effect, and their lambdas capture nothing, so the manager
 * can keep them after setup ends. AddTv creates the hidden panel, puts the manager on a scene
 * object of its own, fills the manager's widget lists and templates, passes on the shared services
 * from the wiring, and then gives the hub its pointers. Button handlers hold the manager and the
 * hub by reference, so both have to outlive the buttons.
 */
#include "game/CharacterView.h"
#include "game/rooms/StoryServices.h"
#include "produce/ProduceEventManager.h"
#include "produce/ProduceScene.h"
#include "produce/ProduceTVManager.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "ui/CollectingEffectController.h"
#include "ui/ContentTimeManager.h"
#include "ui/UiKit.h"

namespace produce {

namespace {

using engine::Vec2;

// The labels and pictures inside the rows are created empty; this template fixes positions and
// child names, and leaves day, name, grade and rewards to be filled in later.
engine::Template SchDayPopTemplate() {
    return {"SchDayPopUp", [](engine::SceneObject& root) {
                engine::SceneObject& w = ui::AddPopupWindow(root);
                ui::AddLabel(w, "TitleTx", "오늘의 스케줄", {0, 380}, {500, 60});
                for (int k = 0; k < 5; ++k) {
                    engine::SceneObject& row = w.AddChild("Row" + std::to_string(k));
                    // Rows step down by 130 with a height of 120, so 10 units stay free between
                    // them: row 0 sits at 260, row 2 at 0 and row 4 at -260.
                    row.Add<engine::Rect>(Vec2{0, 260.0f - 130.0f * float(k)}, Vec2{640, 120});
                    ui::AddLabel(row, "DayTx", "", {-270, 0}, {60, 40});
                    ui::AddLabel(row, "NameTx", "", {-90, 0}, {280, 40});
                    ui::AddPicture(row, "GradeImg", "", {60, 0}, {60, 60});
                    // The frame is added before the icon at the same position, because later
                    // siblings are drawn on top; swapping the two would hide the smaller icon
                    // behind its frame.
                    ui::AddPicture(row, "Frame1Img", "", {150, 0}, {80, 80});
                    ui::AddPicture(row, "Icon1Img", "", {150, 0}, {60, 60});
                    ui::AddLabel(row, "Count1Tx", "", {150, -45}, {80, 30});
                    ui::AddPicture(row, "Frame2Img", "", {250, 0}, {80, 80});
                    ui::AddPicture(row, "Icon2Img", "", {250, 0}, {60, 60});
                    ui::AddLabel(row, "Count2Tx", "", {250, -45}, {80, 30});
                }
                ui::AddButton(w, "CloseBu", "확인", {0, -420}, {200, 60});
            }};
}

// Unlike the popups built on AddPopupWindow, this panel puts its rect and background on the root
// itself. Its size of 660 by 220 equals that of StateParent in AddTv, so it fills that slot.
engine::Template StateTemplate() {
    return {"SchStatePanel", [](engine::SceneObject& root) {
                root.Add<engine::Rect>(Vec2{0, 0}, Vec2{660, 220});
                root.Add<engine::Image>("UI/Common/PopUp_BG").raycastTarget = false;
                ui::AddLabel(root, "RemainTx", "", {0, -70}, {600, 40});
                ui::AddLabel(root, "SubNameTx", "", {40, 70}, {480, 36});
                ui::AddLabel(root, "NameTx", "", {40, 25}, {480, 44});
                // Starts inactive, so the bonus text stays unseen until something turns it on.
                ui::AddLabel(root, "BonusTx", "보너스 달성!", {220, -70}, {200, 40})
                    .Object()
                    .SetActive(false);
                // Three bars share one position and are stacked by creation order: background,
                // preview, progress. Because progress is drawn last, the preview can be seen only
                // where its fill is not covered. Both fills start at zero.
                ui::AddPicture(root, "BarBG", "UI/Common/Bar_BG", {0, -20}, {600, 30});
                ui::AddPicture(root, "PreviewBar", "UI/Common/Bar_Preview", {0, -20}, {600, 30})
                    .fillAmount = 0;
                ui::AddPicture(root, "ProgressBar", "UI/Common/Bar_Exp", {0, -20}, {600, 30})
                    .fillAmount = 0;
                ui::AddPicture(root, "GradeImg", "", {-270, 50}, {80, 80});
            }};
}

// The four buttons get no click action here, and the slider's three values all start at zero, so
// the popup does nothing until its creator sets it up.
engine::Template HeartPopTemplate() {
    return {"HeartPopUp", [](engine::SceneObject& root) {
                engine::SceneObject& w = ui::AddPopupWindow(root);
                ui::AddLabel(w, "NameTx", "", {0, 170}, {500, 44});
                ui::AddLabel(w, "DescTx", "", {0, 120}, {560, 50});
                ui::AddPicture(w, "IconImg", "", {0, 40}, {100, 100});
                engine::SceneObject& s = w.AddChild("HeartSlider");
                s.Add<engine::Rect>(Vec2{0, -40}, Vec2{400, 40});
                s.Add<engine::Slider>(0.0f, 0.0f, 0.0f);
                ui::AddLabel(w, "HeartCountTx", "", {0, -90}, {300, 40});
                ui::AddButton(w, "CloseBu", "취소", {-120, -170}, {200, 60});
                ui::AddButton(w, "ConfirmBu", "충전", {120, -170}, {200, 60});
                ui::AddButton(w, "MinusBu", "-", {-250, -40}, {60, 60});
                ui::AddButton(w, "PlusBu", "+", {250, -40}, {60, 60});
            }};
}

// It has no button and its background takes no taps, so a player cannot dismiss it from here; the
// code that shows it also has to remove it.
engine::Template BonusPopTemplate() {
    return {"SchBonusPopUp", [](engine::SceneObject& root) {
                root.Add<engine::Rect>(Vec2{0, 300}, Vec2{600, 140});
                root.Add<engine::Image>("UI/Common/PopUp_BG").raycastTarget = false;
                ui::AddLabel(root, "BonusNameTx", "", {0, 30}, {560, 44});
                ui::AddLabel(root, "BonusDescTx", "", {0, -25}, {560, 40});
            }};
}

// Two reward slots mirror each other at x -110 and 110. An icon of 100 inside a frame of 140
// leaves a rim of 20 on each side.
engine::Template RewardPopTemplate() {
    return {"SchRewardPopUp", [](engine::SceneObject& root) {
                engine::SceneObject& w = ui::AddPopupWindow(root);
                ui::AddLabel(w, "TitleTx", "스케줄 달성 보상", {0, 170}, {500, 50});
                ui::AddPicture(w, "Frame1Img", "", {-110, 40}, {140, 140});
                ui::AddPicture(w, "Icon1Img", "", {-110, 40}, {100, 100});
                ui::AddLabel(w, "Count1Tx", "", {-110, -50}, {120, 40});
                ui::AddPicture(w, "Frame2Img", "", {110, 40}, {140, 140});
                ui::AddPicture(w, "Icon2Img", "", {110, 40}, {100, 100});
                ui::AddLabel(w, "Count2Tx", "", {110, -50}, {120, 40});
                ui::AddButton(w, "OkButton", "확인", {0, -160}, {200, 60});
            }};
}

engine::Template MiniStoryPopTemplate() {
    return {"MiniStoryPopUp", [](engine::SceneObject& root) {
                engine::SceneObject& w = ui::AddPopupWindow(root);
                ui::AddLabel(w, "HeadTx", "새로운 만남 스토리", {0, 120}, {500, 50});
                ui::AddLabel(w, "TitleTx", "", {0, 30}, {560, 50});
                ui::AddButton(w, "PlayBu", "보러 가기", {0, -120}, {220, 60});
            }};
}

// The image ignores taps, so an effect drawn over a button does not block that button.
engine::Template EffTemplate() {
    return {"SchBonusEff", [](engine::SceneObject& root) {
                root.Add<engine::Rect>(Vec2{0, 0}, Vec2{120, 120});
                root.Add<engine::Image>("UI/Tv/Bonus_Eff").raycastTarget = false;
            }};
}

// The animation component is part of the icon, so each copy that the collect effect makes from
// this template brings its own.
engine::Template HeartIconTemplate() {
    return {"TvCollectIcon", [](engine::SceneObject& root) {
                root.Add<engine::Rect>(Vec2{0, 0}, Vec2{40, 40});
                root.Add<engine::Image>("Icon/Reward/Icon_Heart").raycastTarget = false;
                root.Add<CollectEffectAnimation>();
            }};
}

}  // namespace

// wiring.canvas must be set, as it is dereferenced at once. wiring.net may be null, in which case
// no retry keys are registered. The returned reference points at a component on an object created
// in the scene.
ProduceTVManager& AddTv(engine::Scene& scene, ui::SceneWiring& wiring, ProduceEventManager& hub) {
    engine::SceneObject& canvas = *wiring.canvas;
    engine::SceneObject& panel = canvas.AddChild("TvGroup");
    panel.Add<engine::Rect>(Vec2{0, -60}, Vec2{700, 1000});
    panel.SetActive(false);
    // drawn over the menu and the home panels, under the popups
    panel.SetAsLastSibling();
    // The manager is not a child of the panel, so hiding the panel does not deactivate the manager
    // along with it.
    auto& tv = scene.CreateObject("ProduceTVManager").Add<ProduceTVManager>();
    tv.background = &ui::AddPicture(panel, "TvBG", "", {0, 0}, {700, 1000});
    tv.background->raycastTarget = false;
    engine::SceneObject& state = panel.AddChild("StateParent");
    state.Add<engine::Rect>(Vec2{0, 330}, Vec2{660, 220});
    tv.stateParent = &state;
    ui::AddLabel(panel, "HeartTitleTx", "하트", {-260, 460}, {100, 40});
    tv.heartTx = &ui::AddLabel(panel, "HeartTx", "0", {-170, 460}, {100, 40});
    tv.coolTimeTx = &ui::AddLabel(panel, "CoolTimeTx", "", {120, 460}, {200, 40});
    // Each pass appends one entry to every per-member list, so index k - 1 belongs to member k in
    // all of them. A widget added for some members only would break that match.
    for (int k = 1; k <= 5; ++k) {
        const std::string n = std::to_string(k);
        // Five columns centred on zero: k = 1 gives -260, k = 3 gives 0 and k = 5 gives 260. With
        // a width of 120 the buttons stand 10 apart.
        const float x = -260.0f + 130.0f * float(k - 1);
        auto& bu = ui::AddButton(panel, "ChSelBu" + n, nullptr, {x, 0}, {120, 260});
        engine::SceneObject& b = bu.Object();
        // The border is 4 units larger than the button each way, which leaves a rim of 2 around
        // it, and it is inactive until the member is selected.
        engine::Image& border = ui::AddPicture(b, "SelBorder", tv.chSelASp, {0, 0}, {124, 264});
        border.Object().SetActive(false);
        tv.chSelBorderList.push_back(&border);
        tv.chSelIconList.push_back(
            &ui::AddPicture(b, "SelIcon", tv.chSelIconASp, {0, 100}, {40, 40}));
        ui::AddPicture(b, "Face", "Icon/Character/PT_Character_" + n, {0, 40}, {100, 100});
        tv.chLvTxList.push_back(&ui::AddLabel(b, "LvTx", "", {0, -30}, {110, 30}));
        tv.chPopuTxList.push_back(&ui::AddLabel(b, "PopuTx", "", {0, -70}, {110, 30}));
        tv.chApTxList.push_back(&ui::AddLabel(b, "ApTx", "", {0, -110}, {110, 30}));
        // Added after the face and labels, so effects placed under it are drawn over them.
        engine::SceneObject& eff = b.AddChild("EffParent");
        eff.Add<engine::Rect>(Vec2{0, 0}, Vec2{120, 260});
        tv.effParentList.push_back(&eff);
        // k is captured by value: the loop variable is gone by the time a tap arrives, so a
        // reference to it would dangle.
        bu.OnClick().Add([&tv, k] { tv.ChSelBu(k); });
    }
    ui::AddButton(panel, "TvConfirmBu", "출연하기", {0, -300}, {260, 90}).OnClick().Add([&tv] {
        tv.TvConfirmBu();
    });
    // Closing goes to the hub and not to the TV manager, unlike the other buttons of this panel.
    ui::AddButton(panel, "TvExitBu", "닫기", {270, 460}, {130, 60}).OnClick().Add([&hub] {
        hub.PdTvExitBu();
    });

    tv.tvPanel = &panel;
    tv.popupParent = &wiring.PopupParent();
    tv.schDayPopPref = SchDayPopTemplate();
    tv.statePref = StateTemplate();
    tv.heartPopPref = HeartPopTemplate();
    tv.bonusPopPref = BonusPopTemplate();
    tv.rewardPopPref = RewardPopTemplate();
    tv.miniStoryPopPref = MiniStoryPopTemplate();
    tv.effPref = EffTemplate();
    tv.hub = &hub;
    tv.mainLive2D = wiring.view;
    tv.contentTime = wiring.contentTime;
    // The collect effect reads tv.popupParent and the state slot, so both have to be assigned
    // before this block runs.
    engine::SceneObject& effObj = scene.CreateObject("TvCollectEffect");
    auto& effect = effObj.Add<CollectingEffectController>();
    effect._itemDisplayer = &state;
    effect._popPosition = tv.popupParent;
    effect._itemPrefab = HeartIconTemplate();
    effect.effCount = 5;
    tv.collectEffect = &effect;
    tv.optionManager = wiring.optionManager;
    tv.effectSoundManager = wiring.effectSoundManager;
    tv.netReconnectManager = wiring.net;
    // Runs after the manager's services are assigned, and only when a reconnect manager exists.
    if (tv.netReconnectManager) tv.RegisterRetries(*tv.netReconnectManager);
    // The hub receives its pointers last, when the manager it will call is fully wired.
    hub.tvPanel = &panel;
    hub.tv = &tv;
    return tv;
}

}  // namespace produce
