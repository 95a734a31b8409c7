/*
 * Adds the games word, which reads, writes or removes the device's account through the
 * PlayGamesPlatform it is given. The handler keeps a pointer to that object, so it must outlive
 * the command.
 */
#include "app/GamesCommand.h"

#include <ostream>
#include <string>

#include "startup/title/PlayGamesPlatform.h"

namespace app {

void AddGamesCommand(Terminal& terminal, PlayGamesPlatform& games) {
    PlayGamesPlatform* g = &games;
    terminal.AddCommand(
        "games", "games | games account ID NAME | games none",
        [g](const std::vector<std::string>& words, std::ostream& out) {
            if (words.empty()) {
                auto p = g->Profile();
                out << (p ? "Play Games account " + p->id + " (" + p->name + ")"
                          : std::string("no Play Games account"))
                    << (g->IsAuthenticated() ? ", signed in\n" : "\n");
                return true;
            }
            if (words[0] == "account" && words.size() >= 2) {
                std::string name;
                // The terminal has split the name at blanks, so it is joined again: "games account
                // 42 Ann Lee" gives ID 42 and name "Ann Lee".
                for (size_t i = 2; i < words.size(); ++i) name += (i > 2 ? " " : "") + words[i];
                std::string error;
                // Without a name the ID serves as the name. A failed write prints its reason and
                // still counts as handled.
                if (!g->WriteProfile({words[1], name.empty() ? words[1] : name}, &error)) {
                    out << "games: " << error << "\n";
                    return true;
                }
                out << "Play Games account " << words[1] << " on this device\n";
                return true;
            }
            if (words[0] == "none" && words.size() == 1) {
                // Account and sign-in are separate states, as the bare word shows, so both are
                // cleared.
                g->RemoveProfile();
                g->SignOut();
                out << "no Play Games account on this device\n";
                return true;
            }
            return false;
        },
        -1);
    terminal.Describe("games", CommandGroup::Service,
                      {"games              the Play Games account on this device",
                       "games account ID NAME   put a Play Games account on this device",
                       "games none         take it away (and sign out)"});
}

}  // namespace app
