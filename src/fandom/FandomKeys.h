// Local-store keys the fandom room owns: each spelled as the stored data has it, with the type it
// is stored as.
#pragma once

#include "platform/engine.h"

namespace keys {

inline const engine::TextKey ChServerInform{"ChServerInform"};
inline const engine::IntKey FandomDoubleCheck{"FandomDoubleCheck"};
inline const engine::IntKey FandomExp{"FandomExp"};
inline const engine::IntKey FandomPoint{"FandomPoint"};
inline const engine::IntKey FandomTotalPoint{"FandomTotalPoint"};
inline const engine::IntKey Item_CostumeTr_P{"Item_CostumeTr_P"};
inline const engine::IntKeys Item_Fandom_{"Item_Fandom_"};
inline const engine::IntKey OriFandomExp{"OriFandomExp"};
inline const engine::IntKey SandGlassR{"SandGlassR"};
inline const engine::TextKey ServerInform{"ServerInform"};
inline const engine::IntKey VisitTotalPoint{"VisitTotalPoint"};
inline const engine::IntKey fandomExp{"fandomExp"};
inline const engine::IntKey fandomLv{"fandomLv"};

}  // namespace keys
