// Local-store keys the widget kit owns: each spelled as the stored data has it, with the type it is
// stored as.
#pragma once

#include "platform/engine.h"

namespace keys {

// Each constant is declared inline, so the whole program shares one object per key however many
// sources include the header. The text in braces is what has to match the stored data: the C++
// name may change freely, but a changed text or type no longer fits what was stored before.
inline const engine::IntKey AchieQtNoti{"AchieQtNoti"};
inline const engine::IntKey ActionPointCount{"ActionPointCount"};
inline const engine::TextKey BodyTTPath{"BodyTTPath"};
// This key and the next use the plural key types, and the two differ: text here, integer for
// ChTotalUpPopularityCh.
inline const engine::TextKeys ChFavorLvCh{"ChFavorLvCh"};
inline const engine::IntKeys ChTotalUpPopularityCh{"ChTotalUpPopularityCh"};
inline const engine::IntKey CoinCountCheck{"CoinCountCheck"};
inline const engine::IntKey DailyQtNoti{"DailyQtNoti"};
inline const engine::IntKey DormitoryEndCheck{"DormitoryEndCheck"};
inline const engine::IntKey DormitoryStartCheck{"DormitoryStartCheck"};
// Text, unlike the two integer Dormitory checks before it.
inline const engine::TextKey DormitoryTime{"DormitoryTime"};
// Stored as text while EffectValue is a float, so the two can't be read the same way.
inline const engine::TextKey EffectMute{"EffectMute"};
inline const engine::FloatKey EffectValue{"EffectValue"};
inline const engine::IntKey Gift_Ticket{"Gift_Ticket"};
inline const engine::TextKey HairTTPath{"HairTTPath"};
// The trailing 0 belongs to the stored name.
inline const engine::IntKeys Item_Album0{"Item_Album0"};
inline const engine::IntKey LastStageCount{"LastStageCount"};
inline const engine::IntKey LockPopPoint{"LockPopPoint"};
inline const engine::IntKey MailCheck2Delay{"MailCheck2Delay"};
// The ending Key is part of the stored text too, so it can't be dropped as mere naming.
inline const engine::TextKey MainQuestIDKey{"MainQuestIDKey"};
// The NotiState keys are integers throughout, those ending in On included.
inline const engine::IntKey NotiStateAchievementOn{"NotiStateAchievementOn"};
inline const engine::IntKey NotiStateDailyOn{"NotiStateDailyOn"};
inline const engine::IntKey NotiStateDormitoryOn{"NotiStateDormitoryOn"};
inline const engine::IntKey NotiStateGiftOn{"NotiStateGiftOn"};
inline const engine::IntKey NotiStateGiftTicket{"NotiStateGiftTicket"};
inline const engine::IntKey NotiStateMainOn{"NotiStateMainOn"};
inline const engine::IntKey NotiStateNewMail{"NotiStateNewMail"};
inline const engine::IntKey NotiStateRoyaltyCount{"NotiStateRoyaltyCount"};
inline const engine::IntKey NotiStateStageCount{"NotiStateStageCount"};
inline const engine::TextKeys PCID{"PCID"};
inline const engine::IntKeys PCLv{"PCLv"};
inline const engine::IntKey PcTotalCount{"PcTotalCount"};
inline const engine::IntKeys PhotoNoti{"PhotoNoti"};
// The Quest keys mix types: QuestComplete and QuestIndate are text, the three counts integers.
inline const engine::TextKeys QuestComplete{"QuestComplete"};
inline const engine::IntKeys QuestCount{"QuestCount"};
inline const engine::TextKeys QuestIndate{"QuestIndate"};
inline const engine::IntKeys QuestMaxCount{"QuestMaxCount"};
inline const engine::IntKeys QuestRepeatCount{"QuestRepeatCount"};
inline const engine::IntKey RankGiftCheck{"RankGiftCheck"};
inline const engine::IntKeys SchApCh{"SchApCh"};
inline const engine::TextKey SkinTTPath{"SkinTTPath"};
inline const engine::IntKey StoryKeyCount{"StoryKeyCount"};
inline const engine::IntKey TaskCount{"TaskCount"};
inline const engine::IntKey TrainingCount{"TrainingCount"};
inline const engine::IntKey VisitCount{"VisitCount"};

}  // namespace keys
