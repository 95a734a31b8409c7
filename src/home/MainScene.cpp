/*
 * Assembles the home scene from its parts, in an order set by what each part needs from the
 * earlier ones. BuildMainScene passes one SceneWiring through the steps; they fill it with shared
 * objects, and later steps read them from it. The character, the top bar and the retry manager are
 * returned directly and go to AddRewardPanels, which gathers everything the reward panels use into
 * one RewardsWiring.
 */
#include "home/MainScene.h"

#include "home/HomeCharacter.h"
#include "home/HomeMenu.h"
#include "home/MainInformManager.h"
#include "home/MainLive2D.h"
#include "home/RewardPanels.h"
#include "home/TopBar.h"
#include "shop/ShopServices.h"
#include "startup/guards/ResetGuards.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "startup/retry/SystemDownManager.h"
#include "ui/EffectSoundManager.h"
#include "ui/NotiManager.h"
#include "ui/PopupTemplates.h"
#include "ui/UiKit.h"

namespace home {

void AddHomeCanvas(engine::Scene& scene, ui::SceneWiring& wiring) {
    engine::SceneObject& canvas = ui::AddCanvas(scene);
    engine::SceneObject& title = canvas.AddChild("MainTx");
    title.Add<engine::Rect>(engine::Vec2{0, 400}, engine::Vec2{600, 80});
    // The title takes no raycasts, so it doesn't catch presses meant for what lies beneath it.
    title.Add<engine::Text>("벨루 홈").raycastTarget = false;
    wiring.canvas = &canvas;
    wiring.popupParent = &ui::AddPopupParent(canvas);
    wiring.infoPopup = ui::InfoPopupTemplate();
    wiring.exitPopup = ui::ExitPopupTemplate();
}

void BuildMainScene(engine::Scene& scene) {
    ui::SceneWiring wiring;
    // Comes first, because it sets the canvas, the popup parent and the popup templates in the
    // wiring.
    AddHomeCanvas(scene, wiring);
    ui::AddOptions(scene, wiring);
    HomeCharacter character =
        AddHomeCharacter(scene, {.canvas = wiring.canvas, .optionManager = wiring.optionManager});
    ui::AddEffectSounds(scene, wiring);
    NetworkReconnectManager& net = retry::AddRetry(scene, wiring);
    retry::AddSystemDown(scene, wiring);
    guards::AddGuards(scene, wiring);
    ui::AddSharedServices(scene, wiring);
    AddHomeMenu(scene, wiring);
    const TopBar top = AddTopBar(scene, wiring);
    // Last, since it needs the retry manager, the character and the top bar, as well as the sounds
    // and notification dots in the wiring.
    AddRewardPanels(scene, wiring, net, character, top);
}

void AddRewardPanels(engine::Scene& scene, const ui::SceneWiring& wiring,
                     NetworkReconnectManager& net, const HomeCharacter& character,
                     const TopBar& top) {
    // the shop's stand-in the top bar made, or one of its own
    ShopServicesStandIn* shop = nullptr;
    if (engine::SceneObject* standIns = scene.Find("ServiceStandIns"))
        shop = standIns->Get<ShopServicesStandIn>();
    if (shop == nullptr) shop = &scene.CreateObject("ShopServices").Add<ShopServicesStandIn>();
    shop->RegisterRetry(net);
    RewardsWiring rewards{.canvas = wiring.canvas,
                          .popupParent = wiring.popupParent,
                          .effectSoundManager = wiring.effectSoundManager,
                          .retry = &net,
                          .optionManager = wiring.optionManager,
                          .toolTip = wiring.toolTip,
                          .dbList = wiring.dbList,
                          .shop = shop,
                          .voiceAu = character.view ? character.view->auSource : nullptr,
                          // the home music's source, until the home scene controller plays it
                          .bgmAu = &scene.CreateObject("HomeMusic").Add<engine::AudioSource>()};
    // Optional parts are copied only when present; otherwise the field keeps its default.
    if (top.inform != nullptr) rewards.gemTx = top.inform->gemTx;
    if (wiring.effectSoundManager != nullptr) rewards.effAu = wiring.effectSoundManager->effAudio;
    if (wiring.noti != nullptr) {
        // Looks the dot up with find, so an unknown name gives null and adds no entry to the map,
        // as indexing would.
        auto dot = [&](const char* name) -> engine::SceneObject* {
            auto it = wiring.noti->dots.find(name);
            return it == wiring.noti->dots.end() ? nullptr : it->second;
        };
        rewards.giftNoti = dot("GiftNoti");
        rewards.tabChNotiObj = dot("MainTabNoti");
    }
    // The panels are added only now, when the wiring they receive is complete.
    AddMailBox(scene, rewards);
    AddNotices(scene, rewards);
    AddOptionsPopup(scene, rewards);
    AddAlbumPackageOffer(scene, rewards);
}

}  // namespace home
