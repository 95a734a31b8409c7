#pragma once
// The album-stage room's part of "Scene_Main", inside the home's "ScheduleGroup" (made here when
// the scene has none): AlbumActivityManager, AlbumStageManager and the infinity list.
//
// Under "ScheduleGroup":
//   "ActionBar": "ActionCountTx", "ActionCountTx2", "RoyaltyImg", "ActionNoti", "SandGlassTx";
//   "ConcertNoti", "PassNoti", "SaleObj";
//   "StageGroup": "CardNameTx", "StageNameTx", "PointTx", "GaugeImg1", "GaugeImg2", "Pip0".."Pip4",
//   "Slot1".."Slot4" (buttons with "NameTx", "LockImg", "DecoImg"), "LeftBu", "RightBu",
//   "StoryBu", "ConcertBu", "InfinityBu";
//   "StoryGroup"; "InfinityGroup": "CloseBu", "InfinityList/Content/InfinityCell<n>"
//   (each with "LoopTx", "LockObj/LockTx", "Star0".."Star4", "GaugeImg");
//   "StagePopUp": "TitleTx", "CostTx", "ActionTx", "TotalTx", "BonusNameTx", "Line0".."Line4"
//   ("PointTx", "IconImg", "BonusObj"), "Reward0".."Reward2" ("IconImg", "CountTx"),
//   "ConcertObj/ConcertCountTx", "StartBu", "CloseBu".
// Popup (under the popup parent): "ConcertPopUp" with "CloseBu" and "Concert1".."Concert3"
// ("LockImg", "LockTx", "NameTx", "CountTx", "StartBu").
#include "platform/engine.h"
#include "ui/SceneWiring.h"

class AlbumActivityManager;

namespace stages {

// The schedule map, the stage popup and the run; its manager is the room's face.
AlbumActivityManager& Create(engine::Scene& scene, ui::SceneWiring& wiring);
// The rooms the map, the run and the result call (the story player, the quests, the shop).
void Connect(AlbumActivityManager& map, const ui::RoomServices& rooms);

engine::Template ConcertPopupTemplate();

}  // namespace stages
