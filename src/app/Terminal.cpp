#include "app/Terminal.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <sstream>
#include <string_view>
#include <thread>
#include <unordered_map>

#include "platform/backend.h"
#include "platform/http.h"

namespace app {

namespace {

constexpr const char* kDot = "●";  // a badge dot's mark

std::string Trim(std::string_view s) {
    auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    auto e = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(b, e - b + 1));
}

// Latin letters folded; other text as it is.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::optional<double> Number(const std::string& s) {
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (s.empty() || end != s.c_str() + s.size()) return std::nullopt;
    return v;
}

// Appends parts; gcc 12 at -O2 warns falsely (-Wrestrict) on "literal" + string chains.
void Append(std::string& s, std::initializer_list<std::string_view> parts) {
    for (auto p : parts) s.append(p);
}

std::string Join(const std::vector<std::string>& parts, std::string_view between) {
    std::string s;
    for (auto& p : parts) {
        if (!s.empty()) s += between;
        s += p;
    }
    return s;
}

// Rich text as a reader sees it: "<br>" and CR/LF pairs break lines, colour, size and style tags
// go (a plain text keeps its tags as typed); the lines come back trimmed, empty ones left out.
std::vector<std::string> ShownLines(std::string_view text, bool asTyped = false) {
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '<' && !asTyped) {
            auto close = text.find('>', i);
            if (close != std::string_view::npos && close - i <= 40) {
                std::string tag = Lower(text.substr(i + 1, close - i - 1));
                if (!tag.empty() && tag[0] == '/') tag.erase(0, 1);
                std::string name = tag.substr(0, tag.find_first_of("= "));
                if (name == "br") {
                    plain += '\n';
                    i = close;
                    continue;
                }
                if (name == "color" || name == "size" || name == "b" || name == "i") {
                    i = close;
                    continue;
                }
            }
        }
        if (c == '\r') {
            // CR LF, LF CR and a lone CR are one break each
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            plain += '\n';
            continue;
        }
        if (c == '\n' && i + 1 < text.size() && text[i + 1] == '\r') ++i;
        plain += c;
    }
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= plain.size()) {
        auto nl = plain.find('\n', start);
        if (nl == std::string::npos) nl = plain.size();
        std::string line = Trim(std::string_view(plain).substr(start, nl - start));
        if (!line.empty()) lines.push_back(std::move(line));
        start = nl + 1;
    }
    return lines;
}

bool Shows(const engine::SceneObject& o) { return o.ActiveSelf() && !o.DestroyPending(); }

const engine::Text* VisibleText(const engine::SceneObject& o) {
    auto* t = o.Get<engine::Text>();
    return t && t->enabled && !t->text.empty() ? t : nullptr;
}

bool IsDot(const std::vector<std::string>& lines) { return lines.size() == 1 && lines[0] == kDot; }

// A control: something a finger taps, toggles, slides or types into.
bool IsControl(const engine::SceneObject& o) {
    for (auto& c : o.Components()) {
        if (!c->enabled) continue;
        if (dynamic_cast<engine::Selectable*>(c.get()) ||
            dynamic_cast<engine::ClickHandler*>(c.get()) ||
            dynamic_cast<engine::PointerDownHandler*>(c.get()))
            return true;
    }
    return false;
}

bool HasNestedControl(const engine::SceneObject& o) {
    for (std::size_t i = 0; i < o.ChildCount(); ++i) {
        const auto& c = o.Child(i);
        if (!Shows(c)) continue;
        if (IsControl(c) || HasNestedControl(c)) return true;
    }
    return false;
}

bool IsWithin(const engine::SceneObject* o, const engine::SceneObject* ancestor) {
    for (; o; o = o->Parent())
        if (o == ancestor) return true;
    return false;
}

// Caption lines of a control's subtree, not those of controls nested in it; a dot is a mark.
void Captions(const engine::SceneObject& o, const engine::Text* skip, std::vector<std::string>& out,
              bool& dot, bool top) {
    if (!Shows(o)) return;
    if (!top && IsControl(o)) return;
    if (auto* t = VisibleText(o); t && t != skip) {
        auto lines = ShownLines(t->text, t->plain);
        if (IsDot(lines)) {
            dot = true;
        } else {
            out.insert(out.end(), lines.begin(), lines.end());
        }
    }
    for (std::size_t i = 0; i < o.ChildCount(); ++i) Captions(o.Child(i), skip, out, dot, false);
}

// "#0/#2/#1": the object's own place in the tree, whatever the names.
std::string IndexPath(const engine::SceneObject& o) {
    std::string p = "#" + std::to_string(o.SiblingIndex());
    for (auto* a = o.Parent(); a; a = a->Parent())
        p = "#" + std::to_string(a->SiblingIndex()) + "/" + p;
    return p;
}

bool IsHandle(const std::string& s) {
    if (s.size() < 2) return false;
    char k = static_cast<char>(s[0] | 0x20);
    if (k != 'b' && k != 't' && k != 's' && k != 'i') return false;
    return std::all_of(s.begin() + 1, s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string TimeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

}  // namespace

// ---- LogFile

LogFile::LogFile(std::filesystem::path path) : path_(std::move(path)) {
    std::error_code ec;
    constexpr std::uintmax_t kKeep = 4u << 20;
    if (std::filesystem::file_size(path_, ec) > kKeep && !ec) {
        auto old = path_;
        old += ".old";
        std::filesystem::rename(path_, old, ec);
    }
    file_ = std::fopen(path_.c_str(), "a");
}

LogFile::~LogFile() {
    if (file_) std::fclose(file_);
}

int LogFile::Descriptor() const { return file_ ? fileno(file_) : -1; }

void LogFile::Write(const std::string& line) {
    std::lock_guard lock(mutex_);
    if (!file_) return;
    std::string text = TimeStamp() + " " + line;
    if (text.empty() || text.back() != '\n') text += '\n';
    std::fputs(text.c_str(), file_);
    std::fflush(file_);
}

std::vector<std::string> LogFile::Last(std::size_t count) {
    std::lock_guard lock(mutex_);
    if (file_) std::fflush(file_);
    std::ifstream in(path_);
    std::deque<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(std::move(line));
        if (lines.size() > count) lines.pop_front();
    }
    return {lines.begin(), lines.end()};
}

// ---- Terminal

Terminal::Terminal(engine::Engine& engine, std::ostream& out) : engine_(engine), out_(out) {
    AddBuiltins();
}

void Terminal::AddCommand(std::string word, std::string usage, Handler handler,
                          int wordsBeforeRest) {
    Command& c = commands_[std::move(word)];
    c.usage = std::move(usage);
    c.handler = std::move(handler);
    c.wordsBeforeRest = wordsBeforeRest;
}

void Terminal::Describe(const std::string& word, CommandGroup group,
                        std::vector<std::string> lines) {
    auto it = commands_.find(word);
    if (it == commands_.end()) return;
    it->second.group = group;
    it->second.help = std::move(lines);
}

// Also at the terminal: input is dispatched before the next line (a quit piped right after a
// tap must not drop the tap).
void Terminal::AfterInput() { Frame(); }

std::string Terminal::Receiver(engine::SceneObject* o) const {
    for (auto* p = o; p; p = p->Parent())
        for (const Shown& s : shown_)
            if (s.object.Get() == p)
                return s.handle.empty() ? s.label : "[" + s.handle + "] " + s.label;
    // the layer it belongs to: a child of a root, or the root
    engine::SceneObject* layer = o;
    while (layer && layer->Parent() && layer->Parent()->Parent()) layer = layer->Parent();
    return layer ? layer->Name() : std::string("nothing");
}

engine::SceneObject* Terminal::Target(const std::string& name, std::ostream& out) {
    auto live = [](const Shown& s) -> engine::SceneObject* {
        engine::SceneObject* o = s.object.Get();
        return o && o->ActiveInHierarchy() && !o->DestroyPending() ? o : nullptr;
    };
    const std::string key = Lower(name);
    if (IsHandle(name)) {
        for (const Shown& s : shown_) {
            if (s.handle != key) continue;
            if (engine::SceneObject* o = live(s)) return o;
            out << name << " (" << s.label << ") is no longer on the screen; look shows it now\n";
            return nullptr;
        }
    }
    if (engine::SceneObject* o = engine_.Resolve(name)) return o;
    const std::string resolveError = engine_.InputError();

    // a visible label, or one line of it
    std::vector<const Shown*> labelled;
    for (const Shown& s : shown_) {
        if (!live(s)) continue;
        bool match = Lower(s.label) == key;
        for (auto& p : s.parts) match = match || Lower(p) == key;
        if (match) labelled.push_back(&s);
    }
    if (labelled.size() == 1) return labelled[0]->object.Get();
    if (labelled.size() > 1) {
        std::vector<std::string> handles;
        bool over = false;
        for (const Shown* s : labelled) {
            handles.push_back("[" + (s->handle.empty() ? s->over : s->handle) + "]");
            over = over || s->handle.empty();
        }
        out << "\"" << name << "\" is on " << labelled.size() << " controls"
            << (over ? ", lying over " : ": ") << Join(handles, ", ")
            << "; tap one by its handle\n";
        return nullptr;
    }

    // a name or the end of a name path, Latin letters in either case
    std::vector<engine::SceneObject*> named;
    engine_.CurrentScene().Walk(
        [&](engine::SceneObject& o, int) {
            if (o.DestroyPending()) return;
            std::string path = Lower(o.Path());
            if (path == key || (path.size() > key.size() && path.ends_with(key) &&
                                path[path.size() - key.size() - 1] == '/'))
                named.push_back(&o);
        },
        true);
    if (named.size() == 1) return named[0];
    if (named.size() > 1) {
        out << "\"" << name << "\" names " << named.size() << " objects (" << named[0]->Path()
            << ", " << named[1]->Path() << (named.size() > 2 ? ", ..." : "")
            << "); give its handle or more of its path\n";
        return nullptr;
    }
    if (resolveError.find("is not shown") != std::string::npos) {
        out << resolveError << "\n";
    } else {
        out << "nothing on the screen is called \"" << name << "\"; look shows what is there\n";
    }
    return nullptr;
}

// A finger on the named control: down at its centre, to `to` in four steps when dragging, up
// where it ends. Whatever lies on top there receives it, as it would a finger.
bool Terminal::Finger(const std::string& name, std::ostream& out, std::optional<engine::Vec2> to) {
    engine::SceneObject* o = Target(name, out);
    if (!o) return false;
    auto* rect = o->Get<engine::Rect>();
    if (!rect) {
        out << "\"" << name << "\" has no place on the screen to touch\n";
        return false;
    }
    engine::Vec2 centre = rect->WorldCenter();
    engine::SceneObject* hit = engine_.HitTest(centre);
    if (!hit) {
        out << "\"" << name << "\" cannot be reached: nothing takes a touch at its place"
            << " (scrolled out of view?)\n";
        return false;
    }
    // a line that already says what lies on top needs no note
    std::string note;
    bool known = false;
    for (const Shown& s : shown_)
        if (s.object.Get() == o && s.under.Get() && IsWithin(hit, s.under.Get())) known = true;
    if (!IsWithin(hit, o) && !known) note = "(" + Receiver(hit) + " lies on top and took it)\n";
    engine_.PressAt(centre);
    engine::Vec2 last = centre;
    if (to) {
        for (int i = 1; i <= 4; ++i) {
            float t = static_cast<float>(i) / 4;
            last = {centre.x + (to->x - centre.x) * t, centre.y + (to->y - centre.y) * t};
            engine_.MoveTo(last);
        }
    }
    engine_.ReleaseAt(last);
    out_ << note;
    AfterInput();
    return true;
}

void Terminal::AddBuiltins() {
    auto fingerFailed = [this](const char* what, const std::string& name, const std::string& why) {
        out_ << what << " " << name << ": " << why;
        ++failures_;
        return true;
    };
    AddCommand(
        "tap", "tap NAME",
        [this, fingerFailed](const std::vector<std::string>& a, std::ostream&) {
            if (a.size() != 1) return false;
            std::ostringstream why;
            if (!Finger(a[0], why, std::nullopt))
                return fingerFailed("cannot tap", a[0], why.str());
            return true;
        },
        0);
    AddCommand("drag", "drag NAME X Y",
               [this, fingerFailed](const std::vector<std::string>& a, std::ostream&) {
                   if (a.size() < 3) return false;
                   auto x = Number(a[a.size() - 2]), y = Number(a[a.size() - 1]);
                   if (!x || !y) return false;
                   std::string name = Join({a.begin(), a.end() - 2}, " ");
                   std::ostringstream why;
                   engine::Vec2 to{static_cast<float>(*x), static_cast<float>(*y)};
                   if (!Finger(name, why, to)) return fingerFailed("cannot drag", name, why.str());
                   return true;
               });
    AddCommand(
        "type", "type NAME TEXT",
        [this, fingerFailed](const std::vector<std::string>& a, std::ostream&) {
            if (a.empty()) return false;
            std::ostringstream why;
            engine::SceneObject* o = Target(a[0], why);
            if (!o) return fingerFailed("cannot type into", a[0], why.str());
            if (!engine_.Type(IndexPath(*o), a.size() > 1 ? a[1] : std::string())) {
                out_ << "cannot type into " << a[0] << ": it takes no text\n";
                ++failures_;
                return true;
            }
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
        pending_ = false;
        out << lastScreen_;
        return true;
    });
    AddCommand("focus", "focus off|on", [this](const std::vector<std::string>& a, std::ostream&) {
        if (a.size() != 1 || (a[0] != "on" && a[0] != "off")) return false;
        engine_.SetFocus(a[0] == "on");
        AfterInput();
        return true;
    });
    AddCommand("log", "log [N]", [this](const std::vector<std::string>& a, std::ostream& out) {
        if (a.size() > 1) return false;
        std::size_t count = 20;
        if (a.size() == 1) {
            auto n = Number(a[0]);
            if (!n || *n < 1 || *n > 10000) return false;
            count = static_cast<std::size_t>(*n);
        }
        if (!log_ || !log_->IsOpen()) {
            out << "no log file in this run\n";
            return true;
        }
        auto lines = log_->Last(count);
        if (lines.empty()) out << "the log (" << log_->Path().string() << ") is empty\n";
        for (auto& l : lines) out << l << "\n";
        return true;
    });
    AddCommand("quit", "quit", [this](const std::vector<std::string>& a, std::ostream&) {
        if (!a.empty()) return false;
        ended_ = true;
        return true;
    });
    AddCommand("help", "help", [this](const std::vector<std::string>&, std::ostream& out) {
        PrintHelp(out);
        return true;
    });
    Describe("tap", CommandGroup::Player,
             {"tap NAME           tap where NAME is: its handle (b3), its label (우편함) or its "
              "name path"});
    Describe("drag", CommandGroup::Player,
             {"drag NAME X Y      press on NAME, move to the point (X, Y), lift"});
    Describe("type", CommandGroup::Player, {"type NAME TEXT     type TEXT into an input field"});
    Describe("back", CommandGroup::Player, {"back               the back key"});
    Describe("wait", CommandGroup::Player, {"wait SECONDS       let the game run"});
    Describe("look", CommandGroup::Player, {"look               print the screen again"});
    Describe("focus", CommandGroup::Player,
             {"focus off|on       the game goes to the background and comes back"});
    Describe("log", CommandGroup::Player, {"log [N]            the last N lines of the log (20)"});
    Describe("help", CommandGroup::Player, {"help               this list"});
    Describe("quit", CommandGroup::Player, {"quit               end the session"});
}

void Terminal::PrintHelp(std::ostream& out) const {
    const std::pair<CommandGroup, const char*> groups[] = {
        {CommandGroup::Player, "player commands:"},
        {CommandGroup::Service, "service commands (the embedded service and the stand-ins):"},
        {CommandGroup::Check, "script checks (a failed one fails the script):"}};
    // the player's words in the order they are used most, the rest by name
    const char* order[] = {"tap",  "drag",  "type", "back", "wait",
                           "look", "focus", "log",  "help", "quit"};
    for (auto& [group, title] : groups) {
        std::vector<const Command*> list;
        for (const char* w : order)
            if (auto it = commands_.find(w); it != commands_.end() && it->second.group == group)
                list.push_back(&it->second);
        for (auto& [word, c] : commands_)
            if (c.group == group &&
                std::find(std::begin(order), std::end(order), word) == std::end(order))
                list.push_back(&c);
        if (list.empty()) continue;
        out << title << "\n";
        for (const Command* c : list) {
            if (c->help.empty()) out << "  " << c->usage << "\n";
            for (auto& l : c->help) out << "  " << l << "\n";
        }
    }
    out << "NAME is a handle from the screen ([b3]), a visible label, or a name path\n"
           "(Canvas/Popup/OkButton) or unique name; Latin letters in either case.\n";
}

bool IsUtf8(const std::string& text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t n = text.size(), i = 0;
    while (i < n) {
        unsigned char c = s[i];
        std::size_t len;
        std::uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + len > n) return false;
        for (std::size_t k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

bool Terminal::Execute(const std::string& raw) {
    std::string line = Trim(raw);
    if (line.empty() || line[0] == '#') return !ended_;
    Flush();
    if (!IsUtf8(line)) {
        out_ << "this line is not valid UTF-8 text; nothing was done\n";
        ++failures_;
        return !ended_;
    }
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
    try {
        if (!c.handler(args, out_)) {
            out_ << "usage: " << c.usage << "\n";
            ++failures_;
        }
    } catch (const std::exception& e) {
        out_ << word << " failed: " << e.what() << "\n";
        ++failures_;
    }
    return !ended_;
}

std::string Terminal::Screen() {
    ++builds_;
    auto& scene = engine_.CurrentScene();

    struct Item {
        bool control = false;
        std::string text;  // a line of text
        engine::SceneObject* object = nullptr;
        char kind = 'b';
        std::string label, state;
        std::vector<std::string> parts;
        bool dot = false, disabled = false, container = false, unreachable = false;
        bool rect = false;  // has a place on the screen: its centre and size
        engine::Vec2 centre, size;
        bool overlay = false;  // lies exactly over a control of its layer: shown on that line
        int under = -1;        // index of the control lying on top of this one, in its layer
    };
    struct Layer {
        std::vector<Item> items;
    };
    std::vector<Layer> layers;

    std::function<void(engine::SceneObject&, Layer&, bool)> visit =
        [&](engine::SceneObject& o, Layer& layer, bool descend) {
            if (!Shows(o)) return;
            if (IsControl(o)) {
                Item it;
                it.control = true;
                it.object = &o;
                it.container = HasNestedControl(o);
                const engine::Text* skip = nullptr;
                char v[32];
                if (auto* b = o.Get<engine::Selectable>()) it.disabled = !b->IsInteractable();
                if (auto* t = o.Get<engine::Toggle>()) {
                    it.kind = 't';
                    it.state = t->IsOn() ? "[x] " : "[ ] ";
                } else if (auto* s = o.Get<engine::Slider>()) {
                    it.kind = 's';
                    std::snprintf(v, sizeof v, "%.2f", static_cast<double>(s->Value()));
                } else if (auto* f = o.Get<engine::InputField>()) {
                    it.kind = 'i';
                    skip = f->textComponent;
                }
                if (!it.container) Captions(o, skip, it.parts, it.dot, true);
                it.label = it.parts.empty() ? o.Name() : Join(it.parts, " / ");
                if (it.kind == 's') Append(it.label, {" ", v});
                if (auto* f = o.Get<engine::InputField>()) {
                    auto lines = ShownLines(f->Text());
                    if (lines.empty()) {
                        it.label += " (empty)";
                    } else {
                        Append(it.label, {": ", Join(lines, " / ")});
                    }
                }
                layer.items.push_back(std::move(it));
                if (!layer.items.back().container) return;
            } else if (auto* t = VisibleText(o)) {
                auto lines = ShownLines(t->text, t->plain);
                if (IsDot(lines) && !layer.items.empty()) {
                    Item& last = layer.items.back();
                    if (last.control) {
                        last.dot = true;
                    } else {
                        Append(last.text, {" ", kDot});
                    }
                } else {
                    for (auto& l : lines) {
                        Item it;
                        it.text = l;
                        layer.items.push_back(std::move(it));
                    }
                }
            }
            if (!descend) return;
            for (std::size_t i = 0; i < o.ChildCount(); ++i) visit(o.Child(i), layer, true);
        };
    // Layers: each root's own elements, then each of its children, drawn in that order.
    for (std::size_t r = 0; r < scene.RootCount(); ++r) {
        auto& root = scene.Root(r);
        if (!Shows(root)) continue;
        layers.emplace_back();
        visit(root, layers.back(), false);
        if (layers.back().items.empty()) layers.pop_back();
        if (IsControl(root)) continue;
        for (std::size_t i = 0; i < root.ChildCount(); ++i) {
            layers.emplace_back();
            visit(root.Child(i), layers.back(), true);
            if (layers.back().items.empty()) layers.pop_back();
        }
    }

    // A control drawn later in the same layer over a control's centre lies on top of it (a lock
    // overlay): it is named on that control's line, and one that covers it exactly has no line
    // of its own. Popups above are their own layers. A control whose centre a mask above it
    // clips (a scrolled view) is out of reach.
    for (auto& layer : layers) {
        auto& items = layer.items;
        for (auto& it : items) {
            if (!it.control) continue;
            if (auto* rect = it.object->Get<engine::Rect>(); rect && rect->enabled) {
                it.rect = true;
                it.centre = rect->WorldCenter();
                it.size = rect->WorldSize();
                for (auto* a = it.object->Parent(); a && !it.unreachable; a = a->Parent())
                    if (auto* m = a->Get<engine::Mask>(); m && m->enabled)
                        if (auto* r = a->Get<engine::Rect>(); r && !r->Contains(it.centre))
                            it.unreachable = true;
            }
        }
        for (std::size_t k = 0; k < items.size(); ++k) {
            Item& it = items[k];
            if (!it.control || !it.rect) continue;
            for (std::size_t j = items.size(); j-- > k + 1;) {
                Item& top = items[j];
                if (!top.control || !top.rect) continue;
                const engine::Vec2 d = it.centre - top.centre;
                if (d.x < -top.size.x / 2 || d.x > top.size.x / 2 || d.y < -top.size.y / 2 ||
                    d.y > top.size.y / 2)
                    continue;
                if (IsWithin(top.object, it.object) || IsWithin(it.object, top.object)) continue;
                it.under = static_cast<int>(j);
                if (top.centre == it.centre && top.size == it.size) top.overlay = true;
                break;
            }
        }
    }

    // Handles in printing order: the top layer first.
    std::vector<Shown> shown;
    std::map<char, int> counts;
    std::unordered_map<const Item*, std::string> handles;
    for (std::size_t li = layers.size(); li-- > 0;)
        for (auto& it : layers[li].items)
            if (it.control && !it.overlay)
                handles[&it] = std::string(1, it.kind) + std::to_string(++counts[it.kind]);

    std::string out;
    Append(out, {"== ", scene.Name(), " ==\n"});
    for (std::size_t li = layers.size(); li-- > 0;) {
        Layer& layer = layers[li];
        for (auto& it : layer.items) {
            if (!it.control) {
                Append(out, {it.text, "\n"});
                continue;
            }
            Shown s;
            s.object = it.object;
            s.label = it.label;
            s.parts = it.parts;
            if (it.overlay) {
                // named on the line of the control it lies over
                for (auto& other : layer.items)
                    if (other.control && other.under >= 0 &&
                        &layer.items[static_cast<std::size_t>(other.under)] == &it) {
                        s.over = handles[&other];
                        break;
                    }
                shown.push_back(std::move(s));
                continue;
            }
            s.handle = handles[&it];
            if (it.under >= 0) s.under = layer.items[static_cast<std::size_t>(it.under)].object;
            Append(out, {"[", s.handle, "] ", it.state, it.label});
            if (it.dot) Append(out, {" ", kDot});
            std::vector<std::string> notes;
            if (it.disabled) notes.push_back("disabled");
            if (it.unreachable) notes.push_back("out of reach");
            if (it.under >= 0) {
                Item& top = layer.items[static_cast<std::size_t>(it.under)];
                notes.push_back(top.overlay ? "under " + top.label
                                            : "under [" + handles[&top] + "] " + top.label);
            }
            if (!notes.empty()) Append(out, {" (", Join(notes, ", "), ")"});
            out += "\n";
            shown.push_back(std::move(s));
        }
        if (li > 0) out += "--\n";
    }
    shown_ = std::move(shown);
    return out;
}

void Terminal::PrintScreen() {
    pending_ = false;
    std::string s = Screen();
    if (s == lastScreen_) return;
    lastScreen_ = std::move(s);
    out_ << lastScreen_ << std::flush;
}

void Terminal::Flush() {
    if (pending_) PrintScreen();
}

void Terminal::Frame() {
    engine_.Step(kFrame);
    const double now = engine_.Time().RealTime();
    const std::uint64_t version = engine::ScreenVersion();
    const engine::Scene* scene = &engine_.CurrentScene();
    if (version != seenVersion_ || scene != seenScene_) {
        seenVersion_ = version;
        seenScene_ = scene;
        if (!pending_) firstChange_ = now;
        pending_ = true;
        lastChange_ = now;
    }
    const double eps = 1e-7;
    if (pending_ &&
        (now - lastChange_ >= kSettleSeconds - eps || now - firstChange_ >= kHoldSeconds - eps))
        PrintScreen();
    if (engine_.QuitRequested() && !ended_) {
        ended_ = true;
        Flush();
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
        Flush();
        if (IsUtf8(t)) {
            out_ << "> " << t << "\n";
        } else {
            std::string shown;
            for (unsigned char c : t) shown += c < 0x80 ? static_cast<char>(c) : '?';
            out_ << "> " << shown << "\n";
        }
        Execute(t);
    }
    Flush();
    out_ << std::flush;
    return failures_ > 0 ? 1 : 0;
}

int Terminal::RunInteractive(int fd) {
    simulated = false;
    out_ << "type help for the commands; tap a control by its handle, e.g. tap b1\n";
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

// ---- Program

namespace {

std::optional<std::filesystem::path> DefaultDataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (xdg && *xdg) return std::filesystem::path(xdg) / "bellu";
    if (home && *home) return std::filesystem::path(home) / ".local/share/bellu";
    return std::nullopt;
}

std::string DefaultContentFolder() {
    const char* env = std::getenv("BELLU_CONTENT");
#ifdef BELLU_SOURCE_CONTENT
    return env && *env ? env : BELLU_SOURCE_CONTENT;
#else
    return env && *env ? env : "content";
#endif
}

}  // namespace

std::string ProgramHelp() {
    auto data = DefaultDataFolder();
    std::string dataText = data ? data->string() : std::string("(none: give --data DIR)");
    std::string s =
        "usage: bellu [--data DIR] [--content DIR] [--scene NAME] [--seed N]\n"
        "       bellu --script FILE [--data DIR] [--clock YYYY-MM-DDTHH:MM:SSZ] [...]\n"
        "       bellu [--data DIR] service COMMAND...\n"
        "\n"
        "Plays 벨루 in the terminal on the embedded game service: the screen is printed after\n"
        "each change, and commands (tap b3, tap 우편함, back, wait 2, log, help) are read from\n"
        "the keyboard.\n"
        "\n"
        "  --data DIR       the data folder: the player's local store, the service's database,\n"
        "                   the credentials and the log (bellu.log); default\n"
        "                   " +
        dataText +
        "\n"
        "  --content DIR    the game's resources; default " +
        DefaultContentFolder() +
        "\n"
        "  --scene NAME     the first scene (default LoginStart)\n"
        "  --seed N         the random seed\n"
        "  --script FILE    run the commands of FILE on simulated time, then end; the exit\n"
        "                   status is 1 when a command or a check failed\n"
        "  --clock TIME     with --script: the device and service clock at the start (UTC)\n"
        "  --service URL    play on a hosted service (bellu-service) instead of the embedded one\n"
        "  --service-key FILE  the hosted service's operator key, for the service commands\n"
        "  --service-ca FILE   certificate authorities to trust for the hosted service\n"
        "  --service-times FILE  append each hosted call's reply time to FILE (load runs)\n"
        "  -h, --help       this text\n"
        "\n"
        "  bellu service help       the service's commands (status, version, clock, mail,\n"
        "                           notice, coupon, fail, delay, faults, clear, ...), run on the\n"
        "                           data folder's service without starting the game\n"
        "\n"
        "To start over as a new player: quit, then remove the data folder (rm -r DIR with the\n"
        "folder above), or give --data a new folder.\n";
    return s;
}

std::optional<ProgramOptions> ParseProgramOptions(const std::vector<std::string>& args,
                                                  std::ostream& err) {
    ProgramOptions o;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            o.help = true;
            return o;
        }
        if (a != "--script" && a != "--data" && a != "--content" && a != "--scene" &&
            a != "--seed" && a != "--clock" && a != "--service" && a != "--service-key" &&
            a != "--service-ca" && a != "--service-times") {
            err << "bellu: unknown option " << a << "; bellu --help lists them\n";
            return std::nullopt;
        }
        if (i + 1 >= args.size()) {
            err << "bellu: " << a << " needs a value\n";
            return std::nullopt;
        }
        const std::string& v = args[++i];
        if (a == "--script") o.script = v;
        if (a == "--data") o.dataFolder = v;
        if (a == "--content") o.contentFolder = v;
        if (a == "--scene") o.startScene = v;
        if (a == "--service") {
            const auto url = http::ParseUrl(v);
            if (!url || url->target != "/") {
                err << "bellu: --service needs an address such as https://host:8443\n";
                return std::nullopt;
            }
            o.serviceUrl = v;
        }
        if (a == "--service-key") o.serviceKeyFile = v;
        if (a == "--service-ca") o.serviceCaFile = v;
        if (a == "--service-times") o.serviceReplyTimes = v;
        if (a == "--seed") {
            char* end = nullptr;
            auto n = std::strtoull(v.c_str(), &end, 10);
            if (v.empty() || *end || v[0] == '-') {
                err << "bellu: --seed needs a number\n";
                return std::nullopt;
            }
            o.seed = n;
        }
        if (a == "--clock") {
            // read as the service's clock reads a time, and only what the clock can hold
            const auto t = backend::ParseUtcMs(v);
            if (!t) {
                err << "bellu: --clock needs a UTC time such as 2026-01-01T09:00:00Z\n";
                return std::nullopt;
            }
            if (!backend::FitsClock(*t)) {
                err << "bellu: --clock holds times from 1678 to 2261 only, not " << v << "\n";
                return std::nullopt;
            }
            o.clockStart = std::chrono::time_point_cast<std::chrono::system_clock::duration>(*t);
        }
    }
    if (o.dataFolder.empty()) {
        auto data = DefaultDataFolder();
        if (!data) {
            err << "bellu: no data folder; give --data DIR\n";
            return std::nullopt;
        }
        o.dataFolder = data->string();
    }
    if (o.contentFolder.empty()) o.contentFolder = DefaultContentFolder();
    return o;
}

namespace {

// Sends what would go to standard error into the log while the screen is in the terminal, and
// back when the run ends.
class StderrToLog {
  public:
    explicit StderrToLog(const LogFile& log) {
        if (log.Descriptor() < 0) return;
        std::fflush(stderr);
        saved_ = dup(2);
        if (saved_ >= 0) dup2(log.Descriptor(), 2);
    }
    ~StderrToLog() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
    }
    StderrToLog(const StderrToLog&) = delete;
    StderrToLog& operator=(const StderrToLog&) = delete;

  private:
    int saved_ = -1;
};

}  // namespace

int RunProgram(const std::vector<std::string>& args, const ProgramSetup& setup, std::ostream& out,
               std::ostream& err) {
    auto opts = ParseProgramOptions(args, err);
    if (!opts) return 2;
    if (opts->help) {
        out << ProgramHelp();
        return 0;
    }
    std::unique_ptr<std::ifstream> script;
    if (!opts->script.empty()) {
        script = std::make_unique<std::ifstream>(opts->script);
        if (!*script) {
            err << "bellu: cannot read " << opts->script << "\n";
            return 2;
        }
    }
    std::error_code ec;
    // The player's own data folder: owner-only where it is made.
    if (std::filesystem::create_directories(opts->dataFolder, ec))
        std::filesystem::permissions(opts->dataFolder, std::filesystem::perms::owner_all, ec);
    auto log = std::make_shared<LogFile>(std::filesystem::path(opts->dataFolder) / "bellu.log");
    if (!log->IsOpen())
        err << "bellu: cannot write " << log->Path().string() << "; log lines are dropped\n";
    engine::EngineOptions eo;
    eo.contentFolder = opts->contentFolder;
    eo.dataFolder = opts->dataFolder;
    eo.logToStderr = false;
    eo.logSink = [log](const std::string& line) { log->Write(line); };
    backend::SetLog([log](const std::string& line) { log->Write("backend: " + line); });
    struct BackendLogOff {
        ~BackendLogOff() { backend::SetLog(nullptr); }
    } backendLogOff;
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
    std::optional<StderrToLog> quietStderr;
    if (!script) quietStderr.emplace(*log);
    try {
        log->Write("bellu starts on " + opts->dataFolder);
        engine::Engine engine(eo);
        Terminal terminal(engine, out);
        terminal.SetLog(log);
        if (!script) out << "bellu: data folder " << opts->dataFolder << ", log bellu.log there\n";
        if (setup) setup(engine, terminal, *opts);
        if (!engine.HasScene(opts->startScene)) {
            quietStderr.reset();
            err << "bellu: no scene \"" << opts->startScene << "\" is registered\n";
            return 2;
        }
        engine.StartScene(opts->startScene);
        return script ? terminal.RunScript(*script) : terminal.RunInteractive(0);
    } catch (const std::exception& e) {
        log->Write(std::string("bellu stops: ") + e.what());
        quietStderr.reset();
        err << "bellu: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace app
