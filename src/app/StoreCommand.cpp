/*
 * Registers a terminal command whose handler acts directly on the store. Returning false makes the
 * terminal print the usage and count a failure. A well-formed command that the store cannot carry
 * out returns true instead, so the handler counts that failure itself; either way a script ends
 * with status 1.
 */
#include "app/StoreCommand.h"

#include <ostream>

#include "platform/store.h"

namespace app {

void AddStoreCommand(Terminal& terminal, store::TerminalStore& store) {
    // The handler keeps this pointer, so the store must outlive the last command the terminal
    // runs.
    store::TerminalStore* s = &store;
    Terminal* t = &terminal;
    terminal.AddCommand(
        "store", "store | store approve|cancel|fail | store replay | store tamper FIELD VALUE",
        [s, t](const std::vector<std::string>& words, std::ostream& out) {
            if (words.empty()) {
                out << (s->Waiting() ? "a purchase of " + s->WaitingProduct() + " waits\n"
                                     : std::string("no purchase waits\n"));
                out << s->Pending().size() << " receipt(s) pending\n";
                return true;
            }
            const std::string& w = words[0];
            if (w == "tamper") {
                // The terminal splits the line at blanks, so a VALUE of two words makes four here
                // and is refused.
                if (words.size() != 3) return false;
                s->Tamper(words[1], words[2]);
                out << "store: the next receipt's " << words[1] << " will read " << words[2]
                    << "\n";
                return true;
            }
            if (words.size() != 1) return false;
            // Read before the calls below settle the purchase, so that the closing message names
            // the one that was waiting.
            const std::string product = s->WaitingProduct();
            bool done = false;
            if (w == "approve") {
                done = s->Approve();
            } else if (w == "cancel") {
                done = s->Cancel();
            } else if (w == "fail") {
                done = s->Fail();
            } else if (w == "replay") {
                if (!s->Replay()) {
                    out << "store: no receipt was finished yet\n";
                    t->CountFailure();
                    return true;
                }
                out << "store: the last finished receipt again\n";
                return true;
            } else {
                return false;
            }
            if (!done) {
                out << "store: no purchase waits\n";
                t->CountFailure();
                return true;
            }
            out << "store: the purchase of " << product << " "
                << (w == "approve"  ? "approved"
                    : w == "cancel" ? "cancelled"
                                    : "failed")
                << "\n";
            return true;
        },
        -1);
}

}  // namespace app
