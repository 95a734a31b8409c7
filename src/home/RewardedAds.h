#pragma once
// The rewarded-video ads service as the game sees it, with the local stand-in behind it: a video
// is always ready for its placement, and a show waits until the player (at the terminal: `ads
// finish|skip|fail`) ends it finished, skipped or failed. The result comes back on the main
// thread.
#include <functional>
#include <optional>
#include <string>

enum class ShowResult { Finished, Skipped, Failed };

class RewardedAds {
  public:
    using ResultHandler = std::function<void(ShowResult)>;

    void Initialize(std::string gameId, bool testMode);
    bool IsInitialized() const { return initialized_; }
    bool IsReady(const std::string& placement) const;
    // Starts the video of a placement; a show already running ends as failed first.
    void Show(const std::string& placement, ResultHandler onResult);
    bool Showing() const { return static_cast<bool>(handler_); }
    const std::string& ShowingPlacement() const { return placement_; }
    // Ends the running show; false when none runs.
    bool End(ShowResult result);

  private:
    bool initialized_ = false;
    bool testMode_ = false;
    std::string gameId_;
    std::string placement_;
    ResultHandler handler_;
};

// The one ads service of the process.
namespace home {
RewardedAds& SharedAds();

// "finished", "skipped", "failed"; "finish", "skip", "fail" read as well.
std::optional<ShowResult> ParseShowResult(const std::string& word);
const char* ShowResultName(ShowResult r);
}  // namespace home
