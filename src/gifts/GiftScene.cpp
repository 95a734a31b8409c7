/*
 * Builds the gift part of a scene and joins its components by pointers. Create makes the room, the
 * giver, two gift lists, the box popup and the reaction view under the scene and its canvas, then
 * hooks the buttons to their methods. The room is a thin front: its methods pass each call to the
 * component that does the work. Cells, the reward card and the ten-slot grid are templates,
 * functions that fill a fresh root object on each build, so whatever they look up or copy is fixed
 * at that moment. Connect comes after Create and hands over the services.
 */
#include "gifts/GiftScene.h"

#include "game/CharacterView.h"
#include "game/rooms/QuestServices.h"
#include "gifts/GiftCellDrag.h"
#include "gifts/GiftDraggable.h"
#include "gifts/GiftLive2D.h"
#include "gifts/GiftOpenManager.h"
#include "gifts/GiftTBList.h"
#include "gifts/MainGiftDraggable.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "ui/ContentTimeManager.h"
#include "ui/UiKit.h"

// The room's methods forward only when the target pointer is set, so a call on a room without that
// component does nothing.
void GiftRoom::LoadData() {
    if (panel) panel->LoadData();
}
void GiftRoom::GiftOpenPopUp() {
    if (boxes) boxes->GiftOpenPopUp();
}
// Makes the same call as the popup's one-box button, for callers that hold only the room.
void GiftRoom::OneOpenBu() {
    if (boxes) boxes->OneOpenBu();
}
void GiftRoom::ConfirmCancel() {
    if (boxes) boxes->ConfirmCancel();
}
void GiftRoom::Live2DSet() {
    if (reaction) reaction->Live2DSet();
}
void GiftRoom::GiftGiveBu() {
    if (giver) giver->GiftGiveBu();
}

namespace gifts {

namespace {

using engine::Vec2;

// Builds one gift cell with its drag handlers. The giver is captured as a raw pointer and must
// live as long as the cells do. A null giver is allowed: the handlers then do nothing, which
// ReactionCellTemplate relies on.
engine::Template GiftCellTemplate(MainGiftDraggable* giver) {
    return {"GiftCell", [giver](engine::SceneObject& root) {
                root.Add<engine::Rect>(Vec2{0, 0}, Vec2{170, 170}).raycastTarget = true;
                auto& cell = root.Add<GiftView>();
                cell.frame = &root.Add<engine::Image>("Icon/ItemBorder/ITemBox_Common_PopUp_F");
                cell.icon = &ui::AddPicture(root, "Icon", "", {0, 10}, {120, 120});
                engine::SceneObject& badge = ui::AddImage(root, "BonusBadge", {50, 60}, {70, 34},
                                                          engine::Color::White(), false);
                cell.bonusTx = &ui::AddLabel(badge, "BonusTx", "", {0, 0}, {66, 30});
                cell.bonusBadge = &badge;
                // The bonus text is a child of the badge, so it shows only once the badge is
                // activated.
                badge.SetActive(false);
                cell.nameTx = &ui::AddLabel(root, "NameTx", "", {0, -60}, {160, 30});
                cell.countTx = &ui::AddLabel(root, "CountTx", "", {55, -45}, {50, 30});
                engine::SceneObject& marker = ui::AddImage(root, "SelectMarker", {0, 0}, {170, 170},
                                                           engine::Color::White(0.3f), false);
                marker.SetActive(false);
                cell.selectMarker = &marker;
                auto& drag = root.Add<GiftCellDrag>();
                drag.icon = cell.icon;
                // The handler gets the address of this build's own GiftView, so each cell reports
                // itself. The view and the drag component sit on the same root.
                GiftView* view = &cell;
                drag.onBegin = [giver, view] {
                    if (giver) giver->GiftSelecting(*view);
                };
                // The drop passes no cell. The giver learns which gift is dragged from onBegin
                // alone, so both handlers have to point at the same giver.
                drag.onDrop = [giver] {
                    if (giver) giver->EndDragSet();
                };
            }};
}

// A cell of the reaction view's list: the same cell, with the reaction scene's give.
engine::Template ReactionCellTemplate(MainGiftDraggable* giver, GiftLive2D* view,
                                      engine::SceneObject* group) {
    return {"GiftCell", [giver, view, group](engine::SceneObject& root) {
                // The shared layout is built first with no giver, because the lines below need its
                // GiftView and GiftCellDrag. Its idle drag handlers are replaced at the end.
                GiftCellTemplate(nullptr).build(root);
                auto& give = root.Add<GiftDraggable>();
                give.cell = root.Get<GiftView>();
                give.view = view;
                give.giver = giver;
                // Copied once, when the cell is built. Connect changes the giver's pointer and not
                // the cells', so a cell built before Connect keeps the value of that time.
                give.quests = giver ? giver->quests : nullptr;
                // The header's widgets are found by name under the group, so they must exist
                // before a cell is built. A text lookup gives null when the child or its Text is
                // missing; a missing bar leaves its field as it was.
                if (group) {
                    auto text = [group](const char* name) {
                        engine::SceneObject* o = group->Find(name);
                        return o ? o->Get<engine::Text>() : nullptr;
                    };
                    give.giftNameTx = text("GiftNameTx");
                    give.favorUpTx = text("FavorUpTx");
                    give.favorLvTx = text("FavorLvTx");
                    give.favorPercentTx = text("FavorPercentTx");
                    if (engine::SceneObject* bar = group->Find("FavorBar"))
                        give.favorBar = bar->Get<engine::Image>();
                    if (engine::SceneObject* bar = group->Find("FavorBackBar"))
                        give.favorBackBar = bar->Get<engine::Image>();
                }
                auto* drag = root.Get<GiftCellDrag>();
                GiftDraggable* g = &give;
                // Assigning here replaces the handlers of the shared template, so a drag in this
                // list goes to the cell's own GiftDraggable and not to the giver's selection.
                drag->onBegin = [g] { g->GiftSelecting(); };
                drag->onDrop = [g] { g->Give(); };
            }};
}

// A picture shown over the scene; it is no raycast target, so touches go through to what lies
// below it.
engine::Template GiveEffectTemplate() {
    return {"GiftGiveEff", [](engine::SceneObject& root) {
                root.Add<engine::Rect>(Vec2{0, 200}, Vec2{200, 200});
                root.Add<engine::Image>("Prefabs/Touch_Eff_0").raycastTarget = false;
            }};
}

// No click handlers are attached here. Whoever instantiates the card has to hook both buttons and
// fill the parts, which are told apart by their child names.
engine::Template CardTemplate() {
    // frame with the icon; texts name, count, description; two buttons that close it
    return {"GiftCard", [](engine::SceneObject& root) {
                root.Add<engine::Rect>(Vec2{0, 60}, Vec2{520, 640});
                root.Add<engine::Image>("UI/Common/PopUp_BG");
                engine::SceneObject& frame = ui::AddPanel(root, "Frame", {0, 140}, {220, 220}, "");
                ui::AddPanel(frame, "Icon", {0, 0}, {180, 180}, "");
                ui::AddLabel(root, "NameTx", "", {0, 0}, {480, 50});
                ui::AddLabel(root, "CountTx", "", {0, -50}, {300, 40});
                ui::AddLabel(root, "DescTx", "", {0, -120}, {480, 80});
                ui::AddButton(root, "CloseButton", nullptr, {230, 290}, {60, 60});
                ui::AddButton(root, "OkButton", "확인", {0, -250}, {200, 70});
            }};
}

// A button with a price row, used by the popup and by the grid. The child names Icon and PriceTx
// are a contract: AddBoxes looks them up without a check.
engine::SceneObject& PriceButton(engine::SceneObject& parent, const char* name, const char* caption,
                                 Vec2 pos) {
    engine::Button& b = ui::AddButton(parent, name, caption, pos, {240, 110});
    ui::AddPanel(b.Object(), "Icon", {-70, -20}, {40, 40}, "");
    ui::AddLabel(b.Object(), "PriceTx", "", {20, -20}, {120, 40});
    // Moves the caption to the upper half, 25 above the centre, to leave room for the icon and
    // price at 20 below it. The check covers a button that has no Caption child.
    if (engine::SceneObject* c = b.Object().Find("Caption")) ui::RectOf(*c).position = {0, 25};
    return b.Object();
}

engine::Template GridTemplate() {
    // ten slots; buttons close, one box, ten boxes
    return {"GiftAllView", [](engine::SceneObject& root) {
                root.Add<engine::Rect>(Vec2{0, 0}, Vec2{680, 900});
                root.Add<engine::Image>("UI/Common/PopUp_BG");
                ui::AddButton(root, "CloseButton", nullptr, {300, 410}, {60, 60});
                PriceButton(root, "OneOpenBu", "1회 열기", {-140, -360});
                PriceButton(root, "TenOpenBu", "10회 열기", {140, -360});
                // Two rows of five, filled left to right. The integer division i / 5 gives the row
                // and i % 5 the column: slot 7 is row 1, column 2, so x = -240 + 240 = 0 and y =
                // 200 - 260 = -60. The columns are 120 apart, so the 116 wide names don't run into
                // each other.
                for (int i = 0; i < 10; ++i) {
                    const float x = -240.0f + 120.0f * float(i % 5);
                    const float y = 200.0f - 260.0f * float(i / 5);
                    engine::SceneObject& slot =
                        ui::AddPanel(root, "Slot" + std::to_string(i), {x, y}, {110, 110}, "");
                    ui::AddPanel(slot, "Icon", {0, 0}, {90, 90}, "");
                    ui::AddLabel(slot, "NameTx", "", {0, -80}, {116, 40});
                }
            }};
}

// Builds the box popup and the reveal background, both hidden, and wires the manager to them. The
// canvas must exist; net may be null. The quests are not set here but in Connect.
GiftOpenManager& AddBoxes(engine::Scene& scene, ui::SceneWiring& wiring,
                          NetworkReconnectManager* net) {
    engine::SceneObject& canvas = *wiring.canvas;
    auto& boxes = scene.CreateObject("GiftOpenManager").Add<GiftOpenManager>();
    engine::SceneObject& popup = canvas.AddChild("GiftOpenPopUp");
    popup.Add<engine::Rect>(Vec2{0, 0}, Vec2{640, 700});
    popup.Add<engine::Image>("UI/Common/PopUp_BG");
    popup.SetActive(false);
    ui::AddLabel(popup, "TitleTx", "선물 상자", {0, 290}, {400, 60});
    ui::AddPanel(popup, "TicketIcon", {-200, 200}, {40, 40}, "Icon/Reward/Icon_GiftTicket");
    boxes.ticketTx = &ui::AddLabel(popup, "TicketTx", "", {-120, 200}, {140, 40});
    ui::AddPanel(popup, "GemIcon", {80, 200}, {40, 40}, "Icon/Reward/Icon_Gem");
    boxes.gemTx = &ui::AddLabel(popup, "GemTx", "", {160, 200}, {140, 40});
    engine::SceneObject& one = PriceButton(popup, "OneOpenBu", "1회 열기", {-140, -200});
    engine::SceneObject& ten = PriceButton(popup, "TenOpenBu", "10회 열기", {140, -200});
    // These lookups are unchecked because PriceButton adds both children. Renaming one there means
    // renaming it here too, or the scene fails while being built.
    boxes.oneIcon = one.Find("Icon")->Get<engine::Image>();
    boxes.onePriceTx = one.Find("PriceTx")->Get<engine::Text>();
    boxes.tenIcon = ten.Find("Icon")->Get<engine::Image>();
    boxes.tenPriceTx = ten.Find("PriceTx")->Get<engine::Text>();
    // Capturing the reference by reference binds the handler to the component itself and not to
    // this function's local name, so it stays valid after the return for as long as the component
    // lives. The handlers in Create work the same way.
    one.Get<engine::Button>()->OnClick().Add([&boxes] { boxes.OneOpenBu(); });
    ten.Get<engine::Button>()->OnClick().Add([&boxes] { boxes.TenOpenBu(); });
    ui::AddButton(popup, "CloseBu", "닫기", {250, 300}, {120, 60}).OnClick().Add([&boxes] {
        boxes.GiftPopUpDown();
    });
    boxes.popup = &popup;

    engine::SceneObject& reveal =
        ui::AddImage(canvas, "GiftRevealBG", {0, 0}, {720, 1280}, engine::Color::Black(0.7f), true);
    reveal.SetActive(false);
    auto& skip = ui::AddButton(reveal, "GiftSkipBu", "건너뛰기", {250, 560}, {160, 60});
    skip.OnClick().Add([&boxes] { boxes.GiftSkipBu(); });
    boxes.revealBG = &reveal;
    boxes.skipBu = &skip.Object();
    // The card's parent is the background itself, so hiding the background hides whatever hangs
    // under it. The grid goes to the popup parent instead and does not depend on the background.
    boxes.revealParent = &reveal;
    boxes.gridParent = &wiring.PopupParent();
    boxes.cardPref = CardTemplate();
    boxes.gridPref = GridTemplate();
    boxes.noti = wiring.noti;
    boxes.sounds = wiring.effectSoundManager;
    boxes.net = net;
    // Comes after boxes.net is set, so the manager already knows its reconnect manager when it
    // registers.
    if (net) boxes.RegisterRetries(*net);
    return boxes;
}

}  // namespace

// Builds everything in dependency order and returns the room, which the scene owns. The canvas is
// required; the gift lists, the view, the home menu and net may each be missing, and then only the
// wiring that needs them is skipped or, for the lists, replaced.
GiftRoom& Create(engine::Scene& scene, ui::SceneWiring& wiring, const GiftsWiring& parts) {
    auto* net = wiring.net;
    engine::SceneObject& roomObj = scene.CreateObject("GiftRoom");
    GiftRoom& room = roomObj.Add<GiftRoom>();
    auto& giver = scene.CreateObject("MainGiftDraggable").Add<MainGiftDraggable>();
    room.giver = &giver;

    engine::SceneObject* lists = parts.giftLists;
    // Without a given parent, a hidden one is made on the canvas. A given parent keeps its own
    // active state.
    if (!lists) {
        lists = &wiring.canvas->AddChild("GiftLists");
        lists->Add<engine::Rect>(Vec2{0, -380}, Vec2{700, 420});
        lists->SetActive(false);
    }
    // the list: cells lie below the drop line, the finger lifts them above it
    engine::SceneObject& listObj = lists->AddChild("GiftList");
    listObj.Add<engine::Rect>(Vec2{0, -60}, Vec2{660, 180}).raycastTarget = true;
    listObj.Add<engine::Mask>();
    auto& scroll = listObj.Add<engine::ScrollView>();
    scroll.horizontal = true;
    scroll.vertical = false;
    engine::SceneObject& content = listObj.AddChild("Content");
    auto& contentRect = content.Add<engine::Rect>(Vec2{0, 0}, Vec2{660, 180});
    scroll.content = &content;
    // Taken from the rect before anything can scroll the content, so it records the resting
    // position.
    scroll.contentOrigin = contentRect.position;
    auto& panel = listObj.Add<GiftTBList>();
    panel.cellTemplate = GiftCellTemplate(&giver);
    // Built from the same template as the other cells and hidden at once, so that it does not show
    // up as a gift in the list. The giver has to exist before this, as the template holds its
    // address.
    panel.cellBase = &engine::Instantiate(panel.cellTemplate, &content);
    panel.cellBase->SetActive(false);
    room.panel = &panel;

    engine::Text& empty =
        ui::AddLabel(*lists, "GiftCheckObj", "가지고 있는 선물이 없어요.", {0, -60}, {600, 50});
    empty.Object().SetActive(false);
    panel.giftCheckObj = &empty.Object();
    panel.countLabelTx = &ui::AddLabel(*lists, "CountLabelTx", "선물 횟수:", {-230, 60}, {180, 40});
    panel.countTx = &ui::AddLabel(*lists, "CountTx", "", {-80, 60}, {160, 40});
    ui::AddButton(*lists, "GiftLeftBu", "◀", {-310, -60}, {60, 120}).OnClick().Add([&panel] {
        panel.GiftLeftBu();
    });
    ui::AddButton(*lists, "GiftRightBu", "▶", {310, -60}, {60, 120}).OnClick().Add([&panel] {
        panel.GiftRightBu();
    });
    engine::SceneObject& selected = lists->AddChild("SelectedGift");
    selected.Add<engine::Rect>(Vec2{160, 60}, Vec2{300, 40});
    giver.giftNameTx = &ui::AddLabel(selected, "GiftNameTx", "", {-60, 0}, {180, 40});
    giver.favorUpTx = &ui::AddLabel(selected, "FavorUpTx", "", {90, 0}, {110, 40});
    giver.selectedGift = &selected;
    engine::SceneObject& condition =
        ui::AddPanel(*lists, "ConditionIcon", {300, 150}, {50, 50}, "");
    condition.SetActive(false);
    giver.conditionIcon = &condition;

    // Panel and giver receive the same favor label, percent text and bar, so both write to the
    // view's one set of widgets. Without a view these fields stay unassigned.
    if (CharacterView* v = parts.view) {
        const CharacterView::Panels shared = v->SharedPanels();
        panel.dialogueBackground = shared.dialogueBox;
        panel.favorLvTx = shared.favorLvTx;
        panel.favorBar = shared.favorBar;
        panel.favorPercentTx = shared.favorPercentTx;
        panel.camera = shared.camera;
        panel.view = v;
        giver.favorLvTx = shared.favorLvTx;
        giver.favorPercentTx = shared.favorPercentTx;
        giver.favorBar = shared.favorBar;
        giver.favorBackBar = shared.nextFavorBar;
        giver.favorGroup = shared.favorGroup;
        giver.view = v;
        // At this point room.panel and room.giver are set, while room.boxes and room.reaction
        // follow further down. UseGifts can therefore count only on the first two during the call.
        v->UseGifts(&room);
    }
    panel.contentTime = wiring.contentTime;
    panel.optionManager = wiring.optionManager;
    panel.net = net;
    // Panel and giver point at each other, so neither may be destroyed alone while the other is
    // still in use.
    panel.giver = &giver;
    giver.panel = &panel;
    giver.dbList = wiring.dbList;
    giver.sounds = wiring.effectSoundManager;
    giver.net = net;
    giver.popupParent = &wiring.PopupParent();
    giver.effectPref = GiveEffectTemplate();
    giver.confirmPref = wiring.exitPopup;
    if (net) {
        panel.RegisterRetries(*net);
        giver.RegisterRetries(*net);
    }
    room.boxes = &AddBoxes(scene, wiring, net);
    engine::SceneObject& reactionObj = scene.CreateObject("GiftLive2D");
    auto& reaction = reactionObj.Add<GiftLive2D>();
    reaction.voiceSource = &reactionObj.AddChild("VoiceSource").Add<engine::AudioSource>();
    // May be null when the canvas has no such child; the button that opens the favor view is then
    // not added.
    reaction.taskPanel = wiring.canvas->Find("TaskGroup");
    // An invisible image the size of the screen, kept inactive here so that it does not cover the
    // other controls from the start.
    engine::SceneObject& touch = ui::AddImage(*wiring.canvas, "ReactionTouchArea", {0, 0},
                                              {720, 1280}, engine::Color::Clear(), true);
    touch.SetActive(false);
    reaction.touchArea = &touch;
    reaction.popupParent = &wiring.PopupParent();
    reaction.miniStoryPref = parts.miniStoryPref;
    if (CharacterView* v = parts.view) {
        reaction.view = v;
        reaction.whiteBG = v->SharedPanels().whiteBG;
    }
    room.reaction = &reaction;

    // the reaction view's favor header with its own gift list
    engine::SceneObject& favor = wiring.canvas->AddChild("ReactionFavorGroup");
    favor.Add<engine::Rect>(Vec2{0, -380}, Vec2{700, 420});
    favor.SetActive(false);
    // This bar has the same place and size as FavorBar and starts empty. It and the next five
    // widgets must be added before the reaction list's cellBase is built, since the cells find
    // them by name at that moment, and before the unchecked lookups for the reaction below.
    ui::AddPicture(favor, "FavorBackBar", "", {0, 150}, {400, 24}).fillAmount = 0;
    ui::AddPicture(favor, "FavorBar", "", {0, 150}, {400, 24});
    ui::AddLabel(favor, "FavorLvTx", "", {-260, 150}, {120, 40});
    ui::AddLabel(favor, "FavorPercentTx", "", {260, 150}, {120, 40});
    ui::AddLabel(favor, "GiftNameTx", "", {100, 60}, {180, 40});
    ui::AddLabel(favor, "FavorUpTx", "", {250, 60}, {110, 40});
    engine::SceneObject& reactionList = favor.AddChild("GiftList");
    reactionList.Add<engine::Rect>(Vec2{0, -60}, Vec2{660, 180}).raycastTarget = true;
    reactionList.Add<engine::Mask>();
    auto& reactionScroll = reactionList.Add<engine::ScrollView>();
    reactionScroll.horizontal = true;
    reactionScroll.vertical = false;
    engine::SceneObject& reactionContent = reactionList.AddChild("Content");
    auto& reactionContentRect = reactionContent.Add<engine::Rect>(Vec2{0, 0}, Vec2{660, 180});
    reactionScroll.content = &reactionContent;
    reactionScroll.contentOrigin = reactionContentRect.position;
    auto& reactionPanel = reactionList.Add<GiftTBList>();
    reactionPanel.cellTemplate = ReactionCellTemplate(&giver, &reaction, &favor);
    reactionPanel.cellBase = &engine::Instantiate(reactionPanel.cellTemplate, &reactionContent);
    reactionPanel.cellBase->SetActive(false);
    // Unlike the main panel, this one gets no giver, view or favor widgets. Those go to the
    // reaction and to the cells themselves.
    reactionPanel.net = net;
    engine::Text& reactionEmpty =
        ui::AddLabel(favor, "GiftCheckObj", "가지고 있는 선물이 없어요.", {0, -60}, {600, 50});
    reactionEmpty.Object().SetActive(false);
    reactionPanel.giftCheckObj = &reactionEmpty.Object();
    auto label = [&favor](const char* name, Vec2 at) {
        return &ui::AddLabel(favor, name, "", at, {160, 40});
    };
    // The cells were given these same four widgets, so a gift given from a cell and the reaction
    // view write to one header.
    reaction.favorLvTx = favor.Find("FavorLvTx")->Get<engine::Text>();
    reaction.favorPercentTx = favor.Find("FavorPercentTx")->Get<engine::Text>();
    reaction.favorBar = favor.Find("FavorBar")->Get<engine::Image>();
    reaction.favorBackBar = favor.Find("FavorBackBar")->Get<engine::Image>();
    // The level row sits at height 190, 40 above the favor row at 150, and belongs to the reaction
    // alone; the cells get no pointer to it.
    reaction.levelTx = label("LevelTx", {-260, 190});
    reaction.levelPercentTx = label("LevelPercentTx", {260, 190});
    reaction.levelBar = &ui::AddPicture(favor, "LevelBar", "", {0, 190}, {400, 16});
    reaction.nameTx = label("NameTx", {-230, 100});
    reaction.favorLineTx = &ui::AddLabel(favor, "FavorLineTx", "", {0, 240}, {640, 44});
    ui::AddButton(favor, "FavorLeftBu", "◀", {-310, -60}, {60, 120}).OnClick().Add([&reaction] {
        reaction.FavorLeftBu();
    });
    ui::AddButton(favor, "FavorRightBu", "▶", {310, -60}, {60, 120}).OnClick().Add([&reaction] {
        reaction.FavorRightBu();
    });
    reaction.favorGroup = &favor;
    reaction.giftList = &reactionPanel;
    ui::AddButton(favor, "FavorExitBu", "닫기", {280, 280}, {110, 50}).OnClick().Add([&reaction] {
        reaction.FavorViewDown();
    });
    // the task panel opens the view on the member's favor, as its own screen over the panels
    if (reaction.taskPanel)
        ui::AddButton(*reaction.taskPanel, "FavorViewBu", "호감도", {-280, 310}, {110, 50})
            .OnClick()
            .Add([&reaction] { reaction.FavorViewBu(); });
    // the home gift button shows the panel with the gifts held now; the box button the boxes
    if (parts.homeMenu)
        if (engine::SceneObject* o = parts.homeMenu->Find("GiftShopBu"))
            if (auto* b = o->Get<engine::Button>())
                b->OnClick().Add([&room] { room.GiftOpenPopUp(); });
    // The menu, its child and the Button component are each checked, so a menu without this button
    // simply gets no handler. The call goes straight to the panel, as GiftRoom::LoadData does.
    if (parts.homeMenu)
        if (engine::SceneObject* o = parts.homeMenu->Find("GiftBu"))
            if (auto* b = o->Get<engine::Button>())
                b->OnClick().Add([&panel] { panel.LoadData(); });
    return room;
}

// Hands the room services to the components Create has made. The pointers are assigned as they
// come, so a null service replaces an earlier one. The giver's quests also feed the reaction
// cells, which copy them when built.
void Connect(GiftRoom& room, const ui::RoomServices& rooms) {
    if (room.boxes) room.boxes->quests = rooms.quests;
    if (room.giver) room.giver->quests = rooms.quests;
    if (room.reaction) {
        room.reaction->story = rooms.story;
        room.reaction->produce = rooms.produce;
    }
}

}  // namespace gifts
