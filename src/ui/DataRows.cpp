/*
 * Wraps the table reader, the text lookup and the server clock in short calls, and parses whole
 * texts as int, with nullopt for a failure.
 */
#include "ui/DataRows.h"

#include <charconv>

#include "platform/backend.h"
#include "platform/engine.h"
#include "ui/TextLookup.h"

namespace ui {

std::optional<int> ParseInt(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    // from_chars takes a minus sign but no plus.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "12ab" stops before the end and a number beyond int sets ec, so both give none.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<int> ParseTailInt(std::string_view text, std::size_t skip) {
    // With skip 8, "Achieve_12" gives 12, while "Achieve_" alone has nothing left to parse.
    if (text.size() <= skip) return std::nullopt;
    return ParseInt(text.substr(skip));
}

std::optional<culture::DateTime> ServerNow() {
    const backend::Reply reply = backend::Current().GetServerTimeSync();
    if (!reply.IsSuccess()) return std::nullopt;
    return culture::ParseDate(backend::TextOf(reply.GetBody(), "utcTime"));
}

std::string TrimWhite(std::string_view text) { return TextLookup::Trim(text); }

std::optional<std::string> TextOfId(const CSVTable& textRows, std::string_view id) {
    return TextLookup::Find(textRows, id);
}

CSVTable ReadTable(const std::string& path) { return CSVReader::Read(path); }

}  // namespace ui
