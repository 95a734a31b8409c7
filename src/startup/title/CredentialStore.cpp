/*
 * Keeps account secrets as one flat JSON object of strings that is read and written whole. Nothing
 * is cached: a lookup parses the file again through Load, and a change loads the entries, edits
 * them and passes them to Save. The guest marks sit among the secrets as ordinary entries, so a
 * mark and the secret it names can change in a single write. The ID and password generators at the
 * end do not touch the store.
 */
#include "startup/title/CredentialStore.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/backend/durable_file.h"

namespace {

constexpr mode_t kOwnerOnly = S_IRUSR | S_IWUSR;

// A write may take only part of the data: of 100 bytes it may accept 60, and the next turn sends
// the other 40.
bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

void InitSodium() {
    static const bool ok = sodium_init() >= 0;
    (void)ok;
}

}  // namespace

CredentialStore::CredentialStore(std::filesystem::path file) : file_(std::move(file)) {}

// A file that is absent, foreign or not a JSON object gives an empty map, so callers cannot tell
// these from a store without entries.
CredentialStore::Entries CredentialStore::Load() const {
    Entries entries;
    int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return entries;
    struct stat st {};
    // Checked on the open descriptor rather than on the path, so the file that was checked is the
    // file that is read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        std::fprintf(stderr, "credentials: %s is not ours, ignored\n", file_.c_str());
        return entries;
    }
    if ((st.st_mode & 0777) != kOwnerOnly) ::fchmod(fd, kOwnerOnly);
    std::string data;
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        data.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    // With exceptions off, bad JSON gives a discarded value, which fails the object test below.
    auto json = nlohmann::json::parse(data, nullptr, false);
    if (!json.is_object()) return entries;
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (it.value().is_string()) entries[it.key()] = it.value().get<std::string>();
    }
    return entries;
}

bool CredentialStore::Save(const Entries& entries) const {
    std::error_code ec;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [id, secret] : entries) json[id] = secret;
    const std::string data = json.dump();
    // Written beside the file and renamed over it, so a kill never leaves half a file.
    const std::filesystem::path tmp = file_.string() + ".tmp";
    ::unlink(tmp.c_str());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, kOwnerOnly);
    if (fd < 0) return false;
    // The umask can strip bits from the mode given to open, hence fchmod. The data must reach the
    // disk before the rename makes it the current file.
    bool ok = ::fchmod(fd, kOwnerOnly) == 0 && WriteAll(fd, data) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(tmp.c_str(), file_.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    // Syncing the folder makes the rename itself last; on false here the new content is already in
    // place.
    return backend::SyncFolderOf(file_);
}

std::optional<std::string> CredentialStore::Get(std::string_view id) const {
    if (IsMark(id)) return std::nullopt;
    auto entries = Load();
    auto it = entries.find(id);
    if (it == entries.end()) return std::nullopt;
    return it->second;
}

bool CredentialStore::Put(std::string_view id, std::string_view secret) {
    if (IsMark(id)) return false;
    auto entries = Load();
    entries[std::string(id)] = std::string(secret);
    return Save(entries);
}

bool CredentialStore::PutNewGuest(std::string_view id, std::string_view secret) {
    if (IsMark(id)) return false;
    auto entries = Load();
    entries[std::string(id)] = std::string(secret);
    entries[std::string(kNewGuest)] = std::string(id);
    return Save(entries);
}

std::optional<std::string> CredentialStore::NewGuest() const {
    auto entries = Load();
    auto mark = entries.find(kNewGuest);
    if (mark == entries.end() || entries.find(mark->second) == entries.end()) return std::nullopt;
    return mark->second;
}

// If id is marked, the mark is dropped and id becomes the last guest in one write. If another ID
// is marked, that mark stays.
bool CredentialStore::ConfirmGuest(std::string_view id) {
    if (IsMark(id)) return false;
    auto entries = Load();
    auto mark = entries.find(kNewGuest);
    auto last = entries.find(kLastGuest);
    const bool marked = mark != entries.end() && mark->second == id;
    const bool known = last != entries.end() && last->second == id;
    // Nothing would change, so the write is spared.
    if (!marked && known) return true;
    if (marked) entries.erase(mark);
    entries[std::string(kLastGuest)] = std::string(id);
    return Save(entries);
}

std::optional<std::string> CredentialStore::LastGuest() const {
    auto entries = Load();
    auto last = entries.find(kLastGuest);
    if (last == entries.end() || entries.find(last->second) == entries.end()) return std::nullopt;
    return last->second;
}

bool CredentialStore::Remove(std::string_view id) {
    if (IsMark(id)) return false;
    auto entries = Load();
    auto it = entries.find(id);
    if (it == entries.end()) return true;
    entries.erase(it);
    // a mark never outlives the secret it names
    for (std::string_view name : {kNewGuest, kLastGuest}) {
        auto m = entries.find(name);
        if (m != entries.end() && m->second == id) entries.erase(m);
    }
    return Save(entries);
}

namespace GuestCredentials {

// Built digit by digit as text, so leading zeros stay: 0012345678 is a possible ID.
std::string NewId() {
    InitSodium();
    std::string id;
    for (int i = 0; i < 10; ++i) id.push_back(static_cast<char>('0' + randombytes_uniform(10)));
    return id;
}

// 16 bytes give 32 hex digits, and the terminating zero makes 33; the string takes the first 32.
std::string NewPassword() {
    InitSodium();
    unsigned char bytes[16];
    randombytes_buf(bytes, sizeof bytes);
    char hex[33];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    sodium_memzero(bytes, sizeof bytes);
    return std::string(hex, 32);
}

}  // namespace GuestCredentials
