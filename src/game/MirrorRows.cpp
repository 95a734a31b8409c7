/*
 * Turns JSON reply text into typed rows, reads number text strictly, and builds the change records
 * meant for the local store. A body goes from text to a JSON document to a list of rows, and the
 * first bad row or cell abandons the whole result, so the caller gets either the full list or
 * nothing plus a reason. Number cells keep their text, which leaves range and form to whichever
 * parser reads them. No state is shared between calls; failure shows as an empty optional or, for
 * chart cells, as a logged fallback.
 */
#include "game/MirrorRows.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/engine.h"
#include "ui/UiKit.h"

namespace {

// The text of a number cell as the reply writes it.
std::optional<std::string> NumberText(const nlohmann::json& v) {
    // Text is taken as it stands; whether it is a number is settled by whoever parses it.
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer()) return std::to_string(v.get<long long>());
    if (v.is_number_unsigned()) return std::to_string(v.get<unsigned long long>());
    // The JSON form keeps the decimal point: 2.0 becomes "2.0", which ParseInt32 refuses and
    // ParseStoredInt reads as 2.
    if (v.is_number_float()) return v.dump();
    return std::nullopt;
}

// A number of type T that is the whole text but for blanks around it and a leading '+'.
template <class T>
std::optional<T> ParseWhole(std::string_view text) {
    text = ui::Trim(text);
    // from_chars accepts a leading '-' but not a '+', so the plus is dropped first; a lone "+"
    // then counts as empty.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    T v{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Both tests are needed: "12abc" parses as 12 but stops early, while 99999999999 read as an
    // int uses the whole text and reports a range error.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

}  // namespace

namespace loading {
std::optional<int> ParseInt32(std::string_view text) { return ParseWhole<int>(text); }

std::optional<float> ParseFloat32(std::string_view text) { return ParseWhole<float>(text); }

std::optional<int> ParseStoredInt(std::string_view text) {
    // A double holds both 32-bit limits exactly, so the same pair serves the integer clamp and the
    // decimal one.
    constexpr double kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    text = ui::Trim(text);
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+'))
        digits.remove_prefix(1);
    const bool whole = !digits.empty() && std::all_of(digits.begin(), digits.end(),
                                                      [](char c) { return c >= '0' && c <= '9'; });
    if (whole) {
        if (auto v = ParseWhole<long long>(text))
            return static_cast<int>(std::clamp<long long>(*v, kMin, kMax));
        // The text is all digits after its sign, so parsing can fail only by overflowing long
        // long; 99999999999999999999 therefore becomes the largest int.
        return text.front() == '-' ? std::numeric_limits<int>::min()
                                   : std::numeric_limits<int>::max();
    }
    auto v = ParseWhole<double>(text);
    // Infinity equals its own floor, hence the separate finite test. "1.5" is refused, while
    // "2147483747.0" passes and is clamped to 2147483647.
    if (!v || !std::isfinite(*v) || std::floor(*v) != *v) return std::nullopt;
    return static_cast<int>(std::clamp(*v, kMin, kMax));
}

int ChartNumber(std::string_view chart, std::string_view row, std::string_view column,
                const std::string* cell, int fallback) {
    // A null cell and an unreadable one both fall through to the log line and the fallback.
    if (cell)
        if (auto v = ParseInt32(*cell)) return *v;
    engine::Log("chart ", chart, " row ", row, " column ", column, ": ",
                cell ? "\"" + *cell + "\" is no number" : std::string("missing"), "; using ",
                fallback);
    return fallback;
}

std::string ChartText(std::string_view chart, std::string_view row, std::string_view column,
                      const std::string* cell, std::string fallback) {
    if (cell && !cell->empty()) return *cell;
    engine::Log("chart ", chart, " row ", row, " column ", column, ": ", cell ? "empty" : "missing",
                "; using \"", fallback, "\"");
    return fallback;
}

std::optional<std::vector<ReplyRow>> ParseReplyText(std::string_view body, std::string* error) {
    // The last argument turns exceptions off, so bad JSON comes back as a discarded value to test
    // for.
    nlohmann::json doc = nlohmann::json::parse(body, nullptr, false);
    if (doc.is_discarded()) {
        if (error) *error = "reply body is not JSON";
        return std::nullopt;
    }
    return ParseReplyRows(doc, error);
}

std::optional<std::vector<ReplyRow>> ParseReplyRows(const nlohmann::json& body,
                                                    std::string* error) {
    auto fail = [&](std::string why) -> std::optional<std::vector<ReplyRow>> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (!body.is_object()) return fail("reply body is not an object");
    auto rows = body.find("rows");
    if (rows == body.end() || !rows->is_array()) return fail("reply has no rows array");
    std::vector<ReplyRow> out;
    out.reserve(rows->size());
    for (const auto& row : *rows) {
        if (!row.is_object()) return fail("a row is not an object");
        ReplyRow r;
        for (const auto& [column, cell] : row.items()) {
            // A typed cell has exactly one member, its type name, as in {"N": "12"}.
            if (!cell.is_object() || cell.size() != 1)
                return fail("cell " + column + " is not a typed cell");
            ReplyCell c;
            auto first = cell.begin();
            const std::string type = first.key();
            const nlohmann::json& value = first.value();
            if (type == "S") {
                if (!value.is_string()) return fail("text cell " + column + " holds no text");
                c.type = 'S';
                c.text = value.get<std::string>();
            } else if (type == "N") {
                auto t = NumberText(value);
                if (!t) return fail("number cell " + column + " holds no number");
                c.type = 'N';
                c.text = *t;
            } else if (type == "M") {
                if (!value.is_object()) return fail("map cell " + column + " holds no map");
                c.type = 'M';
                c.map = value;
            } else {
                // Kinds the mirror never reads ("L", "BOOL", "NULL"): kept, refused only where
                // read.
                c.type = '?';
                c.map = value;
            }
            r.emplace(column, std::move(c));
        }
        out.push_back(std::move(r));
    }
    return out;
}
}  // namespace loading

// Each factory sets only the kind, the key and the matching value. The other fields keep their
// defaults, so the defaulted comparison finds two writes equal when those three agree.
StoreWrite StoreWrite::Int(std::string key, int v) {
    StoreWrite w;
    w.kind = Kind::Int;
    w.key = std::move(key);
    w.i = v;
    return w;
}

StoreWrite StoreWrite::Float(std::string key, float v) {
    StoreWrite w;
    w.kind = Kind::Float;
    w.key = std::move(key);
    w.f = v;
    return w;
}

StoreWrite StoreWrite::Text(std::string key, std::string v) {
    StoreWrite w;
    w.kind = Kind::Text;
    w.key = std::move(key);
    w.text = std::move(v);
    return w;
}

StoreWrite StoreWrite::Delete(std::string key) {
    StoreWrite w;
    w.kind = Kind::Delete;
    w.key = std::move(key);
    return w;
}
