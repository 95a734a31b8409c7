/*
 * Each report is logged, accepted or not, but only accepted ones change the progress and
 * best-score maps that the queries read.
 */
#include "startup/title/PlayGamesRecords.h"

#include <algorithm>

void PlayGamesRecords::ReportProgress(const std::string& achievementId, double progress,
                                      const Done& done) {
    const bool ok = !achievementId.empty() && signedIn_ && signedIn_();
    reports_.push_back({"Achievement", achievementId, progress, ok});
    if (ok) {
        double& p = progress_[achievementId];
        // Progress never drops: 40 after 70 leaves 70. A report of 130 counts as 100, while the
        // log keeps the raw 130.
        p = std::max(p, std::clamp(progress, 0.0, 100.0));
    }
    if (done) done(ok);
}

void PlayGamesRecords::ReportScore(long long score, const std::string& boardId, const Done& done) {
    const bool ok = !boardId.empty() && signedIn_ && signedIn_();
    reports_.push_back({"Score", boardId, static_cast<double>(score), ok});
    if (ok) {
        auto it = best_.find(boardId);
        // The end() test lets a first score of 0 or below become the best, since a missing entry
        // is not the same as 0.
        if (it == best_.end() || score > it->second) best_[boardId] = score;
    }
    if (done) done(ok);
}

bool PlayGamesRecords::IsUnlocked(const std::string& achievementId) const {
    auto it = progress_.find(achievementId);
    return it != progress_.end() && it->second >= 100.0;
}

std::optional<long long> PlayGamesRecords::BestScore(const std::string& boardId) const {
    auto it = best_.find(boardId);
    if (it == best_.end()) return std::nullopt;
    return it->second;
}
