/*
 * Connects the scene's buttons to sign-in and to a records object. Awake settles which records
 * object is used, and calls that need a missing platform or records are skipped. Each click raises
 * the counter first, then reports the achievement of its band and the new count as a score.
 */
#include "startup/title/CGooglePlayerServiceManager.h"

#include "startup/title/PlayGamesPlatform.h"
#include "startup/title/PlayGamesRecords.h"

CGooglePlayerServiceManager::~CGooglePlayerServiceManager() = default;

void CGooglePlayerServiceManager::Awake() {
    if (records) return;
    // The lambda reads platform when it is called, so a platform set after Awake still counts.
    ownRecords_ = std::make_unique<PlayGamesRecords>(
        [this] { return platform != nullptr && platform->IsAuthenticated(); });
    records = ownRecords_.get();
}

int CGooglePlayerServiceManager::AchievementBand(int clickCount) {
    if (clickCount >= 50) return 5;
    if (clickCount >= 40) return 4;
    if (clickCount >= 30) return 3;
    if (clickCount >= 20) return 2;
    if (clickCount >= 10) return 1;
    return 0;
}

void CGooglePlayerServiceManager::GooglePlayActivate() {
    if (!platform) return;
    platform->Authenticate(Life(), [this](bool success) { GooglePlayLoginCallback(success); });
}

void CGooglePlayerServiceManager::GooglePlayLoginCallback(bool success) {
    if (success && popUpNickName) popUpNickName->SetActive(true);
}

void CGooglePlayerServiceManager::OnGooglePlayAchievementUI() {
    if (records) records->ShowAchievementsUI();
}

void CGooglePlayerServiceManager::OnGooglePlayLeaderBoardUI() {
    if (records) records->ShowLeaderboardUI();
}

void CGooglePlayerServiceManager::OnClickButtonClick() {
    _clickCount += 1;
    if (!records) return;
    // Bands start at 1 and the array at 0: 23 clicks give band 2 and achievementIds[1]. Further
    // clicks in a band report the same achievement again.
    if (const int band = AchievementBand(_clickCount); band > 0)
        records->ReportProgress(achievementIds[band - 1], 100,
                                [this](bool ok) { AchievementSetCallback(ok); });
    records->ReportScore(_clickCount, leaderboardId,
                         [this](bool ok) { LeaderBoardScoreSetCallback(ok); });
}
