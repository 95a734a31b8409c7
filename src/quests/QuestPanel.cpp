// The quests' part of the home scene: QuestListManager, the quest panel with its three tabs and
// lists, and the home banner of the main quest.
#include "game/CharacterView.h"
#include "game/rooms/CollectionServices.h"
#include "game/rooms/ProduceServices.h"
#include "quests/QuestListManager.h"
#include "quests/QuestTBList.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "ui/EffectSoundManager.h"
#include "ui/NotiManager.h"
#include "ui/ToolTipManager.h"
#include "ui/UiKit.h"

namespace quests {
namespace {

using engine::Vec2;

// Builds the template of one list row. The lambda gives a fresh root its widgets and leaves
// pointers to them in the row's QuestView, whose UpdateContent later fills them from a record. The
// manager is captured by reference, so it must outlive the template and the rows made from it.
engine::Template QuestCellTemplate(QuestListManager& manager, ToolTipManager* toolTip) {
    return {
        "QuestCell", [&manager, toolTip](engine::SceneObject& root) {
            root.Add<engine::Rect>(Vec2{0, 0}, Vec2{640, 140});
            root.Add<engine::Image>("UI/Common/List_BG").raycastTarget = false;
            auto& cell = root.Add<QuestView>();
            cell.questListManager = &manager;
            cell.toolTip = toolTip;
            cell.questNameTx = &ui::AddLabel(root, "NameTx", "", {-90, 35}, {380, 40});
            cell.questSubNameTx = &ui::AddLabel(root, "SubNameTx", "", {-90, 0}, {380, 30});
            cell.gauge = &ui::AddPicture(root, "Gauge", "UI/Common/Bar_Exp", {-90, -35}, {380, 20});
            cell.countTx = &ui::AddLabel(root, "CountTx", "", {-90, -35}, {380, 30});
            // The reward icons sit at x = -20 + 80n: 60 for the first, 140 for the second.
            for (int n = 1; n <= 2; ++n) {
                const std::string num = std::to_string(n);
                auto& icon = ui::AddButton(root, "RewardIcon" + num, nullptr,
                                           {-20.0f + 80.0f * float(n), 0}, {70, 70});
                engine::Image* image = icon.Object().Get<engine::Image>();
                // An image the button already has is reused and one is added otherwise, so the
                // pointer kept for UpdateContent is never null.
                if (!image) image = &icon.Object().Add<engine::Image>("");
                (n == 1 ? cell.rewardIcon1 : cell.rewardIcon2) = image;
                (n == 1 ? cell.rewardCountTx1 : cell.rewardCountTx2) =
                    &ui::AddLabel(icon.Object(), "CountTx", "", {0, -30}, {70, 24});
                // n is copied because the loop variable is gone by the time of a tap. The cell can
                // be held by reference because it belongs to the same root as the icon.
                icon.OnClick().Add([&cell, n] {
                    if (n == 1)
                        cell.ToolTipCheck1();
                    else
                        cell.ToolTipCheck2();
                });
            }
            // Caption and sprite depend on the quest's state, so UpdateContent sets them for each
            // record.
            auto& claim = ui::AddButton(root, "ClaimBu", nullptr, {245, 0}, {130, 80});
            cell.buttonImg = claim.Object().Get<engine::Image>();
            if (!cell.buttonImg) cell.buttonImg = &claim.Object().Add<engine::Image>("");
            cell.buttonTx = &ui::AddLabel(claim.Object(), "Caption", "", {0, 0}, {120, 70});
            claim.OnClick().Add([&cell] { cell.QuestCompleteBu(); });
            cell.completeMark = &ui::AddPicture(root, "CompleteMark", "Icon/Main/Quest_Complete",
                                                {-300, 40}, {40, 40})
                                     .Object();
            // The stamp and the lock cover the claim control: they take its taps.
            engine::SceneObject& stamp = ui::AddImage(root, "DoneStamp", {0, 0}, {640, 140},
                                                      engine::Color::White(0.4f), true);
            cell.doneStamp = &stamp;
            engine::SceneObject& lock =
                ui::AddImage(root, "LockObj", {0, 0}, {640, 140}, engine::Color::Black(0.6f), true);
            cell.lockTx = &ui::AddLabel(lock, "LockTx", "", {0, 0}, {600, 40});
            cell.lockObj = &lock;
            // Both covers start hidden; UpdateContent switches each on or off for the record the
            // row shows.
            stamp.SetActive(false);
            lock.SetActive(false);
        }};
}

}  // namespace

// Builds the manager first, because the cells, the list and several button handlers below keep a
// reference or pointer to it. The canvas must exist, while the reconnect manager, the notification
// manager and the top bar labels may be absent and are then left out. Connect supplies the produce
// and collection links afterwards.
QuestListManager& Create(engine::Scene& scene, ui::SceneWiring& wiring) {
    engine::SceneObject& canvas = *wiring.canvas;
    auto* net = wiring.net;

    auto& manager = scene.CreateObject("QuestListManager").Add<QuestListManager>();
    manager.netReconnectManager = net;
    manager.effectSoundManager = wiring.effectSoundManager;
    manager.popupParent = &wiring.PopupParent();
    manager.rewardPopupPref = QuestRewardPopupTemplate();
    if (net) manager.RegisterRetry(*net);
    if (engine::SceneObject* o = canvas.Find("TopBar/CoinTx"))
        manager.coinTx = o->Get<engine::Text>();
    if (engine::SceneObject* o = canvas.Find("TopBar/GemTx"))
        manager.gemTx = o->Get<engine::Text>();
    if (wiring.noti) {
        auto it = wiring.noti->dots.find("QuestNoti");
        if (it != wiring.noti->dots.end()) manager.homeQuestNoti = it->second;
    }
    // The home banner of the main quest: the home scene's quest object, or one of its own.
    engine::SceneObject* home = canvas.Find("QuestObj");
    if (!home) {
        home = &canvas.AddChild("QuestObj");
        home->Add<engine::Rect>(Vec2{0, 380}, Vec2{640, 60});
        ui::AddLabel(*home, "QuestTx", "", {0, 0}, {620, 50});
    }
    // Neither kind of QuestObj is sure to have an image, so one is added where it is missing; the
    // sprite is then set without a null test.
    manager.bannerImg = home->Get<engine::Image>();
    if (!manager.bannerImg) manager.bannerImg = &home->Add<engine::Image>("");
    manager.bannerImg->sprite = "MainMenu/TextBox_MainQuest_Processing";
    if (engine::SceneObject* tx = home->Find("QuestTx")) manager.bannerTx = tx->Get<engine::Text>();
    manager.homeQuestObj = home;
    // The home menu's mission button opens the panel on the main tab, through the producer hub.
    if (engine::SceneObject* mission = canvas.Find("HomeMenu/MissionBu"))
        if (auto* button = mission->Get<engine::Button>())
            button->OnClick().Add([&manager] {
                // produce is read at the tap, not when the handler is added, because Connect fills
                // it in after Create. A tap before that does nothing.
                if (manager.produce) manager.produce->QuestNotiCheck("Main");
            });

    // The quest panel: close, the three tabs, the main view and the list.
    engine::SceneObject& panel = canvas.AddChild("QuestListPanel");
    panel.Add<engine::Rect>(Vec2{0, 0}, Vec2{engine::kScreenWidth, engine::kScreenHeight});
    panel.Add<engine::Image>("").color = engine::Color::White(0.95f);
    ui::AddLabel(panel, "TitleTx", "미션", {0, 560}, {400, 60});
    ui::AddButton(panel, "CloseBu", "닫기", {280, 560}, {140, 70}).OnClick().Add([&panel] {
        panel.SetActive(false);
    });
    auto& mainTab = ui::AddButton(panel, "MainTabBu", "메인", {-220, 470}, {180, 70});
    manager.mainNoti = &ui::AddDot(mainTab.Object(), "MainNoti");
    auto& dailyTab = ui::AddButton(panel, "DailyTabBu", "일일", {0, 470}, {180, 70});
    auto& dailyNoti = ui::AddDot(dailyTab.Object(), "DailyNoti");
    auto& achieveTab = ui::AddButton(panel, "AchievementTabBu", "업적", {220, 470}, {180, 70});
    auto& achieveNoti = ui::AddDot(achieveTab.Object(), "AchievementNoti");
    (void)dailyNoti;
    (void)achieveNoti;

    engine::SceneObject& listGroup = panel.AddChild("ListGroup");
    // With QuestTBList's row height of 148, the 960 high view shows about six and a half rows (960
    // / 148 = 6.49). A row is drawn 140 high, which leaves a gap of 8.
    listGroup.Add<engine::Rect>(Vec2{0, -60}, Vec2{660, 960});
    engine::SceneObject& listObj = listGroup.AddChild("QuestList");
    // The list area takes pointer hits itself, since the row backgrounds have raycastTarget off.
    listObj.Add<engine::Rect>(Vec2{0, 0}, Vec2{660, 960}).raycastTarget = true;
    listObj.Add<engine::Mask>();
    auto& scroll = listObj.Add<engine::ScrollView>();
    engine::SceneObject& content = listObj.AddChild("Content");
    auto& contentRect = content.Add<engine::Rect>(Vec2{0, 0}, Vec2{660, 960});
    scroll.content = &content;
    scroll.contentOrigin = contentRect.position;
    auto& list = listObj.Add<QuestTBList>();
    list.cellTemplate = QuestCellTemplate(manager, wiring.toolTip);
    // The template has to be set before this call. The instance is hidden at once, so the list's
    // base cell does not show as an empty row.
    list.cellBase = &engine::Instantiate(list.cellTemplate, &content);
    list.cellBase->SetActive(false);
    list.questListManager = &manager;
    // The links run both ways: the list reads the quest chart from the manager, and Connect
    // reaches the list through the manager.
    manager.list = &list;
    list.netReconnectManager = net;
    list.toolTip = wiring.toolTip;
    list.questPanel = &panel;
    list.listGroup = &listGroup;
    if (net) list.RegisterRetry(*net);

    engine::SceneObject& mainView = panel.AddChild("MainView");
    mainView.Add<engine::Rect>(Vec2{0, 100}, Vec2{660, 600});
    list.mainBanner = &ui::AddPicture(mainView, "Banner", "MainMenu/TextBox_MainQuest_Processing",
                                      {0, 200}, {600, 90});
    list.mainNameTx = &ui::AddLabel(mainView, "NameTx", "", {0, 200}, {580, 50});
    list.mainNameTx2 = &ui::AddLabel(mainView, "NameTx2", "", {0, 120}, {580, 40});
    list.mainSubTx = &ui::AddLabel(mainView, "SubTx", "", {0, 60}, {580, 40});
    list.mainGauge = &ui::AddPicture(mainView, "Gauge", "UI/Common/Bar_Exp", {0, 0}, {500, 30});
    list.mainCountTx = &ui::AddLabel(mainView, "CountTx", "", {0, 0}, {500, 30});
    // The offset uses n - 1 here, so the icons stand at x = -120 and x = 120.
    for (int n = 1; n <= 2; ++n) {
        const std::string num = std::to_string(n);
        auto& icon = ui::AddButton(mainView, "RewardIcon" + num, nullptr,
                                   {-120.0f + 240.0f * float(n - 1), -110}, {100, 100});
        engine::Image* image = icon.Object().Get<engine::Image>();
        if (!image) image = &icon.Object().Add<engine::Image>("");
        (n == 1 ? list.mainIcon1 : list.mainIcon2) = image;
        (n == 1 ? list.mainRewardTx1 : list.mainRewardTx2) =
            &ui::AddLabel(icon.Object(), "CountTx", "", {0, -45}, {100, 30});
        // These icons belong to no cell, so their tooltips go through the list, which keeps the
        // main quest's reward IDs in rewardKey1 and rewardKey2.
        icon.OnClick().Add([&list, n] {
            if (n == 1)
                list.ToolTipCheck1();
            else
                list.ToolTipCheck2();
        });
    }
    list.mainCompleteMark =
        &ui::AddPicture(mainView, "CompleteMark", "Icon/Main/Quest_Complete", {260, 200}, {50, 50})
             .Object();
    auto& claim = ui::AddButton(mainView, "ClaimBu", nullptr, {0, -230}, {220, 90});
    list.mainButtonTx = &ui::AddLabel(claim.Object(), "Caption", "", {0, 0}, {200, 80});
    claim.OnClick().Add([&manager] { manager.ConfirmBu(); });
    list.mainView = &mainView;

    // The tab names are more than labels: OpenTab compares them with Main, and Fill compares the
    // others with each quest's questType, so they must match the quest chart.
    mainTab.OnClick().Add([&list] { list.OpenTab("Main"); });
    dailyTab.OnClick().Add([&list] { list.OpenTab("Daily"); });
    achieveTab.OnClick().Add([&list] { list.OpenTab("Achievement"); });
    // The panel is built active and hidden last; OpenTab shows it.
    panel.SetActive(false);

    return manager;
}

// Runs after Create. The list gets the producer hub as well, because Fill reports to it whether a
// tab has a reward due; without the hub that report is skipped.
void Connect(QuestListManager& manager, const ui::RoomServices& rooms) {
    manager.produce = rooms.produce;
    manager.collection = rooms.collection;
    if (manager.list) manager.list->produce = rooms.produce;
}

}  // namespace quests
