// Local-store keys the story room owns: each spelled as the stored data has it, with the type it is
// stored as.
#pragma once

#include "platform/engine.h"

namespace keys {

inline const engine::TextKey AlbumTitle{"AlbumTitle"};
inline const engine::TextKey NickTx{"NickTx"};
inline const engine::IntKey ShowCommentNext{"ShowCommentNext"};
inline const engine::IntKey StoryFirstCheck{"StoryFirstCheck"};
inline const engine::TextKey StoryTitleKey{"StoryTitleKey"};
inline const engine::TextKey UlmoCheckKey{"UlmoCheckKey"};
inline const engine::IntKey UlmoCount{"UlmoCount"};
inline const engine::TextKey UlmoTitle{"UlmoTitle"};

}  // namespace keys
