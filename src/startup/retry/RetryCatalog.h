#pragma once
// The game's retry rows: for every retry key, the dispatch table that holds it, the step it
// re-runs (owner class and operation) and the argument keys read back from the store. Owners
// register their steps in their scene's registry; the registry refuses a registration whose
// table or argument keys differ from the row here, so a key can never sit in a table that its
// failure does not enter. Keys without a row (a feature's own additions) register freely.

#include <string>
#include <string_view>
#include <vector>

#include "startup/retry/RetryRegistry.h"

struct RetryRow {
    std::string_view key;
    int table;
    std::string_view owner;
    std::string_view step;
    std::vector<RetryArg> args;
};

namespace retry {
const std::vector<RetryRow>& RetryCatalog();
// The row of a key, or none.
const RetryRow* FindRetryRow(std::string_view key);
}  // namespace retry
