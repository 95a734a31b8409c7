/*
 * Builds the schedule map in code and wires its managers together. Create makes the manager
 * objects, fills the map with widgets, and gives each manager raw pointers to the widgets it works
 * with; it ends in AddStageRun, which adds the run view, acting view, camera move and result.
 * Popups and list cells are templates whose builder function creates their children. Connect hands
 * over the services of other rooms and must follow Create, because it reaches the start and result
 * managers through links set there.
 */
#include "stages/StageScene.h"

#include "game/rooms/QuestServices.h"
#include "game/rooms/ShopServices.h"
#include "stages/AlbumActivityManager.h"
#include "stages/AlbumStageManager.h"
#include "stages/AlbumStageResultManager.h"
#include "stages/AlbumStageStartManager.h"
#include "stages/InfinityTBList.h"
#include "stages/ScheduleCameraEffect.h"
#include "stages/SchedulingManager.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "ui/UiKit.h"

namespace stages {

using engine::Vec2;

namespace {

// Returns the child by reference so the caller can go on adding components and children to it.
engine::SceneObject& Group(engine::SceneObject& parent, const char* name, Vec2 pos, Vec2 size) {
    engine::SceneObject& o = parent.AddChild(name);
    o.Add<engine::Rect>(pos, size);
    return o;
}

// A red dot that starts hidden. Its label takes the badge's name plus Tx, so ConcertNoti contains
// ConcertNotiTx.
engine::SceneObject* Badge(engine::SceneObject& parent, const char* name, Vec2 pos) {
    engine::SceneObject& o = Group(parent, name, pos, {20, 20});
    ui::AddLabel(o, std::string(name) + "Tx", "●", {0, 0}, {20, 20}).color = {1, 0, 0, 1};
    o.SetActive(false);
    return &o;
}

// Returns the image component, not the object, since the callers store it to change the sprite or
// fill later. Leave the sprite out when it is only known at run time.
engine::Image* Picture(engine::SceneObject& parent, const std::string& name, Vec2 pos, Vec2 size,
                       const std::string& sprite = "") {
    return ui::AddPanel(parent, name, pos, size, sprite).Get<engine::Image>();
}

// The builder is stored in the list and runs after this function has returned, so it captures both
// pointers by value. The stage manager and the list must outlive the cells.
engine::Template InfinityCellTemplate(AlbumStageManager* stage, InfinityTBList* list) {
    return {
        "InfinityCell", [stage, list](engine::SceneObject& root) {
            root.Add<engine::Rect>(Vec2{0, 0}, Vec2{660, 420});
            // Must be added before the Get<engine::Image>() below, which takes this component as
            // the cell's background.
            auto& back = root.Add<engine::Image>("");
            (void)back;
            auto& button = root.Add<engine::Button>();
            auto& cell = root.Add<InfinityView>();
            cell.backImg = root.Get<engine::Image>();
            cell.albumStageManager = stage;
            // Points at the list's own table member. TableIni assigns new content to that same
            // member, so the pointer stays good and cells see the table of the latest read.
            cell.stageTable = &list->StageTable();
            cell.loopTx = &ui::AddLabel(root, "LoopTx", "", {-250, 150}, {100, 50});
            for (int j = 0; j < 5; ++j) {
                engine::SceneObject& star = root.AddChild("Star" + std::to_string(j));
                // The five stars sit at x -120, -60, 0, 60 and 120.
                star.Add<engine::Rect>(Vec2{-120.0f + 60.0f * float(j), 150}, Vec2{50, 50});
                // Not a raycast target, so a star does not take the tap meant for the cell's
                // button.
                star.Add<engine::Image>("Icon/Schedule/Icon_Star").raycastTarget = false;
                cell.stars[j] = &star;
            }
            cell.gaugeImg = Picture(root, "GaugeImg", {0, -150}, {600, 30}, "UI/Common/Bar_Exp");
            // Covers the whole cell and carries both the lock picture and its text, so
            // UpdateContent shows or hides them with one call.
            engine::SceneObject& lock = Group(root, "LockObj", {0, 0}, {660, 420});
            lock.Add<engine::Image>("BG_Image/Icon_PdSchedule_Lock").raycastTarget = false;
            cell.lockTx = &ui::AddLabel(lock, "LockTx", "", {0, 0}, {600, 60});
            cell.lockObj = &lock;
            // The builder runs for each instance, so view is that cell's own component, and a tap
            // opens the stage the cell shows at that moment.
            InfinityView* view = &cell;
            button.OnClick().Add([view] { view->Stage5View(); });
        }};
}

// Common base of the result, comment and reward popups: a full 720 by 1280 area with the popup
// background.
engine::SceneObject& PopupRoot(engine::SceneObject& root) {
    root.Add<engine::Rect>(Vec2{0, 0}, Vec2{720, 1280});
    root.Add<engine::Image>("UI/Common/PopUp_BG");
    return root;
}

// Unlike the infinity cell, this popup keeps no pointers to its parts. Their names identify them,
// so a renamed child must be renamed wherever it is looked up. The same goes for the other popup
// templates below.
engine::Template AlbumResultTemplate() {
    return {"AlbumResultPopUp", [](engine::SceneObject& root) {
                PopupRoot(root);
                Picture(root, "BackgroundImg", {0, 0}, {720, 1280});
                Picture(root, "AlbumImg", {0, 200}, {400, 400});
                // Star0 to Star4 run from x -160 to 160 in steps of 80.
                for (int k = 0; k < 5; ++k)
                    Picture(root, "Star" + std::to_string(k), {-160.0f + 80 * k, -60}, {70, 70});
                ui::AddLabel(root, "PointTx", "", {0, -160}, {400, 60});
                ui::AddButton(root, "NextBu", "다음", {0, -420}, {220, 80});
            }};
}

engine::Template CommentTemplate() {
    return {"CommentPopUp", [](engine::SceneObject& root) {
                PopupRoot(root);
                ui::AddLabel(root, "TitleTx", "무대 반응", {0, 460}, {400, 60});
                ui::AddLabel(root, "TotalTx", "", {0, 380}, {400, 60});
                ui::AddLabel(root, "FigureTx1", "", {-160, 300}, {240, 50});
                ui::AddLabel(root, "FigureTx2", "", {160, 300}, {240, 50});
                // Four comment lines at y 160, 30, -100 and -230; each is 110 high, which leaves a
                // gap of 20.
                for (int i = 0; i < 4; ++i) {
                    // The temporary string lives until the end of this full expression, so its
                    // c_str() is valid during the call to Group.
                    engine::SceneObject& line = Group(root, ("Line" + std::to_string(i)).c_str(),
                                                      {0, 160.0f - 130 * i}, {640, 110});
                    Picture(line, "FrameImg", {0, 0}, {640, 110});
                    ui::AddLabel(line, "ChatTx", "", {0, 0}, {600, 90});
                }
                ui::AddButton(root, "NextBu", "다음", {0, -420}, {220, 80});
            }};
}

engine::Template RewardTemplate() {
    return {"RewardPopUp", [](engine::SceneObject& root) {
                PopupRoot(root);
                ui::AddLabel(root, "Header1", "무대 보상", {0, 300}, {400, 60});
                // Shares its position with Header1. One announces rewards and the other says there
                // are none, so the code that fills the popup has to show just one of them.
                ui::AddLabel(root, "Header2", "이번 무대에서는 보상이 없어요", {0, 300}, {500, 60});
                for (int i = 0; i < 3; ++i) {
                    // Slot0 to Slot2 are centred at x -200, 0 and 200.
                    engine::SceneObject& slot = Group(root, ("Slot" + std::to_string(i)).c_str(),
                                                      {-200.0f + 200 * i, 60}, {180, 220});
                    Picture(slot, "FrameImg", {0, 20}, {160, 160});
                    Picture(slot, "IconImg", {0, 20}, {110, 110});
                    ui::AddLabel(slot, "CountTx", "", {0, -90}, {180, 40});
                }
                ui::AddButton(root, "NextBu", "확인", {0, -420}, {220, 80});
            }};
}

engine::Template StoryPopupTemplate() {
    return {"StagePopUpStory", [](engine::SceneObject& root) {
                // Sets its own 600 by 400 window instead of using PopupRoot, so it does not cover
                // the full screen.
                root.Add<engine::Rect>(Vec2{0, 0}, Vec2{600, 400});
                root.Add<engine::Image>("UI/Common/PopUp_BG");
                ui::AddLabel(root, "HeadTx", "새 이야기가 열렸어요", {0, 120}, {500, 50});
                ui::AddLabel(root, "TitleTx", "", {0, 40}, {500, 60});
                ui::AddButton(root, "StoryBu", "이야기 보기", {0, -120}, {240, 80});
            }};
}

// The root has only a rect; the text belongs to the child PointTx.
engine::Template PointLabelTemplate() {
    return {"PointLabel", [](engine::SceneObject& root) {
                root.Add<engine::Rect>(Vec2{0, 0}, Vec2{300, 80});
                ui::AddLabel(root, "PointTx", "", {0, 0}, {300, 80});
            }};
}

// Looks up a component by the name of its object and gives null when no such object exists, so the
// caller's target must accept null.
template <class T>
T* Found(engine::Scene& scene, const char* object) {
    engine::SceneObject* o = scene.Find(object);
    return o ? o->Get<T>() : nullptr;
}

// The stage run and its result, over the map.
void AddStageRun(engine::Scene& scene, ui::SceneWiring& wiring, engine::SceneObject& map,
                 AlbumActivityManager& act, AlbumStageManager& stage, AlbumStageStartManager& start,
                 NetworkReconnectManager* net) {
    // The run view is a child of the map, so hiding the map hides a running stage as well.
    engine::SceneObject& run = Group(map, "StageRunGroup", {0, 0}, {720, 1280});
    start.informGroup = &run;
    start.bgSp = Picture(run, "BgImg", {0, 0}, {720, 1280});
    engine::SceneObject& progress = Group(run, "ProgressObj", {0, 380}, {700, 200});
    start.progressObj = &progress;
    start.pointProgress = Picture(progress, "PointBar1", {0, 40}, {560, 24}, "UI/Common/Bar_Exp");
    start.pointProgress2 = Picture(progress, "PointBar2", {0, -40}, {560, 24}, "UI/Common/Bar_Exp");
    // Builds two rows of five step marks, one above the first bar at y 80 and one below the second
    // at y -80. stageMinusImg is read here, so it must already name its sprite at this point.
    for (int i = 0; i < 5; ++i) {
        start.stageStepList[static_cast<std::size_t>(i)] =
            Picture(progress, "Step1_" + std::to_string(i), {-200.0f + 100 * i, 80}, {30, 30},
                    start.stageMinusImg);
        start.stageStepList2[static_cast<std::size_t>(i)] =
            Picture(progress, "Step2_" + std::to_string(i), {-200.0f + 100 * i, -80}, {30, 30},
                    start.stageMinusImg);
    }
    engine::SceneObject& gift = Group(progress, "GiftStepImg", {310, 40}, {70, 70});
    gift.Add<engine::Image>("Icon/Schedule/Icon_GiftStep");
    gift.SetActive(false);
    start.giftStepImg = &gift;
    // The count hangs on the progress group, not on the gift icon, so it does not depend on
    // whether the icon is shown.
    start.giftCountTx = &ui::AddLabel(progress, "GiftCountTx", "x0", {310, -30}, {80, 40});
    engine::SceneObject& option2 = Group(run, "OptionGroup", {0, -480}, {700, 120});
    start.albumPointTx = &ui::AddLabel(option2, "AlbumPointTx", "0", {-150, 0}, {300, 60});
    // start is a reference parameter, so capturing it by reference binds the component itself,
    // which stays valid after this function returns.
    ui::AddButton(option2, "SkipBu", "건너뛰기", {220, 0}, {200, 80}).OnClick().Add([&start] {
        start.StageSkipBu();
    });
    option2.SetActive(false);
    start.stageOptionGroup2 = &option2;
    // The concert counterpart of OptionGroup, at the same place, so the two are meant to be shown
    // one at a time. Mind the field names: this one goes to stageOptionGroup, the ordinary one to
    // stageOptionGroup2.
    engine::SceneObject& option1 = Group(run, "ConcertOptionGroup", {0, -480}, {700, 120});
    start.concertAlbumPointTx = &ui::AddLabel(option1, "ConcertPointTx", "0", {-150, 0}, {300, 60});
    ui::AddButton(option1, "SkipBu", "건너뛰기", {220, 0}, {200, 80}).OnClick().Add([&start] {
        start.StageSkipBu();
    });
    option1.SetActive(false);
    start.stageOptionGroup = &option1;
    start.pointParent = &Group(run, "PointParent", {0, 150}, {300, 80});
    // Only the template is stored; labels made from it belong under pointParent.
    start.pointPref = PointLabelTemplate();
    engine::SceneObject& white =
        ui::AddImage(run, "WhiteBG", {0, 0}, {720, 1280}, engine::Color::White(), false);
    white.SetActive(false);
    start.whiteBG = white.Get<engine::Image>();
    // Hidden once it is built; informGroup gives the start manager and the result manager the
    // handle to show it.
    run.SetActive(false);

    // These lines copy pointers that Create has already put into act and stage. Running this
    // function before the card, list and popup exist would copy nulls.
    start.stageInformGroup = act.stageGroup;
    start.stagePopUp = stage.stagePopup;
    start.infinityGroup = stage.infinityGroup;
    start.concertTypeObj = stage.concertObj;
    // Found by name, so the text must match the ActionBar group made in Create.
    start.topBarGroup = map.Find("ActionBar");
    start.albumActManager = &act;
    start.albumStageManager = &stage;
    start.netReconnectManager = net;
    // The stage music gets a source of its own, separate from the one Create gives the activity
    // manager as bgmSource.
    start.stageAuSource = &start.Object().AddChild("StageMusic").Add<engine::AudioSource>();
    start.optionManager = wiring.optionManager;

    // The acting view and the camera mover.
    engine::SceneObject& acting = scene.CreateObject("SchedulingManager");
    auto& view = acting.Add<SchedulingManager>();
    view.albumStageStartManager = &start;
    // The description belongs to the run group and so disappears with it, although the acting view
    // on another object writes it.
    view.actingDescTx = &ui::AddLabel(run, "ActingDescTx", "", {0, -380}, {640, 50});
    start.schedulingManager = &view;
    auto& camera = acting.Add<ScheduleCameraEffect>();
    // Null when the scene has no LiveCamera object; ScheduleCameraEffect tests for that before it
    // touches the camera.
    camera.liveCamera = Found<engine::Camera>(scene, "LiveCamera");
    start.scCameraEff = &camera;
    // The activity manager and the start manager share this one effect, so a move started by one
    // can be stopped by the other.
    act.cameraEffect = &camera;

    // The result.
    engine::SceneObject& result = Group(map, "StageResultGroup", {0, 0}, {720, 1280});
    result.SetActive(false);
    // The manager sits on its own object because the result group starts hidden.
    engine::SceneObject& resultObj = scene.CreateObject("AlbumStageResultManager");
    auto& res = resultObj.Add<AlbumStageResultManager>();
    res.resultPopup = &result;
    // Popup and parent are the same group, so whatever is placed under the parent is visible only
    // while the group is active.
    res.resultParent = &result;
    // Level-up popups go to the scene's common popup parent instead, outside the result group.
    res.levelUpParent = &wiring.PopupParent();
    res.progressObj = &progress;
    res.informGroup = &run;
    res.albumResultPref = AlbumResultTemplate();
    res.commentPref = CommentTemplate();
    res.rewardPref = RewardTemplate();
    res.storyPref = StoryPopupTemplate();
    res.effectSoundManager = wiring.effectSoundManager;
    res.netReconnectManager = net;
    res.albumActManager = &act;
    res.albumStageManager = &stage;
    start.albumStageResultManager = &res;
    // Registration needs the manager and is skipped without it; the screen itself is built either
    // way.
    if (net) {
        start.RegisterRetries(*net);
        res.RegisterRetries(*net);
    }
}

}  // namespace

// Defined outside the unnamed namespace, unlike the other templates, so other source files can
// link to it.
engine::Template ConcertPopupTemplate() {
    return {"ConcertPopUp", [](engine::SceneObject& root) {
                engine::SceneObject& w = ui::AddPopupWindow(root);
                // Replaces the size AddPopupWindow gave the window.
                ui::RectOf(w).size = {640, 900};
                ui::AddLabel(w, "TitleTx", "콘서트", {0, 400}, {400, 60});
                ui::AddButton(w, "CloseBu", "닫기", {250, 400}, {120, 60});
                // Entries are named Concert1 to Concert3, counted from 1, and sit at y 260, 20 and
                // -220; with a height of 220 that leaves 20 between them.
                for (int i = 1; i <= 3; ++i) {
                    const float y = 260.0f - 240.0f * float(i - 1);
                    engine::SceneObject& e =
                        Group(w, ("Concert" + std::to_string(i)).c_str(), {0, y}, {600, 220});
                    e.Add<engine::Image>("");
                    Picture(e, "LockImg", {-240, 0}, {80, 80});
                    ui::AddLabel(e, "LockTx", "인기도가 모자랍니다", {0, -70}, {400, 40});
                    ui::AddLabel(e, "NameTx", "", {-60, 50}, {360, 50});
                    ui::AddLabel(e, "CountTx", "", {-60, -10}, {200, 50});
                    ui::AddButton(e, "StartBu", "공연", {220, 0}, {140, 70});
                }
            }};
}

// Needs a canvas in wiring, which is dereferenced without a check, while wiring.net may be null.
// The returned manager belongs to the scene, and the caller gets only a reference.
AlbumActivityManager& Create(engine::Scene& scene, ui::SceneWiring& wiring) {
    engine::SceneObject& canvas = *wiring.canvas;
    // An existing ScheduleGroup is used as it is, with its own size and active state; only a group
    // made here starts hidden.
    engine::SceneObject* map = canvas.Find("ScheduleGroup");
    if (!map) {
        map = &Group(canvas, "ScheduleGroup", {0, -60}, {720, 1000});
        map->SetActive(false);
    }
    NetworkReconnectManager* net = wiring.net;

    engine::SceneObject& managerObj = scene.CreateObject("AlbumActivityManager");
    auto& act = managerObj.Add<AlbumActivityManager>();
    act.bgmSource = &managerObj.Add<engine::AudioSource>();
    engine::SceneObject& stageObj = scene.CreateObject("AlbumStageManager");
    // The stage manager and the start manager share one scene object; the activity manager has its
    // own.
    auto& stage = stageObj.Add<AlbumStageManager>();
    auto& start = stageObj.Add<AlbumStageStartManager>();
    act.netReconnectManager = net;
    act.optionManager = wiring.optionManager;
    act.albumStageManager = &stage;
    // Activity and stage managers point at each other, so neither can be removed alone.
    stage.albumActManager = &act;
    stage.startManager = &start;
    stage.netReconnectManager = net;
    stage.optionManager = wiring.optionManager;
    stage.effectSoundManager = wiring.effectSoundManager;

    // ---- Counters and badges.
    engine::SceneObject& bar = Group(*map, "ActionBar", {0, 360}, {700, 80});
    act.royaltyImg =
        Picture(bar, "RoyaltyImg", {-200, 0}, {220, 60}, "MainMenu/TextBox_Royalty_On");
    act.actionCountTx = &ui::AddLabel(bar, "ActionCountTx", "", {-200, 0}, {200, 50});
    act.actionCountTx2 = &ui::AddLabel(bar, "ActionCountTx2", "", {-200, -40}, {200, 30});
    act.actionNoti = Badge(bar, "ActionNoti", {-90, 20});
    // Badge returns its object hidden; this is the one badge that is switched on from the start.
    act.actionNoti->SetActive(true);
    ui::AddLabel(bar, "SandGlassTitleTx", "모래시계", {120, 0}, {140, 50});
    act.sandGlassTx = &ui::AddLabel(bar, "SandGlassTx", "", {240, 0}, {100, 50});
    // These three hang on the map itself, not on the card, so they stay when the card group is
    // hidden.
    act.concertNoti = Badge(*map, "ConcertNoti", {300, -300});
    act.passNoti = Badge(*map, "PassNoti", {300, 300});
    act.saleObj = Badge(*map, "SaleObj", {-300, 300});

    // ---- The album card.
    engine::SceneObject& group = Group(*map, "StageGroup", {0, -20}, {720, 700});
    // Both managers hold the same card group, so either may show or hide it.
    act.stageGroup = &group;
    stage.stageGroup = &group;
    act.backgroundImg = Picture(group, "BackgroundImg", {0, 0}, {720, 700});
    act.portraitImg = Picture(group, "PortraitImg", {0, 150}, {300, 300});
    act.cardNameTx = &ui::AddLabel(group, "CardNameTx", "", {0, 320}, {500, 50});
    act.stageNameTx = &ui::AddLabel(group, "StageNameTx", "", {0, 270}, {500, 50});
    act.pointTx = &ui::AddLabel(group, "PointTx", "", {0, -10}, {300, 40});
    // Two bars of height 16 at y -50 and -66, so they touch without overlapping.
    for (int i = 0; i < 2; ++i)
        act.gaugeImg[i] = Picture(group, "GaugeImg" + std::to_string(i + 1), {0, -50.0f - 16 * i},
                                  {500, 16}, "UI/Common/Bar_Exp");
    // Pips start with the minus sprite, which must already be set in the manager when this loop
    // runs.
    for (int j = 0; j < 5; ++j)
        act.pipImg[j] = Picture(group, "Pip" + std::to_string(j), {-120.0f + 60 * j, -130},
                                {40, 40}, act.minusSprite);
    for (int i = 0; i < 4; ++i) {
        // The button gets no text of its own because the slot has its NameTx label. The slots are
        // centred at x -255, -85, 85 and 255.
        auto& slot = ui::AddButton(group, "Slot" + std::to_string(i + 1), nullptr,
                                   {-255.0f + 170 * i, -200}, {160, 160});
        engine::SceneObject& s = slot.Object();
        act.decoImg[i] = Picture(s, "DecoImg", {0, 0}, {150, 150});
        act.lockImg[i] = Picture(s, "LockImg", {0, 20}, {60, 60});
        act.slotNameTx[i] = &ui::AddLabel(s, "NameTx", "", {0, -50}, {150, 40});
        AlbumStageManager* m = &stage;
        // i is captured by value: the tap comes long after the loop, when a reference to i would
        // dangle.
        slot.OnClick().Add([m, i] {
            switch (i) {
                case 0:
                    m->Stage1View();
                    break;
                case 1:
                    m->Stage2View();
                    break;
                case 2:
                    m->Stage3View();
                    break;
                // Reached only with i equal to 3, the fourth slot. The fifth view opens from the
                // infinity cells instead.
                default:
                    m->Stage4View();
                    break;
            }
        });
    }
    auto& left = ui::AddButton(group, "LeftBu", "<", {-320, 150}, {60, 100});
    left.OnClick().Add([&act] { act.LeftBu(); });
    // The manager keeps the button's object, since what it needs is to show or hide the arrow.
    act.leftBu = &left.Object();
    auto& right = ui::AddButton(group, "RightBu", ">", {320, 150}, {60, 100});
    right.OnClick().Add([&act] { act.RightBu(); });
    act.rightBu = &right.Object();
    // The right arrow starts hidden while the left one is visible.
    act.rightBu->SetActive(false);
    ui::AddButton(group, "StoryBu", "스토리", {-250, -340}, {160, 60}).OnClick().Add([&act] {
        act.StoryViewMove();
    });
    ui::AddButton(group, "ConcertBu", "콘서트", {0, -340}, {160, 60}).OnClick().Add([&stage] {
        stage.ConcertBu();
    });
    ui::AddButton(group, "InfinityBu", "무한 무대", {250, -340}, {160, 60}).OnClick().Add([&stage] {
        stage.NextModeBu();
    });
    // Left empty here; the activity manager receives it as the place for the story view.
    engine::SceneObject& storyGroup = Group(*map, "StoryGroup", {0, 0}, {720, 1000});
    storyGroup.SetActive(false);
    act.storyGroup = &storyGroup;

    // ---- The infinity list.
    engine::SceneObject& inf = Group(*map, "InfinityGroup", {0, -20}, {720, 800});
    ui::AddButton(inf, "CloseBu", "닫기", {280, 370}, {120, 60}).OnClick().Add([&stage] {
        stage.ModeDownBu();
    });
    engine::SceneObject& listObj = Group(inf, "InfinityList", {0, -40}, {680, 700});
    // The list object has no image, so its rect is made a raycast target to let drags between the
    // cells reach the scroll view.
    ui::RectOf(listObj).raycastTarget = true;
    // Clips the cells to the 680 by 700 window while the content moves behind it.
    listObj.Add<engine::Mask>();
    auto& scroll = listObj.Add<engine::ScrollView>();
    scroll.vertical = true;
    scroll.horizontal = false;
    engine::SceneObject& content = Group(listObj, "Content", {0, 0}, {680, 700});
    scroll.content = &content;
    // Records the content's starting position as the origin for scrolling, so it has to follow the
    // creation of the content.
    scroll.contentOrigin = ui::RectOf(content).position;
    auto& list = listObj.Add<InfinityTBList>();
    list.netReconnectManager = net;
    // The template needs the list's address, so the component is added first and the template
    // assigned afterwards.
    list.cellTemplate = InfinityCellTemplate(&stage, &list);
    // Runs the builder at once under the content. The stage table is still empty then, which is
    // fine because the cell keeps only a pointer to it.
    list.cellBase = &engine::Instantiate(list.cellTemplate, &content);
    inf.SetActive(false);
    stage.infinityGroup = &inf;
    stage.infinityList = &list;

    // ---- The stage popup.
    engine::SceneObject& pop = Group(*map, "StagePopUp", {0, 0}, {680, 960});
    pop.Add<engine::Image>("UI/Common/PopUp_BG");
    stage.stagePopup = &pop;
    stage.titleTx = &ui::AddLabel(pop, "TitleTx", "", {0, 420}, {500, 60});
    stage.costTx = &ui::AddLabel(pop, "CostTx", "", {-200, 360}, {120, 50});
    stage.actionTx = &ui::AddLabel(pop, "ActionTx", "", {0, 360}, {200, 50});
    stage.totalTx = &ui::AddLabel(pop, "TotalTx", "", {200, 360}, {160, 50});
    stage.bonusNameTx = &ui::AddLabel(pop, "BonusNameTx", "", {0, 300}, {400, 50});
    // Five rows from y 220 down to -100, matching the five members of a LineUp.
    for (int l = 0; l < 5; ++l) {
        engine::SceneObject& line =
            Group(pop, ("Line" + std::to_string(l)).c_str(), {0, 220.0f - 80 * l}, {600, 70});
        stage.lineUp[l].iconImg = Picture(line, "IconImg", {-240, 0}, {60, 60});
        stage.lineUp[l].pointTx = &ui::AddLabel(line, "PointTx", "", {0, 0}, {200, 50});
        stage.lineUp[l].bonusObj = Badge(line, "BonusObj", {240, 0});
    }
    for (int r = 0; r < 3; ++r) {
        engine::SceneObject& slot = Group(pop, ("Reward" + std::to_string(r)).c_str(),
                                          {-200.0f + 200 * r, -220}, {160, 160});
        // The frame is drawn by the slot object itself; icon and count are children of it.
        stage.preview[r].frameImg = &slot.Add<engine::Image>("");
        stage.preview[r].iconImg = Picture(slot, "IconImg", {0, 10}, {100, 100});
        stage.preview[r].countTx = &ui::AddLabel(slot, "CountTx", "", {0, -60}, {160, 40});
    }
    // The count label stays active inside this group, so showing the group is enough to show it
    // for a concert.
    engine::SceneObject& concert = Group(pop, "ConcertObj", {0, -330}, {300, 50});
    stage.concertCountTx = &ui::AddLabel(concert, "ConcertCountTx", "", {0, 0}, {300, 50});
    concert.SetActive(false);
    stage.concertObj = &concert;
    ui::AddButton(pop, "StartBu", "시작", {120, -420}, {200, 80}).OnClick().Add([&stage] {
        stage.StartBu();
    });
    ui::AddButton(pop, "CloseBu", "닫기", {-120, -420}, {200, 80}).OnClick().Add([&stage] {
        stage.StagePopDown();
    });
    pop.SetActive(false);
    // Stored as a template only; no concert popup exists until one is instantiated under
    // concertParent.
    stage.concertPref = ConcertPopupTemplate();
    stage.concertParent = &wiring.PopupParent();

    // Done once the managers and the list exist, since each registers callbacks that work on
    // itself. AddStageRun does the same for the start and result managers.
    if (net) {
        act.RegisterRetries(*net);
        stage.RegisterRetries(*net);
        list.RegisterRetries(*net);
    }
    AddStageRun(scene, wiring, *map, act, stage, start, net);
    return act;
}

// Copies the room pointers as they come, null included, so a room that was not built simply leaves
// its link empty.
void Connect(AlbumActivityManager& act, const ui::RoomServices& rooms) {
    act.storyServices = rooms.story;
    AlbumStageManager* stage = act.albumStageManager;
    // Stage and start are checked in turn, and a missing one ends the function after only the
    // activity manager has its story service.
    AlbumStageStartManager* start = stage ? stage->startManager : nullptr;
    if (start == nullptr) return;
    start->ulmoStoryManager = rooms.story;
    start->questListManager = rooms.quests;
    start->popupShop = rooms.shop;
    if (AlbumStageResultManager* res = start->albumStageResultManager)
        res->storyServices = rooms.story;
}

}  // namespace stages
