/*
 * Turns a slash-separated resource path into a regular file under one content folder and hands
 * back its bytes, a sprite handle or a decoded clip. The loaders go through Locate, which checks
 * the path as text before Find touches the disk; Find then resolves links in its match and
 * compares the result with the real root. Failures come back as an empty result rather than an
 * exception from the look-up. Decoded clips are shared through a map keyed by the requested path,
 * so a repeated request skips the disk.
 */
#include "platform/engine/Resources.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/engine/Audio.h"
#include "platform/engine/Engine.h"

namespace engine {

namespace {
// List order is priority: with both "hit.wav" and "hit.clip.json" present, "hit" gives the WAV.
// The empty list for Any sends Find straight from the exact name to the folder listing.
const std::vector<std::string>& Extensions(ResourceFolder::Kind k) {
    static const std::vector<std::string> text{".csv", ".txt", ".json", ".bytes", ".xml"};
    static const std::vector<std::string> sprite{".png", ".jpg", ".jpeg", ".sprite"};
    static const std::vector<std::string> audio{".wav", ".clip.json"};
    static const std::vector<std::string> any{};
    switch (k) {
        case ResourceFolder::Kind::Text:
            return text;
        case ResourceFolder::Kind::Sprite:
            return sprite;
        case ResourceFolder::Kind::Audio:
            return audio;
        default:
            return any;
    }
}

std::optional<std::string> ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary | std::ios::ate);
    // Opening at the end makes tellg below report the size. An empty file is a success with an
    // empty string, not nullopt.
    if (!in) return std::nullopt;
    // A file of a known size is read into one buffer of that size; anything else as a stream.
    if (const std::streamoff size = in.tellg(); size >= 0 && in.seekg(0)) {
        std::string bytes(static_cast<std::size_t>(size), '\0');
        // The peek confirms that the file ends where its reported size said; a short read or extra
        // bytes fall through to the stream copy.
        if (in.read(bytes.data(), size) && in.peek() == std::ifstream::traits_type::eof())
            return bytes;
        // A failed read leaves error flags set, and seekg would do nothing until they are cleared.
        in.clear();
        in.seekg(0);
    }
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The bytes of a located resource; none (and one log line) where it was not found or not read.
std::optional<std::string> ReadLocated(std::string_view path,
                                       const std::optional<std::filesystem::path>& f) {
    // Locate has already logged this case, so a second line is not written here.
    if (!f) return std::nullopt;
    auto bytes = ReadFile(*f);
    if (!bytes) Log("resource unreadable: ", path);
    return bytes;
}
}  // namespace

ResourceFolder::ResourceFolder(std::filesystem::path contentFolder)
    : folder_(std::move(contentFolder)) {
    std::error_code ec;
    if (!folder_.empty()) root_ = std::filesystem::weakly_canonical(folder_, ec);
}

bool ResourceFolder::SafePath(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    for (char c : path)
        if (c == '\\' || c == ':' || c == '\0') return false;
    // Compares whole segments, so "ui/../x" is refused while "ui/a..b" passes. The loop runs up to
    // and including size() so that a last segment such as the one in "ui/.." is tested too.
    std::size_t start = 0;
    while (start <= path.size()) {
        auto slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        if (path.substr(start, slash - start) == "..") return false;
        start = slash + 1;
    }
    return true;
}

// Expects a path that SafePath has accepted; both callers check first. It logs nothing, which lets
// HasSprite probe quietly.
std::optional<std::filesystem::path> ResourceFolder::Find(std::string_view path, Kind kind) const {
    namespace fs = std::filesystem;
    if (folder_.empty()) return std::nullopt;
    std::error_code ec;
    fs::path exact = folder_ / fs::path(std::string(path));
    fs::path found;
    if (fs::is_regular_file(exact, ec)) found = exact;
    const fs::path dir = exact.parent_path();
    const std::string stem = exact.filename().string();
    // The kind's extensions in order, one look-up each; the folder is listed only when none is
    // there, for a text or any resource with an extension of its own.
    for (auto& ext : Extensions(kind)) {
        if (!found.empty()) break;
        // The extension is appended, not swapped in: "hero.v2" becomes "hero.v2.png".
        fs::path candidate = dir / (stem + ext);
        if (fs::is_regular_file(candidate, ec)) found = std::move(candidate);
    }
    if (found.empty() && (kind == Kind::Text || kind == Kind::Any)) {
        std::vector<fs::path> matches;
        for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator();
             it.increment(ec)) {
            auto name = it->path().filename().string();
            // The dot must follow the stem directly, so "map" matches "map.dat" but not
            // "map2.dat".
            if (name.size() > stem.size() && name.compare(0, stem.size(), stem) == 0 &&
                name[stem.size()] == '.' && it->is_regular_file(ec))
                matches.push_back(it->path());
        }
        // Directory order is unspecified; taking the smallest path makes the choice repeatable.
        if (!matches.empty()) found = *std::min_element(matches.begin(), matches.end());
    }
    if (found.empty()) return std::nullopt;
    // A link must not lead out of the content folder.
    auto real = fs::weakly_canonical(found, ec);
    if (ec) return std::nullopt;
    // A target outside the root yields a relative path starting with "..", and one with no
    // relation to it yields an empty path.
    auto rel = real.lexically_relative(root_);
    if (rel.empty() || *rel.begin() == "..") return std::nullopt;
    return found;
}

std::optional<std::filesystem::path> ResourceFolder::Locate(std::string_view path,
                                                            Kind kind) const {
    if (!SafePath(path)) {
        Log("resource path rejected: ", path);
        return std::nullopt;
    }
    auto f = Find(path, kind);
    if (!f) Log("resource missing: ", path);
    return f;
}

std::optional<std::string> ResourceFolder::LoadText(std::string_view path) const {
    return ReadLocated(path, Locate(path, Kind::Text));
}

std::optional<std::string> ResourceFolder::LoadBytes(std::string_view path) const {
    return ReadLocated(path, Locate(path, Kind::Any));
}

std::optional<Sprite> ResourceFolder::LoadSprite(std::string_view path) const {
    if (!Locate(path, Kind::Sprite)) return std::nullopt;
    // The sprite carries the resource path as requested, not the file found; the image is not
    // opened here.
    return Sprite{std::string(path)};
}

bool ResourceFolder::HasSprite(std::string_view path) const {
    return SafePath(path) && Find(path, Kind::Sprite).has_value();
}

std::shared_ptr<const AudioClip> ResourceFolder::LoadAudioClip(std::string_view path) {
    // Only successes are stored, so a clip that failed is looked up, and logged, again on the next
    // request.
    if (auto it = clips_.find(path); it != clips_.end()) return it->second;
    auto f = Locate(path, Kind::Audio);
    auto bytes = ReadLocated(path, f);
    if (!bytes) return nullptr;
    std::string error;
    std::string name(
        path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1));
    // The file found decides the format, since the request usually has no extension. f holds a
    // value here because bytes does.
    bool manifest = f->string().ends_with(".clip.json");
    auto clip = manifest ? AudioClip::FromManifest(name, *bytes, &error)
                         : AudioClip::FromWav(name, *bytes, &error);
    if (!clip) {
        Log("audio clip ", path, " not read: ", error);
        return nullptr;
    }
    auto shared = std::make_shared<const AudioClip>(std::move(*clip));
    clips_.emplace(std::string(path), shared);
    return shared;
}

}  // namespace engine
