/*
 * Finds a marker in the page, takes a fixed window from it and cuts a version-sized piece after
 * the first bracket.
 */
#include "startup/title/StoreVersionText.h"

namespace resets {

namespace {
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
}  // namespace

std::optional<std::string> CutStoreVersion(std::string_view page, std::size_t appVersionLength) {
    constexpr std::string_view marker = "softwareVersion";
    constexpr std::size_t pieceLength = 30;
    const auto at = page.find(marker);
    if (at == std::string_view::npos || page.size() - at < pieceLength) return std::nullopt;
    const std::string_view piece = page.substr(at, pieceLength);
    const auto gt = piece.find('>');
    if (gt == std::string_view::npos) return std::nullopt;
    const std::size_t take = appVersionLength + 1;
    if (piece.size() - (gt + 1) < take) return std::nullopt;
    // With length 5, "> 1.2.3 <" gives the six characters " 1.2.3", trimmed to "1.2.3". A cut of
    // nothing but spaces gives an empty string, not nullopt.
    std::string_view cut = piece.substr(gt + 1, take);
    while (!cut.empty() && IsSpace(cut.front())) cut.remove_prefix(1);
    while (!cut.empty() && IsSpace(cut.back())) cut.remove_suffix(1);
    return std::string{cut};
}

}  // namespace resets
