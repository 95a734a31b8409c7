#pragma once
// The stage selection of the schedule map: the four slots' gates, the stage popup with the
// line-up and the reward preview, the concert popup with the day's counts, and the switch to the
// infinity list. What the stage run needs is left in the local store.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/engine.h"
#include "ui/CSVReader.h"

class AlbumActivityManager;
class AlbumStageStartManager;
class EffectSoundManager;
class InfinityTBList;
class NetworkReconnectManager;
class OptionManager;

class AlbumStageManager : public engine::Behaviour {
  public:
    struct LineUpRow {
        engine::Text* pointTx = nullptr;
        engine::Image* iconImg = nullptr;
        engine::SceneObject* bonusObj = nullptr;
    };
    struct PreviewSlot {
        engine::Image* frameImg = nullptr;
        engine::Image* iconImg = nullptr;
        engine::Text* countTx = nullptr;
    };

    // Scene wiring.
    AlbumActivityManager* albumActManager = nullptr;
    AlbumStageStartManager* startManager = nullptr;
    InfinityTBList* infinityList = nullptr;
    NetworkReconnectManager* netReconnectManager = nullptr;
    OptionManager* optionManager = nullptr;
    EffectSoundManager* effectSoundManager = nullptr;
    engine::SceneObject* stageGroup = nullptr;
    engine::SceneObject* infinityGroup = nullptr;
    engine::SceneObject* stagePopup = nullptr;
    engine::Text* titleTx = nullptr;
    engine::Text* costTx = nullptr;
    engine::Text* actionTx = nullptr;
    engine::Text* totalTx = nullptr;
    engine::Text* bonusNameTx = nullptr;
    engine::SceneObject* concertObj = nullptr;
    engine::Text* concertCountTx = nullptr;
    std::array<LineUpRow, 5> lineUp{};
    std::array<PreviewSlot, 3> preview{};
    engine::Template concertPref;
    engine::SceneObject* concertParent = nullptr;

    // State.
    int chBonusNum = 0;
    std::string itemKey1, itemKey2;
    std::array<int, 5> chNumList{};
    engine::SceneObject* concertPopup = nullptr;

    void Start() override;
    void Update() override;

    void ResetStageInform();
    void Stage1View() { StageView(0); }
    void Stage2View() { StageView(1); }
    void Stage3View() { StageView(2); }
    void Stage4View() { StageView(3); }
    void Stage5View(const std::string& idKey);
    void StagePopDown();
    void NextModeBu();
    void ModeDownBu();
    void ConcertBu();
    void ConcertStart(int k);
    void ConsertReset(int maxCount1, int maxCount2, int maxCount3, std::string concertDiffTime,
                      int checkKey);
    void ConcertClose();
    void ConcertDestroy();
    void StartBu();

    void RegisterRetries(NetworkReconnectManager& net);

    // The card lists of the shown card (slot 0..3).
    struct Slot {
        std::string stageId, bonus, item1, item2, cost, story, title, prefab;
        std::int64_t unlock = 0, gate = 0;
    };
    const std::vector<Slot>& Slots() const { return slots_; }

  private:
    void StageView(int slot);
    void StageSet(int flag);
    void OpenConcertPopup(const backend::Reply& reply);
    // Reads `ContentInform` for the concert popup or a start; a failure takes the button's road.
    void ReadContentForConcert(std::function<void(const backend::Reply&)> then);
    void ConcertSet(const backend::Reply& reply, int k);
    void ConcertSetManager(int k, const std::array<int, 3>& counts, const std::array<int, 3>& max);
    void Headline(const std::string& id);
    std::array<int, 3> ConcertMaxima() const;
    const backend::ChartRow* ChartRowOf(const std::string& stageId) const;
    void SendConcertReset(backend::Write write, std::array<int, 3> counts, int checkKey);

    CSVTable characters_;
    CSVTable stageTable_;
    std::vector<Slot> slots_;
    std::array<std::int64_t, 3> concertGates_{};
};
