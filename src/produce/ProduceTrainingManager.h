#pragma once
// The training room: while the player is away it gathers experience for all five members at the
// rate of its level, per minute since the last collection and up to the level's limit. A
// collection is one write (the room's clock, every member's growth and the rank points) made once
// with its operation id and refused when the clock moved meanwhile; its retry re-sends it. The
// trainer raises the room's level for gems in one write checked against the fresh balance.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/engine.h"
#include "ui/CSVReader.h"

class CollectingEffectController;
class EffectSoundManager;
class NetworkReconnectManager;
class OptionManager;
class ProduceEventManager;
class ProduceLive2DManager;
class QuestServices;
class TrainingManager;

namespace produce {

struct GrowthStep {
    int level = 0;
    std::int64_t exp = 0;
    int levelsGained = 0;
};
// Experience `gain` added at `level` (below `maxLevel`), walked up the `LevelGrowth` rows in their
// order: at each row of the current level whose "MaxExp" is reached the level rises; the maximum
// level keeps no experience. A need of 0 or less (or no row) stops the walk.
GrowthStep Grow(const backend::Chart* levelGrowth, int level, std::int64_t exp, std::int64_t gain,
                int maxLevel);
// "MaxExp" of a level's row; 0 without one.
std::int64_t MaxExpOf(const backend::Chart* levelGrowth, int level);
// "CharacterMaxLv" of the first `LvMaxList` row.
int MaxLevel(const backend::Chart* lvMaxList);
// "Growth_Value" of a member's `CharacterInform` row; 0 without one.
int GrowthValue(const backend::Chart* characterInform, int member);
// The room's experience for a span: rate × min(whole minutes, limit); a span before the stamp
// counts 0.
std::int64_t RoomGain(int rate, int limitMinutes, std::int64_t seconds);

}  // namespace produce

class ProduceTrainingManager : public engine::Behaviour {
  public:
    // Scene wiring; absent parts are skipped.
    engine::SceneObject* trainingPanel = nullptr;
    engine::SceneObject* popupParent = nullptr;
    engine::Template reportPopPref;    // texts: title, -, time, -, gain; buttons: close, collect
    engine::Template trainerPopPref;   // icon, stars; name, rates, limits, gems; close, upgrade
    engine::Template popIncreasePref;  // texts: -, total, name, gain
    std::vector<engine::Text*> chLvTxList;
    std::vector<engine::Image*> chExpBarList;
    std::vector<engine::SceneObject*> chSelBorderList;
    std::vector<CollectingEffectController*> collectEffects;
    engine::Text* sandGlassTx = nullptr;
    TrainingManager* training = nullptr;
    ProduceEventManager* hub = nullptr;
    ProduceLive2DManager* live2d = nullptr;
    QuestServices* quests = nullptr;
    OptionManager* optionManager = nullptr;
    EffectSoundManager* effectSoundManager = nullptr;
    NetworkReconnectManager* netReconnectManager = nullptr;

    engine::SceneObject* reportPopObj = nullptr;
    engine::SceneObject* trainerPopObj = nullptr;
    engine::SceneObject* popIncreaseObj = nullptr;

    void Start() override;
    void Update() override;
    void OnFocus(bool focused) override;
    void RegisterRetries(NetworkReconnectManager& net);

    void TrainingReport();
    void TrainingDBSet();
    void ChSelBu(int chNum);
    // A press, or the retry's re-run: a collection not yet confirmed is sent again as it was.
    void TrainingInformCheck();
    void ReportDown();
    void TrainerBu();
    void TrainerPopDown();
    // A press, or the retry's re-run: an upgrade already decided is sent again, never decided anew.
    void TrainerUpBu();

  private:
    struct Collection {
        backend::Write write;
        std::int64_t gain = 0;
        struct Member {
            std::string chId;
            int level = 0;
            std::int64_t exp = 0, total = 0, totalUp = 0;
            int gained = 0;
        };
        std::vector<Member> members;
    };
    struct Upgrade {
        backend::Write write;
        int level = 0;
        std::int64_t balance = 0;
    };
    bool Failed(const backend::Reply& r, const char* key);
    void Sound(const char* id);
    const CSVRow* LevelRow(int level) const;
    void Draw();
    void ReportPopup();
    void SendCollection();
    void SendUpgrade();
    void Decide();
    void LvIncreaseCheck();
    engine::Task TrainingReportCor(int minutes, int seconds, int rate, int limit);
    engine::Task ProgressSet(int member, std::int64_t gain);
    engine::Task PopIncreaseCor(int member);

    CSVTable trainingData_;
    backend::Json contentBro_, resourceBro_;
    backend::Json chBro_ = backend::Json::array();
    bool contentIn_ = false, resourceIn_ = false, characterIn_ = false;
    bool hasLoad_ = false;
    engine::TaskHandle reportCor_;
    std::optional<Collection> collection_;
    std::optional<Upgrade> upgrade_;
    int upgradeReads_ = 0;
    backend::Json upContent_, upResource_;
};
