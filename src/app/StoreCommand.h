// The terminal's store word: the waiting in-app purchase is approved, cancelled or failed
// ("store approve|cancel|fail"); "store" alone tells what waits. Test words: "store replay" hands
// the last finished receipt over again, "store tamper FIELD VALUE" alters the next receipt.
#pragma once

#include "app/Terminal.h"

namespace store {
class TerminalStore;
}

namespace app {

void AddStoreCommand(Terminal& terminal, store::TerminalStore& store);

}  // namespace app
