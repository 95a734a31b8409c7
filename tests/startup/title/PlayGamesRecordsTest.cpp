/*
 * Feeds achievement progress and scores to PlayGamesRecords before and after sign-in and checks
 * what is kept; the records ask the captured flag, so flipping it takes effect at once.
 */
#include <gtest/gtest.h>

#include "startup/title/PlayGamesRecords.h"

namespace {

TEST(PlayGamesRecords, RecordsOnlyForASignedInUser) {
    bool signedIn = false;
    PlayGamesRecords records([&] { return signedIn; });
    std::vector<bool> results;
    const auto note = [&](bool ok) { results.push_back(ok); };

    records.ReportProgress("ach_1", 100, note);
    records.ReportScore(5, "board", note);
    EXPECT_FALSE(records.IsUnlocked("ach_1"));
    EXPECT_FALSE(records.BestScore("board"));

    signedIn = true;
    records.ReportProgress("ach_1", 40, note);
    EXPECT_FALSE(records.IsUnlocked("ach_1"));
    records.ReportProgress("ach_1", 100, note);
    records.ReportProgress("ach_1", 10, note);  // progress never goes back
    EXPECT_TRUE(records.IsUnlocked("ach_1"));
    records.ReportScore(12, "board", note);
    records.ReportScore(7, "board", note);
    EXPECT_EQ(records.BestScore("board"), 12);
    records.ReportProgress("", 100, note);  // no identifier configured

    // The two reports before sign-in are refused, the next five accepted, though 10 and 7 improve
    // nothing, and the empty identifier is refused. All eight, refused ones included, stay in
    // Reports().
    EXPECT_EQ(results, (std::vector<bool>{false, false, true, true, true, true, true, false}));
    EXPECT_EQ(records.Reports().size(), 8u);
    records.ShowAchievementsUI();
    records.ShowLeaderboardUI();
    EXPECT_EQ(records.ScreensShown(), (std::vector<std::string>{"Achievements", "Leaderboard"}));
}

}  // namespace
