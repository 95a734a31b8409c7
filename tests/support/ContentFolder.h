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

// The tests' source folder, as the build gives it.
inline std::filesystem::path TestsFolder() { return std::filesystem::path(BELLU_TESTS_DIR); }

// Small data tables for the edge cases the shipped content does not hold.
inline std::filesystem::path FixtureFolder() { return TestsFolder() / "support" / "fixture"; }

}  // namespace support
