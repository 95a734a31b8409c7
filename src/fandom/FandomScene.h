#pragma once
// The fandom room's part of "Scene_Main": FandomManager with its panel and popups.
//
// Under the canvas, hidden until the producer tab opens it: "FanGroup" with "FanUIGroup"
// ("LvTx", "PercentTx", "TotalExpTx", "LvBonusTx", "ProgressBar/ProgressImg", "VisitTx",
// "SandGlassTx", "ItemBu1".."ItemBu4" (each "CountTx" and "EffParent"), "FandomStartBu",
// "PromotionBu", "RewardInfoBu"), "MeetingBG", "DialBox/DialDescTx".
// Popups (under the popup parent): "FandomRewardInfoPopUp", "FandomRewardPopUp",
// "FandomStoryPopUp", "PromotionPopUp" ("TouchBu", "Gauge", "TouchBg", "TouchDeco", "ChIcon",
// "PercentTx", "DecoTx"), "FandomLvUpPopUp", "PopIncreasePopUp".
#include "platform/engine.h"
#include "ui/SceneWiring.h"

class FandomManager;

namespace fandom {

FandomManager& Create(engine::Scene& scene, ui::SceneWiring& wiring);
// The rooms the fandom calls (the shop's refill, the producer hub, the story player, the quests).
void Connect(engine::Scene& scene, FandomManager& manager, const ui::RoomServices& rooms);

engine::Template RewardInfoPopupTemplate();
engine::Template RewardPopupTemplate();
engine::Template StoryOfferTemplate();
engine::Template PromotionTemplate();
engine::Template LevelUpPopupTemplate();
engine::Template PopIncreasePopupTemplate();

}  // namespace fandom
