#pragma once
// The home room's part of "Scene_Main" (the scene itself is assembled in scenes/MainScene.h).
//
// Objects under the canvas (names are what taps and tests use), besides the character view
// ("Live2DView", see HomeCharacter.h) and the menu ("HomeMenu", see HomeMenu.h, whose "MainTab",
// "AlbumTab", "StoryTab", "ShopTo" and "ProduceTo" are the tab toggles and whose "ChTab",
// "CostumeBu", "CollectionBu", "DiaBu", "GiftBu", "RankGiftTab" open their panels):
//   "TopDeco/ChatTx" the chat ticker; "QuestObj" the quest banner;
//   "ToggleMenuBar" with "ChLeftBu", "ChRightBu" (member switching);
//   "ChStatusGroup" with "ChStatus1".."ChStatus5" (each "ChLvTx" and "ChNoti"), "ChStatusDownBu";
//   "ChGroup"; the top bar's member panel "ProfilGroup" with the centre button "CenterSelImg"
//   and "ViewModeBu" (see TopBar.h);
//   "CostumeListBar" with "CostumeScroll/Content" (the list), "ExerciseToggle", "DailyToggle",
//   "StageToggle", "CostumeBackBu"; "CostumeInfo"; "CostumeRightBu", "CostumeLeftBu",
//   "FullViewBu", "FullViewOffBu";
//   "GiftLists" with "FavorGroup" ("FavorBar", "NextFavorBar", "FavorLvTx", "FavorPercentTx",
//   "FavorTxImg", "FavorUpPointObject"), "GiftBackBu"; "VisitBG";
//   "ShopGroup"; "RankManagerGroup" with "RankBackBu"; "CollListObj" with "CollTitleTx",
//   "NormalCollBu", "AlbumCollBu", "EventCollBu", "CollExitBu"; "DiaPopUp" with "Price1".."Price6"
//   and "DiaCloseBu"; the top bar's "ScheduleGroup" with "SchOptionGroup";
//   "StoryGroup" (the story player, see story/StoryScene.h);
//   "TrainingGroup", "TaskGroup", "ProducerGroup"; "SystemHeadLineBG/SystemHeadLineTx";
//   "WhiteBG"; then "PopupParent".
// Popups (under the popup parent): "CenterPopUp", "ChLvUpPopUp", "FavorLvUpPopUp",
// "MiniStoryPopUp", "FavorStoryPopUp". Touch effects are scene roots named "HitPopUp".
#include <vector>

#include "game/rooms/HomeInform.h"
#include "platform/engine.h"
#include "ui/SceneWiring.h"

class AlbumPackageOffer;
class MainInformManager;
class MainLive2D;
class MainPointManage;
class NetworkReconnectManager;
class TutorialManager;

namespace game {
struct HomeCharacter;
}

namespace home {

using game::HomeCharacter;
struct TopBar;

// The canvas with the scene's title and the parent popups go under; the popup templates the
// other rooms' parts open.
void AddHomeCanvas(engine::Scene& scene, ui::SceneWiring& wiring);

// The home controller's popups and touch effects, as it addresses them.
engine::Template CenterPopupTemplate();
engine::Template ChLvUpPopupTemplate();
engine::Template FavorLvUpPopupTemplate();
engine::Template MiniStoryPopupTemplate();
engine::Template FavorStoryPopupTemplate();
std::vector<engine::Template> TouchEffectTemplates();

// The reward panels (mail box, notices, options, album package offer); the offer sells through
// the shop room once the scene connects it.
AlbumPackageOffer& AddRewardPanels(engine::Scene& scene, const ui::SceneWiring& wiring,
                                   NetworkReconnectManager& net, const HomeCharacter& character,
                                   const TopBar& top);

// The top bar's managers and the tutorial behind what the home controller asks of them.
class TopBarInform : public engine::Behaviour, public HomeInform {
  public:
    MainInformManager* inform = nullptr;
    MainPointManage* points = nullptr;
    TutorialManager* tutorial = nullptr;
    void ChInformUI(int num) override;
    void ChInformBu() override;
    void ProfilView(int num) override;
    void ProfilDown() override;
    void UserInformUIManager() override;
    void ResourcesSetting() override;
    void PointIniCheck() override;
    void TutoSetting() override;
};

// The tab toggles of the home menu: one on at a time, a tap on the one that is on keeps it on.
void WireTabs(MainLive2D& v, engine::SceneObject* shopGroup);

// The rooms the home's parts call: the character view, the top bar, the package offer and the
// tutorial.
void ConnectHome(MainLive2D& view, const TopBar& top, AlbumPackageOffer& offer,
                 TutorialManager& tutorial, const ui::RoomServices& rooms);

}  // namespace home
