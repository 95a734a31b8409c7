// Texts by text ID: the "Lang_Ko" column of "TableList/DT_Text_UI".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ui/CSVReader.h"

class TextLookup {
  public:
    static constexpr std::string_view kTable = "TableList/DT_Text_UI";

    // "Lang_Ko" of the first row, in file order, whose "ID" equals id; none when no row does.
    static std::optional<std::string> Find(const CSVTable& textRows, std::string_view id);
    // The same on the table read afresh.
    static std::optional<std::string> Read(std::string_view id);

    // Every "<br>" replaced by a line break: CR LF as a rule, LF CR where a screen asks for it.
    static std::string Breaks(std::string_view text, std::string_view lineBreak = "\r\n");
};
