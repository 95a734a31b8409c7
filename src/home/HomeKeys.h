// Local-store keys the home scene owns: each spelled as the stored data has it, with the type it is
// stored as.
#pragma once

#include "platform/engine.h"

namespace keys {

// Defines the key objects through which home code reads and writes the local store, so that each
// entry's spelling and stored type are settled in one place. Being inline const, each is a single
// object shared by every source file that includes the header. The quoted string is the name in
// the stored data, so changing it would leave values saved under the old name unread.
inline const engine::IntKey AdsCount{"AdsCount"};
inline const engine::IntKeys ChAlbumPoint{"ChAlbumPoint"};
inline const engine::IntKey ChTestNum{"ChTestNum"};
inline const engine::TextKey MetaIndate{"MetaIndate"};
inline const engine::IntKeys PCStack{"PCStack"};
inline const engine::TextKey PostIndate{"PostIndate"};
inline const engine::TextKey PushToken{"PushToken"};
inline const engine::IntKey QtRewardNum{"QtRewardNum"};
inline const engine::IntKey RankingNumber{"RankingNumber"};
inline const engine::IntKeys RewardCountList{"RewardCountList"};
inline const engine::TextKeys RewardIDList{"RewardIDList"};
inline const engine::IntKey RewardTotalCount{"RewardTotalCount"};
inline const engine::TextKey RewardTypeKey{"RewardTypeKey"};
inline const engine::TextKeys RewardTypeList{"RewardTypeList"};
inline const engine::IntKey SandGlassC{"SandGlassC"};
inline const engine::IntKey ScRankLv{"ScRankLv"};
// The developer panel in GroupChange.h writes 1 to 4 here: 1 from UserLvSetting, 2 from
// RankLvSetting, 3 from ChLvSetting and 4 from ChFavorSetting.
inline const engine::IntKey SettingValue{"SettingValue"};
inline const engine::TextKey ShopAlbumID{"ShopAlbumID"};
inline const engine::TextKeys ShopRewardKey{"ShopRewardKey"};
inline const engine::TextKey SkillIndate{"SkillIndate"};
inline const engine::IntKey TutoKey{"TutoKey"};
inline const engine::IntKey UserID{"UserID"};
inline const engine::IntKey itemCount{"itemCount"};

}  // namespace keys
