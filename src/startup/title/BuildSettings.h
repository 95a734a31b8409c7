#pragma once
// Settings supplied with the build (addresses, identifiers): one JSON object of texts in
// content/Settings/BuildSettings.json. A missing file or key reads as empty text.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

class BuildSettings {
  public:
    BuildSettings() = default;
    static BuildSettings Load(const std::filesystem::path& contentDir);
    static BuildSettings FromJson(std::string_view text);

    std::string Get(std::string_view key) const;
    bool Has(std::string_view key) const;
    void Set(std::string key, std::string value) { values_[std::move(key)] = std::move(value); }

    // Keys the title scene reads.
    static constexpr std::string_view TermsPage = "TermsPageAddress";
    static constexpr std::string_view PrivacyPage = "PrivacyPageAddress";
    static constexpr std::string_view StorePage = "StorePageAddress";
    static constexpr std::string_view SignInWebClientId = "SignInWebClientId";
    static constexpr std::string_view PlayGamesAppId = "PlayGamesAppId";

  private:
    std::map<std::string, std::string, std::less<>> values_;
};
