#include "app/Terminal.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <string_view>
#include <thread>
#include <unordered_map>

#include "platform/backend.h"
#include "platform/http.h"
#include "ui/UiKit.h"

namespace app {

namespace {

constexpr std::string_view kDot = "●";  // a badge dot's mark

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
// Into `lines`, which keeps its room from one text to the next.
void ShownLines(std::string_view text, bool asTyped, std::vector<std::string>& lines) {
    std::size_t used = 0;
    auto add = [&](std::string_view line) {
        if (line.empty()) return;
        if (used == lines.size()) lines.emplace_back();
        lines[used++].assign(line);
    };
    const bool plainLine = std::none_of(text.begin(), text.end(), [asTyped](char c) {
        return c == '\n' || c == '\r' || (c == '<' && !asTyped);
    });
    if (plainLine) {
        // one line, nothing to take out
        add(ui::Trim(text));
        lines.resize(used);
        return;
    }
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
    std::size_t start = 0;
    while (start <= plain.size()) {
        auto nl = plain.find('\n', start);
        if (nl == std::string::npos) nl = plain.size();
        add(ui::Trim(std::string_view(plain).substr(start, nl - start)));
        start = nl + 1;
    }
    lines.resize(used);
}

std::vector<std::string> ShownLines(std::string_view text, bool asTyped = false) {
    std::vector<std::string> lines;
    ShownLines(text, asTyped, lines);
    return lines;
}

bool Shows(const engine::SceneObject& o) { return o.ActiveSelf() && !o.DestroyPending(); }

const engine::Text* VisibleText(const engine::SceneObject& o) {
    auto* t = o.Get<engine::Text>();
    return t && t->enabled && !t->text.empty() ? t : nullptr;
}

bool IsDot(const std::vector<std::string>& lines) { return lines.size() == 1 && lines[0] == kDot; }

// What a finger can do to an object. Taps: a button, toggle, slider, input field or anything
// that takes a press or a click, listed wherever it is. Other pointer events (a release, a drag,
// a drop): listed only where the object is the topmost at some point of its place.
enum class Takes { Nothing, Tap, Pointer };

constexpr engine::Kinds kTapKinds = engine::KindOf<engine::Selectable>() |
                                    engine::KindOf<engine::ClickHandler>() |
                                    engine::KindOf<engine::PointerDownHandler>();
constexpr engine::Kinds kDragKinds =
    engine::KindOf<engine::DragBeginHandler>() | engine::KindOf<engine::DragHandler>();
constexpr engine::Kinds kPointerKinds = kDragKinds | engine::KindOf<engine::PointerUpHandler>() |
                                        engine::KindOf<engine::DragEndHandler>() |
                                        engine::KindOf<engine::DropHandler>();

// Whether an enabled component of the object is one of `kinds`.
bool HasEnabled(const engine::SceneObject& o, engine::Kinds kinds) {
    if (!(o.KindBits() & kinds)) return false;
    for (auto& c : o.Components())
        if (c->enabled && (c->KindBits() & kinds)) return true;
    return false;
}

Takes TakesPointer(const engine::SceneObject& o) {
    if (!(o.KindBits() & (kTapKinds | kPointerKinds))) return Takes::Nothing;
    Takes t = Takes::Nothing;
    for (auto& c : o.Components()) {
        if (!c->enabled) continue;
        if (c->KindBits() & kTapKinds) return Takes::Tap;
        if (c->KindBits() & kPointerKinds) t = Takes::Pointer;
    }
    return t;
}

bool IsControl(const engine::SceneObject& o) { return TakesPointer(o) != Takes::Nothing; }

bool Drags(const engine::SceneObject& o) { return HasEnabled(o, kDragKinds); }

bool Drops(const engine::SceneObject& o) {
    return HasEnabled(o, engine::KindOf<engine::DropHandler>());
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

// Takes pointer hits where its rectangle is, as the engine's hit test counts them.
bool TakesHits(const engine::SceneObject& o) {
    auto* r = o.Get<engine::Rect>();
    if (!r || !r->enabled) return false;
    for (auto* p = &o; p; p = p->Parent())
        if (auto* g = p->Get<engine::CanvasGroup>(); g && g->enabled && !g->blocksRaycasts)
            return false;
    if (r->raycastTarget) return true;
    if (!(o.KindBits() &
          (engine::KindOf<engine::Graphic>() | engine::KindOf<engine::Selectable>())))
        return false;
    for (auto& c : o.Components()) {
        if (!c->enabled) continue;
        if (auto* g = c->As<engine::Graphic>(); g && g->raycastTarget) return true;
        if (c->As<engine::Selectable>()) return true;
    }
    return false;
}

// Where an object's rect lies on the screen, reckoned from the nearest rect above it as the engine
// reckons it: a walk from the roots down finds each place without climbing the tree for each.
struct Place {
    bool rect = false;  // a rect lies on the way down
    engine::Vec2 centre;
    float scale = 1;
};

Place PlaceOf(const engine::SceneObject& o, const Place& above) {
    auto* r = o.Get<engine::Rect>();
    if (!r) return above;
    Place p;
    p.rect = true;
    if (!above.rect) {
        p.centre = r->position;
        p.scale = r->scale * 1.0f;
    } else {
        p.centre = above.centre + r->position * above.scale;
        p.scale = r->scale * above.scale;
    }
    return p;
}

bool CoversScreen(const engine::SceneObject& o, const Place& at) {
    auto* r = o.Get<engine::Rect>();
    if (!r || !r->enabled) return false;
    const engine::Vec2 c = at.centre, z = r->size * at.scale;
    constexpr float kSlack = 1;
    return c.x - z.x / 2 <= kSlack && c.y - z.y / 2 <= kSlack &&
           c.x + z.x / 2 >= engine::kScreenWidth - kSlack &&
           c.y + z.y / 2 >= engine::kScreenHeight - kSlack;
}

bool CoversScreen(const engine::SceneObject& o) {
    auto* r = o.Get<engine::Rect>();
    if (!r || !r->enabled) return false;
    const engine::Vec2 c = r->WorldCenter(), z = r->WorldSize();
    constexpr float kSlack = 1;
    return c.x - z.x / 2 <= kSlack && c.y - z.y / 2 <= kSlack &&
           c.x + z.x / 2 >= engine::kScreenWidth - kSlack &&
           c.y + z.y / 2 >= engine::kScreenHeight - kSlack;
}

// A full-screen image drawn opaque: nothing under it can be seen. `covers`: whether it covers
// the screen, when known.
bool HidesBelow(const engine::SceneObject& o, std::optional<bool> covers = std::nullopt) {
    auto* i = o.Get<engine::Image>();
    if (!i || !i->enabled || i->color.a < 0.99f) return false;
    if (!(covers ? *covers : CoversScreen(o))) return false;
    for (auto* p = &o; p; p = p->Parent())
        if (auto* g = p->Get<engine::CanvasGroup>(); g && g->enabled && g->alpha < 0.99f)
            return false;
    return true;
}

// "620", "1,200", "x5", "+180", "(24/24)": a text that says nothing without a label.
bool IsBareNumber(const std::string& s) {
    bool digit = false;
    for (char c : s) {
        if (c >= '0' && c <= '9') {
            digit = true;
            continue;
        }
        switch (c) {
            case ',':
            case '.':
            case '+':
            case '-':
            case 'x':
            case '/':
            case '(':
            case ')':
            case '%':
            case ' ':
                continue;
            default:
                return false;
        }
    }
    return digit;
}

// A text after its label, in its place: the label with "{}" holding the text, or the label and
// the text.
void Label(std::string& text, std::string_view label) {
    if (label.empty()) return;
    if (auto at = label.find("{}"); at != std::string_view::npos) {
        text.insert(0, label.substr(0, at));
        text.append(label.substr(at + 2));
        return;
    }
    text.insert(0, " ");
    text.insert(0, label);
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
        bool match = Lower(s.label) == key || (!s.named.empty() && Lower(s.named) == key);
        for (auto& p : s.parts) match = match || Lower(p) == key;
        if (match) labelled.push_back(&s);
    }
    if (labelled.size() == 1) return labelled[0]->object.Get();
    // of several, the one a finger reaches: the others lie under a popup or a panel
    if (labelled.size() > 1) {
        std::vector<const Shown*> reached;
        for (const Shown* s : labelled) {
            engine::SceneObject* hit = engine_.HitTest(s->point);
            if (hit && IsWithin(hit, s->object.Get())) reached.push_back(s);
        }
        if (reached.size() == 1) return reached[0]->object.Get();
    }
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

std::optional<engine::Vec2> Terminal::FreeSpot() const {
    // from the middle of the screen outwards, on a grid of points
    std::vector<engine::Vec2> spots;
    constexpr int kColumns = 9, kRows = 16;
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kColumns; ++x)
            spots.push_back({(static_cast<float>(x) + 0.5f) * engine::kScreenWidth / kColumns,
                             (static_cast<float>(y) + 0.5f) * engine::kScreenHeight / kRows});
    const engine::Vec2 middle{engine::kScreenWidth / 2, engine::kScreenHeight / 2};
    std::stable_sort(spots.begin(), spots.end(), [&](engine::Vec2 a, engine::Vec2 b) {
        const engine::Vec2 da = a - middle, db = b - middle;
        return da.x * da.x + da.y * da.y < db.x * db.x + db.y * db.y;
    });
    const engine::HitTargets targets(engine_.CurrentScene());
    for (engine::Vec2 p : spots) {
        bool taken = false;
        for (engine::SceneObject* o = targets.At(p); o && !taken; o = o->Parent())
            taken = IsControl(*o);
        if (!taken) return p;
    }
    return std::nullopt;
}

engine::Vec2 Terminal::TouchPoint(engine::SceneObject& o) const {
    for (const Shown& s : shown_)
        if (s.object.Get() == &o) return s.point;
    auto* rect = o.Get<engine::Rect>();
    return rect ? rect->WorldCenter() : engine::Vec2{};
}

void Terminal::Stroke(engine::Vec2 from, const std::vector<engine::Vec2>& path) {
    // a finger's moves arrive over a few frames, a few points apart
    constexpr std::size_t kMovesPerFrame = 8;
    engine_.PressAt(from);
    engine::Vec2 last = from;
    std::size_t n = 0;
    for (engine::Vec2 p : path) {
        engine_.MoveTo(p);
        last = p;
        if (++n % kMovesPerFrame == 0) Frame();
    }
    engine_.ReleaseAt(last);
    AfterInput();
    // a scrolled list moves what is in reach without a change of any text
    pending_ = true;
}

namespace {

// Points from `a` to `b`, at most `step` apart, `a` left out.
void StrokePath(engine::Vec2 a, engine::Vec2 b, float step, std::vector<engine::Vec2>& out) {
    const engine::Vec2 d = b - a;
    const float length = std::hypot(d.x, d.y);
    const int n = std::max(1, static_cast<int>(std::ceil(length / step)));
    for (int i = 1; i <= n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n);
        out.push_back({a.x + d.x * t, a.y + d.y * t});
    }
}

}  // namespace

// A finger on the named control: down where the screen showed it (its centre), along to `to`
// when dragging, up where it ends. Whatever lies on top there receives it, as it would a finger.
bool Terminal::Finger(const std::string& name, std::ostream& out, std::optional<engine::Vec2> to) {
    engine::SceneObject* o = Target(name, out);
    if (!o) return false;
    if (!o->Get<engine::Rect>()) {
        out << "\"" << name << "\" has no place on the screen to touch\n";
        return false;
    }
    const engine::Vec2 at = TouchPoint(*o);
    engine::SceneObject* hit = engine_.HitTest(at);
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
    std::vector<engine::Vec2> path;
    if (to) StrokePath(at, *to, 8, path);
    out_ << note;
    if (path.empty()) {
        engine_.PressAt(at);
        engine_.ReleaseAt(at);
        AfterInput();
    } else {
        Stroke(at, path);
    }
    return true;
}

// drag NAME X Y | drag NAME ONTO | drag NAME up|down|left|right [POINTS]
bool Terminal::DragCommand(const std::vector<std::string>& a) {
    if (a.size() < 2) return false;
    auto failed = [this](const std::string& name, const std::string& why) {
        out_ << "cannot drag " << name << ": " << why;
        ++failures_;
        return true;
    };
    // a direction, with the distance the finger moves
    static const std::map<std::string, engine::Vec2> kWays = {
        {"up", {0, 1}}, {"down", {0, -1}}, {"left", {-1, 0}}, {"right", {1, 0}}};
    std::optional<double> amount;
    std::size_t wayAt = a.size() - 1;
    if (a.size() >= 3 && kWays.count(Lower(a[a.size() - 2])) && Number(a.back())) {
        wayAt = a.size() - 2;
        amount = Number(a.back());
        if (*amount <= 0 || *amount > 5000) return false;
    }
    if (auto way = kWays.find(Lower(a[wayAt])); way != kWays.end()) {
        std::string name = Join({a.begin(), a.begin() + static_cast<std::ptrdiff_t>(wayAt)}, " ");
        if (name.empty()) return false;
        std::ostringstream why;
        engine::SceneObject* o = Target(name, why);
        if (!o) return failed(name, why.str());
        const engine::Vec2 at = TouchPoint(*o);
        engine::SceneObject* hit = engine_.HitTest(at);
        if (!hit) return failed(name, "nothing takes a touch at its place\n");
        if (!amount) {
            // three quarters of the list the drag moves, else a long stroke
            amount = 400;
            for (engine::SceneObject* p = hit; p; p = p->Parent()) {
                if (!Drags(*p)) continue;
                if (auto* sv = p->Get<engine::ScrollView>()) {
                    engine::SceneObject* port = sv->viewport ? sv->viewport : p;
                    if (auto* r = port->Get<engine::Rect>()) {
                        const engine::Vec2 z = r->WorldSize();
                        amount = 0.75 * (way->second.x != 0 ? z.x : z.y);
                    }
                }
                break;
            }
        }
        const float d = static_cast<float>(*amount);
        std::vector<engine::Vec2> path;
        StrokePath(at, at + way->second * d, 8, path);
        Stroke(at, path);
        return true;
    }
    if (a.size() >= 3 && Number(a[a.size() - 2]) && Number(a.back())) {
        std::string name = Join({a.begin(), a.end() - 2}, " ");
        std::ostringstream why;
        engine::Vec2 to{static_cast<float>(*Number(a[a.size() - 2])),
                        static_cast<float>(*Number(a.back()))};
        if (!Finger(name, why, to)) return failed(name, why.str());
        return true;
    }
    // a point with one coordinate that is not a number
    if (a.size() >= 3 && (Number(a[a.size() - 2]).has_value() != Number(a.back()).has_value()))
        return false;
    // one control onto another: the first split of the words where both name something
    for (std::size_t k = 1; k < a.size(); ++k) {
        std::string from = Join({a.begin(), a.begin() + static_cast<std::ptrdiff_t>(k)}, " ");
        std::string onto = Join({a.begin() + static_cast<std::ptrdiff_t>(k), a.end()}, " ");
        std::ostringstream quiet;
        engine::SceneObject* o = Target(from, quiet);
        engine::SceneObject* m = o ? Target(onto, quiet) : nullptr;
        if (!o || !m) continue;
        if (!m->Get<engine::Rect>()) return failed(onto, "it has no place on the screen\n");
        std::ostringstream why;
        if (!Finger(from, why, TouchPoint(*m))) return failed(from, why.str());
        return true;
    }
    // say what did not resolve, the words taken as two names split at the middle
    std::string from = a.size() == 2 ? a[0] : Join({a.begin(), a.end() - 1}, " ");
    std::ostringstream why;
    if (!Target(from, why)) return failed(from, why.str());
    std::string onto = a.back();
    Target(onto, why);
    return failed(onto, why.str());
}

void Terminal::AddBuiltins() {
    auto fingerFailed = [this](const char* what, const std::string& name, const std::string& why) {
        out_ << what << " " << name << ": " << why;
        ++failures_;
        return true;
    };
    AddCommand(
        "tap", "tap [NAME]",
        [this, fingerFailed](const std::vector<std::string>& a, std::ostream&) {
            if (a.empty()) {
                // where the game waits for a touch anywhere: a spot that no control takes
                std::optional<engine::Vec2> spot = FreeSpot();
                if (!spot)
                    return fingerFailed("cannot tap", "the screen",
                                        "every spot of it is a control's\n");
                engine_.PressAt(*spot);
                engine_.ReleaseAt(*spot);
                AfterInput();
                return true;
            }
            if (a.size() != 1) return false;
            std::ostringstream why;
            if (!Finger(a[0], why, std::nullopt))
                return fingerFailed("cannot tap", a[0], why.str());
            return true;
        },
        0);
    AddCommand("drag", "drag NAME X Y | drag NAME ONTO | drag NAME up|down|left|right [POINTS]",
               [this](const std::vector<std::string>& a, std::ostream&) { return DragCommand(a); });
    AddCommand(
        "type", "type NAME TEXT",
        [this, fingerFailed](const std::vector<std::string>& a, std::ostream&) {
            if (a.empty()) return false;
            std::string name = a[0], text = a.size() > 1 ? a[1] : std::string();
            std::ostringstream why;
            engine::SceneObject* o = Target(name, why);
            if (!o && !text.empty()) {
                // a label of several words: the longest start of the line that names a field
                std::vector<std::string> words{a[0]};
                std::istringstream rest(text);
                for (std::string w; rest >> w;) words.push_back(w);
                for (std::size_t k = words.size() - 1; k > 1 && !o; --k) {
                    std::ostringstream quiet;
                    std::string longer =
                        Join({words.begin(), words.begin() + static_cast<std::ptrdiff_t>(k)}, " ");
                    if (engine::SceneObject* f = Target(longer, quiet);
                        f && f->Get<engine::InputField>()) {
                        o = f;
                        name = longer;
                        text = Join({words.begin() + static_cast<std::ptrdiff_t>(k), words.end()},
                                    " ");
                    }
                }
            }
            if (!o) return fingerFailed("cannot type into", a[0], why.str());
            if (!engine_.Type(IndexPath(*o), text)) {
                out_ << "cannot type into " << name << ": it takes no text\n";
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
    AddCommand("look", "look", [this](const std::vector<std::string>& a, std::ostream&) {
        if (!a.empty()) return false;
        PrintScreen(true);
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
              "name path",
              "tap                touch a spot of the screen that no control takes, where the "
              "game waits for a touch"});
    Describe("drag", CommandGroup::Player,
             {"drag NAME ONTO     press on NAME, move onto the control ONTO, lift there",
              "drag NAME up [N]   move the finger up from NAME (down, left, right): a list",
              "                   scrolls with it; N points, three quarters of the list if none",
              "drag NAME X Y      press on NAME, move to the point (X, Y), lift"});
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

namespace {
// the commands that touch the screen
const std::set<std::string> kTouches = {"tap", "drag", "type", "back"};
}  // namespace

bool Terminal::Execute(const std::string& raw) {
    std::string line = ui::TrimCopy(raw);
    if (line.empty() || line[0] == '#') return !ended_;
    BeginCommand();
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
        rest = ui::TrimCopy(rest);
        if (!rest.empty()) args.push_back(rest);
    }
    if (kTouches.count(word)) AnswerPopups();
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

struct Terminal::Built {
    struct Item {
        bool control = false;
        std::string text;  // a line of text
        const void* key = nullptr;
        int part = 0;
        const engine::SceneObject* joinParent = nullptr;  // a labelled text, joined with the next
        const engine::SceneObject* textParent = nullptr;  // the parent of the text it shows
        engine::SceneObject* object = nullptr;
        char kind = 'b';
        std::string label, state, handle, named;
        std::vector<std::string> parts;
        bool dot = false, disabled = false, container = false, unreachable = false;
        bool internal = false;  // labelled by its object's name
        bool pointed = false;   // the control the guide points at
        bool list = false, drags = false, drops = false;
        std::vector<const std::string*> marks;  // what its pictures say ("잠김"), in the table
        bool rect = false;                      // has a place on the screen: its centre and size
        engine::Vec2 centre, size, point;
        bool overlay = false;  // lies exactly over a control of its layer: shown on that line
        int under = -1;        // index of the control lying on top of this one, in its layer

        // As a fresh item, its strings keeping their room for the next words.
        void Reset() {
            text.clear();
            key = nullptr;
            part = 0;
            joinParent = textParent = nullptr;
            // a line of text sets no more than that, and leaves the rest as a reset left it
            if (!control) return;
            control = false;
            object = nullptr;
            kind = 'b';
            label.clear();
            state.clear();
            handle.clear();
            named.clear();
            parts.clear();
            dot = disabled = container = unreachable = internal = pointed = false;
            list = drags = drops = false;
            marks.clear();
            rect = false;
            centre = size = point = engine::Vec2{};
            overlay = false;
            under = -1;
        }
    };
    struct Layer {
        std::vector<Item> items;
        std::size_t used = 0;  // items made so far while building
    };
    const engine::Scene* scene = nullptr;
    std::vector<Layer> layers;    // in drawing order; some may be empty
    const void* cover = nullptr;  // the full-screen panel or popup on top
};

Terminal::~Terminal() = default;

void Terminal::Recycle(Built&& b) {
    if (!spare_) spare_ = std::make_unique<Built>();
    *spare_ = std::move(b);
}

void Terminal::LoadLabels() {
    if (labels_) return;
    labels_ = std::make_unique<ScreenLabels>();
    const auto& folder = engine_.Resources().Folder();
    if (folder.empty()) return;
    auto text = engine_.Resources().LoadText("Terminal/Labels");
    if (!text) return;
    std::vector<std::string> problems;
    labels_->Load(*text, &problems,
                  [this](const std::string& table) { return engine_.Resources().LoadText(table); });
    for (auto& p : problems) engine_.AddLog("terminal labels: " + p);
}

Terminal::Built Terminal::Build() {
    ++builds_;
    LoadLabels();
    auto& scene = engine_.CurrentScene();
    Built built;
    if (spare_) built = std::move(*spare_);
    built.scene = &scene;
    built.cover = nullptr;
    using Item = Built::Item;
    using Layer = Built::Layer;
    // Each layer keeps its place from one build to the next, and its items their room: a screen
    // built again writes over the words of the last build instead of making them anew.
    auto& layers = built.layers;
    std::size_t layerCount = 0;
    auto newLayer = [&]() -> Layer& {
        if (layerCount == layers.size()) layers.emplace_back();
        Layer& l = layers[layerCount++];
        l.used = 0;
        return l;
    };
    auto newItem = [&](Layer& layer) -> Item& {
        if (layer.used == layer.items.size()) {
            ++layer.used;
            return layer.items.emplace_back();
        }
        Item& it = layer.items[layer.used++];
        it.Reset();
        return it;
    };
    auto lastItem = [](Layer& layer) -> Item* {
        return layer.used ? &layer.items[layer.used - 1] : nullptr;
    };
    const ScreenLabels& labels = *labels_;
    std::vector<const engine::SceneObject*> pointers;
    int hideLayer = -1;
    std::size_t hideItems = 0;

    // a text's lines as printed: after its label, or after the name of the icon beside it
    // (into a buffer that each use empties before the next, and keeps for its room)
    std::vector<std::string> lineBuffer;
    std::string expanded;  // a label's text as the tree fills it in
    // (`row`: the object's label row, when it has one)
    auto textLines = [&](const engine::SceneObject& o, const engine::Text& t,
                         const ScreenLabels::Label* row, bool& labelled,
                         std::vector<std::string>& lines) {
        ShownLines(t.text, t.plain, lines);
        labelled = false;
        if (lines.empty() || IsDot(lines)) return;
        std::string_view label;
        if (row) {
            labels.Expand(row->text, o, expanded);
            label = expanded;
            labelled = !label.empty();
        } else if (lines.size() == 1 && IsBareNumber(lines[0]) && o.Parent()) {
            // an amount after its icon, or on a control whose picture the icon is
            const engine::SceneObject& p = *o.Parent();
            const engine::Image* icon = nullptr;
            for (std::size_t i = 0; i < p.ChildCount() && &p.Child(i) != &o; ++i) {
                const engine::SceneObject& before = p.Child(i);
                if (!Shows(before)) continue;
                // a caption between the icon and its amount leaves the icon naming it
                if (icon && VisibleText(before) && !before.Get<engine::Image>()) continue;
                // the icon itself, or one held in a frame of its own
                icon = before.Get<engine::Image>();
                for (std::size_t k = 0; !icon && k < before.ChildCount(); ++k)
                    if (Shows(before.Child(k))) icon = before.Child(k).Get<engine::Image>();
            }
            if (!icon) icon = p.Get<engine::Image>();
            if (icon && icon->enabled)
                if (const std::string* name = labels.ForSprite(icon->sprite)) label = *name;
            labelled = !label.empty();
        }
        Label(lines[0], label);
    };
    // caption lines of a control's subtree, not those of controls nested in it; a dot is a mark
    // what a control's subtree shows besides its words: pictures with a name, and marks
    // (the names and marks as the label table holds them; kept from one control to the next)
    struct Pictures {
        std::vector<const std::string*> pictures, marks;
    };
    Pictures seen;
    auto captionsBelow = [&](auto& self, const engine::SceneObject& o, const engine::Text* skip,
                             std::vector<std::string>& out, bool& dot, bool& pointed, bool top,
                             Pictures& seen) -> void {
        if (!Shows(o)) return;
        if (!top && IsControl(o)) return;
        const ScreenLabels::Found row = labels.Look(o);
        if (row.pointer) pointed = true;
        if (auto* img = o.Get<engine::Image>(); img && img->enabled && !img->sprite.empty()) {
            if (const std::string* name = labels.ForSprite(img->sprite))
                seen.pictures.push_back(name);
            if (const std::string* mark = labels.MarkFor(img->sprite))
                if (std::none_of(seen.marks.begin(), seen.marks.end(),
                                 [mark](const std::string* m) { return *m == *mark; }))
                    seen.marks.push_back(mark);
        }
        if (auto* t = VisibleText(o); t && t != skip) {
            bool labelled = false;
            auto& lines = lineBuffer;
            textLines(o, *t, row.label, labelled, lines);
            if (IsDot(lines)) {
                dot = true;
            } else {
                out.insert(out.end(), std::make_move_iterator(lines.begin()),
                           std::make_move_iterator(lines.end()));
            }
        }
        for (std::size_t i = 0; i < o.ChildCount(); ++i)
            self(self, o.Child(i), skip, out, dot, pointed, false, seen);
    };
    auto captions = [&](const engine::SceneObject& o, const engine::Text* skip,
                        std::vector<std::string>& out, bool& dot, bool& pointed, bool top,
                        Pictures& seen) {
        captionsBelow(captionsBelow, o, skip, out, dot, pointed, top, seen);
    };
    // a point of the object where a finger reaches it, the centre first; what takes hits is
    // gathered once, as nothing moves while the screen is built
    std::optional<engine::HitTargets> targets;
    auto reach = [&](engine::SceneObject& o, const Place& at) -> std::optional<engine::Vec2> {
        auto* r = o.Get<engine::Rect>();
        if (!r || !r->enabled) return std::nullopt;
        const engine::Vec2 c = at.centre, z = r->size * at.scale;
        if (!targets) targets.emplace(scene);
        auto mine = [&](engine::Vec2 p) {
            engine::SceneObject* hit = targets->At(p);
            return hit && IsWithin(hit, &o);
        };
        if (mine(c)) return c;
        constexpr int kSteps = 4;
        for (int gy = kSteps - 1; gy > 0; --gy)
            for (int gx = 1; gx < kSteps; ++gx) {
                const engine::Vec2 p{c.x - z.x / 2 + z.x * static_cast<float>(gx) / kSteps,
                                     c.y - z.y / 2 + z.y * static_cast<float>(gy) / kSteps};
                if (mine(p)) return p;
            }
        return std::nullopt;
    };

    auto visitBelow = [&](auto& self, engine::SceneObject& o, Layer& layer, bool descend,
                          const Place& above) -> void {
        if (!Shows(o)) return;
        const ScreenLabels::Found row = labels.Look(o);
        const Place place = PlaceOf(o, above);
        if (CoversScreen(o, place)) {
            const bool hides = HidesBelow(o, true) && !row.seeThrough;
            if (hides) {
                hideLayer = static_cast<int>(&layer - layers.data());
                hideItems = layer.used;
            }
            if (hides || TakesHits(o)) built.cover = &o;
        }
        if (row.pointer) pointers.push_back(&o);
        const Takes takes = TakesPointer(o);
        std::optional<engine::Vec2> at;
        if (takes == Takes::Pointer) at = reach(o, place);
        if (takes == Takes::Tap || at) {
            Item& it = newItem(layer);
            it.control = true;
            it.object = &o;
            it.key = &o;
            it.container = HasNestedControl(o);
            it.list = o.Get<engine::ScrollView>() != nullptr;
            it.drags = !it.list && !o.Get<engine::Slider>() && Drags(o);
            it.drops = Drops(o);
            if (auto* r = o.Get<engine::Rect>()) {
                it.point = at ? *at : place.centre;
                if (r->enabled) {
                    it.rect = true;
                    it.centre = place.centre;
                    it.size = r->size * place.scale;
                }
            }
            const engine::Text* skip = nullptr;
            char v[32];
            if (auto* b = o.Get<engine::Selectable>()) it.disabled = !b->IsInteractable();
            if (auto* t = o.Get<engine::Toggle>()) {
                it.kind = 't';
                it.state = t->IsOn() ? "[x] " : "[ ] ";
            } else if (auto* sl = o.Get<engine::Slider>()) {
                it.kind = 's';
                std::snprintf(v, sizeof v, "%.2f", static_cast<double>(sl->Value()));
            } else if (auto* f = o.Get<engine::InputField>()) {
                it.kind = 'i';
                skip = f->textComponent;
            }
            seen.pictures.clear();
            seen.marks.clear();
            if (!it.container) {
                captions(o, skip, it.parts, it.dot, it.pointed, true, seen);
            } else if (row.pointer) {
                it.pointed = true;
            }
            it.marks.assign(seen.marks.begin(), seen.marks.end());
            if (row.label) labels.Expand(row.label->text, o, it.named);
            const std::string& named = it.named;  // read before a picture's name may take it
            static const std::string kNoPicture;
            const std::string& picture =
                seen.pictures.empty() ? kNoPicture : *seen.pictures.front();
            if (it.parts.empty()) {
                // the name of its picture, else its label, else its own name
                it.label = !picture.empty() ? picture : !named.empty() ? named : o.Name();
                it.internal = named.empty() && picture.empty();
            } else {
                it.label = Join(it.parts, " / ");
                if (row.label && row.label->prefix && !named.empty()) {
                    // a picture's name stays before its amount ("무료: 코인 1000")
                    if (!picture.empty() && it.label.find(picture) == std::string::npos)
                        it.label = picture + " " + it.label;
                    // a name that already says the caption stands alone ("인기도 랭킹")
                    if (named.find(it.label) == std::string::npos)
                        it.label = named + ": " + it.label;
                    else
                        it.label = named;
                } else if (!picture.empty()) {
                    if (it.label.find(picture) == std::string::npos)
                        it.label = picture + ": " + it.label;
                    // the picture's name reaches it too, as a label would
                    if (it.named.empty()) it.named = picture;
                }
            }
            if (it.kind == 's') Append(it.label, {" ", v});
            if (auto* f = o.Get<engine::InputField>()) {
                auto lines = ShownLines(f->Text());
                if (lines.empty()) {
                    it.label += " (empty)";
                } else {
                    Append(it.label, {": ", Join(lines, " / ")});
                }
            }
            if (!it.container) return;
        } else if (auto* t = VisibleText(o)) {
            bool labelled = false;
            auto& lines = lineBuffer;
            textLines(o, *t, row.label, labelled, lines);
            Item* last = lastItem(layer);
            if (IsDot(lines) && last) {
                if (last->control) {
                    last->dot = true;
                } else {
                    Append(last->text, {" ", kDot});
                }
            } else if (labelled && lines.size() == 1 && last && !last->control &&
                       last->joinParent == o.Parent()) {
                // labelled texts side by side make one line: "코인 620 · 다이아 100"
                Append(last->text, {" · ", lines[0]});
            } else if (!labelled && lines.size() == 1 && IsBareNumber(lines[0]) && last &&
                       !last->control && last->textParent == o.Parent() &&
                       last->text.size() <= 40) {
                // a number beside the words that name it: "선물 횟수: 0/5"
                Append(last->text, {" ", lines[0]});
            } else {
                for (std::size_t i = 0; i < lines.size(); ++i) {
                    Item& it = newItem(layer);
                    it.text.swap(lines[i]);
                    it.key = t;
                    it.part = static_cast<int>(i);
                    if (labelled && lines.size() == 1) it.joinParent = o.Parent();
                    it.textParent = o.Parent();
                }
            }
        }
        if (!descend) return;
        for (std::size_t i = 0; i < o.ChildCount(); ++i) self(self, o.Child(i), layer, true, place);
    };
    auto visit = [&](engine::SceneObject& o, Layer& layer, bool descend, const Place& above) {
        visitBelow(visitBelow, o, layer, descend, above);
    };
    // Layers: each root's own elements, then each of its children, drawn in that order.
    // Empty layers stay until the end, so that a hiding panel's place holds.
    for (std::size_t r = 0; r < scene.RootCount(); ++r) {
        auto& root = scene.Root(r);
        if (!Shows(root)) continue;
        layers.reserve(layers.size() + root.ChildCount() + 1);
        visit(root, newLayer(), false, Place{});
        if (IsControl(root)) continue;
        const Place rootPlace = PlaceOf(root, Place{});
        for (std::size_t i = 0; i < root.ChildCount(); ++i) {
            visit(root.Child(i), newLayer(), true, rootPlace);
        }
    }
    for (std::size_t k = layerCount; k < layers.size(); ++k) layers[k].used = 0;
    for (auto& l : layers) l.items.resize(l.used);
    // A full-screen panel hides what was drawn before it.
    if (hideLayer >= 0) {
        auto& items = layers[static_cast<std::size_t>(hideLayer)].items;
        items.erase(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(hideItems));
        for (int i = 0; i < hideLayer; ++i) layers[static_cast<std::size_t>(i)].items.clear();
    }

    // The guide's pointer marks the control that holds it.
    for (const engine::SceneObject* p : pointers)
        for (const engine::SceneObject* a = p; a; a = a->Parent()) {
            bool found = false;
            for (auto& layer : layers)
                for (auto& it : layer.items)
                    if (it.control && it.object == a) {
                        it.pointed = true;
                        found = true;
                    }
            if (found) break;
        }

    // A control drawn later in the same layer over a control's centre lies on top of it (a lock
    // overlay): it is named on that control's line, and one that covers it exactly has no line
    // of its own. Popups above are their own layers. A control whose centre a mask above it
    // clips (a scrolled view) is out of reach.
    struct Box {
        engine::Vec2 centre, half;
        std::size_t index;
    };
    std::vector<Box> boxes;
    for (auto& layer : layers) {
        auto& items = layer.items;
        for (auto& it : items) {
            if (!it.control) continue;
            if (it.rect) {
                for (auto* a = it.object->Parent(); a && !it.unreachable; a = a->Parent())
                    if (auto* m = a->Get<engine::Mask>(); m && m->enabled)
                        if (auto* r = a->Get<engine::Rect>(); r && !r->Contains(it.centre))
                            it.unreachable = true;
            }
        }
        // the placed controls side by side, so that each pair is a few floats apart
        boxes.clear();
        for (std::size_t k = 0; k < items.size(); ++k)
            if (items[k].control && items[k].rect)
                boxes.push_back(
                    {items[k].centre, engine::Vec2{items[k].size.x / 2, items[k].size.y / 2}, k});
        for (std::size_t a = 0; a < boxes.size(); ++a) {
            Item& it = items[boxes[a].index];
            const engine::Vec2 c = boxes[a].centre;
            for (std::size_t b = boxes.size(); b-- > a + 1;) {
                const Box& box = boxes[b];
                const engine::Vec2 d = c - box.centre;
                if (d.x < -box.half.x || d.x > box.half.x || d.y < -box.half.y || d.y > box.half.y)
                    continue;
                Item& top = items[box.index];
                if (IsWithin(top.object, it.object) || IsWithin(it.object, top.object)) continue;
                it.under = static_cast<int>(box.index);
                if (top.centre == it.centre && top.size == it.size) top.overlay = true;
                break;
            }
        }
    }
    return built;
}

void Terminal::GiveHandles(Built& b, bool afresh) {
    if (afresh) {
        handleOf_.clear();
        handleCount_.clear();
    }
    // the handles given before, by object; the last given wins
    // (by object, then in the order given)
    auto& known = known_;
    known.clear();
    for (std::size_t i = 0; i < handleOf_.size(); ++i)
        if (engine::SceneObject* o = handleOf_[i].first.Get()) known.emplace_back(o, i);
    std::sort(known.begin(), known.end());
    auto givenTo = [&](const engine::SceneObject* o) -> const std::string* {
        auto at = std::upper_bound(
            known.begin(), known.end(), o,
            [](const engine::SceneObject* x, const auto& k) { return x < k.first; });
        if (at == known.begin() || (at - 1)->first != o) return nullptr;
        return &handleOf_[(at - 1)->second].second;
    };
    // in printing order: the top layer first; an object is listed once
    for (std::size_t li = b.layers.size(); li-- > 0;)
        for (auto& it : b.layers[li].items) {
            if (!it.control || it.overlay) continue;
            if (const std::string* given = givenTo(it.object)) {
                it.handle = *given;
                continue;
            }
            it.handle = std::string(1, it.kind) + std::to_string(++handleCount_[it.kind]);
            handleOf_.emplace_back(it.object, it.handle);
        }
}

// The items' words move into the lines and the controls shown: an item is done with once its line
// is made, as the items that name it (those it lies on) come before it in its layer.
void Terminal::Render(Built& b, std::vector<Line>& lines) {
    // the lines and controls of an earlier render are written over, keeping the room of their
    // words; an item's words trade places with them
    std::size_t usedLines = 0, usedShown = 0;
    auto nextLine = [&](const void* key, int part, bool control) -> Line& {
        if (usedLines == lines.size()) lines.emplace_back();
        Line& l = lines[usedLines++];
        l.key = key;
        l.part = part;
        l.control = control;
        l.text.clear();
        return l;
    };
    std::vector<Shown>& shown = shownSpare_;
    auto nextShown = [&](Built::Item& it) -> Shown& {
        if (usedShown == shown.size()) shown.emplace_back();
        Shown& s = shown[usedShown++];
        // a handle to the same object stands as it is (making one counts its life again)
        if (s.object.Get() != it.object) s.object = it.object;
        s.parts.swap(it.parts);
        it.parts.clear();
        s.point = it.point;
        s.handle.clear();
        s.over.clear();
        return s;
    };
    auto take = [](std::string& into, std::string& from) {
        into.swap(from);
        from.clear();
    };
    {
        Line& title = nextLine(nullptr, 0, false);
        Append(title.text, {"== ", b.scene->Name(), " =="});
    }
    bool below = false;  // a layer printed above: the next one is set apart
    for (std::size_t li = b.layers.size(); li-- > 0;) {
        Built::Layer& layer = b.layers[li];
        if (layer.items.empty()) continue;
        if (below) nextLine(nullptr, 0, false).text = "--";
        below = true;
        for (auto& it : layer.items) {
            if (!it.control) {
                take(nextLine(it.key, it.part, false).text, it.text);
                continue;
            }
            Shown& s = nextShown(it);
            if (it.overlay) {
                if (s.under.Get()) s.under.Reset();
                // named on the line of the control it lies over
                for (auto& other : layer.items)
                    if (other.control && other.under >= 0 &&
                        &layer.items[static_cast<std::size_t>(other.under)] == &it) {
                        s.over = other.handle;
                        break;
                    }
                take(s.label, it.label);
                take(s.named, it.named);
                continue;
            }
            s.handle = it.handle;
            engine::SceneObject* under =
                it.under >= 0 ? layer.items[static_cast<std::size_t>(it.under)].object : nullptr;
            if (s.under.Get() != under) s.under = under;
            std::string& text = nextLine(it.object, 0, true).text;
            if (it.pointed) text = "☞ ";
            Append(text, {"[", s.handle, "] ", it.state, it.label});
            if (it.dot) Append(text, {" ", kDot});
            // the notes in brackets, one after another
            bool noted = false;
            auto note = [&](std::initializer_list<std::string_view> parts) {
                text.append(noted ? ", " : " (");
                noted = true;
                Append(text, parts);
            };
            for (const std::string* m : it.marks) note({*m});
            if (it.disabled) note({"disabled"});
            if (it.unreachable) note({"out of reach"});
            if (it.list) note({"list"});
            if (it.drags) note({"drag it"});
            if (it.drops) note({"drop here"});
            if (it.under >= 0) {
                const Built::Item& top = layer.items[static_cast<std::size_t>(it.under)];
                // its short name: the table's label where it has one
                const std::string& name = top.named.empty() ? top.label : top.named;
                if (top.overlay) {
                    note({"under ", name});
                } else {
                    note({"under [", top.handle, "] ", name});
                }
            }
            if (noted) text += ')';
            if (checkLabels && it.internal && reportedNames_.insert(it.object->Name()).second) {
                checks_.push_back("check failed: [" + s.handle + "] " + it.object->Path() +
                                  " is shown by its internal name; give it a row in "
                                  "Terminal/Labels.csv");
                ++failures_;
            }
            take(s.label, it.label);
            take(s.named, it.named);
        }
    }
    lines.resize(usedLines);
    shown.resize(usedShown);
    shown_.swap(shown);
}

std::string Terminal::Screen() {
    Built b = Build();
    GiveHandles(b, true);
    std::string out;
    out.reserve(lastScreen_.size() + 256);
    Render(b, lineSpare_);
    for (const Line& l : lineSpare_) Append(out, {l.text, "\n"});
    Recycle(std::move(b));
    for (auto& c : checks_) Append(out, {c, "\n"});
    checks_.clear();
    return out;
}

void Terminal::SampleTexts() {
    // what the screen would show: texts under a full-screen panel are not seen
    std::vector<const engine::Text*>& now = sampling_;
    now.clear();
    const ScreenLabels* labels = labels_.get();
    auto visit = [&](auto& self, const engine::SceneObject& o, const Place& above) -> void {
        if (!o.ActiveSelf()) return;
        const Place place = PlaceOf(o, above);
        if (!o.DestroyPending()) {
            if (o.Get<engine::Image>() && HidesBelow(o, CoversScreen(o, place)) &&
                !(labels && labels->IsSeeThrough(o)))
                now.clear();
            if (auto* t = VisibleText(o)) now.push_back(t);
        }
        for (std::size_t i = 0; i < o.ChildCount(); ++i) self(self, o.Child(i), place);
    };
    const engine::Scene& scene = engine_.CurrentScene();
    for (std::size_t r = 0; r < scene.RootCount(); ++r) visit(visit, scene.Root(r), Place{});
    std::vector<const engine::Text*>& drawn = drawnTexts_;
    drawn.assign(now.begin(), now.end());
    std::sort(now.begin(), now.end());
    // a text unchanged since the last frame keeps its copy
    std::vector<std::pair<const engine::Text*, std::string>> sampled;
    sampled.reserve(now.size());
    std::vector<const engine::Text*>& fresh = freshTexts_;
    fresh.clear();
    auto before = sampled_.begin();
    for (const engine::Text* t : now) {
        while (before != sampled_.end() && before->first < t) ++before;
        if (before != sampled_.end() && before->first == t &&
            std::string_view(before->second) == std::string_view(t->text)) {
            sampled.emplace_back(t, std::move(before->second));
            continue;
        }
        fresh.push_back(t);
        sampled.emplace_back(t, t->text);
    }
    // the new ones in drawing order, as the screen would list them
    if (!fresh.empty())
        for (const engine::Text* t : drawn)
            if (std::binary_search(fresh.begin(), fresh.end(), t))
                passing_.emplace_back(&t->Object(), t->text);
    sampled_ = std::move(sampled);
}

void Terminal::PrintScreen(bool whole) {
    pending_ = false;
    Built b = Build();
    bool afresh = whole || !printedOnce_ || b.scene != printedScene_ || b.cover != seenCover_;
    GiveHandles(b, afresh);
    std::vector<Line> lines = std::move(lineSpare_);
    Render(b, lines);

    // texts that came and went since the last print
    std::vector<std::string> brief;
    for (auto& [object, text] : passing_) {
        engine::SceneObject* o = object.Get();
        if (o && o->ActiveInHierarchy() && !o->DestroyPending()) {
            auto* t = o->Get<engine::Text>();
            if (t && t->enabled && !std::string_view(t->text).empty()) continue;
        }
        for (auto& l : ShownLines(text))
            if (std::find(brief.begin(), brief.end(), l) == brief.end()) brief.push_back(l);
    }
    passing_.clear();

    std::vector<std::string> changes;
    std::vector<Line*> seen;  // what the player sees after this print: new lines and held ones
    if (!afresh) {
        // the lines seen before by what they show, the last of each; a matched one is taken
        struct Before {
            std::pair<const void*, int> key;
            Line* line;
            bool taken;
        };
        std::vector<Before> before;
        before.reserve(seen_.size());
        for (Line& l : seen_)
            if (l.key) before.push_back({{l.key, l.part}, &l, false});
        // by what they show, then in the order seen (the lines lie in one vector)
        std::sort(before.begin(), before.end(), [](const Before& a, const Before& b) {
            return a.key != b.key ? a.key < b.key : std::less<>{}(a.line, b.line);
        });
        auto find = [&](std::pair<const void*, int> key) -> Before* {
            auto it = std::upper_bound(before.begin(), before.end(), key,
                                       [](const auto& k, const Before& b) { return k < b.key; });
            if (it == before.begin() || (it - 1)->key != key) return nullptr;
            return &*(it - 1);
        };
        const bool idle = engine_.Time().RealTime() - lastCommand_ > kIdleSeconds;
        seen.reserve(lines.size());
        for (Line& l : lines) {
            if (!l.key) continue;
            Before* it = find({l.key, l.part});
            Line* old = it && !it->taken ? it->line : nullptr;
            if (old) it->taken = true;
            if (old && old->text == l.text) {
                seen.push_back(&l);
                continue;
            }
            // while no command comes, a line that keeps changing is printed once
            if (old && idle && !idlePrinted_.insert({l.key, l.part}).second) {
                seen.push_back(old);
                held_ = true;
                continue;
            }
            changes.push_back(l.text);
            seen.push_back(&l);
        }
        std::size_t gone = 0;
        for (const Line& l : seen_)
            if (Before* b = l.key && l.control ? find({l.key, l.part}) : nullptr; b && !b->taken) {
                changes.push_back("(gone) " + l.text);
                ++gone;
            }
        // a group of controls went, or so much changed that the whole screen reads better
        if (gone >= 3 || (changes.size() > 12 && changes.size() * 2 > lines.size())) {
            afresh = true;
            Recycle(std::move(b));
            b = Build();  // the words went into the lines
            GiveHandles(b, true);
            Render(b, lines);
        }
    }
    for (auto& l : brief)
        if (std::none_of(lines.begin(), lines.end(), [&](const Line& x) { return x.text == l; }))
            out_ << "(for a moment) " << l << "\n";
    if (afresh) {
        std::string text;
        text.reserve(lastScreen_.size() + 256);
        for (const Line& l : lines) Append(text, {l.text, "\n"});
        printedOnce_ = true;
        printedScene_ = b.scene;
        seenCover_ = b.cover;
        seen_.swap(lines);
        lineSpare_ = std::move(lines);
        held_ = false;
        if (text != lastScreen_ || whole) out_ << text;
        lastScreen_ = std::move(text);
    } else {
        std::vector<Line> kept;
        kept.reserve(seen.size());
        for (Line* l : seen) kept.push_back(std::move(*l));
        // what was seen before keeps the room of its words for the next print
        seen_.swap(kept);
        lineSpare_ = std::move(kept);
        for (auto& c : changes) out_ << c << "\n";
    }
    Recycle(std::move(b));
    for (auto& c : checks_) out_ << c << "\n";
    checks_.clear();
    out_ << std::flush;
}

void Terminal::Flush() {
    if (pending_) PrintScreen();
}

void Terminal::BeginCommand() {
    lastCommand_ = engine_.Time().RealTime();
    idlePrinted_.clear();
    // what was held back while no command came is printed now
    if (held_) {
        held_ = false;
        pending_ = true;
    }
}

void Terminal::Frame() {
    engine_.Step(kFrame);
    const double now = engine_.Time().RealTime();
    const std::uint64_t version = engine::ScreenVersion();
    const engine::Scene* scene = &engine_.CurrentScene();
    if (version != seenVersion_ || scene != seenScene_) {
        seenVersion_ = version;
        seenScene_ = scene;
        popupMaybe_ = true;
        if (!pending_) firstChange_ = now;
        pending_ = true;
        lastChange_ = now;
        SampleTexts();
    }
    const double eps = 1e-7;
    if (pending_ &&
        (now - lastChange_ >= kSettleSeconds - eps || now - firstChange_ >= kHoldSeconds - eps)) {
        PrintScreen();
    }
    if (confirmPopups && !confirming_ && !ended_) ConfirmPopup();
    if (engine_.QuitRequested() && !ended_) {
        ended_ = true;
        Flush();
        out_ << "(the game quit)\n";
    }
}

namespace {
constexpr const char* kPopupConfirm = "InfoPopUp/Window/ConfirmButton";
}

engine::SceneObject* Terminal::ReachablePopup() {
    // looked for again only after the screen changed, or while one shows
    if (!popupMaybe_) return nullptr;
    std::ostringstream quiet;
    engine::SceneObject* o = Target(kPopupConfirm, quiet);
    popupMaybe_ = o != nullptr;
    if (!o || !o->Get<engine::Rect>()) return nullptr;
    engine::SceneObject* hit = engine_.HitTest(TouchPoint(*o));
    return hit && IsWithin(hit, o) ? o : nullptr;
}

// Answered on the frame a finger can reach it, shown first so the transcript says what was
// answered.
void Terminal::ConfirmPopup() {
    if (!ReachablePopup()) return;
    confirming_ = true;
    if (pending_) PrintScreen();
    out_ << "(the popup is confirmed)\n";
    std::ostringstream quiet;
    Finger(kPopupConfirm, quiet, std::nullopt);
    confirming_ = false;
}

// A player answers the network popup before touching anything else, and touches again only once
// the game no longer waits on the service and the popup has stayed away a moment (a re-send
// that fails again brings it back at once).
void Terminal::AnswerPopups() {
    auto held = [this] { return ReachablePopup() || (waiting && waiting()); };
    if (!confirmPopups || !simulated || ended_ || !held()) return;
    const double limit = engine_.Time().RealTime() + kAnswerSeconds;
    std::optional<double> clearSince;
    while (!ended_ && engine_.Time().RealTime() < limit) {
        Frame();
        const double now = engine_.Time().RealTime();
        if (held()) {
            clearSince.reset();
        } else if (!clearSince) {
            clearSince = now;
        } else if (now - *clearSince >= kSettleSeconds) {
            return;
        }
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
        std::string t = ui::TrimCopy(line);
        if (t.empty() || t[0] == '#') continue;
        BeginCommand();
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
        "  --check-labels   with --script: a control shown by its internal name (no caption,\n"
        "                   no row in the content's Terminal/Labels.csv) fails the run\n"
        "  --service URL    play on a hosted service (bellu-service) instead of the embedded one\n"
        "  --service-key FILE  the hosted service's operator key, for the service commands\n"
        "  --service-ca FILE   certificate authorities to trust for the hosted service\n"
        "  --service-times FILE  append each hosted call's reply time to FILE (load runs)\n"
        "  --confirm-popups the network popup is confirmed as soon as it shows\n"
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
        if (a == "--check-labels") {
            o.checkLabels = true;
            continue;
        }
        if (a == "--confirm-popups") {
            o.confirmPopups = true;
            continue;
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
            // passwords, session tokens and the operator key travel in the requests: in the
            // clear only to this machine
            const std::string& host = url->host;
            const bool loopback =
                host == "localhost" || host == "::1" || host == "[::1]" ||
                (host.rfind("127.", 0) == 0 && std::all_of(host.begin(), host.end(), [](char c) {
                     return (c >= '0' && c <= '9') || c == '.';
                 }));
            if (url->scheme != "https" && !loopback) {
                err << "bellu: --service speaks plain http to this machine only (127.0.0.1, "
                       "localhost); another host needs https://\n";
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

namespace {

// A run under valgrind or built with a sanitizer: the checker reads what is left at exit.
bool LeakCheckWatches() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
    return true;
#endif
#endif
    const char* preload = std::getenv("LD_PRELOAD");
    return preload != nullptr && std::strstr(preload, "vgpreload") != nullptr;
}

// The engine and terminal of a run whose scene is left standing; the process ends next.
engine::Engine* standingEngine = nullptr;
Terminal* standingTerminal = nullptr;

}  // namespace

bool LeftStanding() { return standingEngine != nullptr; }

int RunProgram(const std::vector<std::string>& args, const ProgramSetup& setup, std::ostream& out,
               std::ostream& err, AtExit atExit) {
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
        auto ownedEngine = std::make_unique<engine::Engine>(eo);
        engine::Engine& engine = *ownedEngine;
        auto ownedTerminal = std::make_unique<Terminal>(engine, out);
        Terminal& terminal = *ownedTerminal;
        terminal.SetLog(log);
        terminal.checkLabels = opts->checkLabels;
        terminal.confirmPopups = opts->confirmPopups;
        if (!script) out << "bellu: data folder " << opts->dataFolder << ", log bellu.log there\n";
        if (setup) setup(engine, terminal, *opts);
        if (!engine.HasScene(opts->startScene)) {
            quietStderr.reset();
            err << "bellu: no scene \"" << opts->startScene << "\" is registered\n";
            return 2;
        }
        engine.StartScene(opts->startScene);
        const int status = script ? terminal.RunScript(*script) : terminal.RunInteractive(0);
        if (atExit == AtExit::LeaveStanding && !LeakCheckWatches()) {
            // Taking the home scene apart is most of a quit's time and changes nothing on disk:
            // the store is committed and closed, the services close as the process ends.
            engine.CloseStore();
            standingTerminal = ownedTerminal.release();
            standingEngine = ownedEngine.release();
        }
        return status;
    } catch (const std::exception& e) {
        log->Write(std::string("bellu stops: ") + e.what());
        quietStderr.reset();
        err << "bellu: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace app
