// A count of the home top bar on the one charge-count component, its failures handed to the
// scene's retry manager (wired after the count is made, hence the reference to the pointer).
#pragma once

#include <functional>

#include "produce/ChargeCount.h"
#include "startup/retry/NetworkReconnectManager.h"

namespace home {

inline ChargeCount& AddHomeCharge(engine::SceneObject& object, std::string_view content,
                                  std::function<void()> onShow, std::function<void()> onResync,
                                  NetworkReconnectManager* const& manager) {
    ChargeCount& charge = object.Add<ChargeCount>();
    charge.Configure(*produce::FindChargeRule(content));
    charge.onShow = std::move(onShow);
    charge.onResync = std::move(onResync);
    charge.retry.reconnectSet3 = [&manager] {
        if (manager) manager->ReconnectSet3();
    };
    charge.retry.delaySet = [&manager] {
        if (manager) manager->DelaySet();
    };
    return charge;
}

}  // namespace home
