#pragma once
// A file renamed into place is only as lasting as its folder's entry: until the folder itself is
// synced, a power cut can bring back the old file or none at all.
#include <filesystem>

namespace backend {

// Syncs the folder that holds `file`; false when the folder cannot be opened or synced.
bool SyncFolderOf(const std::filesystem::path& file);

}  // namespace backend
