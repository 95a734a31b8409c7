#include "app/Terminal.h"

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <sstream>
#include <string_view>
#include <thread>

namespace app {

namespace {
std::string Trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

std::string OneLine(const std::string& t) {
    std::string out;
    for (char c : t) {
        if (c == '\n') {
            out += " / ";
        } else if (c != '\r') {
            out += c;
        }
    }
    return out;
}

std::optional<double> Number(const std::string& s) {
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (s.empty() || end != s.c_str() + s.size()) return std::nullopt;
    return v;
}

bool IsControl(const engine::SceneObject& o) {
    return o.Get<engine::Button>() || o.Get<engine::Toggle>() || o.Get<engine::Slider>() ||
           o.Get<engine::InputField>();
}

// Texts of a control's subtree, not those of controls nested in it.
void Captions(const engine::SceneObject& o, std::vector<std::string>& out, bool top) {
    if (!o.ActiveSelf()) return;
    if (!top && IsControl(o)) return;
    if (auto* t = o.Get<engine::Text>(); t && t->enabled && !t->text.empty())
        out.push_back(OneLine(t->text));
    for (std::size_t i = 0; i < o.ChildCount(); ++i) Captions(o.Child(i), out, false);
}

// Appends parts; gcc 12 at -O2 warns falsely (-Wrestrict) on "literal" + string chains.
void Append(std::string& s, std::initializer_list<std::string_view> parts) {
    for (auto p : parts) s.append(p);
}

std::string Join(const std::vector<std::string>& parts) {
    std::string s;
    for (auto& p : parts) {
        if (!s.empty()) s += " / ";
        s += p;
    }
    return s;
}
}  // namespace

Terminal::Terminal(engine::Engine& engine, std::ostream& out) : engine_(engine), out_(out) {
    AddBuiltins();
}

void Terminal::AddCommand(std::string word, std::string usage, Handler handler,
                          int wordsBeforeRest) {
    commands_[std::move(word)] = {std::move(usage), std::move(handler), wordsBeforeRest};
}

// Also at the terminal: input is dispatched before the next line (a quit piped right after a
// tap must not drop the tap).
void Terminal::AfterInput() { Frame(); }

void Terminal::AddBuiltins() {
    auto failed = [this](const char* what, const std::string& name) {
        out_ << what << " " << name << ": " << engine_.InputError() << "\n";
        ++failures_;
        return true;
    };
    AddCommand("tap", "tap NAME", [this, failed](const std::vector<std::string>& a, std::ostream&) {
        if (a.size() != 1) return false;
        if (!engine_.Tap(a[0])) return failed("cannot tap", a[0]);
        AfterInput();
        return true;
    });
    AddCommand("drag", "drag NAME X Y",
               [this, failed](const std::vector<std::string>& a, std::ostream&) {
                   if (a.size() != 3) return false;
                   auto x = Number(a[1]), y = Number(a[2]);
                   if (!x || !y) return false;
                   if (!engine_.Drag(a[0], static_cast<float>(*x), static_cast<float>(*y)))
                       return failed("cannot drag", a[0]);
                   AfterInput();
                   return true;
               });
    AddCommand(
        "type", "type NAME TEXT",
        [this, failed](const std::vector<std::string>& a, std::ostream&) {
            if (a.empty()) return false;
            if (!engine_.Type(a[0], a.size() > 1 ? a[1] : std::string()))
                return failed("cannot type into", a[0]);
            AfterInput();
            return true;
        },
        1);
    AddCommand("back", "back", [this](const std::vector<std::string>& a, std::ostream&) {
        if (!a.empty()) return false;
        engine_.Back();
        AfterInput();
        return true;
    });
    AddCommand("wait", "wait SECONDS", [this](const std::vector<std::string>& a, std::ostream&) {
        if (a.size() != 1) return false;
        auto s = Number(a[0]);
        if (!s || *s < 0 || *s > 86400) return false;
        Wait(*s);
        return true;
    });
    AddCommand("look", "look", [this](const std::vector<std::string>& a, std::ostream& out) {
        if (!a.empty()) return false;
        lastScreen_ = Screen();
        out << lastScreen_;
        return true;
    });
    AddCommand("focus", "focus off|on", [this](const std::vector<std::string>& a, std::ostream&) {
        if (a.size() != 1 || (a[0] != "on" && a[0] != "off")) return false;
        engine_.SetFocus(a[0] == "on");
        AfterInput();
        return true;
    });
    AddCommand("quit", "quit", [this](const std::vector<std::string>& a, std::ostream&) {
        if (!a.empty()) return false;
        ended_ = true;
        return true;
    });
    AddCommand("help", "help", [this](const std::vector<std::string>&, std::ostream& out) {
        out << "commands:";
        for (auto& [word, c] : commands_) out << "  " << c.usage;
        out << "\nNAME is a name path (Canvas/Popup/OkButton) or a unique object name.\n";
        return true;
    });
}

bool Terminal::Execute(const std::string& raw) {
    std::string line = Trim(raw);
    if (line.empty() || line[0] == '#') return !ended_;
    std::istringstream words(line);
    std::string word;
    words >> word;
    auto it = commands_.find(word);
    if (it == commands_.end()) {
        out_ << "unknown command \"" << word << "\"; type help for the commands\n";
        ++failures_;
        return !ended_;
    }
    std::vector<std::string> args;
    const Command& c = it->second;
    std::string w;
    for (int n = 0; c.wordsBeforeRest < 0 || n < c.wordsBeforeRest; ++n) {
        if (!(words >> w)) break;
        args.push_back(w);
    }
    if (c.wordsBeforeRest >= 0) {
        std::string rest;
        std::getline(words, rest);
        rest = Trim(rest);
        if (!rest.empty()) args.push_back(rest);
    }
    if (!c.handler(args, out_)) {
        out_ << "usage: " << c.usage << "\n";
        ++failures_;
    }
    return !ended_;
}

std::string Terminal::Screen() const {
    auto& scene = engine_.CurrentScene();
    std::map<std::string, int> names;
    scene.Walk([&](engine::SceneObject& o, int) { ++names[o.Name()]; }, true);
    auto label = [&](const engine::SceneObject& o) {
        return names[o.Name()] > 1 ? o.Path() : o.Name();
    };

    // Layers: each root's own elements, then each of its children, drawn in that order.
    std::vector<std::string> layers;
    std::function<void(const engine::SceneObject&, std::string&, bool)> print =
        [&](const engine::SceneObject& o, std::string& s, bool descend) {
            if (!o.ActiveSelf()) return;
            if (auto* b = o.Get<engine::Button>()) {
                std::vector<std::string> caps;
                Captions(o, caps, true);
                Append(s, {"[", label(o), "]"});
                if (!caps.empty()) Append(s, {" ", Join(caps)});
                if (!b->IsInteractable()) s += " (disabled)";
                s += "\n";
            } else if (auto* t = o.Get<engine::Toggle>()) {
                std::vector<std::string> caps;
                Captions(o, caps, true);
                s += std::string(t->IsOn() ? "[x] " : "[ ] ") + label(o);
                if (!caps.empty()) Append(s, {" ", Join(caps)});
                s += "\n";
            } else if (auto* sl = o.Get<engine::Slider>()) {
                char v[32];
                std::snprintf(v, sizeof v, "%.2f", static_cast<double>(sl->Value()));
                Append(s, {"<", label(o), " ", v, ">\n"});
            } else if (auto* f = o.Get<engine::InputField>()) {
                Append(s, {"{", label(o), ": ", OneLine(f->Text()), "}\n"});
            } else if (auto* t = o.Get<engine::Text>(); t && t->enabled && !t->text.empty()) {
                Append(s, {OneLine(t->text), "\n"});
            }
            if (IsControl(o) || !descend) return;
            for (std::size_t i = 0; i < o.ChildCount(); ++i) print(o.Child(i), s, true);
        };
    for (std::size_t r = 0; r < scene.RootCount(); ++r) {
        const auto& root = scene.Root(r);
        if (!root.ActiveSelf()) continue;
        std::string own;
        print(root, own, false);
        if (!own.empty()) layers.push_back(own);
        if (IsControl(root)) continue;
        for (std::size_t i = 0; i < root.ChildCount(); ++i) {
            std::string s;
            print(root.Child(i), s, true);
            if (!s.empty()) layers.push_back(s);
        }
    }
    std::string out;
    Append(out, {"== ", scene.Name(), " ==\n"});
    for (std::size_t i = layers.size(); i-- > 0;) {
        out += layers[i];
        if (i > 0) out += "--\n";
    }
    return out;
}

void Terminal::PrintIfChanged() {
    std::string s = Screen();
    if (s == lastScreen_) return;
    lastScreen_ = s;
    out_ << s << std::flush;
}

void Terminal::Frame() {
    engine_.Step(kFrame);
    PrintIfChanged();
    if (engine_.QuitRequested() && !ended_) {
        ended_ = true;
        out_ << "(the game quit)\n";
    }
}

void Terminal::Wait(double seconds) {
    if (simulated) {
        double end = engine_.Time().RealTime() + seconds - 1e-7;
        while (engine_.Time().RealTime() < end && !ended_) Frame();
    } else {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until && !ended_) {
            Frame();
            std::this_thread::sleep_for(std::chrono::duration<double>(kFrame));
        }
    }
}

int Terminal::RunScript(std::istream& in) {
    simulated = true;
    Frame();
    std::string line;
    while (!ended_ && std::getline(in, line)) {
        std::string t = Trim(line);
        if (t.empty() || t[0] == '#') continue;
        out_ << "> " << t << "\n";
        Execute(t);
    }
    out_ << std::flush;
    return failures_ > 0 ? 1 : 0;
}

int Terminal::RunInteractive(int fd) {
    simulated = false;
    out_ << "commands: tap NAME, drag NAME X Y, type NAME TEXT, back, wait SECONDS, look, "
            "focus off|on, quit, help\n";
    std::string pending;
    auto next = std::chrono::steady_clock::now();
    bool open = true;
    Frame();
    while (!ended_) {
        auto now = std::chrono::steady_clock::now();
        if (now >= next) {
            Frame();
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(kFrame));
            if (next < now) next = now;  // fell behind: no catch-up burst
            continue;
        }
        if (!open) {
            std::this_thread::sleep_until(next);
            continue;
        }
        auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count();
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(wait)) > 0) {
            char buf[4096];
            auto n = read(fd, buf, sizeof buf);
            if (n <= 0) {
                open = false;
                ended_ = true;  // end of input ends the session
                break;
            }
            pending.append(buf, static_cast<std::size_t>(n));
            for (auto nl = pending.find('\n'); nl != std::string::npos; nl = pending.find('\n')) {
                std::string line = pending.substr(0, nl);
                pending.erase(0, nl + 1);
                Execute(line);
                if (ended_) break;
            }
            out_ << std::flush;
        }
    }
    return 0;
}

std::optional<ProgramOptions> ParseProgramOptions(const std::vector<std::string>& args,
                                                  std::ostream& err) {
    ProgramOptions o;
    auto usage = [&]() {
        err << "usage: bellu [--script FILE] [--data DIR] [--content DIR] [--scene NAME] [--seed "
               "N] "
               "[--clock YYYY-MM-DDTHH:MM:SSZ]\n";
    };
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        std::optional<std::string> v;
        if (a == "--help" || a == "-h") {
            usage();
            return std::nullopt;
        }
        if (a != "--script" && a != "--data" && a != "--content" && a != "--scene" &&
            a != "--seed" && a != "--clock") {
            err << "bellu: unknown option " << a << "\n";
            usage();
            return std::nullopt;
        }
        v = value();
        if (!v) {
            err << "bellu: " << a << " needs a value\n";
            return std::nullopt;
        }
        if (a == "--script") o.script = *v;
        if (a == "--data") o.dataFolder = *v;
        if (a == "--content") o.contentFolder = *v;
        if (a == "--scene") o.startScene = *v;
        if (a == "--seed") {
            char* end = nullptr;
            auto n = std::strtoull(v->c_str(), &end, 10);
            if (v->empty() || *end) {
                err << "bellu: --seed needs a number\n";
                return std::nullopt;
            }
            o.seed = n;
        }
        if (a == "--clock") {
            int y, mo, d, h, mi, s;
            char z = 0;
            if (std::sscanf(v->c_str(), "%d-%d-%dT%d:%d:%d%c", &y, &mo, &d, &h, &mi, &s, &z) != 7 ||
                z != 'Z') {
                err << "bellu: --clock needs a UTC time such as 2026-01-01T09:00:00Z\n";
                return std::nullopt;
            }
            using namespace std::chrono;
            o.clockStart = sys_days{year{y} / mo / d} + hours{h} + minutes{mi} + seconds{s};
        }
    }
    if (o.dataFolder.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        if (xdg && *xdg) {
            o.dataFolder = (std::filesystem::path(xdg) / "bellu").string();
        } else if (home && *home) {
            o.dataFolder = (std::filesystem::path(home) / ".local/share/bellu").string();
        } else {
            err << "bellu: no data folder; give --data DIR\n";
            return std::nullopt;
        }
    }
    if (o.contentFolder.empty()) {
        const char* env = std::getenv("BELLU_CONTENT");
#ifdef BELLU_SOURCE_CONTENT
        o.contentFolder = env && *env ? env : BELLU_SOURCE_CONTENT;
#else
        o.contentFolder = env && *env ? env : "content";
#endif
    }
    return o;
}

int RunProgram(const std::vector<std::string>& args, const ProgramSetup& setup, std::ostream& out,
               std::ostream& err) {
    auto opts = ParseProgramOptions(args, err);
    if (!opts) return 2;
    std::unique_ptr<std::ifstream> script;
    if (!opts->script.empty()) {
        script = std::make_unique<std::ifstream>(opts->script);
        if (!*script) {
            err << "bellu: cannot read " << opts->script << "\n";
            return 2;
        }
    }
    engine::EngineOptions eo;
    eo.contentFolder = opts->contentFolder;
    eo.dataFolder = opts->dataFolder;
    if (script) {
        // Simulated time: the device clock moves with the frames.
        eo.randomSeed = opts->seed.value_or(1);
        auto start = opts->clockStart.value_or(std::chrono::system_clock::now());
        eo.deviceClock = [start] {
            auto t =
                engine::Engine::HasCurrent() ? engine::Engine::Current().Time().RealTime() : 0.0;
            return start + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                               std::chrono::duration<double>(t));
        };
    } else {
        eo.randomSeed = opts->seed.value_or(static_cast<std::uint64_t>(
            std::chrono::steady_clock::now().time_since_epoch().count()));
    }
    try {
        engine::Engine engine(eo);
        Terminal terminal(engine, out);
        if (setup) setup(engine, terminal, *opts);
        if (!engine.HasScene(opts->startScene)) {
            err << "bellu: no scene \"" << opts->startScene << "\" is registered\n";
            return 2;
        }
        engine.StartScene(opts->startScene);
        return script ? terminal.RunScript(*script) : terminal.RunInteractive(0);
    } catch (const std::exception& e) {
        err << "bellu: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace app
