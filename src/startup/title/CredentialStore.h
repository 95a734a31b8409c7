#pragma once
// Protected credential storage: secrets by account id in one file of the data folder that only
// its owner may read (mode 0600). Nothing here logs a secret.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

class CredentialStore {
  public:
    explicit CredentialStore(std::filesystem::path file);

    std::optional<std::string> Get(std::string_view id) const;
    // Writes through to the file; false when the file could not be written.
    bool Put(std::string_view id, std::string_view secret);
    bool Remove(std::string_view id);

    const std::filesystem::path& File() const { return file_; }

  private:
    std::map<std::string, std::string, std::less<>> Load() const;
    bool Save(const std::map<std::string, std::string, std::less<>>& entries) const;

    std::filesystem::path file_;
};

// A new guest account: 10 decimal digits, and 32 lower-case hex characters from 16 random bytes.
namespace GuestCredentials {
std::string NewId();
std::string NewPassword();
}  // namespace GuestCredentials
