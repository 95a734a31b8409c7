/*
 * Builds the producer tab's panels and managers in code and ties them to the parts the home scene
 * already has. Create makes the task panel, task list, fan group, dormitory panel and character
 * view, then the hub that holds pointers to them, and adds the TV and training rooms last. Connect
 * is the second step: it hands the other rooms' services to the hub and its managers, so it needs
 * the hub that Create returned. Panels made here start hidden, and optional parts of the wiring
 * are tested before use.
 */
#include "produce/ProduceScene.h"

#include "game/CharacterView.h"
#include "game/rooms/FandomServices.h"
#include "game/rooms/GiftServices.h"
#include "game/rooms/QuestServices.h"
#include "game/rooms/ShopServices.h"
#include "produce/DormitoryManager.h"
#include "produce/PDTaskManager.h"
#include "produce/PdTaskTBList.h"
#include "produce/ProduceEventManager.h"
#include "produce/ProduceLive2DManager.h"
#include "produce/ProduceTVManager.h"
#include "produce/ProduceTrainingManager.h"
#include "produce/TrainingManager.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "startup/retry/SystemDownManager.h"
#include "ui/NotiManager.h"
#include "ui/ToolTipManager.h"
#include "ui/UiKit.h"

namespace produce {

namespace {

using engine::Vec2;

engine::SceneObject& Group(engine::SceneObject& parent, const char* name, Vec2 pos, Vec2 size) {
    return ui::AddHiddenPanel(parent, name, pos, size);
}

// One row of the task event list. The PdTaskView on the row gets pointers to the row's own
// children, so each instance fills its own labels and pictures.
engine::Template TaskEventCellTemplate() {
    return {
        "TaskEventCell", [](engine::SceneObject& root) {
            root.Add<engine::Rect>(Vec2{0, 0}, Vec2{640, 130});
            // The row's image takes no touches, so a drag that starts on it can reach the list's
            // rect, which does.
            root.Add<engine::Image>("UI/Common/List_BG").raycastTarget = false;
            auto& cell = root.Add<PdTaskView>();
            cell.nameTx = &ui::AddLabel(root, "NameTx", "", {-80, 30}, {440, 40});
            cell.descTx = &ui::AddLabel(root, "DescTx", "", {-80, -15}, {440, 40});
            cell.rewardImg = &ui::AddPicture(root, "RewardImg", "", {230, 10}, {80, 80});
            cell.rewardCountTx = &ui::AddLabel(root, "RewardCountTx", "", {230, -45}, {100, 30});
            // Added last and as large as the row, so it darkens everything under it. Its label is
            // its child and therefore shows and hides with it.
            engine::SceneObject& lock =
                ui::AddImage(root, "LockObj", {0, 0}, {640, 130}, engine::Color::Black(0.6f), true);
            cell.lockTx = &ui::AddLabel(lock, "LockTx", "", {0, 0}, {600, 40});
            cell.lockObj = &lock;
            lock.SetActive(false);
        }};
}

}  // namespace

// An empty card for one task. No component with pointers sits on it, so the children's names are
// the handle for filling the card and binding its two buttons; rename one here and the code that
// looks it up must follow.
engine::Template TaskCardTemplate() {
    return {"TaskCard", [](engine::SceneObject& root) {
                root.Add<engine::Rect>(Vec2{0, 0}, Vec2{300, 380});
                root.Add<engine::Image>("UI/Common/Frame_Grade_0").raycastTarget = false;
                ui::AddPicture(root, "Icon", "", {0, 90}, {120, 120});
                ui::AddLabel(root, "TitleTx", "", {0, 0}, {280, 44});
                ui::AddLabel(root, "DescTx", "", {0, -60}, {280, 70});
                ui::AddLabel(root, "CountTx", "", {60, 40}, {80, 30});
                ui::AddButton(root, "SelectBu", "선택", {0, -150}, {200, 60});
                ui::AddButton(root, "ToolTipBu", "?", {110, 150}, {50, 50});
            }};
}

// Shown in place of task cards when no attempts are left. At 600 by 380 it is as high as a task
// card and as wide as two of them. The charge button gets its action from whoever creates the
// card.
engine::Template NoCountCardTemplate() {
    return {"NoCountCard", [](engine::SceneObject& root) {
                root.Add<engine::Rect>(Vec2{0, 0}, Vec2{600, 380});
                root.Add<engine::Image>("UI/Common/Frame_Grade_0").raycastTarget = false;
                ui::AddLabel(root, "MessageTx", "업무 횟수를 모두 사용했어요.", {0, 60}, {560, 60});
                ui::AddButton(root, "ChargeBu", "충전하기", {0, -100}, {220, 70});
            }};
}

// The popup offers two ways out, the corner button and the OK button. Neither has an action here,
// so both need one once the popup is created.
engine::Template TaskRewardPopupTemplate() {
    return {"TaskRewardPopUp", [](engine::SceneObject& root) {
                engine::SceneObject& w = ui::AddPopupWindow(root);
                ui::AddPicture(w, "Icon", "", {0, 90}, {120, 120});
                ui::AddLabel(w, "NameTx", "", {0, 0}, {500, 44});
                ui::AddLabel(w, "CountTx", "", {0, -40}, {300, 40});
                ui::AddLabel(w, "DescTx", "", {0, -90}, {540, 60});
                ui::AddButton(w, "CloseButton", nullptr, {260, 170}, {60, 60});
                ui::AddButton(w, "OkButton", "확인", {0, -160}, {200, 60});
            }};
}

engine::Template DormitoryRewardPopupTemplate() {
    return {"DormitoryRewardPopUp", [](engine::SceneObject& root) {
                engine::SceneObject& w = ui::AddPopupWindow(root);
                // The grade picture is added before the icon at the same place, so it lies behind
                // it: 140 against 120 leaves a rim of 10 on each side. OkButton is the only button
                // added here.
                ui::AddPicture(w, "Grade", "", {0, 90}, {140, 140});
                ui::AddPicture(w, "Icon", "", {0, 90}, {120, 120});
                ui::AddLabel(w, "NameTx", "", {0, 0}, {500, 44});
                ui::AddLabel(w, "CountTx", "", {0, -40}, {300, 40});
                ui::AddLabel(w, "DescTx", "", {0, -90}, {540, 60});
                ui::AddButton(w, "OkButton", "확인", {0, -160}, {200, 60});
            }};
}

engine::Template RankUpPopupTemplate() {
    return {"ProducerRankPopUp", [](engine::SceneObject& root) {
                engine::SceneObject& w = ui::AddPopupWindow(root);
                ui::AddLabel(w, "RankTx", "", {0, 120}, {400, 60});
                // Old rank on the left and new rank on the right, at the same height and equally
                // far from the middle.
                ui::AddLabel(w, "OldRankTx", "", {-120, 20}, {160, 50});
                ui::AddLabel(w, "NewRankTx", "", {120, 20}, {160, 50});
                ui::AddButton(w, "CloseButton", nullptr, {260, 170}, {60, 60});
                ui::AddButton(w, "OkButton", "확인", {0, -150}, {200, 60});
            }};
}

// The canvas must be set, since it is used without a test; net, view, noti, toolTip and exit may
// be null. The button handlers hold references to the components made here, so those components
// have to live as long as the buttons.
ProduceEventManager& Create(engine::Scene& scene, ui::SceneWiring& wiring) {
    engine::SceneObject& canvas = *wiring.canvas;
    auto* net = wiring.net;
    CharacterView* view = wiring.view;

    // ---- The task panel.
    engine::SceneObject* taskPanel = canvas.Find("TaskGroup");
    // A TaskGroup already on the canvas is reused, and a hidden one is made only if there is none.
    // The labels and buttons below are added in both cases.
    if (!taskPanel) taskPanel = &Group(canvas, "TaskGroup", {0, -100}, {680, 700});
    // drawn over the menu and the home panels
    taskPanel->SetAsLastSibling();
    auto& task = scene.CreateObject("PDTaskManager").Add<PDTaskManager>();
    task.taskPanel = taskPanel;
    task.rankTx = &ui::AddLabel(*taskPanel, "RankTx", "RANK.1", {-200, 310}, {200, 44});
    task.expBar = &ui::AddPicture(*taskPanel, "ExpBar", "UI/Common/Bar_Exp", {60, 310}, {280, 24});
    task.expPercentTx = &ui::AddLabel(*taskPanel, "ExpPercentTx", "0%", {150, 280}, {100, 30});
    ui::AddLabel(*taskPanel, "TaskCountTitleTx", "업무", {-240, 250}, {100, 40});
    task.countTx = &ui::AddLabel(*taskPanel, "TaskCountTx", "", {-120, 250}, {140, 40});
    task.sandGlassTx = &ui::AddLabel(*taskPanel, "SandGlassTx", "0", {200, 250}, {140, 40});
    task.dialogueTx = &ui::AddLabel(*taskPanel, "DialogueTx", "", {0, 190}, {620, 60});
    task.conditionIcon =
        &ui::AddPicture(*taskPanel, "ConditionIcon", "", {280, 190}, {60, 60}).Object();
    task.conditionIcon->SetActive(false);
    engine::SceneObject& cards = taskPanel->AddChild("TaskCards");
    // The area is 660 by 400, so the 600 by 380 no-count card fits with 30 to spare on each side
    // and 10 above and below.
    cards.Add<engine::Rect>(Vec2{0, -20}, Vec2{660, 400});
    task.cardParent = &cards;
    ui::AddButton(*taskPanel, "TaskStartBu", "출근 인사", {-220, -290}, {180, 70})
        .OnClick()
        .Add([&task] { task.TaskStartBu(); });
    ui::AddButton(*taskPanel, "TaskTouchBu", "대화", {0, -290}, {180, 70}).OnClick().Add([&task] {
        task.TaskTouchBu();
    });
    // Kept in a reference because its action belongs to the hub, which does not exist yet. The
    // exit and close buttons of the panels wait for their handlers in the same way.
    auto& listBu = ui::AddButton(*taskPanel, "TaskListBu", "업무 목록", {220, -290}, {180, 70});
    // the panel's own way out, as the back key
    auto& taskExit = ui::AddButton(*taskPanel, "TaskExitBu", "닫기", {280, 310}, {100, 50});
    auto& voice = task.Object().AddChild("VoiceSource").Add<engine::AudioSource>();
    task.voiceSource = &voice;
    // A child of the canvas rather than of the task panel, added after that panel was moved to the
    // end, so the white covers the panel. It starts hidden.
    engine::SceneObject& white =
        ui::AddImage(canvas, "TaskWhiteBG", {0, 0}, {720, 1280}, engine::Color::White(), false);
    white.SetActive(false);
    task.whiteOverlay = white.Get<engine::Image>();
    task.popupParent = &wiring.PopupParent();
    task.taskCardPref = TaskCardTemplate();
    task.noCountCardPref = NoCountCardTemplate();
    task.rewardPopupPref = TaskRewardPopupTemplate();
    task.rankUpPopupPref = RankUpPopupTemplate();
    task.effectSoundManager = wiring.effectSoundManager;
    task.netReconnectManager = net;
    task.view = view;
    // The manager gets a plain function and needs no knowledge of ToolTipManager. Without a
    // tooltip manager nothing is assigned, so the function has to be tested before a call.
    if (ToolTipManager* toolTip = wiring.toolTip)
        task.toolTip = [toolTip](const std::string& id) { toolTip->ToolTipSet(id); };
    if (net) task.RegisterRetries(*net);

    // ---- The task event list.
    engine::SceneObject& listGroup = Group(canvas, "TaskListGroup", {0, -40}, {700, 1100});
    ui::AddLabel(listGroup, "TitleTx", "업무 목록", {0, 510}, {400, 60});
    auto& listClose = ui::AddButton(listGroup, "TaskListCloseBu", "닫기", {270, 510}, {130, 60});
    engine::SceneObject& listObj = listGroup.AddChild("TaskList");
    // The rect takes touches itself, so a drag between rows also reaches the list. The mask cuts
    // off rows that are scrolled beyond its 660 by 960 area.
    listObj.Add<engine::Rect>(Vec2{0, -40}, Vec2{660, 960}).raycastTarget = true;
    listObj.Add<engine::Mask>();
    auto& scroll = listObj.Add<engine::ScrollView>();
    engine::SceneObject& content = listObj.AddChild("Content");
    auto& contentRect = content.Add<engine::Rect>(Vec2{0, 0}, Vec2{660, 960});
    scroll.content = &content;
    // Copied from the rect instead of written again, so the scroll origin follows when the
    // content's start position is changed above.
    scroll.contentOrigin = contentRect.position;
    auto& list = listObj.Add<PdTaskTBList>();
    list.cellTemplate = TaskEventCellTemplate();
    // One real cell is created under the content as the list's base cell and hidden at once,
    // otherwise it would show as an empty row.
    list.cellBase = &engine::Instantiate(list.cellTemplate, &content);
    list.cellBase->SetActive(false);

    // ---- The fan group (the fandom room fills it).
    engine::SceneObject* fanGroup = canvas.Find("FanGroup");
    // As with the task panel, an existing group is reused. The progress label is added either way
    // and later handed to the hub.
    if (!fanGroup) fanGroup = &Group(canvas, "FanGroup", {0, -60}, {700, 900});
    engine::Text& fanProgress = ui::AddLabel(*fanGroup, "FanProgressTx", "", {0, 400}, {300, 50});

    // ---- The dormitory panel.
    engine::SceneObject& lodging = Group(canvas, "DormitoryGroup", {0, -60}, {700, 900});
    ui::AddLabel(lodging, "TitleTx", "숙소 방문", {0, 400}, {400, 60});
    auto& dormitory = scene.CreateObject("DormitoryManager").Add<DormitoryManager>();
    dormitory.decoImgList.push_back(
        &ui::AddPicture(lodging, "DecoImg", "Background/BG_Dormitory", {0, 60}, {660, 560}));
    ui::AddLabel(lodging, "DayTx", "낮 방문", {-170, -260}, {240, 44});
    ui::AddLabel(lodging, "NightTx", "밤 방문", {170, -260}, {240, 44});
    // Builds one dark strip with a label and returns it, so the manager can switch it on and off.
    auto mark = [&lodging](const char* name, const char* label, Vec2 pos, bool shown) {
        engine::SceneObject& o =
            ui::AddImage(lodging, name, pos, {240, 60}, engine::Color::Black(0.6f), false);
        ui::AddLabel(o, "Tx", label, {0, 0}, {220, 44});
        o.SetActive(shown);
        return &o;
    };
    // The check and lock marks of one visit share the same spot, so only one of the two should
    // show at a time. Locks start visible and checks hidden: until the manager sets them, both
    // visits read as unavailable.
    dormitory.dayCheck1 = mark("DayCheck", "방문 완료", {-170, -320}, false);
    dormitory.dayCheck2 = mark("NightCheck", "방문 완료", {170, -320}, false);
    dormitory.lockObj1 = mark("DayLock", "방문 불가", {-170, -320}, true);
    dormitory.lockObj2 = mark("NightLock", "방문 불가", {170, -320}, true);
    auto& visitBu = ui::AddButton(lodging, "VisitBu", "방문하기", {0, -390}, {220, 70});
    visitBu.OnClick().Add([&dormitory] { dormitory.VisitBu(); });
    dormitory.visitBu = &visitBu.Object();
    // Starts hidden to match the two locks; the manager holds the object and can show it.
    dormitory.visitBu->SetActive(false);
    auto& lodgingExit = ui::AddButton(lodging, "ExitBu", "닫기", {270, 400}, {130, 60});
    if (wiring.noti) {
        // Looked up with find, because indexing the map would insert an empty entry for a missing
        // badge. Without the badge the field keeps its value.
        auto it = wiring.noti->dots.find("DormitoryNoti");
        if (it != wiring.noti->dots.end()) dormitory.notiCheckObj = it->second;
    }
    dormitory.itemPref = DormitoryRewardPopupTemplate();
    dormitory.itemParent = &wiring.PopupParent();
    // The dormitory, the task manager and the character view each have a voice source of their
    // own, so stopping one does not cut off another's line.
    dormitory.auSource = &dormitory.Object().AddChild("VoiceSource").Add<engine::AudioSource>();
    dormitory.effectSoundManager = wiring.effectSoundManager;
    dormitory.netReconnectManager = net;
    if (net) dormitory.RegisterRetries(*net);

    // ---- The producer panels' character view.
    engine::SceneObject& liveObj = scene.CreateObject("ProduceLive2DManager");
    auto& live = liveObj.Add<ProduceLive2DManager>();
    live.view = view;
    // While this group is visible, a reaction of the character view leaves the shared view's
    // setting untouched.
    live.fandomGroup = fanGroup;
    live.voiceSource = &liveObj.AddChild("VoiceSource").Add<engine::AudioSource>();

    // ---- The hub.
    auto& hub = scene.CreateObject("ProduceEventManager").Add<ProduceEventManager>();
    engine::SceneObject* menu = canvas.Find("HomeMenu");
    hub.tabBar = menu;
    // Without a view all these fields stay null, characterTab among them, and the back-key hook
    // below then never claims a press for the hub.
    if (view) {
        const CharacterView::Panels shared = view->SharedPanels();
        hub.characterTab = shared.produceTab;
        hub.tabAnimator = shared.tabAnimator;
        hub.mainCamera = shared.camera;
        hub.speechBubble = shared.speechBubble;
        hub.favorGroup = shared.giftLists;
        hub.visitBG = shared.visitBG;
        hub.dialogueBox = shared.dialogueBox;
        hub.favorUpText = shared.favorUpText;
        hub.giftBadge = shared.giftBadge;
        hub.trainingPanel = shared.trainingGroup;
        if (shared.background) {
            hub.background = shared.background->Get<engine::Image>();
            // An Image is added when the object has none, so the hub has a background picture to
            // change whenever the view shares a background object.
            if (!hub.background) hub.background = &shared.background->Add<engine::Image>("");
        }
        view->UseFandomGroup(fanGroup);
    }
    hub.taskPanel = taskPanel;
    hub.lodgingPanel = &lodging;
    hub.dormitory = &dormitory;
    // The task manager closes its side first, then the hub handles the end of the event. The
    // dormitory's exit below keeps the same order.
    taskExit.OnClick().Add([&hub, &task] {
        task.TaskDown();
        hub.ProduceEventDown();
    });
    lodgingExit.OnClick().Add([&hub, &dormitory] {
        dormitory.ExitBu();
        hub.ProduceEventDown();
    });
    hub.fanGroup = fanGroup;
    hub.fanProgressTx = &fanProgress;
    hub.taskListGroup = &listGroup;
    // Only looked up, never created here: on a canvas without this panel, its badges, tab images
    // and buttons are all skipped.
    hub.questPanel = canvas.Find("QuestListPanel");
    hub.exitPopupPref = wiring.exitPopup;
    hub.popupParent = &wiring.PopupParent();
    if (wiring.noti) {
        auto it = wiring.noti->dots.find("QuestNoti");
        if (it != wiring.noti->dots.end()) hub.questBadge = it->second;
    }
    if (hub.questPanel) {
        hub.mainTabBadge = hub.questPanel->Find("MainTabBu/MainNoti");
        hub.dailyTabBadge = hub.questPanel->Find("DailyTabBu/DailyNoti");
        hub.achievementTabBadge = hub.questPanel->Find("AchievementTabBu/AchievementNoti");
        // Stores the named child's image in the given field and makes the hub's action the
        // button's only one. A missing child leaves the field null; a child without a button still
        // gives its image.
        auto tab = [&hub](const char* name, engine::Image*& img, std::function<void()> action) {
            engine::SceneObject* o = hub.questPanel->Find(name);
            if (!o) return;
            img = o->Get<engine::Image>();
            if (auto* b = o->Get<engine::Button>()) {
                // Handlers already on the button are removed first, otherwise one press would run
                // them as well as the hub's action.
                b->OnClick().Clear();
                b->OnClick().Add(std::move(action));
            }
        };
        tab("MainTabBu", hub.mainTabImg, [&hub] { hub.MainQtBu(); });
        tab("DailyTabBu", hub.dailyTabImg, [&hub] { hub.DailyQtBu(); });
        tab("AchievementTabBu", hub.achievementTabImg, [&hub] { hub.AchiQtBu(); });
        // The close button has no image to remember, but the helper takes a reference, so a
        // throwaway pointer receives it.
        engine::Image* none = nullptr;
        tab("CloseBu", none, [&hub] { hub.QuestListDown(); });
    }
    hub.task = &task;
    hub.taskList = &list;
    hub.live2d = &live;
    hub.mainLive2D = view;
    hub.noti = wiring.noti;
    hub.effectSoundManager = wiring.effectSoundManager;
    hub.netReconnectManager = net;
    if (net) hub.RegisterRetries(*net);
    // On the producer tab the hub answers the back key, exit popup included.
    if (auto* exit = wiring.exit)
        exit->backAnsweredElsewhere = [&hub, before = exit->backAnsweredElsewhere] {
            // The hook that was set before is copied into the closure and asked first, so
            // replacing it loses nothing. The tab counts only when that hook is empty or says no;
            // with the producer tab on, the press is always reported as answered.
            return (before && before()) ||
                   (hub.characterTab != nullptr && hub.characterTab->IsOn());
        };
    listBu.OnClick().Add([&hub] { hub.TaskListView(); });
    listClose.OnClick().Add([&hub] { hub.TaskListDown(); });

    // after the hub: on a back key the hub sees the panels as they were
    AddTv(scene, wiring, hub);
    AddTraining(scene, wiring, hub);
    if (menu) {
        // the mission and fandom entries are their rooms' own, which call the hub
        auto bind = [menu](const char* name, std::function<void()> action) {
            // Unlike the quest tabs, these entries keep the handlers they already have, and the
            // hub's action is added to them. An entry that is missing or has no button is skipped.
            if (engine::SceneObject* o = menu->Find(name))
                if (auto* b = o->Get<engine::Button>()) b->OnClick().Add(std::move(action));
        };
        bind("TaskBu", [&hub] { hub.PDTaskEventBu(); });
        bind("DormitoryBu", [&hub] { hub.LodgingBu(); });
        bind("TvBu", [&hub] { hub.PdTvBu(); });
        // the menu leaves the training entry plain until the room is here
        if (engine::SceneObject* o = menu->Find("TrainingBu"))
            if (!o->Get<engine::Button>()) o->Add<engine::Button>();
        // Must follow the lines that add the button, since bind passes over an entry without one.
        // A press opens the training first and asks for its report second.
        bind("TrainingBu", [&hub] {
            hub.PdTrainingBu();
            hub.TrainingReport();
        });
    }
    // The scene owns the hub, and callers get only a reference. Its quests, gifts and fandom are
    // not set by the code above; Connect fills them.
    return hub;
}

// Copies pointers only, so the rooms behind them must outlive the hub and its managers. A null
// service is passed on as null, and a manager the hub lacks is skipped. Calling it again simply
// replaces the earlier pointers.
void Connect(ProduceEventManager& hub, const ui::RoomServices& rooms) {
    hub.quests = rooms.quests;
    hub.gifts = rooms.gifts;
    hub.fandom = rooms.fandom;
    if (PDTaskManager* task = hub.task) {
        task->quests = rooms.quests;
        task->shop = rooms.shop;
        task->gifts = rooms.gifts;
    }
    if (hub.dormitory) hub.dormitory->quests = rooms.quests;
    if (ProduceTrainingManager* room = hub.trainingRoom) room->quests = rooms.quests;
    // The quest service goes to the hub and to all five managers handled here, while the shop goes
    // only to the task and training managers and the story only to the TV.
    if (TrainingManager* training = hub.training) {
        training->quests = rooms.quests;
        training->shop = rooms.shop;
    }
    if (ProduceTVManager* tv = hub.tv) {
        tv->quests = rooms.quests;
        tv->story = rooms.story;
    }
}

}  // namespace produce
