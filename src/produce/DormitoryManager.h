#pragma once
// The dormitory panel: one visit in the day window and one in the night window of each calendar
// day of the server's clock. A visit pays 5 story keys and 12 sand glasses in one transaction
// fixed at the press; its retry re-sends exactly that write, so a lost reply never pays twice.
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/engine.h"
#include "ui/CSVReader.h"

class EffectSoundManager;
class NetworkReconnectManager;
class QuestServices;

namespace produce {
// A window of the dormitory: the row's start <= hour < end. No row: never open.
struct DormitoryWindow {
    bool night = false;
    bool open = false;
};
// Hours after 13 are the night window's.
DormitoryWindow DormitoryWindowAt(const backend::Chart* contentTime, int hour);
}  // namespace produce

class DormitoryManager : public engine::Behaviour {
  public:
    // Scene wiring; absent parts are skipped.
    engine::SceneObject* visitBu = nullptr;
    engine::SceneObject* dayCheck1 = nullptr;
    engine::SceneObject* dayCheck2 = nullptr;
    engine::SceneObject* lockObj1 = nullptr;
    engine::SceneObject* lockObj2 = nullptr;
    engine::SceneObject* notiCheckObj = nullptr;
    std::vector<engine::Image*> decoImgList;
    engine::Template itemPref;  // images: grade, icon; texts: name, count, description; a button
    engine::SceneObject* itemParent = nullptr;
    std::string itemGrade = "UI/Common/Frame_Grade_1";
    engine::AudioSource* auSource = nullptr;
    EffectSoundManager* effectSoundManager = nullptr;
    NetworkReconnectManager* netReconnectManager = nullptr;
    QuestServices* quests = nullptr;

    engine::SceneObject* item1PopObj = nullptr;
    engine::SceneObject* item2PopObj = nullptr;

    int dormitoryCount = 0;
    int dormitoryStartCheck = 0;
    int dormitoryEndCheck = 0;

    void VisitView();
    void VisitIniCheck();
    // A press, or the retry's re-run: a visit whose write has not succeeded is sent again as it
    // was captured, never decided anew.
    void VisitBu();
    void NextReward();
    void ResultEnd();
    void ExitBu();
    // The back key's step on the panel's popups; false when none is open.
    bool BackStep();

    void RegisterRetries(NetworkReconnectManager& net);

  private:
    struct Visit {
        backend::Write write;
        int count = 0;
        std::int64_t storyKey = 0;
        bool night = false;
        std::string time;
    };
    void VisitSetting(const backend::Reply& reply);
    void SendVisit();
    bool Failed(const backend::Reply& r, const char* key);
    void PlayVoice();
    engine::SceneObject* RewardPopup(const std::string& rewardId, const std::string& count,
                                     std::function<void()> next);
    engine::Task VisitCor();

    backend::Json contentBro_;
    bool hasContent_ = false;
    CSVTable speechData_;
    bool speechRead_ = false;
    std::optional<Visit> visit_;
    engine::TaskHandle fade_;
};
