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

    // A new guest's secret, written in the same file write as the mark that it has not logged in
    // yet: a restart that finds the mark and no stored ID logs in with it instead of making another
    // account.
    bool PutNewGuest(std::string_view id, std::string_view secret);
    // The marked guest's ID, when it is marked and its secret is here.
    std::optional<std::string> NewGuest() const;
    // Clears the mark once the guest's ID is kept elsewhere (nothing when another ID is marked),
    // and remembers the guest as the one this device signed in last.
    bool ConfirmGuest(std::string_view id);
    // The guest this device signed in last, when its secret is here: a local store that was lost
    // or damaged signs that player in again instead of making a new one.
    std::optional<std::string> LastGuest() const;

    const std::filesystem::path& File() const { return file_; }

  private:
    using Entries = std::map<std::string, std::string, std::less<>>;
    // The marks' entries; never valid account IDs.
    static constexpr std::string_view kNewGuest = "#newGuest";
    static constexpr std::string_view kLastGuest = "#lastGuest";
    static bool IsMark(std::string_view id) { return id == kNewGuest || id == kLastGuest; }
    Entries Load() const;
    bool Save(const Entries& entries) const;

    std::filesystem::path file_;
};

// A new guest account: 10 decimal digits, and 32 lower-case hex characters from 16 random bytes.
namespace GuestCredentials {
std::string NewId();
std::string NewPassword();
}  // namespace GuestCredentials
