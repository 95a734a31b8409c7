#pragma once
// Reading the service's row replies strictly: every cell is checked before anything is stored,
// so a bad reply is refused whole and never leaves half of a table in the local store.

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One typed cell of a reply row: 'S' text, 'N' number (kept as the text the reply writes),
// 'M' map (kept as JSON).
struct ReplyCell {
    char type = 'S';
    std::string text;
    nlohmann::json map;
};

using ReplyRow = std::map<std::string, ReplyCell>;

namespace loading {
// The "rows" array of a reply body. Nothing on a malformed body; `error` says why.
std::optional<std::vector<ReplyRow>> ParseReplyText(std::string_view body, std::string* error);

std::optional<std::vector<ReplyRow>> ParseReplyRows(const nlohmann::json& body, std::string* error);

// A 32-bit signed decimal, surrounding blanks allowed, nothing else.
std::optional<int> ParseInt32(std::string_view text);

// An integer the service stored, in any form it writes one (digits of any length, or an
// integral decimal such as "2147483747.0" or "1e+23"), clamped to the 32-bit range the game
// keeps its counts in; nothing for text that is no integer. Blanks around it are allowed.
std::optional<int> ParseStoredInt(std::string_view text);

// A single-precision decimal number, surrounding blanks allowed.
std::optional<float> ParseFloat32(std::string_view text);

// A number the game needs from a chart or data table: the cell's value, or `fallback` with a log
// line naming the chart, row and column when the cell is missing (null) or no number.
int ChartNumber(std::string_view chart, std::string_view row, std::string_view column,
                const std::string* cell, int fallback = 0);
// The same for a text cell that must not be empty.
std::string ChartText(std::string_view chart, std::string_view row, std::string_view column,
                      const std::string* cell, std::string fallback = "");
}  // namespace loading

// One change to the local store, collected first and applied only when a whole reply was read.
struct StoreWrite {
    enum class Kind { Int, Float, Text, Delete };
    Kind kind = Kind::Text;
    std::string key;
    int i = 0;
    float f = 0.0f;
    std::string text;

    static StoreWrite Int(std::string key, int v);
    static StoreWrite Float(std::string key, float v);
    static StoreWrite Text(std::string key, std::string v);
    static StoreWrite Delete(std::string key);
    bool operator==(const StoreWrite&) const = default;
};

using StoreWrites = std::vector<StoreWrite>;
