#pragma once
// A fresh folder under /tmp for one test, removed with everything in it when the test ends
// (also when an assertion leaves the test early).

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace support {

struct TempDir {
    std::filesystem::path path;
    explicit TempDir(const std::string& prefix = "bellu") {
        std::string tmpl = "/tmp/" + prefix + "-XXXXXX";
        if (::mkdtemp(tmpl.data()) != nullptr) path = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
};

}  // namespace support
