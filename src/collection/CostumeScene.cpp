/*
 * Builds the costume room into the home's list bar and the collection book into its book panel,
 * and returns one component through which other rooms reach both lists. Create adds each list
 * component first, then gives it its cell template, labels, popups and services; a null panel
 * skips its half and leaves the matching pointer null. The templates are recipes: their lambdas
 * run at instantiation and wire the buttons to the new cell, which in turn knows its list. Connect
 * belongs after Create, since it writes to the list made there.
 */
#include "collection/CostumeScene.h"

#include <string>

#include "collection/CollectionTBList.h"
#include "collection/CostumeTBList.h"
#include "collection/PhotoCardScene.h"
#include "collection/PhotoCardUi.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "ui/PopupTemplates.h"
#include "ui/UiKit.h"

namespace costumes {

namespace {

using engine::Vec2;
using photocards::Group;
using photocards::Picture;

// A null object is ignored, so the result of a Find can be passed straight in and a panel lacking
// that child is still laid out.
void Place(engine::SceneObject* o, Vec2 pos) {
    if (o) ui::RectOf(*o).position = pos;
}

// A vertical list on `scrollObj`: its viewport, a mask and the content whose top the rows hang
// from.
engine::SceneObject& ListArea(engine::SceneObject& scrollObj, engine::SceneObject* content,
                              Vec2 pos, Vec2 size) {
    engine::Rect& r = ui::RectOf(scrollObj);
    r.position = pos;
    r.size = size;
    r.raycastTarget = true;
    // Mask and scroll view are added only where the object has none, so a scroll object taken over
    // from the home keeps its own components and is merely set up anew.
    if (!scrollObj.Get<engine::Mask>()) scrollObj.Add<engine::Mask>();
    engine::ScrollView* scroll = scrollObj.Get<engine::ScrollView>();
    if (!scroll) scroll = &scrollObj.Add<engine::ScrollView>();
    scroll->vertical = true;
    scroll->horizontal = false;
    // Passing null builds a new "Content" under the scroll object; an existing content is reused,
    // but its position and size are reset below either way.
    if (!content) content = &Group(scrollObj, "Content", {0, 0}, size);
    engine::Rect& c = ui::RectOf(*content);
    c.position = {0, 0};
    c.size = size;
    scroll->content = content;
    // Taken from the position just set, so the origin is {0, 0} even if a reused content had been
    // scrolled elsewhere. Reading it before the reset would keep the old offset.
    scroll->contentOrigin = c.position;
    return *content;
}

// Create looks these children up by name, so a name changed here must change there too. The labels
// with empty text and the pictures are filled by CostumeView::CostumeBuyCheck just before the
// popup is used.
engine::Template BuyPopupTemplate() {
    return {"CostumeBuyPopUp", [](engine::SceneObject& root) {
                engine::SceneObject& w = ui::AddPopupWindow(root);
                ui::AddLabel(w, "TitleTx", "의상 구매", {0, 180}, {500, 50});
                ui::AddLabel(w, "NameTx", "", {0, 120}, {500, 50});
                Picture(w, "CostumeFrame", {-150, 10}, {150, 150});
                Picture(w, "CostumeIcon", {-150, 10}, {120, 120});
                ui::AddLabel(w, "HeldLabelTx", "보유", {20, 50}, {90, 40});
                Picture(w, "CostIcon", {100, 50}, {40, 40});
                ui::AddLabel(w, "HeldTx", "", {190, 50}, {120, 40});
                ui::AddLabel(w, "PriceLabelTx", "가격", {20, -20}, {90, 40});
                Picture(w, "ConsumeIcon", {100, -20}, {40, 40});
                ui::AddLabel(w, "PriceTx", "", {190, -20}, {120, 40});
                ui::AddButton(w, "CostumePopUpCancel", "취소", {-130, -160});
                ui::AddButton(w, "CostumeConfirmBu", "구매", {130, -160});
            }};
}

// Runs the room's per-frame handler whether the room is shown or not, and takes the buy popup
// away with the room.
class CostumeRoomWatcher : public engine::Behaviour {
  public:
    // Both pointers are set by Create right after the component is added. Update does nothing
    // without a list and skips the visibility test without a bar.
    CostumeTBList* list = nullptr;
    engine::SceneObject* bar = nullptr;
    void Update() override {
        if (!list) return;
        // The popup hangs under the popup parent, not under the bar, so hiding the bar would leave
        // it on screen. Frame still runs afterwards, so a purchase reply that arrives once the
        // room is hidden is handled too.
        if (bar && !bar->ActiveInHierarchy()) ui::SetActive(list->buyPopUp, false);
        list->Frame();
    }
};

}  // namespace

// Null room means Create was given no list bar; the call then does nothing. LoadData treats a
// missing book the same way.
void CollectionRoom::CostumeIni() {
    if (room) room->CostumeIni();
}
void CollectionRoom::LoadData() {
    if (book) book->LoadData();
}

// The template keeps the bare list pointer and hands it to each cell it builds, so the list must
// outlive the template and its cells.
engine::Template CostumeCellTemplate(CostumeTBList* list) {
    return {
        "CostumeCell", [list](engine::SceneObject& root) {
            root.Add<engine::Rect>(Vec2{0, 0}, Vec2{680, 226});
            auto& cell = root.Add<CostumeView>();
            cell.list = list;
            CostumeView* self = &cell;
            for (int k = 0; k < kSlots; ++k) {
                CostumeView::Slot& s = cell.slots[std::size_t(k)];
                // The centres are 170 apart and the buttons 160 wide, which leaves a gap of 10:
                // slot 0 sits at -255, slot 1 at -85, slot 2 at 85 and slot 3 at 255, within the
                // row's width of 680.
                engine::Button& b =
                    ui::AddButton(root, "CostumeBuyCheck" + std::to_string(k + 1), nullptr,
                                  {-255.0f + 170.0f * float(k), 0}, {160, 216});
                engine::SceneObject& o = b.Object();
                s.root = &o;
                s.outline =
                    &ui::AddPanel(o, "Outline", {0, 0}, {160, 216}, "Icon/Costume/Costume_Outline");
                s.frame = Picture(o, "FrameImg", {0, 30}, {130, 130});
                s.icon = Picture(o, "IconImg", {0, 30}, {110, 110});
                s.nameTx = &ui::AddLabel(o, "NameTx", "", {0, -55}, {156, 36});
                s.priceGroup = &Group(o, "PriceGroup", {0, -88}, {150, 36});
                s.costIcon = Picture(*s.priceGroup, "CostIcon", {-50, 0}, {32, 32});
                s.priceTx = &ui::AddLabel(*s.priceGroup, "PriceTx", "", {20, 0}, {100, 36});
                s.lock = &ui::AddPanel(o, "Lock", {0, 30}, {130, 130}, "PhotoCard/UI/Icon_Lock");
                s.unlockGroup = &Group(o, "UnlockGroup", {0, 30}, {150, 60});
                s.unlockTx = &ui::AddLabel(*s.unlockGroup, "UnlockTx", "", {0, 0}, {150, 60});
                s.mark =
                    &ui::AddPanel(o, "Mark", {60, 90}, {32, 32}, "Icon/Costume/Costume_Select");
                // Both start hidden; UpdateContent and Mark decide later which slot shows them.
                s.mark->SetActive(false);
                s.outline->SetActive(false);
                // The index is captured by value, so each button reports its own slot. A reference
                // to k would be dead by the time of the tap.
                b.OnClick().Add([self, k] { self->CostumeBuyCheck(k); });
            }
        }};
}

// Works like the costume cell: one lambda builds a row, keeps pointers to the parts that change,
// and passes the state button's tap to the row's own view.
engine::Template CollectionCellTemplate(CollectionTBList* list) {
    return {"CollectionCell", [list](engine::SceneObject& root) {
                root.Add<engine::Rect>(Vec2{0, 0}, Vec2{680, 260});
                root.Add<engine::Image>("UI/Common/PopUp_BG").raycastTarget = false;
                auto& cell = root.Add<CollectionView>();
                cell.list = list;
                cell.titleTx = &ui::AddLabel(root, "TitleTx", "", {-150, 100}, {360, 44});
                cell.countTx = &ui::AddLabel(root, "CountTx", "", {90, 100}, {100, 44});
                for (std::size_t k = 0; k < 5; ++k) {
                    // The five slots step by 110 from -270, so the third, k = 2, is centred at
                    // -50.
                    engine::SceneObject& slot =
                        Group(root, "Slot" + std::to_string(k + 1),
                              {-270.0f + 110.0f * float(k), -20}, {100, 140});
                    cell.slotObjs[k] = &slot;
                    cell.slotImgs[k] = Picture(slot, "IconImg", {0, 0}, {100, 140});
                    cell.lockObjs[k] =
                        &ui::AddPanel(slot, "Lock", {0, 0}, {60, 60}, "PhotoCard/UI/Icon_Lock");
                }
                CollectionView* self = &cell;
                // The button is made without a caption; its own image and a separate label are
                // kept instead, so that the view can change both with the row's state.
                engine::Button& state =
                    ui::AddButton(root, "CollectoinComplete", nullptr, {250, -20}, {150, 70});
                cell.stateImg = state.Object().Get<engine::Image>();
                cell.stateTx = &ui::AddLabel(state.Object(), "StateTx", "", {0, 0}, {140, 60});
                state.OnClick().Add([self] { self->CollectoinComplete(); });
            }};
}

// The component is created even when both panels are null, so callers get a valid reference whose
// calls then do nothing. The reference points to a component on a scene object and must not be
// used after that object is gone.
CollectionRoom& Create(engine::Scene& scene, ui::SceneWiring& wiring, const CostumeRoomWiring& w) {
    auto& services = scene.CreateObject("CollectionRoom").Add<CollectionRoom>();
    engine::SceneObject& popups = wiring.PopupParent();

    // ---- The costume room, in the home's list bar.
    if (engine::SceneObject* bar = w.listBar) {
        engine::Rect& barRect = ui::RectOf(*bar);
        barRect.position = {0, -290};
        barRect.size = {700, 620};
        Place(bar->Find("ExerciseToggle"), {-200, 275});
        Place(bar->Find("DailyToggle"), {0, 275});
        Place(bar->Find("StageToggle"), {200, 275});
        Place(bar->Find("CostumeBackBu"), {250, 215});
        engine::SceneObject* scrollObj = bar->Find("CostumeScroll");
        if (!scrollObj) scrollObj = &Group(*bar, "CostumeScroll", {0, 0}, {680, 270});
        // The existing scroll view's content is read before ListArea sets the object up, so the
        // home's own content is reused rather than a second one built beside it.
        engine::ScrollView* oldScroll = scrollObj->Get<engine::ScrollView>();
        engine::SceneObject& content =
            ListArea(*scrollObj, oldScroll ? oldScroll->content : nullptr, {0, -80}, {680, 330});
        auto& list = scrollObj->Add<CostumeTBList>();
        // The template captures the list's address, which is why the component is added before the
        // template is made.
        list.cellTemplate = CostumeCellTemplate(&list);
        list.cellBase = &engine::Instantiate(list.cellTemplate, &content);
        // This sample row has no data yet, so it is hidden as soon as it is built.
        list.cellBase->SetActive(false);

        // The order is shared with kParts in the list's code and with the three handlers below:
        // index 0 is Body, 1 is Skin and 2 is Hair. Reordering one of them alone would put a
        // caption on the wrong tab.
        static constexpr const char* kTabCaptions[] = {"의상", "피부", "헤어"};
        for (int i = 0; i < 3; ++i) {
            engine::Button& tab =
                ui::AddButton(*bar, "TabMenu" + std::to_string(i + 1), kTabCaptions[i],
                              {-260.0f + 140.0f * float(i), 215}, {130, 50});
            list.tabImgs[std::size_t(i)] = tab.Object().Get<engine::Image>();
            CostumeTBList* l = &list;
            // Pointer and index are copied into the lambda because it runs long after this loop
            // and function have ended.
            tab.OnClick().Add([l, i] {
                if (i == 0) l->TabMenu1();
                if (i == 1) l->TabMenu2();
                if (i == 2) l->TabMenu3();
            });
        }
        list.popularityTitleTx =
            &ui::AddLabel(*bar, "PopularityTitleTx", "", {-240, 165}, {200, 40});
        list.bonusTx = &ui::AddLabel(*bar, "BonusTx", "", {-100, 165}, {90, 40});
        list.ownedCountTx = &ui::AddLabel(*bar, "OwnedCountTx", "", {20, 165}, {100, 40});
        Picture(*bar, "TicketIcon", {200, 165}, {36, 36}, "Icon/Reward/Icon_CostumeTrS");
        list.ticketTx = &ui::AddLabel(*bar, "TicketTx", "", {270, 165}, {90, 40});

        // the buy popup, shared by every cell
        engine::SceneObject& buy = engine::Instantiate(BuyPopupTemplate(), &popups);
        // There is one popup for the whole room. It is hidden and shown again rather than rebuilt,
        // so what it displays stays from the last cell until another cell fills it.
        buy.SetActive(false);
        list.buyPopUp = &buy;
        list.buyNameTx = photocards::NamedGet<engine::Text>(&buy, "NameTx");
        list.buyHeldTx = photocards::NamedGet<engine::Text>(&buy, "HeldTx");
        list.buyPriceTx = photocards::NamedGet<engine::Text>(&buy, "PriceTx");
        list.buyCostIcon = photocards::NamedGet<engine::Image>(&buy, "CostIcon");
        list.buyConsumeIcon = photocards::NamedGet<engine::Image>(&buy, "ConsumeIcon");
        list.buyCostumeIcon = photocards::NamedGet<engine::Image>(&buy, "CostumeIcon");
        list.buyFrame = photocards::NamedGet<engine::Image>(&buy, "CostumeFrame");
        CostumeTBList* l = &list;
        // Cancel only hides the popup. The costume chosen stays in the stored keys, and the next
        // tap on a cell that can be bought overwrites it.
        photocards::OnTap(&buy, "CostumePopUpCancel", [l] { ui::SetActive(l->buyPopUp, false); });
        photocards::OnTap(&buy, "CostumeConfirmBu", [l] { l->CostumeConfirmBu(); });

        list.popupParent = &popups;
        list.rewardPref = photocards::CostumeRewardPopupTemplate();
        list.popularityPref = photocards::PopularityPopupTemplate();
        list.net = w.net;
        list.options = wiring.optionManager;
        list.sounds = wiring.effectSoundManager;
        list.quests = w.quests;
        list.costumeChois = w.costumeChois;
        list.shopChois = w.shopChois;
        // Registering needs the manager itself, so without one the list still works but has no
        // retry handlers.
        if (w.net) list.RegisterRetry(*w.net);
        // FollowMember does not step the member; it reads the current one. An arrow must therefore
        // have changed the stored member before this handler runs.
        for (engine::Button* arrow : w.memberArrows)
            if (arrow) arrow->OnClick().Add([l] { l->FollowMember(); });
        services.room = &list;
        // The watcher gets an object of its own instead of sitting under the bar, so hiding the
        // bar does not hide the watcher with it.
        auto& watcher = scene.CreateObject("CostumeRoomWatcher").Add<CostumeRoomWatcher>();
        watcher.list = &list;
        watcher.bar = bar;
    }

    // ---- The collection book, in the home's book panel.
    if (engine::SceneObject* book = w.book) {
        // the list leaves the top to the title, the tabs, the total and the close button: rows
        // below its bottom edge still lie over what is there
        engine::SceneObject& scrollObj = Group(*book, "CollList", {0, -80}, {680, 600});
        // The scroll object is new here, so null is passed and ListArea creates the content.
        engine::SceneObject& content = ListArea(scrollObj, nullptr, {0, -80}, {680, 600});
        Place(book->Find("CollExitBu"), {290, 400});
        auto& list = scrollObj.Add<CollectionTBList>();
        list.cellTemplate = CollectionCellTemplate(&list);
        list.cellBase = &engine::Instantiate(list.cellTemplate, &content);
        list.cellBase->SetActive(false);
        static constexpr const char* kTabButtons[] = {"NormalCollBu", "AlbumCollBu", "EventCollBu"};
        // The order fixes which tab each entry of tabImgs stands for. A tab that is not found
        // leaves its entry as it was and does not shift the others.
        for (std::size_t i = 0; i < 3; ++i)
            if (engine::SceneObject* tab = book->Find(kTabButtons[i]))
                list.tabImgs[i] = tab->Get<engine::Image>();
        // The dot prefers the title as its parent; without a title it goes on the panel itself, so
        // badge is set in both cases.
        if (engine::SceneObject* title = book->Find("CollTitleTx")) {
            list.badge = &ui::AddDot(*title, "CollNoti");
        } else {
            list.badge = &ui::AddDot(*book, "CollNoti");
        }
        list.totalTx = &ui::AddLabel(*book, "CollTotalTx", "", {-240, 255}, {200, 40});
        list.popupParent = &popups;
        list.rewardPref = ui::RewardToolTipTemplate();
        list.sounds = wiring.effectSoundManager;
        services.book = &list;
    }
    return services;
}

// Overwrites the quests given through CostumeRoomWiring, even with null. The list tests the
// pointer before it reports a purchase.
void Connect(CollectionRoom& room, const ui::RoomServices& rooms) {
    if (room.room) room.room->quests = rooms.quests;
}

}  // namespace costumes
