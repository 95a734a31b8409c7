// Local-store keys the quest room owns: each spelled as the stored data has it, with the type it is
// stored as.
#pragma once

#include "platform/engine.h"

namespace keys {

inline const engine::TextKey AcCardLevelID{"AcCardLevelID"};
inline const engine::TextKey ConditionKey{"ConditionKey"};
inline const engine::IntKey MainQuestCount{"MainQuestCount"};
inline const engine::IntKey QuestDoubleCheck{"QuestDoubleCheck"};
inline const engine::TextKey QuestIDKey{"QuestIDKey"};
inline const engine::TextKey QuestIndateDaily_Mission_00{"QuestIndateDaily_Mission_00"};
inline const engine::TextKey questIDKey{"questIDKey"};

}  // namespace keys
