/*
 * Turns the label table into maps and finds the row that fits a scene object or a sprite. Load
 * files name-path rows under the last name of the path, one Rows set for each use, and sprite rows
 * in plain maps. An object lookup asks the sieve, then the map, then compares names upwards
 * through the parents. Expand fills the braces of a label with texts from the object's scene. The
 * lookups return pointers into these maps, so a result must not be kept across a Load.
 */
#include "app/ScreenLabels.h"

#include <algorithm>

#include "ui/CSVReader.h"

namespace app {

namespace {

// The places of an object and its ancestors among their siblings, from the root down.
void PlacePath(const engine::SceneObject& o, std::vector<std::size_t>& out) {
    out.clear();
    for (const engine::SceneObject* a = &o; a; a = a->Parent()) out.push_back(a->SiblingIndex());
    std::reverse(out.begin(), out.end());
}

// Whether `a` comes before `b` depth-first in drawing order (hidden objects counted).
bool DrawnBefore(const engine::SceneObject& a, const engine::SceneObject& b) {
    std::vector<std::size_t> pa, pb;
    PlacePath(a, pa);
    PlacePath(b, pb);
    // Vectors compare place by place and a prefix comes first: {0, 2} is before {0, 2, 1}, which
    // is before {0, 3}. A parent therefore precedes its children.
    return pa < pb;
}

}  // namespace

// Empty pieces are dropped: "/A//B/" gives A and B, while "" and "/" give no parts, which Load
// reports as a row without a name.
std::vector<std::string> ScreenLabels::Split(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        auto slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        if (slash > start) parts.emplace_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

// Mixes the length and three bytes into a place from 0 to 16383, the range of the bitset. Names
// may share a place, as "ABCDE" and "AXCYE" do, so a set bit means only that a row may exist,
// while a clear bit proves there is none. The unsigned casts keep bytes above 127 from turning
// negative.
std::size_t ScreenLabels::Rows::Sieve(std::string_view name) {
    if (name.empty()) return 0;
    const auto front = static_cast<unsigned char>(name.front());
    const auto back = static_cast<unsigned char>(name.back());
    const auto middle = static_cast<unsigned char>(name[name.size() / 2]);
    return (name.size() * 2654435761u + front * 40503u + middle * 131u + back) % 16384;
}

std::vector<std::pair<std::vector<std::string>, ScreenLabels::Label>>&
ScreenLabels::Rows::operator[](const std::string& last) {
    // Rows must be added through this operator: an entry put straight into byLast would leave its
    // bit clear, and Best would not find it.
    sieve.set(Sieve(last));
    return byLast[last];
}

void ScreenLabels::Rows::clear() {
    byLast.clear();
    sieve.reset();
}

void ScreenLabels::Load(
    std::string_view csv, std::vector<std::string>* problems,
    const std::function<std::optional<std::string>(const std::string&)>& readTable) {
    labels_.clear();
    pointers_.clear();
    seeThrough_.clear();
    sprites_.clear();
    marks_.clear();
    for (const CSVRow& row : CSVReader::Parse(csv, {"Name", "Kind", "Label"})) {
        const std::string name = row.Text("Name"), kind = row.Text("Kind"),
                          text = row.Text("Label");
        auto path = Split(name);
        if (path.empty()) {
            if (problems) problems->push_back("a row without a name");
            continue;
        }
        const std::string last = path.back();
        if (kind.empty() || kind == "label" || kind == "prefix") {
            labels_[last].emplace_back(std::move(path), Label{text, kind == "prefix"});
        } else if (kind == "sprite") {
            // Assignment lets a later row replace an earlier one. The tables below use emplace,
            // which keeps what is there, so a "sprite" row beats a "sprites" table whichever comes
            // first.
            sprites_[name] = text;
        } else if (kind == "mark") {
            marks_[name] = text;
        } else if (kind == "sprites") {
            // The first space parts the two column names; without a space, or without the table's
            // text, the row is reported and skipped.
            const auto space = text.find(' ');
            std::optional<std::string> table = readTable ? readTable(name) : std::nullopt;
            if (space == std::string::npos || !table) {
                if (problems) problems->push_back(name + ": no table of sprites");
                continue;
            }
            const std::string icon = text.substr(0, space), label = text.substr(space + 1);
            for (const CSVRow& r : CSVReader::Parse(*table, {icon, label})) {
                const std::string sprite = r.Text(icon), shown = r.Text(label);
                if (!sprite.empty() && !shown.empty()) sprites_.emplace(sprite, shown);
            }
        } else if (kind == "pointer") {
            pointers_[last].emplace_back(std::move(path), Label{});
        } else if (kind == "see-through") {
            seeThrough_[last].emplace_back(std::move(path), Label{});
        } else if (problems) {
            problems->push_back(name + ": unknown kind \"" + kind + "\"");
        }
    }
}

// How many names of `path` the object's own name path ends with; 0 when it does not end so.
std::size_t ScreenLabels::MatchLength(const std::vector<std::string>& path,
                                      const engine::SceneObject& o) {
    const engine::SceneObject* p = &o;
    // Climbs the parents while k runs back from the last name. For ProfilGroup/CloseButton the
    // object must be CloseButton and its parent ProfilGroup, which gives 2. Running out of
    // ancestors counts as a mismatch.
    for (std::size_t k = path.size(); k-- > 0; p = p->Parent())
        if (!p || p->Name() != path[k]) return 0;
    return path.size();
}

const ScreenLabels::Label* ScreenLabels::Best(const Rows& rows,
                                              const engine::SceneObject& o) const {
    return Best(rows, o, Rows::Sieve(o.Name()));
}

const ScreenLabels::Label* ScreenLabels::Best(const Rows& rows, const engine::SceneObject& o,
                                              std::size_t sieved) {
    const Label* best = nullptr;
    std::size_t length = 0;
    if (!rows.sieve[sieved]) return nullptr;
    auto found = rows.byLast.find(o.Name());
    if (found == rows.byLast.end()) return nullptr;
    for (auto& [path, label] : found->second) {
        std::size_t n = MatchLength(path, o);
        // Strictly greater, so the first of two rows with the same path wins, and a mismatch,
        // which is 0, is not taken.
        if (n > length) {
            length = n;
            best = &label;
        }
    }
    return best;
}

bool ScreenLabels::Matches(const Rows& rows, const engine::SceneObject& o) const {
    return Best(rows, o) != nullptr;
}

const ScreenLabels::Label* ScreenLabels::For(const engine::SceneObject& o) const {
    return Best(labels_, o);
}

ScreenLabels::Found ScreenLabels::Look(const engine::SceneObject& o) const {
    // One place serves all three sets, and when none has its bit set the maps are not searched.
    const std::size_t sieved = Rows::Sieve(o.Name());
    Found found;
    if (!labels_.sieve[sieved] && !pointers_.sieve[sieved] && !seeThrough_.sieve[sieved])
        return found;
    found.label = Best(labels_, o, sieved);
    found.pointer = Best(pointers_, o, sieved) != nullptr;
    found.seeThrough = Best(seeThrough_, o, sieved) != nullptr;
    return found;
}

const std::string* ScreenLabels::ForSprite(const std::string& sprite) const {
    auto it = sprites_.find(sprite);
    return it == sprites_.end() ? nullptr : &it->second;
}

const std::string* ScreenLabels::MarkFor(const std::string& sprite) const {
    auto it = marks_.find(sprite);
    return it == marks_.end() ? nullptr : &it->second;
}

std::string ScreenLabels::Expand(const std::string& label, const engine::SceneObject& o) const {
    std::string out;
    Expand(label, o, out);
    return out;
}

void ScreenLabels::Expand(const std::string& label, const engine::SceneObject& o,
                          std::string& out) const {
    // Emptied before the label is read, so `out` must not be the same string as `label`.
    out.clear();
    for (std::size_t i = 0; i < label.size(); ++i) {
        auto close = label.find('}', i);
        // A brace that is never closed is copied as it stands, and so is the pair "{}", which
        // stays in the result for the caller to fill.
        if (label[i] != '{' || close == std::string::npos || close == i + 1) {
            out += label[i];
            continue;
        }
        // "{Name|fallback}": the fallback where no such text says anything
        std::string_view name = std::string_view(label).substr(i + 1, close - i - 1), fallback;
        if (auto bar = name.find('|'); bar != std::string_view::npos) {
            fallback = name.substr(bar + 1);
            name = name.substr(0, bar);
        }
        // the nearest that says something: within the object, then within each ancestor in
        // turn, each depth-first
        auto& outwards = outwards_;  // the object and its ancestors
        // The buffer is a member shared by all calls, so only one Expand may run at a time on a
        // ScreenLabels, although the method is const.
        outwards.clear();
        for (const engine::SceneObject* a = &o; a; a = a->Parent()) outwards.push_back(a);
        const engine::Text* found = nullptr;
        const engine::SceneObject* foundAt = nullptr;
        // Starts one past the last index. Any k that reaches the comparison is smaller, so the
        // first hit sets foundAt before a tie can read it.
        std::size_t nearest = outwards.size();
        for (const engine::SceneObject* n : o.OwnerScene().Named(name)) {
            auto* t = n->Get<engine::Text>();
            if (!t || std::string_view(t->text).empty()) continue;
            // the first ancestor of `o` that holds it; at the nearest one, the first drawn wins
            for (const engine::SceneObject* a = n; a; a = a->Parent()) {
                // k is the distance outwards: 0 for a text on or under the object itself, 1 for
                // one that first meets the chain at its parent, such as a text in a sibling.
                auto k = static_cast<std::size_t>(std::find(outwards.begin(), outwards.end(), a) -
                                                  outwards.begin());
                if (k == outwards.size()) continue;
                if (k < nearest || (k == nearest && DrawnBefore(*n, *foundAt))) {
                    nearest = k;
                    found = t;
                    foundAt = n;
                }
                break;
            }
        }
        // One name without a text or a fallback empties the whole label, including the parts
        // already written. "{Name|}" counts as having no fallback.
        if (!found && fallback.empty()) {
            out.clear();
            return;
        }
        if (found) {
            out += found->text;
        } else {
            out += fallback;
        }
        // Goes on after the closing brace, so braces inside the inserted text are not expanded.
        i = close;
    }
}

}  // namespace app
