#pragma once
// Play Games and Google Sign-In stand-in: a local profile in the data folder
// ("PlayGames/profile.json": {"id": ..., "name": ...}). Without a profile there is no account on
// the device and every authentication fails. The ID token it hands out is signed with the
// install secret, which the embedded service checks.
//
// Authentication and sign-in run one after another on the layer's one worker thread; their
// results wait until the main thread calls DeliverCompleted() (once per frame), which runs the
// callbacks there. A callback whose owner has expired is dropped; destruction stops the worker and
// drops whatever has not been delivered.
#include <condition_variable>
#include <deque>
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

    // Main thread: runs the callbacks of everything the worker has finished. In real time it
    // never blocks; on simulated time it first waits for the work started before it, so a result
    // arrives in the same frame on every run.
    void DeliverCompleted();
    // Tests and scripted runs.
    void SetSimulatedTime(bool on) { simulatedTime_ = on; }

    // IDs and names are valid UTF-8 of at most this many characters (the ID token the service
    // accepts holds no longer ID).
    static constexpr std::size_t kMaxLength = 128;
    // Why a profile cannot be used, such as "the ID is longer than 128 characters"; empty when it
    // can.
    static std::string ProfileProblem(const PlayGamesUser& user);

    // The local profile (tests and the terminal make or remove it). A write goes through a
    // temporary file and a rename, so a failed one leaves the previous profile as it was; a
    // refused or failed write says why in `error`.
    std::filesystem::path ProfileFile() const { return dataDir_ / "PlayGames" / "profile.json"; }
    bool WriteProfile(const PlayGamesUser& user, std::string* error = nullptr);
    bool RemoveProfile();
    std::optional<PlayGamesUser> Profile() const { return ReadProfile(); }

  private:
    using Work = std::function<std::function<void()>()>;
    struct Job {
        Owner owner;
        bool hasOwner;
        Work work;
    };
    struct Done {
        Owner owner;
        bool hasOwner;
        std::function<void()> run;
    };
    // None without a usable profile; `problem` says why a profile file is not usable.
    std::optional<PlayGamesUser> ReadProfile(std::string* problem = nullptr) const;
    void StartWork(Owner owner, Work work);
    void RunWorker();

    std::filesystem::path dataDir_;
    std::vector<unsigned char> secret_;
    PlayGamesConfig config_;
    bool debugLog_ = true;
    bool active_ = false;
    bool simulatedTime_ = false;
    bool delivering_ = false;
    std::optional<PlayGamesUser> user_;  // main thread only

    std::mutex mutex_;
    std::condition_variable wake_;  // the worker: work queued or stop
    std::condition_variable idle_;  // the main thread: the queue has run dry
    std::deque<Job> queue_;
    bool busy_ = false;
    bool stop_ = false;
    std::vector<Done> completed_;
    std::thread worker_;  // last: it starts once everything it uses is there
};
