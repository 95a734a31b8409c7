// Resources by path without extension, from the content folder.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClip;

struct Sprite {
    std::string path;
};

class ResourceFolder {
  public:
    explicit ResourceFolder(std::filesystem::path contentFolder);

    enum class Kind { Text, Sprite, Audio, Any };
    // True for a relative path of plain names: no absolute path, no "..", no scheme ("x:"),
    // no backslash.
    static bool SafePath(std::string_view path);
    // The file for a resource path: the exact file, or one with the kind's extension. A rejected
    // or missing path gives none and one log line.
    std::optional<std::filesystem::path> Locate(std::string_view path, Kind kind) const;

    // Text assets and character files: their bytes.
    std::optional<std::string> LoadText(std::string_view path) const;
    std::optional<std::string> LoadBytes(std::string_view path) const;
    std::optional<Sprite> LoadSprite(std::string_view path) const;
    bool HasSprite(std::string_view path) const;
    // Small PCM WAV files (8 or 16 bit, mono or stereo), or a clip manifest "<path>.clip.json"
    // (see AudioClip::FromManifest); clips are kept once loaded.
    std::shared_ptr<const AudioClip> LoadAudioClip(std::string_view path);

    const std::filesystem::path& Folder() const { return folder_; }

  private:
    std::optional<std::filesystem::path> Find(std::string_view path, Kind kind) const;
    std::filesystem::path folder_;
    std::filesystem::path root_;  // the folder's real path, what no resource may lead out of
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips_;
};

}  // namespace engine
