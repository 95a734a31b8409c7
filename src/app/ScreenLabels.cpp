#include "app/ScreenLabels.h"

#include <algorithm>

#include "ui/CSVReader.h"

namespace app {

namespace {

// Objects of that name in the subtree, depth-first.
void Named(const engine::SceneObject& o, std::string_view name,
           std::vector<const engine::SceneObject*>& out) {
    if (o.Name() == name) out.push_back(&o);
    for (std::size_t i = 0; i < o.ChildCount(); ++i) Named(o.Child(i), name, out);
}

}  // namespace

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

void ScreenLabels::Load(
    std::string_view csv, std::vector<std::string>* problems,
    const std::function<std::optional<std::string>(const std::string&)>& readTable) {
    labels_.clear();
    pointers_.clear();
    seeThrough_.clear();
    sprites_.clear();
    marks_.clear();
    for (const CSVRow& row : CSVReader::Parse(csv)) {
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
            sprites_[name] = text;
        } else if (kind == "mark") {
            marks_[name] = text;
        } else if (kind == "sprites") {
            const auto space = text.find(' ');
            std::optional<std::string> table = readTable ? readTable(name) : std::nullopt;
            if (space == std::string::npos || !table) {
                if (problems) problems->push_back(name + ": no table of sprites");
                continue;
            }
            const std::string icon = text.substr(0, space), label = text.substr(space + 1);
            for (const CSVRow& r : CSVReader::Parse(*table)) {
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
    for (std::size_t k = path.size(); k-- > 0; p = p->Parent())
        if (!p || p->Name() != path[k]) return 0;
    return path.size();
}

const ScreenLabels::Label* ScreenLabels::Best(const Rows& rows,
                                              const engine::SceneObject& o) const {
    const Label* best = nullptr;
    std::size_t length = 0;
    auto found = rows.find(o.Name());
    if (found == rows.end()) return nullptr;
    for (auto& [path, label] : found->second) {
        std::size_t n = MatchLength(path, o);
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
    for (std::size_t i = 0; i < label.size(); ++i) {
        auto close = label.find('}', i);
        if (label[i] != '{' || close == std::string::npos || close == i + 1) {
            out += label[i];
            continue;
        }
        // "{Name|fallback}": the fallback where no such text says anything
        std::string name = label.substr(i + 1, close - i - 1), fallback;
        if (auto bar = name.find('|'); bar != std::string::npos) {
            fallback = name.substr(bar + 1);
            name.resize(bar);
        }
        // the nearest that says something: within the object, then within each ancestor in
        // turn, each depth-first; the objects of a name are kept while the tree keeps its shape
        if (named_.version != engine::TreeVersion()) {
            named_.version = engine::TreeVersion();
            named_.found.clear();
        }
        const engine::Scene& scene = o.OwnerScene();
        auto [at, fresh] = named_.found.try_emplace({&scene, name});
        if (fresh) {
            for (std::size_t r = 0; r < scene.RootCount(); ++r)
                Named(scene.Root(r), name, at->second);
        }
        std::vector<const engine::SceneObject*> outwards;  // the object and its ancestors
        for (const engine::SceneObject* a = &o; a; a = a->Parent()) outwards.push_back(a);
        const engine::Text* found = nullptr;
        std::size_t nearest = outwards.size();
        for (const engine::SceneObject* n : at->second) {
            auto* t = n->Get<engine::Text>();
            if (!t || std::string_view(t->text).empty()) continue;
            // the first ancestor of `o` that holds it; the first found at the nearest one wins
            for (const engine::SceneObject* a = n; a; a = a->Parent()) {
                auto k = static_cast<std::size_t>(std::find(outwards.begin(), outwards.end(), a) -
                                                  outwards.begin());
                if (k == outwards.size()) continue;
                if (k < nearest) {
                    nearest = k;
                    found = t;
                }
                break;
            }
            if (nearest == 0) break;
        }
        if (!found && fallback.empty()) return {};
        out += found ? std::string(found->text) : fallback;
        i = close;
    }
    return out;
}

}  // namespace app
