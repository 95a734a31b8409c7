#pragma once
// The stage result: a chain of popups inside one result popup (album result with its stars and
// count-up, comments with the audience figures and four fan lines, rewards, and the story popup
// after a clear), each opened by a tap on the one before; the end returns to the refreshed map.
#include <array>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/engine.h"
#include "ui/CSVReader.h"

class AlbumStageManager;
class EffectSoundManager;
class NetworkReconnectManager;
class StageServices;
class StoryServices;

class AlbumStageResultManager : public engine::Behaviour {
  public:
    // Scene wiring.
    engine::SceneObject* resultPopup = nullptr;    // shown while the chain runs
    engine::SceneObject* resultParent = nullptr;   // where the chain's popups are made
    engine::SceneObject* levelUpParent = nullptr;  // the story popup's parent
    engine::SceneObject* progressObj = nullptr;
    engine::SceneObject* informGroup = nullptr;
    engine::SceneObject* storyGroup = nullptr;
    engine::Template albumResultPref, commentPref, rewardPref, storyPref;
    EffectSoundManager* effectSoundManager = nullptr;
    NetworkReconnectManager* netReconnectManager = nullptr;
    StageServices* albumActManager = nullptr;
    AlbumStageManager* albumStageManager = nullptr;
    StoryServices* storyServices = nullptr;
    engine::AudioSource* resultAuSource = nullptr;
    std::string fullStar = "Icon/Schedule/Icon_Star";
    std::string emptyStar = "Icon/Schedule/Icon_Star_Empty";

    // State: at most one popup of the chain at a time.
    engine::SceneObject* albumResult = nullptr;
    engine::SceneObject* comments = nullptr;
    engine::SceneObject* rewards = nullptr;
    engine::SceneObject* storyPopup = nullptr;
    std::string stageItem1, stageItem2;
    int clickCount = 0;
    int endCheck = 0;

    void Update() override;

    void ResultManager();
    void CommentStep();
    void RewardStep();
    void EndStep();
    void ResultEnd();
    void StoryStep();
    void RegisterRetries(NetworkReconnectManager& net);

    // The album points the result counts up to, and the stars lit.
    struct Album {
        std::int64_t target = 0;
        int stars = 0;
    };
    static Album AlbumOf(const std::array<std::int32_t, 5>& gauge, std::int32_t growth, int loops,
                         int reached, std::int64_t pointsAfter);
    // The two audience figures of the comments.
    static std::int64_t FirstFigure(std::int64_t total);
    static std::int64_t SecondFigure(std::int64_t total);
    // Four fan lines drawn from `candidates` (indexes; all different when there are more than
    // four, none drawn when there are none).
    static std::vector<int> DrawLines(int candidates);

  private:
    void LoadTables();
    engine::Task CountUp(std::int64_t from, std::int64_t to);
    void RefreshMap();
    void ShowReward(int slot, const std::string& id, int gain);

    bool loaded_ = false;
    CSVTable albumStage_, chat_, rewardTable_, story_, storyGroup_;
    engine::TaskHandle countUp_;
};
