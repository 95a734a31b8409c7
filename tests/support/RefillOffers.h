#pragma once
// The refill offers (by gems or by items) open under the scene's popup parent.
#include <cstddef>
#include <string_view>

#include "support/World.h"

namespace support {

inline std::size_t RefillOffers(World& world) {
    engine::SceneObject* popups = world.Find("Canvas/PopupParent");
    if (popups == nullptr) return 0;
    std::size_t n = 0;
    for (std::size_t i = 0; i < popups->ChildCount(); ++i) {
        const std::string_view name = popups->Child(i).Name();
        if (name == "GemRefillPopUp" || name == "ItemRefillPopUp") ++n;
    }
    return n;
}

}  // namespace support
