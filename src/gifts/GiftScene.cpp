#include "gifts/GiftScene.h"

#include "gifts/GiftCellDrag.h"
#include "gifts/GiftTBList.h"
#include "gifts/MainGiftDraggable.h"
#include "home/CharacterDialogue.h"
#include "home/MainLive2D.h"
#include "quests/QuestServices.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "ui/ContentTimeManager.h"
#include "ui/UiKit.h"

void GiftRoom::LoadData() {
    if (panel) panel->LoadData();
}
void GiftRoom::GiftOpenPopUp() {
    if (boxes && boxes != this)
        boxes->GiftOpenPopUp();
    else
        GiftServicesStandIn::GiftOpenPopUp();
}
void GiftRoom::OneOpenBu() {
    if (boxes && boxes != this)
        boxes->OneOpenBu();
    else
        GiftServicesStandIn::OneOpenBu();
}
void GiftRoom::ConfirmCancel() {
    if (boxes && boxes != this)
        boxes->ConfirmCancel();
    else
        GiftServicesStandIn::ConfirmCancel();
}
void GiftRoom::GiftGiveBu() {
    if (giver) giver->GiftGiveBu();
}

namespace gifts {

namespace {

using engine::Vec2;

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
                badge.SetActive(false);
                cell.nameTx = &ui::AddLabel(root, "NameTx", "", {0, -60}, {160, 30});
                cell.countTx = &ui::AddLabel(root, "CountTx", "", {55, -45}, {50, 30});
                engine::SceneObject& marker = ui::AddImage(root, "SelectMarker", {0, 0}, {170, 170},
                                                           engine::Color::White(0.3f), false);
                marker.SetActive(false);
                cell.selectMarker = &marker;
                auto& drag = root.Add<GiftCellDrag>();
                drag.icon = cell.icon;
                GiftView* view = &cell;
                drag.onBegin = [giver, view] {
                    if (giver) giver->GiftSelecting(*view);
                };
                drag.onDrop = [giver] {
                    if (giver) giver->EndDragSet();
                };
            }};
}

engine::Template GiveEffectTemplate() {
    return {"GiftGiveEff", [](engine::SceneObject& root) {
                root.Add<engine::Rect>(Vec2{0, 200}, Vec2{200, 200});
                root.Add<engine::Image>("Prefabs/Touch_Eff_0").raycastTarget = false;
            }};
}

}  // namespace

GiftRoom& AddGifts(engine::Scene& scene, ui::SceneWiring& wiring, const GiftsWiring& parts) {
    auto* net = ui::Found<NetworkReconnectManager>(scene, "NetworkReconnectManager");
    engine::SceneObject& roomObj = scene.CreateObject("GiftRoom");
    GiftRoom& room = roomObj.Add<GiftRoom>();
    auto& giver = scene.CreateObject("MainGiftDraggable").Add<MainGiftDraggable>();
    room.giver = &giver;

    engine::SceneObject* lists = parts.giftLists;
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
    scroll.contentOrigin = contentRect.position;
    auto& panel = listObj.Add<GiftTBList>();
    panel.cellTemplate = GiftCellTemplate(&giver);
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

    if (MainLive2D* v = parts.view) {
        panel.dialogueBackground = v->dialogueBackground;
        panel.favorLvTx = v->favorLvTx;
        panel.favorBar = v->favorBar;
        panel.favorPercentTx = v->favorPercentTx;
        panel.camera = v->liveCamera;
        panel.dialogue = v->Object().Get<CharacterDialogue>();
        panel.view = v;
        giver.favorLvTx = v->favorLvTx;
        giver.favorPercentTx = v->favorPercentTx;
        giver.favorBar = v->favorBar;
        giver.favorBackBar = v->nextFavorBar;
        giver.favorGroup = v->favorGroup;
        giver.view = v;
        v->giftServices = &room;
    }
    panel.contentTime = ui::Found<ContentTimeManager>(scene, "ContentTimeManager");
    panel.optionManager = wiring.optionManager;
    panel.net = net;
    panel.giver = &giver;
    giver.panel = &panel;
    giver.quests = wiring.rooms.quests;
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
    // the home gift button shows the panel with the gifts held now
    if (parts.homeMenu)
        if (engine::SceneObject* o = parts.homeMenu->Find("GiftBu"))
            if (auto* b = o->Get<engine::Button>())
                b->OnClick().Add([&panel] { panel.LoadData(); });
    wiring.rooms.gifts = &room;
    return room;
}

}  // namespace gifts
