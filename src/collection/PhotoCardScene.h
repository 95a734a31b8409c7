#pragma once
// The album tab's part of "Scene_Main": the group "AlbumGroup" under the canvas, shown while the
// album tab is on, and its manager PhotoCardTBList.
//
// Under "AlbumGroup": "CoinTx", "GemTx";
//   "DetailPanel": "DetailImg" (a tap shows the full picture), "DetailFrame", "DetailLvTx",
//   "DetailNameTx", "PopularityTx", "GainTx", "CostIcon", "CostTx", "LevelUpBu1" (its caption
//   "ButtonTx"), "LevelUpBu10", "UnlockBu", "BodyIcon", "SkinIcon", "HairIcon", "StepBar",
//   "Star", "VoiceBu", "StoryBu", "RewardListBu";
//   "PhotoList/Content/AlbumRow<n>": the album rows, each "AlbumImg", "AlbumBu" and
//   "Card1".."Card5" (buttons with "IconImg", "FrameImg", "LevelBox/LevelTx", "Lock1", "Lock2",
//   "Noti", "Mark");
//   "CardGetGroup": "CardGetImg", "CardGetFrame", "CardGetNameTx", "CardGetDescTx",
//   "CardGetCloseBu"; "PhotoView": "PhotoViewImg", "PhotoViewDownBu".
// Popups (under the popup parent): "PhotoConfirmPopUp", "PhotoExitPopUp", "CostumeRewardPopUp"
// ("WearButton"), "RewardListPopUp" ("ToolTip1".."ToolTip3"), "AlbumStoryPopUp",
// "AlbumInfoPopUp" ("PlayButton"), "PopularityPopUp".
#include <functional>

#include "platform/engine.h"
#include "ui/SceneWiring.h"

class CollectionServices;
class NetworkReconnectManager;
class PhotoCardTBList;
class ProduceServices;
class QuestServices;

namespace photocards {

struct PhotoCardWiring {
    engine::Toggle* albumTo = nullptr;
    engine::Toggle* homeTo = nullptr;
    engine::Animator* tabAnimator = nullptr;
    engine::SceneObject* tabBar = nullptr;
    engine::SceneObject* costumeGroup = nullptr;
    engine::SceneObject* tutorialGroup = nullptr;
    ProduceServices* produce = nullptr;
    QuestServices* quests = nullptr;
    CollectionServices* costumeRoom = nullptr;
    NetworkReconnectManager* net = nullptr;
    std::function<void()> costumeListView, scheduleMapSceneMove;
    std::function<void(int)> characterChange;
};

// The album is the collection room's face: it hands the costume calls on to `photo.costumeRoom`.
PhotoCardTBList& Create(engine::Scene& scene, ui::SceneWiring& wiring,
                        const PhotoCardWiring& photo);
// The rooms the album calls (the producer hub, the quests).
void Connect(PhotoCardTBList& list, const ui::RoomServices& rooms);

engine::Template PhotoCardCellTemplate(PhotoCardTBList* list);
engine::Template CostumeRewardPopupTemplate();
engine::Template RewardListPopupTemplate();
engine::Template AlbumStoryPopupTemplate();
engine::Template AlbumInfoPopupTemplate();
engine::Template PopularityPopupTemplate();

}  // namespace photocards
