#include "ui/TextLookup.h"

namespace {

// Code point of a UTF-8 sequence at s[i]; length in len (1 for a malformed byte).
char32_t Decode(std::string_view s, std::size_t i, std::size_t& len) {
    auto b = static_cast<unsigned char>(s[i]);
    len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
    if (len == 1 || i + len > s.size()) {
        len = 1;
        return b;
    }
    char32_t cp = b & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) {
        auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) {
            len = 1;
            return b;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    return cp;
}

bool IsSpace(char32_t c) {
    return c == ' ' || (c >= '\t' && c <= '\r') || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

}  // namespace

std::optional<std::string> TextLookup::Find(const CSVTable& textRows, std::string_view id) {
    const CSVRow* row = CSVReader::Find(textRows, "ID", id);
    if (!row) return std::nullopt;
    return row->Text("Lang_Ko");
}

std::optional<std::string> TextLookup::Read(std::string_view id) {
    return Find(CSVReader::Read(kTable), id);
}

std::string TextLookup::Breaks(std::string_view text, std::string_view lineBreak) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, 4, "<br>") == 0) {
            out += lineBreak;
            i += 4;
        } else {
            out += text[i++];
        }
    }
    return out;
}

std::string TextLookup::Trim(std::string_view text) {
    std::size_t b = 0;
    while (b < text.size()) {
        std::size_t len;
        if (!IsSpace(Decode(text, b, len))) break;
        b += len;
    }
    // Scan forward for the end of the last non-space code point.
    std::size_t e = b;
    for (std::size_t i = b; i < text.size();) {
        std::size_t len;
        bool space = IsSpace(Decode(text, i, len));
        i += len;
        if (!space) e = i;
    }
    return std::string(text.substr(b, e - b));
}
