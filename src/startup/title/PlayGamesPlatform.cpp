#include "startup/title/PlayGamesPlatform.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string_view>

#include "platform/backend.h"

namespace {

// Code points of strict UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF); none
// when the text is not valid UTF-8.
std::optional<std::size_t> Utf8Length(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++count) {
        const auto b = static_cast<unsigned char>(text[i]);
        std::size_t more;
        char32_t cp;
        if (b < 0x80) {
            more = 0;
            cp = b;
        } else if (b >= 0xC2 && b <= 0xDF) {
            more = 1;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            more = 2;
            cp = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            more = 3;
            cp = b & 0x07;
        } else {
            return std::nullopt;
        }
        if (more > 0 && i + more >= text.size()) return std::nullopt;
        for (std::size_t k = 1; k <= more; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80) return std::nullopt;
            cp = (cp << 6) | (c & 0x3F);
        }
        if ((more == 2 && cp < 0x800) || (more == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return std::nullopt;
        i += more + 1;
    }
    return count;
}

std::string FieldProblem(std::string_view what, std::string_view value) {
    const auto length = Utf8Length(value);
    if (!length) return "the " + std::string(what) + " is not valid UTF-8";
    if (*length > PlayGamesPlatform::kMaxLength)
        return "the " + std::string(what) + " is longer than " +
               std::to_string(PlayGamesPlatform::kMaxLength) + " characters";
    return {};
}

}  // namespace

PlayGamesPlatform::PlayGamesPlatform(std::filesystem::path dataDir,
                                     std::vector<unsigned char> secret)
    : dataDir_(std::move(dataDir)), secret_(std::move(secret)), worker_([this] { RunWorker(); }) {}

PlayGamesPlatform::~PlayGamesPlatform() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        queue_.clear();  // work not started yet never starts
    }
    wake_.notify_all();
    worker_.join();
}

void PlayGamesPlatform::RunWorker() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (stop_) return;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        lock.unlock();
        auto run = job.work();
        lock.lock();
        busy_ = false;
        completed_.push_back({std::move(job.owner), job.hasOwner, std::move(run)});
        if (queue_.empty()) idle_.notify_all();
    }
}

std::string PlayGamesPlatform::ProfileProblem(const PlayGamesUser& user) {
    if (user.id.empty()) return "the ID is empty";
    if (auto p = FieldProblem("ID", user.id); !p.empty()) return p;
    return FieldProblem("name", user.name);
}

std::optional<PlayGamesUser> PlayGamesPlatform::ReadProfile(std::string* problem) const {
    std::ifstream in(ProfileFile());
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    auto json = nlohmann::json::parse(ss.str(), nullptr, false);
    if (!json.is_object() || !json.contains("id") || !json["id"].is_string()) {
        if (problem) *problem = "the profile is not readable";
        return std::nullopt;
    }
    PlayGamesUser u;
    u.id = json["id"].get<std::string>();
    if (json.contains("name") && json["name"].is_string()) u.name = json["name"].get<std::string>();
    // A profile edited by hand is held to the same limits as a written one.
    if (auto p = ProfileProblem(u); !p.empty()) {
        if (problem) *problem = p;
        return std::nullopt;
    }
    return u;
}

bool PlayGamesPlatform::WriteProfile(const PlayGamesUser& user, std::string* error) {
    auto fail = [error](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (auto p = ProfileProblem(user); !p.empty()) return fail(p);
    const auto file = ProfileFile();
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    auto temporary = file;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc | std::ios::binary);
        out << nlohmann::json{{"id", user.id}, {"name", user.name}}.dump();
        out.close();
        if (!out) {
            std::filesystem::remove(temporary, ec);
            return fail("the profile could not be written");
        }
    }
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        return fail("the profile could not be written");
    }
    return true;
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

void PlayGamesPlatform::StartWork(Owner owner, Work work) {
    // An empty token means no owner: the callback always runs.
    const bool hasOwner = owner.owner_before(Owner{}) || Owner{}.owner_before(owner);
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({std::move(owner), hasOwner, std::move(work)});
    }
    wake_.notify_one();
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
            std::string problem;
            auto profile = ReadProfile(&problem);
            if (config.webClientId.empty()) {
                r.status = GoogleSignInResult::Status::Faulted;
                r.hasSignInError = true;
                r.errorStatus = 10;  // developer error: no client identifier
                r.errorMessage = "no web client identifier";
            } else if (!profile && !problem.empty()) {
                r.status = GoogleSignInResult::Status::Faulted;
                r.hasSignInError = true;
                r.errorStatus = 8;  // internal error: the account on the device is unusable
                r.errorMessage = "the Play Games profile cannot be used: " + problem;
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
    if (delivering_) return;  // a callback delivering again runs nothing more
    std::vector<Done> done;
    {
        std::unique_lock lock(mutex_);
        if (simulatedTime_) idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
        done.swap(completed_);
    }
    delivering_ = true;
    for (auto& d : done) {
        if (d.hasOwner && d.owner.expired()) continue;
        d.run();
    }
    delivering_ = false;
}
