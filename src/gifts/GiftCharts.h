#pragma once
// The charts the gifts room reads, from the backend client's cache.
#include <string>

#include "platform/backend.h"
#include "ui/CSVReader.h"

namespace gifts {

inline const backend::Chart* ChartOf(const char* name) {
    return backend::HasCurrent() ? backend::Current().GetChart(name) : nullptr;
}

// A chart cell as an integer (0 when it is none).
inline int CellInt(const std::string& text) { return CSVValue::FromField(text).AsInt(); }

// The first `GiftInform` row of a gift, or none.
inline const backend::ChartRow* GiftRow(const std::string& id) {
    if (const backend::Chart* chart = ChartOf("GiftInform"))
        for (const backend::ChartRow& row : chart->rows)
            if (row.Get("GiftID") == id) return &row;
    return nullptr;
}

}  // namespace gifts
