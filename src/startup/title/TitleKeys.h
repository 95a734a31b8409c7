// Local-store keys the title scene owns: each spelled as the stored data has it, with the type it
// is stored as.
#pragma once

#include "platform/engine.h"

namespace keys {

inline const engine::FloatKey DefaultBGMValue{"DefaultBGMValue"};
inline const engine::IntKey PolicyCheck{"PolicyCheck"};
inline const engine::TextKey SignInAccount{"SignInAccount"};
inline const engine::IntKey UserSVNum{"UserSVNum"};
inline const engine::TextKey idTx{"idTx"};

}  // namespace keys
