// The top bar's part of "Scene_Main": the top bar with its counters and buttons, the royalty
// popup, the ads offer, the member panel, the ranking group and a schedule group, with
// MainInformManager and MainPointManage.
//
// Objects under the canvas (names are what taps and tests use):
//   "TopBar": "NicknameTx", "UserLvTx", "UserExpBar", "UserExpTx", "ChLvList/ChLv1".."ChLv5",
//   "TotalPopularTx", "CoinIcon", "CoinTx", "GemTx", "ActionCountTx", "RoyaltyImg",
//   "CoinTimeCountTx", "GoldUpObj/GoldUpTx", buttons "ProfilBu" (member panel), "AdsBu" (ads
//   offer), "RankBu", and "RoyaltyBu" / "ScheduleBu" when the scene has no menu.
//   "ProfilGroup": "ChInformBu", "ChProfilBu", "ProfilDownBu", "ChInformGroup/..." (the info
//   texts), "ChProfilGroup/ChProfil1".."ChProfil7".
//   "RankGroup" with "RankDownBu"; "ScheduleGroup" with "HomeBu"; "RewardParent".
// Popups (under the popup parent): "GoldPopUp" (texts 0..8 in the order the manager reads,
// then buttons "CloseBu", "GoldUpBu"), "AdsPopUp" (buttons "WatchBu", "CancelBu").
#pragma once

#include <string>

#include "platform/engine.h"
#include "ui/SceneWiring.h"

class MainInformManager;
class MainPointManage;

namespace home {

struct TopBar {
    MainInformManager* inform = nullptr;
    MainPointManage* points = nullptr;
};

// Takes from the scene what earlier parts made: the retry manager, the home character view, the
// menu's "CoinBu" and "ScheBu" (made here when the menu is absent) with the royalty badge, the
// character's touch target and dialogue box. The ads identifier is the build setting "AdsGameId".
TopBar AddTopBar(engine::Scene& scene, ui::SceneWiring& wiring);
// The rooms the top bar's managers call.
void ConnectTopBar(const TopBar& top, const ui::RoomServices& rooms);

// The royalty popup and the ads offer, as the managers address them.
engine::Template GoldPopupTemplate();
engine::Template AdsPopupTemplate();

}  // namespace home
