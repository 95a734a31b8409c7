// A scratch folder of one fuzz process, emptied for each input: readers of files get their bytes
// from real files, as the game hands them over.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace fuzz {

// In memory where the machine has it: a database's syncs on a disk cost most of a run.
inline const std::filesystem::path& Folder(const char* target) {
    static const std::filesystem::path dir =
        (std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                   : std::filesystem::temp_directory_path()) /
        (std::string("bellu_fuzz_") + target + "." + std::to_string(::getpid()));
    return dir;
}

// Empties the folder (made when missing) and gives it; it goes when the process ends.
inline const std::filesystem::path& FreshFolder(const char* target) {
    const std::filesystem::path& dir = Folder(target);
    struct Gone {
        const std::filesystem::path& dir;
        ~Gone() {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    };
    static const Gone gone{dir};
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir);
    return dir;
}

inline void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

}  // namespace fuzz
