/*
 * Builds the shop's screens in code: templates for list cells and popups, and Create, which
 * assembles the room. A template is a name with a function that fills a root object when it is
 * instantiated. Create puts the main components on one "ShopRoom" object, builds their panels
 * under the shop group, and joins them through raw pointers and button handlers. It returns
 * ShopRoomServices, which passes calls on to those components. The order of child creation is part
 * of the contract of the indexed popups, whose images, texts and buttons are counted in that
 * order.
 */
#include "shop/ShopScene.h"

#include "shop/ItemShopTBList.h"
#include "shop/PopUpShop.h"
#include "shop/ShopGrantManager.h"
#include "shop/ShopGroupManager.h"
#include "shop/ShopGroupTBList.h"
#include "shop/ShopManager.h"
#include "shop/ShopPassTBList.h"
#include "shop/ShopTBList.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "startup/retry/SystemDownManager.h"
#include "ui/UiKit.h"

namespace shop {

namespace {

using engine::Vec2;

// Pictures take no hits unless asked to, so an icon or frame drawn over a button doesn't swallow
// its press.
engine::Image& Picture(engine::SceneObject& parent, const std::string& name, Vec2 pos, Vec2 size,
                       bool hits = false) {
    engine::SceneObject& o = parent.AddChild(name);
    o.Add<engine::Rect>(pos, size);
    auto& image = o.Add<engine::Image>("");
    image.raycastTarget = hits;
    return image;
}

// A button without a caption: its own image, and nothing else.
engine::Button& Plain(engine::SceneObject& parent, const std::string& name, Vec2 pos, Vec2 size) {
    return ui::AddButton(parent, name, nullptr, pos, size);
}

engine::Template ShopGroupCellTemplate(ShopGroupManager& manager, engine::SceneObject* premium) {
    return {"ShopGroupCell", [&manager, premium](engine::SceneObject& root) {
                root.Add<engine::Rect>(Vec2{0, 0}, Vec2{660, 190});
                auto& cell = root.Add<ShopGroupView>();
                cell.shopListImg = &root.Add<engine::Image>("");
                // The cell's own image is the press area of the button added below, so it must
                // take hits although it has no sprite yet.
                cell.shopListImg->raycastTarget = true;
                cell.shopGroupManager = &manager;
                cell.shopPremiumGroup = premium;
                cell.listNameTx = &ui::AddLabel(root, "ListNameTx", "", {0, 0}, {620, 150});
                // Capturing the cell by reference works because it sits on the same object as the
                // button. The same pattern is used in the other cell templates.
                root.Add<engine::Button>().OnClick().Add([&cell] { cell.ShopListView(); });
            }};
}

// A pass step: condition, counts and lock progress; the reward icons in their frames; the claim
// buttons with their marks; and the lock overlay over all of it, which keeps a locked step's
// claims from being pressed.
engine::Template ShopPassCellTemplate(ShopPassTBList& list) {
    return {
        "PassStep", [&list](engine::SceneObject& root) {
            root.Add<engine::Rect>(Vec2{0, 0}, Vec2{660, 170});
            root.Add<engine::Image>("UI/Shop/PassStep_BG").raycastTarget = false;
            auto& cell = root.Add<ShopPassView>();
            cell.shopPassTBList = &list;
            cell.conditionTx = &ui::AddLabel(root, "ConditionTx", "", {-200, 0}, {240, 80});
            // Builds one half of the step and stores its parts in the matching cell fields. The
            // button is returned so that each call can attach its own handler.
            auto side = [&root, &cell](const char* name, float x) -> engine::Button& {
                auto& b = Plain(root, name, {x, 0}, {140, 140});
                // Frame and marks are children of the button and the icon is a child of the frame,
                // so their positions are relative to those parents, not to the cell.
                engine::Image& frame = Picture(b.Object(), "Frame", {0, 10}, {110, 110});
                engine::Image& icon = Picture(frame.Object(), "Icon", {0, 0}, {90, 90});
                engine::Text& count = ui::AddLabel(b.Object(), "CountTx", "", {0, -55}, {120, 30});
                engine::SceneObject& claimed = ui::AddPanel(b.Object(), "Claimed", {0, 10},
                                                            {110, 110}, "UI/Shop/Pass_Claimed");
                engine::SceneObject& claimable = ui::AddPanel(b.Object(), "Claimable", {50, 55},
                                                              {30, 30}, "UI/Shop/Pass_Claimable");
                // The name is wrapped in a std::string because comparing two const char pointers
                // would compare addresses, not letters.
                if (std::string(name) == "FreeBu") {
                    cell.freeFrame = &frame, cell.freeIcon = &icon, cell.freeCountTx = &count;
                    cell.freeClaimed = &claimed, cell.freeClaimable = &claimable;
                } else {
                    cell.payFrame = &frame, cell.payIcon = &icon, cell.payCountTx = &count;
                    cell.payClaimed = &claimed, cell.payClaimable = &claimable;
                }
                return b;
            };
            // "Free" and "Pay" are the side names that shop::PassCounter expects, so they must
            // keep this exact spelling.
            side("FreeBu", 60).OnClick().Add([&cell] { cell.RewardSetBu("Free"); });
            side("PayBu", 230).OnClick().Add([&cell] { cell.RewardSetBu("Pay"); });
            // Built after the two claim buttons so that it ends up on top of them. Moved before
            // them, it would lie underneath and leave the claims open to a press.
            auto& lock = Plain(root, "LockObj", {0, 0}, {660, 170});
            lock.Object().Get<engine::Image>()->color = engine::Color::Black(0.5f);
            cell.lockCountTx =
                &ui::AddLabel(lock.Object(), "LockCountTx", "", {-200, -50}, {200, 40});
            lock.OnClick().Add([&cell] { cell.UnlockBu(); });
            // The cell keeps the button's own object, so switching it off removes the shade, its
            // press area and the progress text together.
            cell.lockObj = &lock.Object();
        }};
}

// A costume: its icon in its grade frame (the tap), the name plate, the price with its currency,
// and the marks.
engine::Template CostumeCellTemplate(ShopTBList& list) {
    return {"CostumeCell", [&list](engine::SceneObject& root) {
                root.Add<engine::Rect>(Vec2{0, 0}, Vec2{170, 190});
                auto& cell = root.Add<ShopView>();
                cell.shopTBList = &list;
                auto& tap = Plain(root, "CostumeBu", {0, 10}, {160, 160});
                // The grade frame is the button's own image, so changing the frame's sprite
                // changes the look of the tap area itself.
                cell.gradeFrame = tap.Object().Get<engine::Image>();
                tap.OnClick().Add([&cell] { cell.CostumeSet(); });
                // The icon is a sibling of the button and covers most of it, 130 of 160 units each
                // way. It takes no hits, which leaves the whole frame tappable.
                cell.costumeIcon = &Picture(root, "CostumeIcon", {0, 10}, {130, 130});
                engine::SceneObject& plate =
                    ui::AddPanel(root, "NamePlate", {0, 60}, {160, 36}, "UI/Shop/NamePlate");
                cell.nameTx = &ui::AddLabel(plate, "NameTx", "", {0, 0}, {156, 32});
                cell.namePlate = &plate;
                cell.costIcon = &Picture(root, "CostIcon", {-50, -80}, {30, 30});
                cell.priceTx = &ui::AddLabel(root, "PriceTx", "", {20, -80}, {110, 30});
                cell.checkMark =
                    &ui::AddPanel(root, "CheckMark", {55, 55}, {40, 40}, "UI/Shop/Pass_Claimed");
                cell.ownedMark =
                    &ui::AddPanel(root, "OwnedMark", {-55, 55}, {40, 40}, "UI/Shop/Pass_Claimable");
                cell.purchaseBu = &Plain(root, "PurchaseBu", {0, -40}, {120, 40}).Object();
            }};
}

// Two goods side by side: per slot its name, count, icon, price with its currency, and buy
// button.
engine::Template ItemRowTemplate(ItemShopTBList& list) {
    return {"ItemRow", [&list](engine::SceneObject& root) {
                root.Add<engine::Rect>(Vec2{0, 0}, Vec2{660, 410});
                auto& row = root.Add<ItemShopView>();
                row.itemShopTBList = &list;
                for (int n = 0; n < 2; ++n) {
                    engine::SceneObject& slot = root.AddChild("Slot" + std::to_string(n + 1));
                    // The slot centres fall at x = -165 and 165. With a width of 320 each, that
                    // leaves a gap of 10 in the middle and 5 at each outer edge of the 660 wide
                    // row.
                    slot.Add<engine::Rect>(Vec2{-165.0f + 330.0f * float(n), 0}, Vec2{320, 400});
                    slot.Add<engine::Image>("UI/Shop/ItemSlot_BG").raycastTarget = false;
                    // A reference into the row's own slot array, so the assignments below fill the
                    // component directly.
                    ItemShopView::Slot& s = row.slots[n];
                    s.nameTx = &ui::AddLabel(slot, "NameTx", "", {0, 160}, {300, 40});
                    s.itemIcon = &Picture(slot, "ItemIcon", {0, 50}, {150, 150});
                    s.countTx = &ui::AddLabel(slot, "CountTx", "", {0, -50}, {300, 36});
                    auto& buy = Plain(slot, "BuyBu", {0, -140}, {240, 80});
                    engine::SceneObject& holder = slot.AddChild("CostHolder");
                    holder.Add<engine::Rect>(Vec2{-80, -140}, Vec2{40, 40});
                    s.costIcon = &Picture(holder, "CostIcon", {0, 0}, {36, 36});
                    s.costHolder = &holder;
                    s.priceTx = &ui::AddLabel(slot, "PriceTx", "", {20, -140}, {180, 40});
                    // The two buy handlers take no slot number, so each slot is tied to its own
                    // method here.
                    if (n == 0) {
                        buy.OnClick().Add([&row] { row.ShopItemBu1(); });
                    } else {
                        buy.OnClick().Add([&row] { row.ShopItemBu2(); });
                        // Everything in the second half hangs under this object; switching it off
                        // takes name, price and buy button away together.
                        row.slot2Holder = &slot;
                    }
                }
            }};
}

// Makes the toggle without a handler. WireTabs must be called afterwards with all toggles of the
// group, or they would switch independently of each other.
engine::Toggle& TabToggle(engine::SceneObject& parent, const char* name, const char* caption,
                          Vec2 pos) {
    engine::SceneObject& o =
        ui::AddImage(parent, name, pos, {150, 60}, engine::Color::White(), true);
    ui::AddLabel(o, std::string(name) + "Tx", caption, {0, 0}, {140, 50});
    return o.Add<engine::Toggle>();
}

// Tabs of which one is on: turning one on turns the others off and runs its handler; the one
// that is on stays on.
void WireTabs(const std::vector<std::pair<engine::Toggle*, std::function<void(bool)>>>& tabs) {
    // The handlers outlive this call, so they share ownership of the toggle list instead of
    // referring to a local one.
    auto all = std::make_shared<std::vector<engine::Toggle*>>();
    for (const auto& t : tabs) all->push_back(t.first);
    for (const auto& [toggle, handler] : tabs) {
        engine::Toggle* self = toggle;
        // The handler is copied because `tabs` is a temporary at the call sites and is gone once
        // the wiring is done.
        toggle->OnValueChanged().Add([all, self, run = handler](bool on) {
            // Pressing the tab that is on flips it off first. It is put back silently and the
            // function returns, so the tab's handler doesn't run a second time for the same tab.
            if (!on) {
                self->SetIsOnWithoutNotify(true);
                return;
            }
            // The others must be turned off without notifying. With a notification each would
            // enter the branch above and switch itself on again, leaving several tabs on.
            for (engine::Toggle* t : *all)
                if (t != self) t->SetIsOnWithoutNotify(false);
            run(true);
        });
    }
}

// A scrolling list area under `parent`: the object with its scroll view and content.
engine::SceneObject& ListArea(engine::SceneObject& parent, const char* name, Vec2 pos, Vec2 size,
                              bool horizontal) {
    engine::SceneObject& o = parent.AddChild(name);
    // The area's own rect takes hits, so the gaps between cells belong to the list as well.
    o.Add<engine::Rect>(pos, size).raycastTarget = true;
    o.Add<engine::Mask>();
    auto& scroll = o.Add<engine::ScrollView>();
    scroll.horizontal = horizontal;
    scroll.vertical = !horizontal;
    // Create looks this child up by the name "Content" to place the cell prototype under it, so
    // the name must not change on one side alone.
    engine::SceneObject& content = o.AddChild("Content");
    auto& rect = content.Add<engine::Rect>(Vec2{0, 0}, size);
    scroll.content = &content;
    // Stores the content's starting position, so it has to follow the creation of the rect it is
    // read from.
    scroll.contentOrigin = rect.position;
    return o;
}

}  // namespace

// texts: title, message, OK caption; buttons: close, OK.
engine::Template ShopInfoTemplate() {
    return {"ShopInfoPopUp", [](engine::SceneObject& root) {
                engine::SceneObject& w = ui::AddPopupWindow(root);
                // Texts and buttons are counted in the order they are added. A label put in
                // between would shift the numbers after it and send text to the wrong place.
                ui::AddLabel(w, "TitleTx", "", {0, 160}, {560, 60});
                ui::AddLabel(w, "MessageTx", "", {0, 40}, {560, 160});
                // The OK caption is a label of the window placed where the button is, because a
                // Plain button has no caption of its own.
                ui::AddLabel(w, "OkTx", "", {0, -140}, {200, 60});
                Plain(w, "CloseButton", {260, 170}, {60, 60});
                Plain(w, "OkButton", {0, -140}, {220, 90});
            }};
}

// texts: title, message, cancel caption, OK caption; buttons: close, cancel, OK
engine::Template ShopConfirmTemplate() {
    return {"ShopBuyConfirmPopUp", [](engine::SceneObject& root) {
                engine::SceneObject& w = ui::AddPopupWindow(root);
                ui::AddLabel(w, "TitleTx", "", {0, 160}, {560, 60});
                ui::AddLabel(w, "MessageTx", "", {0, 40}, {560, 160});
                Plain(w, "CloseButton", {260, 170}, {60, 60});
                // The empty captions still create labels, which become texts 2 and 3.
                // OpenConfirmPopup fills them, so cancel has to come before OK.
                ui::AddButton(w, "CancelButton", "", {-130, -140});
                ui::AddButton(w, "OkButton", "", {130, -140});
            }};
}

// images: 0 dim, 1 window, 2 close; per slot s from 3 + 9s: item icon, buy button, then frame
// and icon of rewards 1 to 3, and the slot's line. texts: 0 title; per slot from 1 + 6s:
// description, three counts, buys left, price. buttons: 0 close; per slot from 1 + 4s: buy,
// rewards 1 to 3; 25 close.
engine::Template ShopPackageTemplate() {
    return {"ShopPackagePopUp", [](engine::SceneObject& root) {
                engine::SceneObject& w = ui::AddPopupWindow(root);
                ui::RectOf(w).size = {700, 1200};
                ui::AddLabel(w, "TitleTx", "패키지", {0, 560}, {500, 60});
                Plain(w, "CloseButton", {310, 560}, {60, 60});
                for (int s = 0; s < 6; ++s) {
                    const std::string n = std::to_string(s + 1);
                    engine::SceneObject& slot = w.AddChild("Slot" + n);
                    // The centres go from y = 440 for the first slot down to -435 for the sixth. A
                    // step of 175 with a height of 170 leaves 5 units between slots.
                    slot.Add<engine::Rect>(Vec2{0, 440.0f - 175.0f * float(s)}, Vec2{680, 170});
                    // The additions below must keep nine images, six texts and four buttons per
                    // slot. For the second slot (s = 1) the item icon is image 12, the line image
                    // 20, the description text 7, the price text 12 and the buy button number 5.
                    Picture(slot, "ItemIcon", {-290, 20}, {90, 90});
                    Plain(slot, "BuyBu" + n, {260, -40}, {150, 60});
                    ui::AddLabel(slot, "DescTx", "", {-40, 55}, {420, 50});
                    for (int r = 1; r <= 3; ++r) {
                        auto& b = Plain(slot, "Reward" + std::to_string(r),
                                        {-200.0f + 100.0f * float(r), -20}, {80, 80});
                        // The reward button's own image is the frame in the image count. It starts
                        // without a sprite, but it must stay an image or the numbers behind it
                        // would move.
                        b.Object().Get<engine::Image>()->sprite = "";
                        Picture(b.Object(), "Icon", {0, 0}, {64, 64});
                        ui::AddLabel(b.Object(), "CountTx", "", {0, -36}, {80, 24});
                    }
                    ui::AddLabel(slot, "RemainTx", "", {260, 30}, {170, 36});
                    // The price lies over the buy button as a sibling and closes the slot's six
                    // texts, after the buys left.
                    ui::AddLabel(slot, "PriceTx", "", {260, -40}, {150, 50});
                    Picture(slot, "Line", {0, -82}, {660, 4});
                }
                // Added after the loop so that it becomes button 25, which is 1 + 4 * 6. Placed
                // before the slots, it would shift all their buttons by one.
                Plain(w, "CloseButton2", {0, -560}, {200, 60});
            }};
}

// images: 0 dim, 1 window, 2 close, 3..5 decoration, then frame and icon of rewards 1 to 3 (6..11);
// texts: 0 title, 1 message, 2..4 counts; button 0 close.
engine::Template RewardMultiTemplate() {
    return {
        "RewardMultiPopUp", [](engine::SceneObject& root) {
            engine::SceneObject& w = ui::AddPopupWindow(root);
            ui::AddLabel(w, "TitleTx", "구매 보상", {0, 160}, {560, 60});
            ui::AddLabel(w, "MessageTx", "상품이 지급되었습니다.", {0, 110}, {560, 40});
            Plain(w, "CloseButton", {0, -160}, {200, 60});
            // The three decorations take images 3 to 5 and must come before the reward frames,
            // which count from 6.
            for (int d = 1; d <= 3; ++d)
                Picture(w, "Deco" + std::to_string(d), {-200.0f + 100.0f * float(d), 60}, {20, 4});
            for (int r = 1; r <= 3; ++r) {
                // The frames stand at x = -150, 0 and 150. Icon and count are children of the
                // frame, so hiding the frame of an unused reward hides all three parts.
                engine::Image& frame = Picture(w, "Frame" + std::to_string(r),
                                               {-300.0f + 150.0f * float(r), -20}, {110, 110});
                Picture(frame.Object(), "Icon", {0, 0}, {90, 90});
                ui::AddLabel(frame.Object(), "CountTx", "", {0, -70}, {110, 30});
            }
        }};
}

// images: 0 dim, 1 window, 2 frame, 3 icon; texts: 0 name, 1 count, 2 description, 3 title,
// 4 OK caption; buttons: 0 close, 1 OK.
engine::Template RewardOneTemplate() {
    return {"RewardPopUp", [](engine::SceneObject& root) {
                engine::SceneObject& w = ui::AddPopupWindow(root);
                // The frame and its icon come before the buttons, because images 2 and 3 would
                // otherwise be a button's image.
                engine::Image& frame = Picture(w, "Frame", {0, 60}, {110, 110});
                Picture(frame.Object(), "Icon", {0, 0}, {90, 90});
                ui::AddLabel(w, "NameTx", "", {0, -20}, {560, 40});
                ui::AddLabel(w, "CountTx", "", {0, -60}, {560, 40});
                ui::AddLabel(w, "DescTx", "", {0, -100}, {560, 40});
                ui::AddLabel(w, "TitleTx", "", {0, 170}, {560, 50});
                Plain(w, "CloseButton", {260, 170}, {60, 60});
                // The caption label of this button becomes text 4, so the four labels above must
                // be added first.
                ui::AddButton(w, "OkButton", "", {0, -160});
            }};
}

// texts: 0 name, 1 description, 2 count; image "ItemIcon"; the slider; buttons: 0 cancel,
// 1 confirm, 2 minus, 3 plus.
engine::Template ItemRefillTemplate() {
    return {"ItemRefillPopUp", [](engine::SceneObject& root) {
                engine::SceneObject& w = ui::AddPopupWindow(root);
                ui::RectOf(w).size = {600, 560};
                ui::AddLabel(w, "NameTx", "", {0, 220}, {560, 50});
                ui::AddLabel(w, "DescTx", "", {0, 160}, {560, 60});
                ui::AddLabel(w, "CountTx", "", {0, -20}, {300, 50});
                // The icon is identified by its name, so its place among the images is free,
                // unlike that of the texts and buttons.
                Picture(w, "ItemIcon", {0, 70}, {100, 100});
                engine::SceneObject& slider = w.AddChild("CountSlider");
                slider.Add<engine::Rect>(Vec2{0, -80}, Vec2{360, 40}).raycastTarget = true;
                slider.Add<engine::Slider>(0.0f, 1.0f, 0.0f);
                // The captions of these buttons count as texts too. They follow the three labels,
                // which therefore keep numbers 0 to 2.
                ui::AddButton(w, "CancelBu", "취소", {-130, -210}, {200, 80});
                ui::AddButton(w, "ConfirmBu", "충전", {130, -210}, {200, 80});
                ui::AddButton(w, "MinusBu", "-", {-230, -80}, {70, 70});
                ui::AddButton(w, "PlusBu", "+", {230, -80}, {70, 70});
            }};
}

// texts: 0 use ("n / 1"), 1 price; buttons: 0 close, 1 refill.
engine::Template GemRefillTemplate() {
    return {"GemRefillPopUp", [](engine::SceneObject& root) {
                engine::SceneObject& w = ui::AddPopupWindow(root);
                ui::AddLabel(w, "UseTx", "", {0, 40}, {300, 50});
                ui::AddLabel(w, "PriceTx", "200", {0, -40}, {300, 50});
                // The third label comes after the two numbered ones so that it doesn't displace
                // them. The amount 200 is written both here and in the price label, so a change
                // has to touch both.
                ui::AddLabel(w, "InfoTx", "다이아 200개로 횟수를 가득 채웁니다. (하루 한 번)",
                             {0, 130}, {560, 60});
                Plain(w, "CloseBu", {260, 170}, {60, 60});
                ui::AddButton(w, "RefillBu", "충전", {0, -150}, {200, 80});
            }};
}

// These methods forward to the component that does the work and do nothing while its pointer is
// null. Create sets the pointers as its last step.
void ShopRoomServices::ChargingSetBu(std::string itemKey) {
    if (refill) refill->ChargingSetBu(std::move(itemKey));
}
void ShopRoomServices::LoadData() {
    // Reloads the group list and then redraws the Gem labels; either half still runs when the
    // other component is absent.
    if (list) list->LoadData();
    if (manager) manager->GemLabels();
}
void ShopRoomServices::CoinShop() {
    if (shops) shops->CoinShop();
}
void ShopRoomServices::ShopResourceUpdate(std::string typeKey, int priceKey,
                                          std::string shopGroupID) {
    if (manager) manager->ShopResourceUpdate(std::move(typeKey), priceKey, std::move(shopGroupID));
}
void ShopRoomServices::StartPurchase(std::string productId) {
    if (grant) grant->ShopResultSet(std::move(productId));
}
std::string ShopRoomServices::PriceText(std::string productId) {
    // Without a grant component the price is an empty string, not an error.
    return grant ? grant->PriceText(productId) : std::string();
}

// Builds the whole shop once and connects it. `wiring.canvas` is needed when no shop group object
// is handed in. The gem popup, the retry manager, the exit component and the shop tab may be null;
// the parts that depend on them are then left out.
ShopRoomServices& Create(engine::Scene& scene, const ui::SceneWiring& wiring, const ShopWiring& w) {
    engine::SceneObject& room = scene.CreateObject("ShopRoom");
    // These components sit on the room object, not on the panel, so hiding a panel doesn't switch
    // them off.
    auto& manager = room.Add<ShopGroupManager>();
    auto& grant = room.Add<ShopGrantManager>();
    auto& refill = room.Add<PopUpShop>();
    auto& services = room.Add<ShopRoomServices>();
    engine::SceneObject& panel =
        w.shopGroup != nullptr ? *w.shopGroup : wiring.canvas->AddChild("ShopGroup");
    // A panel handed in by the caller may already have its rect; it is kept, and one is added just
    // where none exists.
    if (panel.Get<engine::Rect>() == nullptr) panel.Add<engine::Rect>(Vec2{0, -60}, Vec2{700, 900});

    // the group list
    engine::Text& gemTx = ui::AddLabel(panel, "GemTx", "", {220, 400}, {200, 50});
    engine::SceneObject& listObj = panel.AddChild("ShopGroupList");
    listObj.Add<engine::Rect>(Vec2{0, -40}, Vec2{680, 780}).raycastTarget = true;
    listObj.Add<engine::Mask>();
    auto& scroll = listObj.Add<engine::ScrollView>();
    engine::SceneObject& content = listObj.AddChild("Content");
    auto& contentRect = content.Add<engine::Rect>(Vec2{0, 0}, Vec2{680, 780});
    scroll.content = &content;
    scroll.contentOrigin = contentRect.position;

    // the premium panel and its information popup
    engine::SceneObject& premium = panel.AddChild("ShopPremiumGroup");
    premium.Add<engine::Rect>(Vec2{0, 0}, Vec2{700, 900});
    premium.Add<engine::Image>("UI/Shop/ShopGroup_Premium");
    ui::AddLabel(premium, "PremiumTitleTx", "월정액 패키지", {0, 380}, {500, 60});
    engine::Text& lastDayTx = ui::AddLabel(premium, "LastDayTx", "", {0, 300}, {600, 50});
    auto& premiumBuy = Plain(premium, "PremiumBuyBu", {0, -300}, {260, 80});
    engine::Text& premiumBuyTx = ui::AddLabel(premium, "PremiumBuyTx", "", {0, -300}, {240, 60});
    premiumBuy.OnClick().Add([&manager] { manager.PremiumBuyCheck(); });
    engine::SceneObject& premiumInfo = premium.AddChild("PremiumPopGroup");
    premiumInfo.Add<engine::Rect>(Vec2{0, 0}, Vec2{600, 500});
    premiumInfo.Add<engine::Image>("UI/Common/PopUp_BG");
    ui::AddLabel(premiumInfo, "PremiumInfoTx",
                 "구매 즉시 보상을 받고, 30일 동안 매일 다이아 100개가 우편함으로 지급됩니다. 충전 "
                 "횟수도 늘어납니다.",
                 {0, 40}, {560, 200});
    ui::AddButton(premiumInfo, "PremiumPopDownBu", "닫기", {0, -180}, {160, 60})
        .OnClick()
        .Add([&manager] { manager.PremiumPopDown(); });
    // Hidden from the start. The information button opens it directly, while closing goes through
    // the manager, which receives this object as premiumPopGroup.
    premiumInfo.SetActive(false);
    ui::AddButton(premium, "PremiumInfoBu", "안내", {-250, 380}, {120, 60})
        .OnClick()
        .Add([&premiumInfo] { premiumInfo.SetActive(true); });
    ui::AddButton(premium, "PremiumCloseBu", "닫기", {250, 380}, {120, 60})
        .OnClick()
        .Add([&premium] { premium.SetActive(false); });
    premium.SetActive(false);

    // the pass group
    engine::SceneObject& pass = panel.AddChild("ShopPassGroup");
    pass.Add<engine::Rect>(Vec2{0, 0}, Vec2{700, 900});
    // The banner has no sprite here; the manager gets the image as passGroupListImg.
    engine::Image& banner = pass.Add<engine::Image>("");
    auto& passBuy = Plain(pass, "PassBuyBu", {0, -300}, {260, 80});
    engine::Text& shopPassTx = ui::AddLabel(pass, "ShopPassTx", "", {0, -300}, {240, 60});
    passBuy.OnClick().Add([&manager] { manager.BuyConfirmCheck(); });
    ui::AddButton(pass, "PassDownBu", "닫기", {250, 380}, {120, 60}).OnClick().Add([&manager] {
        manager.ShopPassDown();
    });
    engine::SceneObject& passNoti = ui::AddDot(pass, "PassNoti");
    engine::SceneObject& passListObj = pass.AddChild("ShopPassList");
    passListObj.Add<engine::Rect>(Vec2{0, -20}, Vec2{680, 520}).raycastTarget = true;
    passListObj.Add<engine::Mask>();
    auto& passScroll = passListObj.Add<engine::ScrollView>();
    engine::SceneObject& passContent = passListObj.AddChild("Content");
    auto& passContentRect = passContent.Add<engine::Rect>(Vec2{0, 0}, Vec2{680, 520});
    passScroll.content = &passContent;
    passScroll.contentOrigin = passContentRect.position;
    auto& passList = passListObj.Add<ShopPassTBList>();
    // The template keeps a reference to the list component and writes it into each cell, so the
    // component has to exist before the template is made.
    passList.cellTemplate = ShopPassCellTemplate(passList);
    // This one instance serves as the list's base cell. It stays hidden, and the other lists of
    // the shop are set up in the same way.
    passList.cellBase = &engine::Instantiate(passList.cellTemplate, &passContent);
    passList.cellBase->SetActive(false);
    passList.rewardPopPref = RewardOneTemplate();
    passList.prefParent = &wiring.PopupParent();
    // The second entry may be null when no top bar label is handed in, so code that walks this
    // list has to test each pointer, as ShowBalances does.
    passList.gemTx = {&gemTx, w.topGemTx};
    passList.optionManager = wiring.optionManager;
    passList.effectSoundManager = wiring.effectSoundManager;
    passList.netReconnectManager = w.retry;
    pass.SetActive(false);

    manager.premiumBuyTx = &premiumBuyTx;
    manager.lastDayTx = &lastDayTx;
    // This is the caption of the pass buy button. The grant component has a member of the same
    // name that is given a different label.
    manager.shopPassTx = &shopPassTx;
    manager.gemTx = &gemTx;
    manager.gem2Tx = w.topGemTx;
    manager.optionManager = wiring.optionManager;
    manager.confirmPref = ShopConfirmTemplate();
    manager.prefParent = &wiring.PopupParent();
    manager.premiumPopGroup = &premiumInfo;
    manager.shopPackagePref = ShopPackageTemplate();
    manager.shopPassGroup = &pass;
    manager.rewardMultiPref = RewardMultiTemplate();
    manager.notiObj = &passNoti;
    manager.shopPremiumGroup = &premium;
    manager.exitPref = wiring.exitPopup;
    manager.postNoti = w.postNoti;
    manager.toolTipManager = wiring.toolTip;
    manager.passGroupListImg = &banner;
    manager.shopPassTBList = &passList;
    manager.shopGrantManager = &grant;
    manager.netReconnectManager = w.retry;
    manager.shopTo = w.shopTo;
    manager.effectSoundManager = wiring.effectSoundManager;

    grant.gemTx = w.topGemTx;
    grant.coinTx = w.topCoinTx;
    // Here shopPassTx is the premium panel's buy caption; the pass caption goes to
    // passPackageBuyTx. Swapping the two would put a price on the wrong button.
    grant.shopPassTx = &premiumBuyTx;
    grant.passPackageBuyTx = &shopPassTx;
    grant.shopGroupManager = &manager;
    grant.rewardObjPref = RewardOneTemplate();
    grant.prefParent = &wiring.PopupParent();
    grant.netReconnectManager = w.retry;
    grant.effectSoundManager = wiring.effectSoundManager;
    grant.optionManager = wiring.optionManager;

    auto& list = listObj.Add<ShopGroupTBList>();
    list.cellTemplate = ShopGroupCellTemplate(manager, &premium);
    list.cellBase = &engine::Instantiate(list.cellTemplate, &content);
    list.cellBase->SetActive(false);
    list.diaTx = &gemTx;

    // the gem popup's packs
    if (w.diaPopUp != nullptr) {
        // Pack i belongs to the label "Price" plus i + 1. The button goes 200 units to the left of
        // that label; if the label isn't found, rows from y = 250 down in steps of 80 are used.
        const auto& packs = DiaProducts();
        for (std::size_t i = 0; i < packs.size(); ++i) {
            // A copy that the click handler takes by value, so the handler doesn't depend on the
            // loop.
            const std::string id = packs[i];
            engine::SceneObject* price = w.diaPopUp->Find("Price" + std::to_string(i + 1));
            const Vec2 pos =
                price ? ui::RectOf(*price).position : Vec2{0, 250.0f - 80.0f * float(i)};
            // The amount is read from the id: the text after the last underscore of
            // "item_shop_dia_1500" gives "1500". A new pack id has to end in its amount too.
            const std::string caption = "다이아 " + id.substr(id.rfind('_') + 1);
            ui::AddButton(*w.diaPopUp, "DiaBuyBu" + std::to_string(i + 1), caption.c_str(),
                          {pos.x - 200, pos.y}, {160, 60})
                .OnClick()
                .Add([&grant, id] { grant.DiaBuyBu(id); });
        }
    }

    // the three panels of the shop area: the menu, the costume shop and the item shop
    auto& shops = room.Add<ShopManager>();
    // The menu panel is left active while the two panels made by stepPanel start hidden, so the
    // shop area opens on the menu.
    engine::SceneObject& menuPanel = panel.AddChild("ShopMenuPanel");
    menuPanel.Add<engine::Rect>(Vec2{0, 0}, Vec2{700, 900});
    ui::AddButton(menuPanel, "CostumeShopBu", "의상 상점", {-220, 400}, {180, 60})
        .OnClick()
        .Add([&shops] { shops.CostumeShop(); });
    ui::AddButton(menuPanel, "ItemShopBu", "아이템 상점", {0, 400}, {180, 60})
        .OnClick()
        .Add([&shops] { shops.ItemShop(); });
    auto stepPanel = [&panel](const char* name) -> engine::SceneObject& {
        engine::SceneObject& o = panel.AddChild(name);
        o.Add<engine::Rect>(Vec2{0, 0}, Vec2{700, 900});
        o.Add<engine::Image>("").color = engine::Color::White(0.0f);
        o.SetActive(false);
        return o;
    };
    engine::SceneObject& costumePanel = stepPanel("CostumeShopPanel");
    engine::SceneObject& itemPanel = stepPanel("ItemShopPanel");
    // The indexes are fixed: 0 menu, 1 costume shop, 2 item shop.
    shops.panels[0] = &menuPanel;
    shops.panels[1] = &costumePanel;
    shops.panels[2] = &itemPanel;
    shops.toggleMenuBar = w.menuBar;
    shops.dialogueBox = w.dialogueBox;
    shops.musicSource = w.musicSource;
    shops.shopCostumeChange = w.shopCostumeChange;
    // The order of this loop decides the label indexes: entry 0 of gemTx and coinTx belongs to the
    // costume panel, entry 1 to the item panel. The lists below pick their labels by these
    // numbers.
    for (engine::SceneObject* p : {&costumePanel, &itemPanel}) {
        shops.gemTx.push_back(&ui::AddLabel(*p, "GemTx", "", {220, 400}, {200, 50}));
        shops.coinTx.push_back(&ui::AddLabel(*p, "CoinTx", "", {0, 400}, {200, 50}));
        ui::AddButton(*p, "ShopExitBu", "닫기", {-260, 400}, {140, 60}).OnClick().Add([&shops] {
            shops.ShopExitBu();
        });
    }

    // the costume shop
    engine::SceneObject& costumeListObj =
        ListArea(costumePanel, "CostumeList", {0, -330}, {680, 200}, true);
    auto& costumes = costumeListObj.Add<ShopTBList>();
    costumes.cellTemplate = CostumeCellTemplate(costumes);
    costumes.cellBase = &engine::Instantiate(costumes.cellTemplate, costumeListObj.Find("Content"));
    costumes.cellBase->SetActive(false);
    costumes.featuredToggle = &TabToggle(costumePanel, "FeaturedToggle", "추천", {-200, -190});
    costumes.bodyToggle = &TabToggle(costumePanel, "BodyToggle", "의상", {0, -190});
    costumes.hairToggle = &TabToggle(costumePanel, "HairToggle", "헤어", {200, -190});
    // The toggles must exist before this call, since their pointers are copied into the handlers.
    // No tab is turned on here.
    WireTabs({{costumes.featuredToggle, [&costumes](bool on) { costumes.TabMenu1(on); }},
              {costumes.bodyToggle, [&costumes](bool on) { costumes.TabMenu2(on); }},
              {costumes.hairToggle, [&costumes](bool on) { costumes.TabMenu3(on); }}});
    // Index 0 is the costume panel's label from the loop above; the top bar label comes second and
    // may be null.
    costumes.gemTx = {shops.gemTx[0], w.topGemTx};
    costumes.coinTx = {shops.coinTx[0], w.topCoinTx};
    costumes.confirmPref = ShopConfirmTemplate();
    costumes.infoPref = ShopInfoTemplate();
    costumes.prefParent = &wiring.PopupParent();
    costumes.shopGroupManager = &manager;
    costumes.shopGrantManager = &grant;
    costumes.shopChois = w.shopChois;
    costumes.liveInformSetting = w.liveInformSetting;
    costumes.shopGiftSpeech = w.shopGiftSpeech;
    shops.rightBu = &ui::AddButton(costumePanel, "ShopRightBu", "▶", {310, 0}, {90, 90}).Object();
    shops.leftBu = &ui::AddButton(costumePanel, "ShopLeftBu", "◀", {-310, 0}, {90, 90}).Object();
    // a member stepped on screen shows the list as that member owns it
    auto step = [&costumes](const std::function<void()>& move) {
        // The returned handler keeps its own copy of `move`, which may be empty. The move runs
        // before the reload, as LoadData would otherwise show the list for the member just left.
        return [&costumes, move] {
            if (move) move();
            costumes.LoadData();
        };
    };
    shops.rightBu->Get<engine::Button>()->OnClick().Add(step(w.shopRightBu));
    shops.leftBu->Get<engine::Button>()->OnClick().Add(step(w.shopLeftBu));
    shops.shopTBList = &costumes;

    // the item shop
    engine::SceneObject& itemListObj =
        ListArea(itemPanel, "ItemShopList", {0, -60}, {680, 640}, false);
    auto& items = itemListObj.Add<ItemShopTBList>();
    items.cellTemplate = ItemRowTemplate(items);
    items.cellBase = &engine::Instantiate(items.cellTemplate, itemListObj.Find("Content"));
    items.cellBase->SetActive(false);
    items.gemToggle = &TabToggle(itemPanel, "GemTabToggle", "다이아", {-200, 320});
    items.packageToggle = &TabToggle(itemPanel, "PackageTabToggle", "패키지", {0, 320});
    items.itemToggle = &TabToggle(itemPanel, "ItemTabToggle", "아이템", {200, 320});
    WireTabs({{items.gemToggle, [&items](bool on) { items.TabMenu1(on); }},
              {items.packageToggle, [&items](bool on) { items.TabMenu2(on); }},
              {items.itemToggle, [&items](bool on) { items.TabMenu3(on); }}});
    // Index 1 is the item panel's label, the counterpart of index 0 in the costume shop.
    items.gemTx = {shops.gemTx[1], w.topGemTx};
    items.coinTx = {shops.coinTx[1], w.topCoinTx};
    items.loadingTx = &ui::AddLabel(itemPanel, "LoadingTx", "", {0, 0}, {300, 50});
    items.confirmPref = ShopConfirmTemplate();
    items.prefParent = &wiring.PopupParent();
    items.shopGroupManager = &manager;
    items.shopGrantManager = &grant;
    shops.itemShopTBList = &items;
    // Each entry looks at its component when it is called, not now, so the manager gets the
    // current state of the popups. A new screen with a popup of its own needs an entry here to be
    // counted.
    manager.otherPopups = {
        [&items] { return items.confirmPopUp != nullptr || items.lackPopUp != nullptr; },
        [&costumes] { return costumes.purchasePopUp != nullptr || costumes.lackPopUp != nullptr; },
        [&refill] { return refill.itemPopUp != nullptr; },
        [&passList] { return passList.rewardPopUp != nullptr; }};

    refill.itemPopUpPref = ItemRefillTemplate();
    refill.pointPopUpPref = GemRefillTemplate();
    refill.prefParent = &wiring.PopupParent();
    refill.gemTx = {&gemTx, w.topGemTx};
    // May be null, in which case no pack buttons were made above either.
    refill.gemPanel = w.diaPopUp;
    refill.optionManager = wiring.optionManager;
    refill.netReconnectManager = w.retry;

    // On the shop tab the shop answers the back key, exit popup included.
    if (auto* exit = wiring.exit)
        exit->backAnsweredElsewhere = [shopTo = w.shopTo, before = exit->backAnsweredElsewhere] {
            // The earlier test was copied before this one replaced it, so both count and the chain
            // doesn't call itself. The tab pointer is held by value and may be null, which makes
            // this half false.
            return (before && before()) || (shopTo != nullptr && shopTo->IsOn());
        };

    // Registration comes after the wiring, so a retry finds components whose pointers are set.
    // Without a retry manager none of the four registers.
    if (w.retry != nullptr) {
        manager.RegisterRetry(*w.retry);
        grant.RegisterRetry(*w.retry);
        refill.RegisterRetry(*w.retry);
        passList.RegisterRetry(*w.retry);
    }
    services.manager = &manager;
    services.grant = &grant;
    services.list = &list;
    services.refill = &refill;
    services.shops = &shops;
    // The reference is to a component of the room object, so the caller doesn't own it and must
    // not use it after the room is gone.
    return services;
}

}  // namespace shop
