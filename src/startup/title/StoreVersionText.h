#pragma once
// Cutting the version out of the store page's text.

#include <optional>
#include <string>
#include <string_view>

namespace resets {

// The version the store page shows: after the first "softwareVersion", within the 30 characters
// that start there, the characters after the first ">" (the app version's length plus one),
// trimmed. None when the page is too short or odd for those cuts; nothing is read outside it.
std::optional<std::string> CutStoreVersion(std::string_view page, std::size_t appVersionLength);

}  // namespace resets
