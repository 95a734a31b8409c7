#pragma once
// The quests of the home scene: progress reports, the re-read of the quest rows with its marking,
// the one claim road (check on the mirror, fresh measure, one transaction that records, grants
// and moves the main chain), the claim's reward popup and the home banner of the main quest.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/QuestRules.h"
#include "game/RewardGrant.h"
#include "game/rooms/QuestServices.h"
#include "platform/backend.h"
#include "platform/engine.h"
#include "ui/CSVReader.h"

class CollectionServices;
class EffectSoundManager;
class NetworkReconnectManager;
class ProduceServices;
class QuestTBList;

class QuestListManager : public engine::Behaviour, public QuestServices {
  public:
    // Scene wiring.
    NetworkReconnectManager* netReconnectManager = nullptr;
    ProduceServices* produce = nullptr;
    CollectionServices* collection = nullptr;
    QuestTBList* list = nullptr;  // the quest panel's list
    EffectSoundManager* effectSoundManager = nullptr;
    engine::SceneObject* popupParent = nullptr;
    engine::Template rewardPopupPref;  // the claim's reward popup
    engine::Text* bannerTx = nullptr;  // the home banner of the main quest
    engine::Image* bannerImg = nullptr;
    engine::SceneObject* homeQuestNoti = nullptr;  // the home quest badge
    engine::SceneObject* mainNoti = nullptr;       // the main tab's badge
    engine::SceneObject* homeQuestObj = nullptr;   // the home quest object the jumps hide
    engine::Text* coinTx = nullptr;                // the top bar's counts
    engine::Text* gemTx = nullptr;
    // Home-scene screens the jumps open (empty: the home scene has none yet).
    std::function<void()> goldPopUp, scheduleMapSceneMove, costumeListView, chPlayList, albumOpen,
        storyListOpen;

    // Progress reports.
    void MainQuestUpdateSet(std::string questIDKey) override;
    void QuestUpdateSet(std::string questIDKey) override;
    void QuestUpdateSet10(std::string questIDKey) override;
    std::vector<backend::WriteStep> ReportSteps(const std::vector<QuestReport>& reports) override;
    void ReportsApplied(const std::vector<QuestReport>& reports) override;
    // Re-reads: with the marking, and the mirror alone.
    void QuestSubCountReset() override;
    void QuestListReady();
    void QuestCountReset() override;
    void OpenTab(const std::string& tab) override;
    void MainQuestView() override;
    bool RewardPopupOpen() const override { return rewardPopup != nullptr; }

    // The claim entry of the main tab and of the cells (through QuestView).
    void ConfirmBu();
    bool Claiming() const { return claim_.has_value(); }
    void ItemPopCheck(const std::string& itemKey, int itemCount, const std::string& itemKey2,
                      int itemCount2);
    void ItemPopDown();
    engine::SceneObject* rewardPopup = nullptr;

    // Steps the retry dispatcher re-runs.
    void QuestCheckCor();
    void QuestCheckCorCards();
    void PopCheckCor();
    void CardLevelSet();

    const std::vector<quests::QuestDef>& QuestInformData();
    const std::vector<quests::QuestDef>& MissionQuestData();
    // Counters from the local mirror, with the quest's own count.
    static quests::Counters MirrorCounters(const std::string& questId);

    void RegisterRetry(NetworkReconnectManager& retry);
    void Start() override;
    void Update() override;

  private:
    struct Claim {
        quests::QuestKind kind = quests::QuestKind::Daily;
        std::string listType, questId;
        quests::QuestDef def;
        // the row as read fresh
        std::string rowInDate;
        int rowState = 1, rowTier = 1, rowCount = 0;
        int writtenTier = 0, writtenState = 1;
        std::string nextMain;
        // the captured transaction and where its grant starts
        std::optional<backend::Write> write;
        RewardGrant grant;
        std::size_t grantStep = 0;
        int photoFailures = 0;
        int totalsReads = 0;
    };

    void Report(const std::string& questId, int addend, bool reread, const std::string& key);
    void SendReport(backend::Write write, std::string questId, int count, bool reread,
                    std::string key);
    void Fail(const backend::Reply& reply, const std::string& key);
    void Mark(const std::string& questId, const std::string& inDate, int count);

    void Jump(const quests::QuestDef& def);
    void MeasureFresh(const quests::Counters& fresh);
    void SendClaim();
    void ClaimApplied(const backend::Reply& reply);
    void ReadTotals();
    void ClaimRefused(const std::string& why);
    engine::Task PhotoRetryCor(double seconds);

    std::optional<std::vector<quests::QuestDef>> questInformData_, missionQuestData_;
    CSVTable mainTexts_, rewardResources_;
    std::optional<Claim> claim_;
    // the finish step's flags and the totals the service holds after a claim
    bool itemCheck = false;
    bool producerUpdateCheck = false;
    std::string resultKey1, resultKey2;
    int resultValue1 = 0, resultValue2 = 0;
    bool resultWritten1 = false, resultWritten2 = false;
    // a report's count as read when it was made, by operation id (its audit row after success)
    struct HeldReport {
        std::string operationId;
        int count = 0;
    };
    std::vector<HeldReport> heldReports_;
};

namespace quests {
// The claim's reward popup: two frames, two icons, two counts, two blank slots, a caption and
// the close button.
engine::Template QuestRewardPopupTemplate();
}  // namespace quests
