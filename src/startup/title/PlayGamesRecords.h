#pragma once
// Achievements and a leaderboard for the Play Games stand-in: reports are recorded in memory for
// the signed-in user (tests and the terminal read them back), and the "screens" are recorded as
// shown. Without a signed-in user every report fails, as the platform's would.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class PlayGamesRecords {
  public:
    using Done = std::function<void(bool)>;

    // `signedIn` tells whether the platform's user is authenticated right now.
    explicit PlayGamesRecords(std::function<bool()> signedIn) : signedIn_(std::move(signedIn)) {}

    // Progress 0..100 of an achievement; 100 unlocks it. The callback runs before the call returns.
    void ReportProgress(const std::string& achievementId, double progress, const Done& done);
    // A score on a leaderboard; the board keeps each user's best.
    void ReportScore(long long score, const std::string& boardId, const Done& done);
    void ShowAchievementsUI() { shown_.push_back("Achievements"); }
    void ShowLeaderboardUI() { shown_.push_back("Leaderboard"); }

    struct Report {
        std::string kind;  // "Achievement" or "Score"
        std::string id;
        double value = 0;
        bool accepted = false;
    };
    const std::vector<Report>& Reports() const { return reports_; }
    bool IsUnlocked(const std::string& achievementId) const;
    std::optional<long long> BestScore(const std::string& boardId) const;
    const std::vector<std::string>& ScreensShown() const { return shown_; }

  private:
    std::function<bool()> signedIn_;
    std::map<std::string, double> progress_;
    std::map<std::string, long long> best_;
    std::vector<Report> reports_;
    std::vector<std::string> shown_;
};
