/*
 * Looks texts up by ID in a parsed table, either one the caller holds or one read for that call,
 * and turns break tags into line breaks.
 */
#include "ui/TextLookup.h"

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
        // Only this exact spelling matches; near the end compare sees a shorter piece, so a
        // cut-off tag is copied as it is.
        if (text.compare(i, 4, "<br>") == 0) {
            out += lineBreak;
            i += 4;
        } else {
            out += text[i++];
        }
    }
    return out;
}
