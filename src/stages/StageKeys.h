// Local-store keys the stage room owns: each spelled as the stored data has it, with the type it is
// stored as.
#pragma once

#include "platform/engine.h"

namespace keys {

// Declares typed handles for the stage room's entries in the local store, so callers share one
// spelling and one type per entry. IntKey and TextKey stand for a single value, while IntKeys and
// TextKeys are called with an ID first, as in IfStageCount(id).Get(). Being inline, each handle is
// one object shared by the source files that include it.
inline const engine::TextKey ActionPointTime{"ActionPointTime"};
inline const engine::IntKey AlbumNextCheck{"AlbumNextCheck"};
inline const engine::IntKeys ChProgressPoint{"ChProgressPoint"};
inline const engine::IntKey ChStageNum{"ChStageNum"};
inline const engine::IntKeys ChStartNum{"ChStartNum"};
inline const engine::IntKey CoinUpCount{"CoinUpCount"};
inline const engine::IntKeys ConcertCount{"ConcertCount"};
inline const engine::TextKey ConcertIDKey{"ConcertIDKey"};
// InfinityTBList also zeroes this entry and the two IfStageState ones through names it builds as
// text plus ID, so a changed spelling here must be changed there too.
inline const engine::IntKeys IfStageCount{"IfStageCount"};
// Deleted, not zeroed, for a stage without a server row.
inline const engine::TextKeys IfStageIndate{"IfStageIndate"};
inline const engine::IntKeys IfStageState{"IfStageState"};
inline const engine::IntKeys IfStageStateCount{"IfStageStateCount"};
inline const engine::IntKeys ItemCount{"ItemCount"};
inline const engine::IntKey LastScheduleID{"LastScheduleID"};
inline const engine::TextKey LastStageCard{"LastStageCard"};
inline const engine::IntKey LastStageID{"LastStageID"};
inline const engine::IntKey LastStoryID{"LastStoryID"};
inline const engine::TextKey ModeCheck{"ModeCheck"};
inline const engine::IntKeys OriIfStageStateCount{"OriIfStageStateCount"};
inline const engine::IntKey OriStageCount{"OriStageCount"};
inline const engine::TextKey PlayBgm{"PlayBgm"};
inline const engine::TextKey PrefData{"PrefData"};
// SchedulingManager compares this text with the ActingGroup_ID column to choose the acting rows.
inline const engine::TextKey StageActingKey{"StageActingKey"};
inline const engine::IntKey StageCompleteCheck{"StageCompleteCheck"};
inline const engine::IntKey StageState{"StageState"};
inline const engine::IntKey StageStateCount{"StageStateCount"};
inline const engine::IntKey StageStoryCheck{"StageStoryCheck"};
inline const engine::TextKey StageStoryKey{"StageStoryKey"};
inline const engine::IntKey StageTotalPoint{"StageTotalPoint"};
// An infinity cell stays locked while this is below its row's Stage_Unlock.
inline const engine::IntKey StageUnlockID{"StageUnlockID"};
inline const engine::IntKey StoryUnlockID{"StoryUnlockID"};
inline const engine::IntKey TempTotalPoint{"TempTotalPoint"};
inline const engine::IntKey checkKey{"checkKey"};
inline const engine::TextKey concertDiffTime{"concertDiffTime"};
inline const engine::IntKey maxCount1{"maxCount1"};
inline const engine::IntKey maxCount2{"maxCount2"};
inline const engine::IntKey maxCount3{"maxCount3"};

}  // namespace keys
