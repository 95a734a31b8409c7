/*
 * Assembles the home scene's shared parts: popup and touch effect templates, the canvas, the tab
 * behaviour, the reward panels and the links to the other rooms. AddHomeCanvas comes first,
 * because it fills the canvas and popup parent that later builders read from the wiring.
 * AddHomeMenu must have registered its dots before AddRewardPanels looks them up, and ConnectHome
 * comes last, taking the offer that AddRewardPanels returns. The TopBarInform methods pass calls
 * on to whichever component handles them.
 */
#include "home/HomeScene.h"

#include <functional>
#include <memory>
#include <string>

#include "game/HomeCharacter.h"
#include "game/MainLive2D.h"
#include "game/rooms/ShopServices.h"
#include "home/AlbumPackageOffer.h"
#include "home/MainInformManager.h"
#include "home/MainInformRewards.h"
#include "home/MainPointManage.h"
#include "home/RewardPanels.h"
#include "home/TopBar.h"
#include "home/TutorialManager.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "ui/EffectSoundManager.h"
#include "ui/NotiManager.h"
#include "ui/PopupTemplates.h"
#include "ui/UiKit.h"

namespace home {

namespace {

using engine::Vec2;

// Makes a template for a plain window with empty labels Text1, Text2 and so on, 50 apart from y
// 160 downwards. The builder keeps copies of the count and the button list, but the names in that
// list are bare pointers and must outlive the template; the callers here pass literals.
engine::Template Popup(const char* name, int texts, std::vector<const char*> buttons) {
    return {name, [texts, buttons](engine::SceneObject& root) {
                engine::SceneObject& w = ui::AddPopupWindow(root);
                for (int i = 0; i < texts; ++i)
                    ui::AddLabel(w, "Text" + std::to_string(i + 1), "",
                                 {0, 160.0f - 50.0f * float(i)}, {560, 48});
                // A single button sits at x 0 and a pair at -130 and 130. The row is centred only
                // for one or two: a third would land at 390.
                float x = buttons.size() > 1 ? -130 : 0;
                for (const char* b : buttons) {
                    ui::AddButton(w, b, nullptr, {x, -150});
                    x += 260;
                }
            }};
}

}  // namespace

// The listing below follows the order of creation, with captions counted at their buttons, so
// moving a line here changes that order. The message starts empty.
engine::Template CenterPopupTemplate() {
    // texts: title, message, cancel caption, OK caption; buttons: close, cancel, OK
    return {"CenterPopUp", [](engine::SceneObject& root) {
                engine::SceneObject& w = ui::AddPopupWindow(root);
                ui::AddLabel(w, "TitleTx", "알림", {0, 160}, {560, 60});
                ui::AddLabel(w, "MessageTx", "", {0, 40}, {560, 160});
                ui::AddButton(w, "CloseButton", nullptr, {260, 170}, {60, 60});
                ui::AddButton(w, "CancelButton", "취소", {-130, -140});
                ui::AddButton(w, "OkButton", "확인", {130, -140});
            }};
}

// Text1 to Text3 lie at y 160, 110 and 60, with CloseButton on the left and OkButton on the right.
engine::Template ChLvUpPopupTemplate() {
    // texts: level, level before, level; buttons: back, OK
    return Popup("ChLvUpPopUp", 3, {"CloseButton", "OkButton"});
}

engine::Template FavorLvUpPopupTemplate() {
    // the sound of the popup; texts: level, level before, level, description, OK caption
    return {"FavorLvUpPopUp", [](engine::SceneObject& root) {
                // Borrows only the builder of a nameless template and runs it on this root, which
                // yields the window, four labels and the close button. OkButton is added by hand
                // because the shared helper gives its buttons no caption, while this one carries
                // an empty caption to be filled.
                Popup("", 4, {"CloseButton"}).build(root);
                engine::SceneObject& w = *root.Find("Window");
                ui::AddButton(w, "OkButton", "", {130, -150});
                engine::SceneObject& sound = root.AddChild("FavorSound");
                // The source sits on a child of the root, outside the window. The clip is loaded
                // when the popup is built, and nothing here starts it.
                sound.Add<engine::AudioSource>().clip =
                    engine::LoadAudioClip("Sound/Effect/Favor_Up");
            }};
}

engine::Template MiniStoryPopupTemplate() {
    // texts: heading, title; buttons: play
    return {"MiniStoryPopUp", [](engine::SceneObject& root) {
                engine::SceneObject& w = ui::AddPopupWindow(root);
                ui::AddLabel(w, "HeadTx", "새로운 이야기가 열렸어요!", {0, 140}, {560, 60});
                ui::AddLabel(w, "TitleTx", "", {0, 40}, {560, 80});
                ui::AddButton(w, "PlayButton", "보기", {0, -140});
            }};
}

// Same layout and object names as the mini story popup; just the template name and the heading
// differ.
engine::Template FavorStoryPopupTemplate() {
    return {"FavorStoryPopUp", [](engine::SceneObject& root) {
                engine::SceneObject& w = ui::AddPopupWindow(root);
                ui::AddLabel(w, "HeadTx", "호감도 스토리가 열렸어요!", {0, 140}, {560, 60});
                ui::AddLabel(w, "TitleTx", "", {0, 40}, {560, 80});
                ui::AddButton(w, "PlayButton", "보기", {0, -140});
            }};
}

// Makes four templates whose number ties name to sprite: i = 2 gives "TouchEff2" with
// "Prefabs/Touch_Eff_2". The sprite path is captured by value, since the loop's string is gone by
// the time a template is built.
std::vector<engine::Template> TouchEffectTemplates() {
    std::vector<engine::Template> list;
    for (int i = 0; i < 4; ++i) {
        const std::string sprite = "Prefabs/Touch_Eff_" + std::to_string(i);
        list.push_back({"TouchEff" + std::to_string(i), [sprite](engine::SceneObject& root) {
                            root.Add<engine::Rect>(Vec2{0, 0}, Vec2{120, 120});
                            // drawn over everything, never in the way of a tap
                            root.Add<engine::Image>(sprite).raycastTarget = false;
                        }});
    }
    return list;
}

// Fills the wiring's canvas, popup parent and the info and exit popup templates, so it must run
// before anything that reads them, AddHomeMenu included.
void AddHomeCanvas(engine::Scene& scene, ui::SceneWiring& wiring) {
    engine::SceneObject& canvas = ui::AddCanvas(scene);
    engine::SceneObject& title = canvas.AddChild("MainTx");
    title.Add<engine::Rect>(engine::Vec2{0, 400}, engine::Vec2{600, 80});
    title.Add<engine::Text>("벨루 홈").raycastTarget = false;
    wiring.canvas = &canvas;
    wiring.popupParent = &ui::AddPopupParent(canvas);
    wiring.infoPopup = ui::InfoPopupTemplate();
    wiring.exitPopup = ui::ExitPopupTemplate();
}

// This and the forwarders below test their target first, so a call made while the pointer is null
// is dropped without effect.
void TopBarInform::ChInformUI(int num) {
    if (inform) inform->ChInformUI(num);
}

void TopBarInform::ChInformBu() {
    if (inform) inform->ChInformBu();
}

void TopBarInform::ProfilView(int num) {
    if (inform) inform->ProfilView(num);
}

void TopBarInform::ProfilDown() {
    if (inform) inform->ProfilDown();
}

void TopBarInform::UserInformUIManager() {
    if (inform) inform->UserInformUIManager();
}

void TopBarInform::ResourcesSetting() {
    if (points) points->ResourcesSetting();
}

void TopBarInform::PointIniCheck() {
    if (points) points->PointIniCheck();
}

void TopBarInform::TutoSetting() {
    if (tutorial) tutorial->TutoSetting();
}

// The tab toggles: one on at a time, a tap on the one that is on keeps it on.
void WireTabs(MainLive2D& v, engine::SceneObject* shopGroup) {
    struct Tab {
        engine::Toggle* toggle;
        const char* state;
        std::function<void()> opened;
    };
    // Shared by all the handlers, which outlive this function. The toggle pointers are read from
    // the controller once, here, so they must be set before the call; a null one is skipped. The
    // controller itself is held by reference and must outlive the toggles' handlers.
    auto tabs = std::make_shared<std::vector<Tab>>(std::vector<Tab>{
        {v.homeTo, "Home", [&v] { v.HomeToggleSetting(); }},
        {v.albumTo, "Management", [&v] { v.AlbumToggle(); }},
        {v.storyTo, "Management", [&v] { v.AlbumToggle(); }},
        {v.shopTo, "Shop", [&v] { v.ShopToggleSetting(); }},
        {v.produceTo, "Character", [] {}},
    });
    for (const Tab& tab : *tabs) {
        if (!tab.toggle) continue;
        engine::Toggle* self = tab.toggle;
        tab.toggle->OnValueChanged().Add([tabs, self, &v, shopGroup](bool on) {
            // A tap on the lit tab arrives as an off event. With no other tab on, it is switched
            // back on without notifying, so the opening steps below do not run again.
            if (!on) {
                bool other = false;
                for (const Tab& t : *tabs) other = other || (t.toggle && t.toggle->IsOn());
                if (!other) self->SetIsOnWithoutNotify(true);
                return;
            }
            // The others go off silently, so their handlers do not enter the off branch. With Home
            // lit, a tap on Shop runs Shop's handler alone.
            for (const Tab& t : *tabs) {
                if (t.toggle == self) continue;
                if (t.toggle) t.toggle->SetIsOnWithoutNotify(false);
            }
            // Any tab but the shop hides the shop group; opening it is left to the shop's own
            // callback. The producer groups are updated after the toggles settle, when just this
            // one is on.
            if (self != v.shopTo) ui::SetActive(shopGroup, false);
            v.ProducerGroupsFollowTab();
            for (const Tab& t : *tabs) {
                if (t.toggle != self) continue;
                // The animator is looked up at each tap, so it may be assigned after the tabs are
                // wired. Album and story share one state and one callback.
                if (v.toGroupAnimator) v.toGroupAnimator->Play(t.state);
                t.opened();
            }
        });
    }
}

AlbumPackageOffer& AddRewardPanels(engine::Scene& scene, const ui::SceneWiring& wiring,
                                   NetworkReconnectManager& net, const HomeCharacter& character,
                                   const TopBar& top) {
    // Designated initializers must follow the order in which RewardsWiring declares its fields, so
    // a new entry has to go in its matching place.
    RewardsWiring rewards{.canvas = wiring.canvas,
                          .popupParent = wiring.popupParent,
                          .effectSoundManager = wiring.effectSoundManager,
                          .retry = &net,
                          .exit = wiring.exit,
                          .optionManager = wiring.optionManager,
                          .toolTip = wiring.toolTip,
                          .dbList = wiring.dbList,
                          .voiceAu = character.view ? character.view->auSource : nullptr,
                          // the source the home controller plays its music on
                          .bgmAu = character.view ? character.view->mainBackAuSource : nullptr};
    if (top.inform != nullptr) {
        rewards.gemTx = top.inform->gemTx;
        rewards.coinTx = top.inform->coinTx;
    }
    if (wiring.effectSoundManager != nullptr) rewards.effAu = wiring.effectSoundManager->effAudio;
    if (wiring.noti != nullptr) {
        // Uses find, not the index operator, so a missing name gives null without adding an empty
        // entry to the badge map. The names are those of the GiftBu and MainTab rows in the menu
        // table.
        auto dot = [&](const char* name) -> engine::SceneObject* {
            auto it = wiring.noti->dots.find(name);
            return it == wiring.noti->dots.end() ? nullptr : it->second;
        };
        rewards.giftNoti = dot("GiftNoti");
        rewards.tabChNotiObj = dot("MainTabNoti");
    }
    // The mailbox comes first because the top bar's check below holds a reference to it. It must
    // therefore live as long as the top bar can ask whether a reward popup is open.
    MainInformRewards& mail = AddMailBox(scene, rewards);
    // a reward popup opens over the royalty popup and the member panel: a back press is its own
    if (top.inform) top.inform->popupAbove = [&mail] { return mail.rewardObjView != nullptr; };
    AddNotices(scene, rewards);
    AddOptionsPopup(scene, rewards);
    return AddAlbumPackageOffer(scene, rewards);
}

// Hands each part the room services it calls. It is separate from the building steps because the
// offer and the tutorial must already exist.
void ConnectHome(MainLive2D& v, const TopBar& top, AlbumPackageOffer& offer,
                 TutorialManager& tutorial, const ui::RoomServices& rooms) {
    v.questServices = rooms.quests;
    v.stageServices = rooms.stages;
    v.shopServices = rooms.shop;
    v.collectionServices = rooms.collection;
    v.storyServices = rooms.story;
    v.UseProduce(rooms.produce);
    v.UseGifts(rooms.gifts);
    ConnectTopBar(top, rooms);
    offer.shop = rooms.shop;
    ConnectTutorial(tutorial, rooms);
}

}  // namespace home
