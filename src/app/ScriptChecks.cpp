/*
 * Gives the terminal the words expect and waitfor. The first compares a value of the game, its
 * local store or the service with the words of the command; the second runs frames until a
 * condition holds or the time is up. A handler returns false when the words fit no form it
 * accepts, and true once a check has run, even a failed one, because fail has already printed and
 * counted it. The handlers keep pointers to the engine, the client and the terminal, which must
 * outlive them.
 */
#include "app/ScriptChecks.h"

#include <cstdlib>
#include <functional>
#include <optional>
#include <ostream>
#include <sstream>

#include "app/Terminal.h"

namespace {

// Puts the words back together with single spaces: {text, PATH, Good, day} from 2 gives "Good
// day". With nothing from that index on the result is empty, so "expect text PATH" alone asks for
// an empty text.
std::string Join(const std::vector<std::string>& a, std::size_t from) {
    std::string out;
    for (std::size_t i = from; i < a.size(); ++i) out += (i > from ? " " : "") + a[i];
    return out;
}

engine::SceneObject* Find(engine::Engine& e, const std::string& path) {
    if (auto* o = e.CurrentScene().Find(path)) return o;
    auto all = e.CurrentScene().FindAll(path);
    // A path that fits several objects counts as not found, so a check does not depend on which of
    // them would come first.
    return all.size() == 1 ? all.front() : nullptr;
}

std::string TextAt(engine::Engine& e, const std::string& path) {
    engine::SceneObject* o = Find(e, path);
    auto* t = o ? o->GetInChildren<engine::Text>() : nullptr;
    return t ? t->text : std::string();
}

// The stored value in its text form, whatever its type; none when absent. A get of another
// type reads its default, so two different defaults tell the type apart.
std::optional<std::string> StoreText(engine::LocalStore& s, const std::string& key) {
    if (!s.HasKey(key)) return std::nullopt;
    const std::string sentinel = "\x01";
    std::string text = s.GetText(key, sentinel);
    if (text != sentinel) return text;
    // A key holding the int 7 reads 7 both times. One holding the float 0.5 reads as the defaults
    // 1 and 2, which differ, and goes on to the float branch.
    if (s.GetInt(key, 1) == s.GetInt(key, 2)) return std::to_string(s.GetInt(key));
    std::ostringstream out;
    out << s.GetFloat(key);
    return out.str();
}

}  // namespace

void AddScriptChecks(app::Terminal& terminal, engine::Engine& engine, backend::Client& client,
                     std::function<std::string()> service) {
    engine::Engine* e = &engine;
    backend::Client* c = &client;
    app::Terminal* t = &terminal;
    // a check that does not hold says what differed and fails the run; no usage line follows
    auto fail = [t](std::ostream& out, const std::string& why) {
        out << "check failed: " << why << "\n";
        t->CountFailure();
        return true;
    };
    terminal.AddCommand(
        "expect", "expect scene|text|active|gone|store|nostore|rows|cell|nickname|quit ...",
        [e, c, service, fail](const std::vector<std::string>& a, std::ostream& out) {
            if (a.empty()) return false;
            const std::string& what = a[0];
            if (what == "scene" && a.size() == 2) {
                if (e->SceneName() != a[1])
                    return fail(out, "scene is " + e->SceneName() + ", not " + a[1]);
                return true;
            }
            if (what == "text" && a.size() >= 2) {
                std::string want = Join(a, 2), got = TextAt(*e, a[1]);
                // TextAt also gives an empty string for a missing object, so without this test a
                // mistyped path would pass when an empty text is expected.
                if (!Find(*e, a[1])) return fail(out, "no object " + a[1]);
                if (got != want)
                    return fail(out, a[1] + " reads \"" + got + "\", not \"" + want + "\"");
                return true;
            }
            if (what == "active" && a.size() == 2) {
                engine::SceneObject* o = Find(*e, a[1]);
                if (!o || !o->ActiveInHierarchy()) return fail(out, a[1] + " is not shown");
                return true;
            }
            if (what == "gone" && a.size() == 2) {
                engine::SceneObject* o = Find(*e, a[1]);
                // Missing, hidden and waiting to be destroyed all count as gone, so the check need
                // not wait for the object to be removed.
                if (o && o->ActiveInHierarchy() && !o->DestroyPending())
                    return fail(out, a[1] + " is still shown");
                return true;
            }
            if (what == "store" && a.size() >= 2) {
                auto got = StoreText(e->Store(), a[1]);
                std::string want = Join(a, 2);
                // A missing key fails even when no value is given; an empty value passes only if
                // the key exists and holds an empty text.
                if (!got) return fail(out, "no key " + a[1]);
                if (*got != want)
                    return fail(out, a[1] + " holds \"" + *got + "\", not \"" + want + "\"");
                return true;
            }
            if (what == "nostore" && a.size() == 2) {
                if (e->Store().HasKey(a[1])) return fail(out, "key " + a[1] + " exists");
                return true;
            }
            if (what == "rows" && a.size() == 3) {
                backend::Reply r = c->GetRowsSync(a[1], 100);
                if (!r.IsSuccess()) return fail(out, "cannot read " + a[1] + ": " + r.Describe());
                std::string n = std::to_string(r.Rows().size());
                // Compared as text, so the count must be written plainly: 3 rows match "3" but not
                // "03".
                if (n != a[2]) return fail(out, a[1] + " has " + n + " rows, not " + a[2]);
                return true;
            }
            if (what == "cell" && a.size() >= 4) {
                backend::Reply r = c->GetRowsSync(a[1], 100);
                // Rows count from 0. A negative number becomes a huge size_t and ends in the "no
                // row" failure, as does a read that did not succeed; its rows are not touched.
                std::size_t row = static_cast<std::size_t>(std::atoi(a[2].c_str()));
                if (!r.IsSuccess() || row >= r.Rows().size())
                    return fail(out, a[1] + " has no row " + a[2]);
                std::string got = backend::TextOf(r.Rows()[row], a[3]), want = Join(a, 4);
                if (got != want)
                    return fail(out, a[1] + "[" + a[2] + "]." + a[3] + " is \"" + got +
                                         "\", not \"" + want + "\"");
                return true;
            }
            // Without a nickname function this form is not accepted and falls through to the final
            // false.
            if (what == "nickname" && a.size() >= 2 && service) {
                const std::string got = service(), want = Join(a, 1);
                if (got != want)
                    return fail(out,
                                "the service nickname is \"" + got + "\", not \"" + want + "\"");
                return true;
            }
            if (what == "quit" && a.size() == 1) {
                if (!e->QuitRequested()) return fail(out, "the game did not quit");
                return true;
            }
            return false;
        },
        -1);
    terminal.AddCommand(
        "waitfor",
        "waitfor scene NAME SECONDS | waitfor active PATH SECONDS | waitfor text PATH SECONDS "
        "TEXT...",
        [e, t, fail](const std::vector<std::string>& a, std::ostream& out) {
            if (a.size() < 3) return false;
            // atof gives 0 for a word that is not a number, so the test below turns it down
            // together with zero and negative times.
            double seconds = std::atof(a[2].c_str());
            if (seconds <= 0) return false;
            std::function<bool()> done;
            if (a[0] == "scene" && a.size() == 3) {
                done = [e, name = a[1]] { return e->SceneName() == name; };
            } else if (a[0] == "active" && a.size() == 3) {
                done = [e, path = a[1]] {
                    engine::SceneObject* o = Find(*e, path);
                    return o && o->ActiveInHierarchy();
                };
            } else if (a[0] == "text" && a.size() >= 4) {
                // The wanted text starts at word 3, after the path and the seconds. Path and text
                // are copied into the condition, which is asked again after each frame.
                done = [e, path = a[1], want = Join(a, 3)] { return TextAt(*e, path) == want; };
            } else {
                return false;
            }
            // The end is set in real time. The loop itself drives the frames, since nothing would
            // change while the command waits otherwise, and a condition that already holds returns
            // without running one. A quit request ends the wait early.
            double end = e->Time().RealTime() + seconds;
            while (!done() && e->Time().RealTime() < end && !e->QuitRequested()) t->Frame();
            // Asked once more because the loop also stops on time or on quit, and the last frame
            // may have met the condition just then.
            if (!done()) return fail(out, "still waiting after " + a[2] + " s for " + Join(a, 0));
            return true;
        },
        -1);
    terminal.Describe("expect", app::CommandGroup::Check,
                      {"expect scene NAME | text PATH TEXT... | active PATH | gone PATH",
                       "expect store KEY VALUE... | nostore KEY | quit",
                       "expect rows TABLE N | cell TABLE ROW COLUMN VALUE...",
                       "expect nickname NAME (the service nickname of the signed-in player)"});
    terminal.Describe(
        "waitfor", app::CommandGroup::Check,
        {"waitfor scene NAME SECONDS | active PATH SECONDS", "waitfor text PATH SECONDS TEXT..."});
}
