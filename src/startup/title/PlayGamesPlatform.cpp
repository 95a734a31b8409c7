#include "startup/title/PlayGamesPlatform.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/backend.h"

PlayGamesPlatform::PlayGamesPlatform(std::filesystem::path dataDir,
                                     std::vector<unsigned char> secret)
    : dataDir_(std::move(dataDir)), secret_(std::move(secret)) {}

PlayGamesPlatform::~PlayGamesPlatform() {
    for (auto& t : workers_) {
        if (t.joinable()) t.join();
    }
}

std::optional<PlayGamesUser> PlayGamesPlatform::ReadProfile() const {
    std::ifstream in(ProfileFile());
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    auto json = nlohmann::json::parse(ss.str(), nullptr, false);
    if (!json.is_object() || !json.contains("id") || !json["id"].is_string()) return std::nullopt;
    PlayGamesUser u;
    u.id = json["id"].get<std::string>();
    if (json.contains("name") && json["name"].is_string()) u.name = json["name"].get<std::string>();
    if (u.id.empty()) return std::nullopt;
    return u;
}

bool PlayGamesPlatform::WriteProfile(const PlayGamesUser& user) {
    std::error_code ec;
    std::filesystem::create_directories(ProfileFile().parent_path(), ec);
    std::ofstream out(ProfileFile(), std::ios::trunc);
    out << nlohmann::json{{"id", user.id}, {"name", user.name}}.dump();
    return static_cast<bool>(out);
}

bool PlayGamesPlatform::RemoveProfile() {
    std::error_code ec;
    std::filesystem::remove(ProfileFile(), ec);
    return !ec;
}

bool PlayGamesPlatform::IsAuthenticated() const { return user_.has_value(); }

PlayGamesUser PlayGamesPlatform::LocalUser() const { return user_.value_or(PlayGamesUser{}); }

std::string PlayGamesPlatform::GetIdToken() const {
    if (!user_) return {};
    return backend::IssueIdToken(secret_, user_->id);
}

void PlayGamesPlatform::SignOut() { user_.reset(); }

void PlayGamesPlatform::StartWork(Owner owner, std::function<std::function<void()>()> work) {
    // An empty token means no owner: the callback always runs.
    const bool hasOwner = owner.owner_before(Owner{}) || Owner{}.owner_before(owner);
    workers_.emplace_back([this, owner, hasOwner, work = std::move(work)] {
        auto run = work();
        std::lock_guard lock(mutex_);
        completed_.push_back({owner, hasOwner, std::move(run)});
    });
}

void PlayGamesPlatform::Authenticate(Owner owner, std::function<void(bool)> done) {
    StartWork(owner, [this, done = std::move(done)]() -> std::function<void()> {
        auto profile = ReadProfile();
        return [this, profile, done] {
            if (profile) user_ = profile;
            done(profile.has_value());
        };
    });
}

void PlayGamesPlatform::GoogleSignIn(Owner owner, GoogleSignInConfig config,
                                     std::function<void(GoogleSignInResult)> done) {
    StartWork(
        owner,
        [this, config = std::move(config), done = std::move(done)]() -> std::function<void()> {
            GoogleSignInResult r;
            auto profile = ReadProfile();
            if (config.webClientId.empty()) {
                r.status = GoogleSignInResult::Status::Faulted;
                r.hasSignInError = true;
                r.errorStatus = 10;  // developer error: no client identifier
                r.errorMessage = "no web client identifier";
            } else if (!profile) {
                r.status = GoogleSignInResult::Status::Faulted;
                r.hasSignInError = true;
                r.errorStatus = 4;  // sign-in required: no account on the device
                r.errorMessage = "no Google account on this device";
            } else {
                r.status = GoogleSignInResult::Status::Succeeded;
                if (config.requestIdToken) {
                    r.idToken = backend::IssueIdToken(secret_, profile->id);
                }
            }
            return [this, r, profile, done] {
                if (r.status == GoogleSignInResult::Status::Succeeded) user_ = profile;
                done(r);
            };
        });
}

void PlayGamesPlatform::DeliverCompleted() {
    std::vector<std::thread> workers;
    workers.swap(workers_);
    for (auto& t : workers) t.join();
    std::vector<Done> done;
    {
        std::lock_guard lock(mutex_);
        done.swap(completed_);
    }
    for (auto& d : done) {
        if (d.hasOwner && d.owner.expired()) continue;
        d.run();
    }
}
