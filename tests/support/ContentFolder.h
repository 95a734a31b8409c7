#pragma once
// The content folder the tests read: BELLU_CONTENT as the build sets it, else "content" below the
// working folder.

#include <cstdlib>
#include <filesystem>

namespace support {

inline std::filesystem::path ContentFolder() {
    const char* env = std::getenv("BELLU_CONTENT");
    return env ? std::filesystem::path(env) : std::filesystem::path("content");
}

// Small data tables for the edge cases the shipped content does not hold.
inline std::filesystem::path FixtureFolder() {
    return std::filesystem::path(__FILE__).parent_path() / "fixture";
}

}  // namespace support
