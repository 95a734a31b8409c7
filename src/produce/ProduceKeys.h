// Local-store keys the produce room owns: each spelled as the stored data has it, with the type it
// is stored as.
#pragma once

#include "platform/engine.h"

namespace keys {

// Entries stand in ASCII order, capitals before small letters, so ChTrainingUpPoint comes before
// ChargingDoubleCheck. The quoted text finds the stored value: renaming a constant leaves saved
// data readable, but changing its string cuts the game off from what was saved under the old one.
inline const engine::TextKey BonusDesc{"BonusDesc"};
inline const engine::TextKey BonusName{"BonusName"};
inline const engine::IntKeys ChExp{"ChExp"};
inline const engine::IntKeys ChTotalPopularity{"ChTotalPopularity"};
inline const engine::IntKeys ChTotalUpPopularity{"ChTotalUpPopularity"};
inline const engine::IntKey ChTrainingUpCheck{"ChTrainingUpCheck"};
inline const engine::IntKey ChTrainingUpPoint{"ChTrainingUpPoint"};
inline const engine::IntKey ChargingDoubleCheck{"ChargingDoubleCheck"};
inline const engine::IntKey DormitoryTotalCount{"DormitoryTotalCount"};
inline const engine::IntKey Heart{"Heart"};
// LvUpCheck and LvUpCheckCh are separate families, although one name begins with the other. The
// same goes for OriChTotalUpPopularity and OriChTotalUpPopularityCh.
inline const engine::IntKeys LvUpCheck{"LvUpCheck"};
inline const engine::IntKeys LvUpCheckCh{"LvUpCheckCh"};
inline const engine::IntKey MaxCount{"MaxCount"};
inline const engine::IntKey NotiStateTVCount{"NotiStateTVCount"};
inline const engine::IntKeys OriChExp{"OriChExp"};
inline const engine::IntKeys OriChLv{"OriChLv"};
inline const engine::IntKeys OriChTotalUpPopularity{"OriChTotalUpPopularity"};
inline const engine::IntKeys OriChTotalUpPopularityCh{"OriChTotalUpPopularityCh"};
inline const engine::IntKey PopPointCheck{"PopPointCheck"};
inline const engine::TextKeys PowerTimeCh{"PowerTimeCh"};
// Three separate entries that differ only in the last letter; setting one leaves the other two as
// they were.
inline const engine::IntKey SandGlass{"SandGlass"};
inline const engine::IntKey SandGlassG{"SandGlassG"};
inline const engine::IntKey SandGlassS{"SandGlassS"};
inline const engine::FloatKeys SchPopBonusNum{"SchPopBonusNum"};
// Held as text despite the Num in its name, so using it as a number takes a conversion.
inline const engine::TextKey StoryTvChNum{"StoryTvChNum"};
inline const engine::TextKey TaskActionTypeKey{"TaskActionTypeKey"};
inline const engine::TextKey TaskCountTime{"TaskCountTime"};
inline const engine::IntKeys TaskExp{"TaskExp"};
// A float, unlike the whole-number Heart, so it can keep a fraction.
inline const engine::FloatKey TempHeart{"TempHeart"};
inline const engine::IntKey TrainingLv{"TrainingLv"};
inline const engine::IntKey TrainingReportCheck{"TrainingReportCheck"};
inline const engine::IntKey TvConfirmCheck{"TvConfirmCheck"};
inline const engine::IntKey TvStartCheck{"TvStartCheck"};
inline const engine::IntKey VisitDoubleCheck{"VisitDoubleCheck"};

}  // namespace keys
