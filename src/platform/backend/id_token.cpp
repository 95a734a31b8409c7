// The install secret, and ID tokens: texts signed with it whose payload is {"sub", "iat", "exp"}
// (seconds).
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "platform/backend.h"
#include "platform/backend/durable_file.h"
#include "platform/backend/signed_text.h"

namespace backend {

using signed_text::EnsureSodium;

Secret NewSecret() {
    EnsureSodium();
    Secret s(crypto_auth_KEYBYTES);
    randombytes_buf(s.data(), s.size());
    return s;
}

// Returns the stored secret, or makes and stores one when there is none. A file that is present
// but unreadable or malformed throws instead of being replaced, because a new secret would
// invalidate everything signed with the old one.
Secret LoadOrCreateInstallSecret(const std::filesystem::path& dataDir) {
    EnsureSodium();
    const auto path = dataDir / "signin.secret";
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        // Owner-only, whatever it was found with.
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && (st.st_mode & 0777) != (S_IRUSR | S_IWUSR))
            ::chmod(path.c_str(), S_IRUSR | S_IWUSR);
        std::ifstream in(path, std::ios::binary);
        std::string hex((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The newline written below must go first: the decoder is given no characters to ignore
        // and would refuse it.
        while (!hex.empty() && (hex.back() == '\n' || hex.back() == '\r' || hex.back() == ' '))
            hex.pop_back();
        Secret s(crypto_auth_KEYBYTES);
        std::size_t len = 0;
        // A file that could not be opened has its fail bit set without end-of-file, so it is
        // reported as unreadable, not as malformed.
        if (!in.good() && !in.eof())
            throw std::runtime_error("backend: cannot read the sign-in secret " + path.string());
        // The length is checked as well because shorter hex decodes without error: 62 digits give
        // 31 bytes where 32 are needed.
        if (sodium_hex2bin(s.data(), s.size(), hex.data(), hex.size(), nullptr, &len, nullptr) !=
                0 ||
            len != s.size())
            throw std::runtime_error("backend: the sign-in secret is malformed: " + path.string());
        return s;
    }
    // True only when the folder was created here, so the permissions of an existing folder are
    // left alone.
    if (std::filesystem::create_directories(dataDir, ec))
        std::filesystem::permissions(dataDir, std::filesystem::perms::owner_all, ec);
    Secret s = NewSecret();
    // The encoder also writes a terminating zero: 32 bytes need 65 characters, cut back to 64
    // before the newline is added.
    std::string hex(s.size() * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), s.data(), s.size());
    hex.resize(s.size() * 2);
    hex += '\n';
    // Written to a temporary file created owner-only, then renamed into place.
    const auto tmp = dataDir / "signin.secret.tmp";
    // Saves errno before unlink can change it. It always throws, so the steps below need no return
    // after calling it.
    const auto fail = [&](const char* what) {
        const int e = errno;
        ::unlink(tmp.c_str());
        throw std::runtime_error(std::string("backend: cannot write the sign-in secret ") +
                                 path.string() + " (" + what + ": " + std::strerror(e) + ")");
    };
    // O_EXCL makes the open fail on an existing file, which would otherwise keep its old mode and
    // contents.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0 && errno == EEXIST) {
        ::unlink(tmp.c_str());  // left over from an interrupted start
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    }
    // Throws directly, since there is no temporary file of this call to remove.
    if (fd < 0) {
        const int e = errno;
        throw std::runtime_error("backend: cannot write the sign-in secret " + path.string() +
                                 " (" + std::strerror(e) + ")");
    }
    std::size_t done = 0;
    while (done < hex.size()) {
        // A write may take only part of the text, so the loop goes on from the bytes already
        // written.
        const ssize_t n = ::write(fd, hex.data() + done, hex.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            fail("write");
        }
        done += static_cast<std::size_t>(n);
    }
    // The contents must reach the disk before the rename, or a power cut could leave the final
    // name on an empty file.
    if (::fsync(fd) != 0) {
        ::close(fd);
        fail("sync");
    }
    if (::close(fd) != 0) fail("close");
    if (::rename(tmp.c_str(), path.c_str()) != 0) fail("rename");
    // The rename is a change to the folder, so that is synced too. If this fails the secret is
    // already in place, and the next start reads it.
    if (!SyncFolderOf(path)) fail("folder sync");
    // The hex text is as good as the secret itself, so this copy is wiped before its memory is
    // released.
    sodium_memzero(hex.data(), hex.size());
    return s;
}

std::string IssueIdToken(const Secret& secret, const std::string& subject,
                         std::chrono::system_clock::time_point issuedAt,
                         std::chrono::seconds lifetime) {
    using namespace std::chrono;
    // Whole seconds, fractions dropped: issued at 1000.7 with a lifetime of 3600, the token has
    // iat 1000 and exp 4600.
    const auto iat = duration_cast<seconds>(issuedAt.time_since_epoch()).count();
    Json payload = {{"sub", subject}, {"iat", iat}, {"exp", iat + lifetime.count()}};
    return signed_text::Sign(secret, payload.dump());
}

// Checks the signature before parsing anything, then the shape, then the expiry. Every refusal
// gives the same empty result, so the caller cannot tell an expired token from a forged one.
std::optional<std::string> VerifyIdToken(const Secret& secret, const std::string& token,
                                         std::chrono::system_clock::time_point now) {
    auto payload = signed_text::Verified(secret, token, 4096);
    if (!payload) return std::nullopt;
    Json p = Json::parse(*payload, nullptr, false);
    if (!p.is_object()) return std::nullopt;
    auto sub = p.find("sub");
    auto exp = p.find("exp");
    if (sub == p.end() || !sub->is_string() || sub->get<std::string>().empty() || exp == p.end() ||
        !exp->is_number_integer())
        return std::nullopt;
    using namespace std::chrono;
    // The expiry second itself is too late: with exp 4600 the token passes at 4599 and is refused
    // at 4600.
    if (duration_cast<seconds>(now.time_since_epoch()).count() >= exp->get<std::int64_t>())
        return std::nullopt;
    return sub->get<std::string>();
}

}  // namespace backend
