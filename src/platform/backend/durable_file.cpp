#include "platform/backend/durable_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace backend {

bool SyncFolderOf(const std::filesystem::path& file) {
    std::filesystem::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // A file system that cannot sync a folder (EINVAL) keeps its entries some other way.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    return (::close(fd) == 0) && ok;
}

}  // namespace backend
