#pragma once
// Small readers shared by the UI managers: data tables that may be missing, integer parses of
// texts the way the tables and the store hold them, and the service's clock.
#include <optional>
#include <string>
#include <string_view>

#include "platform/culture.h"
#include "ui/CSVReader.h"

namespace ui {

// Rows of a data table; a missing table gives no rows (the reader logs it).
CSVTable ReadTable(const std::string& path);
// Whole-text integer parse (" 12 ", "+7"); anything else is no number.
std::optional<int> ParseInt(std::string_view text);
// The integer from the ninth character on ("Achieve_" style targets); none when too short.
std::optional<int> ParseTailInt(std::string_view text, std::size_t skip = 8);
// The service's clock as local time, fetched synchronously; none when the call fails.
std::optional<culture::DateTime> ServerNow();
// Text without the white space (blanks, tabs, line breaks) at both ends.
std::string TrimWhite(std::string_view text);
// The "Lang_Ko" text of a text ID in "TableList/DT_Text_UI" rows; none when no row holds it.
std::optional<std::string> TextOfId(const CSVTable& textRows, std::string_view id);

}  // namespace ui
