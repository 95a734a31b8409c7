#pragma once
// The home scene's reward panels, one `AddXxx(scene, wiring)` each: the mail box with the reward
// popup and the quest reward queue, the notices, the options popup (coupon, account deletion,
// developer panel in test builds) and the album package offer. Each records what it made in the
// wiring for the ones after it.
//
// Objects (names are what taps and tests use), under the canvas:
//   "PostGroupList" (hidden): "PostList" (the list; rows "Post<n>" with "ClaimButton"),
//     "PostCountTx", "ReceiveAllButton", "PostCloseButton".
//   "NoticeGroup" (hidden): "NoticeList" (rows "Notice<n>" with "DetailButton"),
//   "NoticeCloseButton". "CouponPopUp" (hidden): "CouponInput", "CouponConfirmButton",
//   "CouponCloseButton". "OptionButton", "ExitButton"; "QuestPanel" (hidden) with
//   "QuestCloseButton". Popups under the popup parent: "RewardPopUp", "NoticePopUp", "OptionPopUp",
//   "ExitPopUp", "DeleteConfirmPopUp", "ShopAlbumPopUp", "ShopConfirmPopUp".
#include "platform/engine.h"

class AlbumPackageOffer;
class DBListManager;
class EffectSoundManager;
class GroupChange;
class MainInformRewards;
class NetworkReconnectManager;
class NoticeTBList;
class OptionManager;
class PostTBList;
class ToolTipManager;
class ShopServices;
class SystemDownManager;

namespace home {

struct RewardsWiring {
    engine::SceneObject* canvas = nullptr;
    engine::SceneObject* popupParent = nullptr;  // none: the canvas
    EffectSoundManager* effectSoundManager = nullptr;
    NetworkReconnectManager* retry = nullptr;
    SystemDownManager* exit = nullptr;  // the back key's exit popup
    OptionManager* optionManager = nullptr;
    ToolTipManager* toolTip = nullptr;
    DBListManager* dbList = nullptr;
    ShopServices* shop = nullptr;
    engine::SceneObject* giftNoti = nullptr;      // the gift badge dot
    engine::SceneObject* tabChNotiObj = nullptr;  // the tab badge dot
    engine::Text* gemTx = nullptr;                // the top bar's Gem count
    engine::Text* coinTx = nullptr;               // the top bar's Coin count
    engine::AudioSource* voiceAu = nullptr;
    engine::AudioSource* bgmAu = nullptr;
    engine::AudioSource* effAu = nullptr;

    // What the panels made.
    MainInformRewards* rewards = nullptr;
    PostTBList* postList = nullptr;
    NoticeTBList* notices = nullptr;
    GroupChange* groupChange = nullptr;
    AlbumPackageOffer* albumOffer = nullptr;

    engine::SceneObject& PopupParent() const { return popupParent ? *popupParent : *canvas; }
};

// The mail box, the reward popup and the quest reward panel; the home menu's "PostBu" opens it.
MainInformRewards& AddMailBox(engine::Scene& scene, RewardsWiring& wiring);
// The notice board and its popup.
NoticeTBList& AddNotices(engine::Scene& scene, RewardsWiring& wiring);
// The options popup with coupon, notices, account deletion and the exit popup (after AddMailBox
// and AddNotices).
GroupChange& AddOptionsPopup(engine::Scene& scene, RewardsWiring& wiring);
// The album package offer that `MainPointManage` opens.
AlbumPackageOffer& AddAlbumPackageOffer(engine::Scene& scene, RewardsWiring& wiring);

// Templates, children in the order the managers address them.
engine::Template RewardPopupTemplate();
engine::Template NoticePopupTemplate();
engine::Template OptionPopupTemplate();
engine::Template ConfirmPopupTemplate(const char* name);
engine::Template ShopAlbumPopupTemplate();

}  // namespace home
