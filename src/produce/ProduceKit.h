#pragma once
// Small helpers the producer room's managers share.
#include "platform/backend.h"
#include "platform/engine.h"

namespace produce {

// A chart of the service by name; none without a service or without that chart.
inline const backend::Chart* ChartOf(const char* name) {
    return backend::HasCurrent() ? backend::Current().GetChart(name) : nullptr;
}

// Destroys a popup held by a field and forgets it.
inline void Drop(engine::SceneObject*& o) {
    if (o) o->Destroy();
    o = nullptr;
}

}  // namespace produce
