#pragma once
// Play Games and Google Sign-In stand-in: a local profile in the data folder
// ("PlayGames/profile.json": {"id": ..., "name": ...}). Without a profile there is no account on
// the device and every authentication fails. The ID token it hands out is signed with the
// install secret, which the embedded service checks.
//
// Authentication and sign-in complete on a worker thread; their results wait until the main
// thread calls DeliverCompleted() (once per frame), which runs the callbacks there. A callback
// whose owner has expired is dropped.
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct PlayGamesUser {
    std::string id;
    std::string name;
};

struct PlayGamesConfig {
    bool requestServerAuthCode = false;
    bool forceRefresh = false;
    bool requestIdToken = false;
    bool requestEmail = false;
};

struct GoogleSignInConfig {
    std::string webClientId;
    bool requestEmail = false;
    bool requestIdToken = false;
};

struct GoogleSignInResult {
    enum class Status { Succeeded, Faulted, Cancelled };
    Status status = Status::Faulted;
    bool hasSignInError = false;  // a faulted sign-in that carries a sign-in error
    int errorStatus = 0;
    std::string errorMessage;
    std::string idToken;
};

class PlayGamesPlatform {
  public:
    using Owner = std::weak_ptr<const void>;

    // `dataDir` holds the profile; `secret` signs the ID tokens (the one the service checks them
    // with).
    PlayGamesPlatform(std::filesystem::path dataDir, std::vector<unsigned char> secret);
    ~PlayGamesPlatform();
    PlayGamesPlatform(const PlayGamesPlatform&) = delete;
    PlayGamesPlatform& operator=(const PlayGamesPlatform&) = delete;

    void InitializeInstance(const PlayGamesConfig& config) { config_ = config; }
    void SetDebugLog(bool on) { debugLog_ = on; }
    void Activate() { active_ = true; }
    bool IsActive() const { return active_; }

    bool IsAuthenticated() const;
    PlayGamesUser LocalUser() const;  // empty until authenticated
    // The user's ID token when authenticated, otherwise empty.
    std::string GetIdToken() const;

    // May show the sign-in screen; true when the user is signed in afterwards.
    void Authenticate(Owner owner, std::function<void(bool)> done);
    void SignOut();

    // Google Sign-In with the given configuration.
    void GoogleSignIn(Owner owner, GoogleSignInConfig config,
                      std::function<void(GoogleSignInResult)> done);

    // Main thread: runs the callbacks of everything completed (waits for work started before).
    void DeliverCompleted();

    // The local profile (tests and the terminal make or remove it).
    std::filesystem::path ProfileFile() const { return dataDir_ / "PlayGames" / "profile.json"; }
    bool WriteProfile(const PlayGamesUser& user);
    bool RemoveProfile();
    std::optional<PlayGamesUser> Profile() const { return ReadProfile(); }

  private:
    struct Done {
        Owner owner;
        bool hasOwner;
        std::function<void()> run;
    };
    std::optional<PlayGamesUser> ReadProfile() const;
    void StartWork(Owner owner, std::function<std::function<void()>()> work);

    std::filesystem::path dataDir_;
    std::vector<unsigned char> secret_;
    PlayGamesConfig config_;
    bool debugLog_ = true;
    bool active_ = false;
    std::optional<PlayGamesUser> user_;  // main thread only

    std::mutex mutex_;
    std::vector<Done> completed_;
    std::vector<std::thread> workers_;
};
