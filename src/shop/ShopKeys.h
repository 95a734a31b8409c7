// Local-store keys the shop room owns: each spelled as the stored data has it, with the type it is
// stored as.
#pragma once

#include "platform/engine.h"

namespace keys {

// Each constant ties one stored name to one value type, so code that goes through it cannot mix up
// either. Some names are also reached as plain text: the pass list builds the names of its
// counters from pieces and reads them straight from the local store. Changing a quoted string cuts
// the code off from values already saved under it.
inline const engine::TextKey ChargingItemKey{"ChargingItemKey"};
inline const engine::TextKey ChargingPointItemKey{"ChargingPointItemKey"};
inline const engine::TextKey ChargingResetTime{"ChargingResetTime"};
inline const engine::TextKey CostTypeKey{"CostTypeKey"};
inline const engine::TextKey CostumeNameData{"CostumeNameData"};
inline const engine::FloatKey CountValue{"CountValue"};
inline const engine::IntKeys IapRedeemSent{"IapRedeemSent"};
inline const engine::TextKey ItemIDKey{"ItemIDKey"};
inline const engine::TextKey ItemKey{"ItemKey"};
inline const engine::TextKey ItemListType{"ItemListType"};
inline const engine::TextKey ListPartsType{"ListPartsType"};
inline const engine::TextKey ListType{"ListType"};
// The Pass_Count of the next free step to claim in a "Schedule" pass. The same name is a column of
// the service's ProducerInform row.
inline const engine::IntKey PassCostumeFree{"PassCostumeFree"};
inline const engine::IntKey PassCostumePay{"PassCostumePay"};
inline const engine::TextKey PassGroupKey{"PassGroupKey"};
// The paid side's counter of a "Stage" pass; shop::PassCounter spells this name out, so both must
// change together.
inline const engine::IntKey PassGrowthPay{"PassGrowthPay"};
inline const engine::TextKey PremiumAcquire{"PremiumAcquire"};
inline const engine::TextKey PremiumLastDay{"PremiumLastDay"};
inline const engine::TextKey PriceData{"PriceData"};
inline const engine::TextKey ShopCostType{"ShopCostType"};
inline const engine::TextKeys ShopIDKey{"ShopIDKey"};
inline const engine::TextKey TempContentKey{"TempContentKey"};
inline const engine::TextKey TmpCostumeIDKey{"TmpCostumeIDKey"};
inline const engine::TextKey groupIDKey{"groupIDKey"};
inline const engine::TextKey key{"key"};
inline const engine::IntKey priceKey{"priceKey"};
inline const engine::TextKey shopGroupID{"shopGroupID"};

}  // namespace keys
