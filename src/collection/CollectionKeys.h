// Local-store keys the collection room owns: each spelled as the stored data has it, with the type
// it is stored as.
#pragma once

#include "platform/engine.h"

namespace keys {

inline const engine::TextKey AlbumIDKey{"AlbumIDKey"};
inline const engine::TextKey AlbumNameKey{"AlbumNameKey"};
inline const engine::TextKey AlbumStoryKey{"AlbumStoryKey"};
// The plural key types are called with an id to reach one stored value, as in
// CollectionComplete(collID).Get(), so a single declaration here covers a family of entries.
inline const engine::IntKeys AwakeValue{"AwakeValue"};
inline const engine::IntKeys Awaken_Level{"Awaken_Level"};
// Called with a collection ID. 1 marks that entry's reward as taken, and the book treats any other
// value as not taken. The collection book only ever sets it to 1.
inline const engine::IntKeys CollectionComplete{"CollectionComplete"};
// Called with a collection ID, gives the id of that entry's CollectionInform row. Empty means no
// id is stored, and a claim then asks the service for the row before it chooses between insert and
// update.
inline const engine::TextKeys CollectionInDate{"CollectionInDate"};
inline const engine::IntKey CostPriceData{"CostPriceData"};
inline const engine::TextKey CostType{"CostType"};
inline const engine::TextKey CostumeSelKey{"CostumeSelKey"};
// Spelled the same as costumes::kTicket in CostumeRules.h.
inline const engine::IntKey Item_CostumeTr_S{"Item_CostumeTr_S"};
inline const engine::IntKeys LvValue{"LvValue"};
inline const engine::TextKey MaterialKey{"MaterialKey"};
inline const engine::TextKeys PCGrade{"PCGrade"};
inline const engine::TextKey PhotoGetCostumeID{"PhotoGetCostumeID"};
inline const engine::TextKey PhotoGetCostumeNum{"PhotoGetCostumeNum"};
inline const engine::TextKey PhotoGetCostumeType{"PhotoGetCostumeType"};
inline const engine::TextKey PhotoNameKey{"PhotoNameKey"};
inline const engine::TextKey PhotoSoundKey{"PhotoSoundKey"};
inline const engine::IntKey RequireValue{"RequireValue"};
inline const engine::TextKey RewardNameKey{"RewardNameKey"};
inline const engine::TextKey TargetAwakeKey{"TargetAwakeKey"};
inline const engine::TextKey TargetPhotoChNum{"TargetPhotoChNum"};
inline const engine::TextKey TargetPhotoID{"TargetPhotoID"};
inline const engine::TextKey TargetPhotoViewPath{"TargetPhotoViewPath"};
inline const engine::TextKey costumeKey{"costumeKey"};
inline const engine::TextKey indateKey{"indateKey"};
inline const engine::IntKey lvTypeCount{"lvTypeCount"};
inline const engine::IntKey lvUpPoint{"lvUpPoint"};
inline const engine::TextKey targetNum{"targetNum"};

}  // namespace keys
