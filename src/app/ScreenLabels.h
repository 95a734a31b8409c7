// The terminal's label table, kept with the content ("Terminal/Labels.csv"): what the screen
// prints for objects that have no words of their own. Each row names an object (its name, or the
// end of its name path such as "ProfilGroup/CloseButton"; the longest match wins) or a sprite:
//   label       a control without a caption is printed with this label; a text is printed
//               after it ("코인 620"), or in its place where the label holds "{}" ("×{}");
//   prefix      like label, and also before a control's own caption ("카드 1 · Lv.2");
//   sprite      a number text beside an image of this sprite is printed after the label
//               (a price: "코인 1,200"), and a control showing it is called so;
//   sprites     the name is a data table whose rows name sprites: the label gives its icon
//               column and its name column ("Reward_Icon Reward_Name_Text");
//   mark        a control showing an image of this sprite gets the label as a note ("잠김");
//   pointer     where this object is shown, the control that holds it is the one the guide
//               points at;
//   see-through a full-screen object that lets what lies under it be seen.
// A label may take a text of the tree: "{ChNameTx}" is the text of the nearest object of that
// name, searched from the labelled object outwards.
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine.h"

namespace app {

class ScreenLabels {
  public:
    struct Label {
        std::string text;
        bool prefix = false;  // before a control's own caption too
    };

    // Rows from the table's text; a row with an unknown kind or no name is skipped, and each
    // such row is named in `problems`. `readTable` gives the text of a data table that a
    // "sprites" row names.
    void Load(std::string_view csv, std::vector<std::string>* problems = nullptr,
              const std::function<std::optional<std::string>(const std::string&)>& readTable = {});
    bool Empty() const {
        return labels_.byLast.empty() && sprites_.empty() && pointers_.byLast.empty();
    }

    // The label row for an object, by the longest end of its name path; none when no row names it.
    const Label* For(const engine::SceneObject& o) const;
    // What every kind of row says of an object, found at once: most names have no row of any kind.
    struct Found {
        const Label* label = nullptr;
        bool pointer = false, seeThrough = false;
    };
    Found Look(const engine::SceneObject& o) const;
    // The label with every "{Name}" replaced by that text of the tree; empty when a named text is
    // missing or empty, so that the caller falls back.
    std::string Expand(const std::string& label, const engine::SceneObject& o) const;
    // The same into `out`, which keeps its room.
    void Expand(const std::string& label, const engine::SceneObject& o, std::string& out) const;
    const std::string* ForSprite(const std::string& sprite) const;
    const std::string* MarkFor(const std::string& sprite) const;
    bool IsPointer(const engine::SceneObject& o) const { return Matches(pointers_, o); }
    bool IsSeeThrough(const engine::SceneObject& o) const { return Matches(seeThrough_, o); }

  private:
    // name path ends, by their last name for a quick lookup, in the table's order; most names a
    // screen shows have no row, and the sieve says so without hashing the name
    struct Rows {
        std::unordered_map<std::string, std::vector<std::pair<std::vector<std::string>, Label>>>
            byLast;
        std::bitset<16384> sieve;
        static std::size_t Sieve(std::string_view name);
        std::vector<std::pair<std::vector<std::string>, Label>>& operator[](
            const std::string& last);
        void clear();
    };
    static std::vector<std::string> Split(std::string_view path);
    static std::size_t MatchLength(const std::vector<std::string>& path,
                                   const engine::SceneObject& o);
    bool Matches(const Rows& rows, const engine::SceneObject& o) const;
    const Label* Best(const Rows& rows, const engine::SceneObject& o) const;
    // The same once the name's place in the sieve is known.
    static const Label* Best(const Rows& rows, const engine::SceneObject& o, std::size_t sieved);

    Rows labels_, pointers_, seeThrough_;
    mutable std::vector<const engine::SceneObject*> outwards_;  // kept for its room
    std::unordered_map<std::string, std::string> sprites_, marks_;
};

}  // namespace app
