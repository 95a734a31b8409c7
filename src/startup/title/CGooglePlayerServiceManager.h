#pragma once
// The splash's Play Games demo: sign-in on a tap, and a click counter that completes an
// achievement per band of ten clicks and reports every count to the leaderboard.

#include <array>
#include <memory>
#include <string>

#include "platform/engine.h"

class PlayGamesPlatform;
class PlayGamesRecords;

class CGooglePlayerServiceManager : public engine::Behaviour {
  public:
    engine::SceneObject* popUpNickName = nullptr;
    int _clickCount = 0;

    // Wiring (the platform layers live with the application).
    PlayGamesPlatform* platform = nullptr;
    PlayGamesRecords* records = nullptr;
    std::array<std::string, 5> achievementIds;  // bands 10-19, 20-29, 30-39, 40-49, 50+
    std::string leaderboardId;

    ~CGooglePlayerServiceManager() override;
    // Without records handed over, keeps its own for the scene's life.
    void Awake() override;
    void OnGooglePlayLoginButtonClick() { GooglePlayActivate(); }
    void GooglePlayActivate();
    void GooglePlayLoginCallback(bool success);
    void OnGooglePlayAchievementUI();
    void OnGooglePlayLeaderBoardUI();
    void OnClickButtonClick();
    void AchievementSetCallback(bool) {}
    void LeaderBoardScoreSetCallback(bool) {}

    // The achievement band of a click count: 0 below 10, then 1 to 5.
    static int AchievementBand(int clickCount);

  private:
    std::unique_ptr<PlayGamesRecords> ownRecords_;
};
