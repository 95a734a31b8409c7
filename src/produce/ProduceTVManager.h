#pragma once
// The TV schedule panel: one schedule at a time from "TableList/DT_Schedule", a chain of day steps
// per game day. Each appearance spends one of the member's appearance points and adds the
// member's gain to the schedule's progress; at the target the two rewards are paid in the same
// write, then the bonus is applied and the schedule cleared, and the next day step is drawn.
//
// Every write that grants or spends is one transaction made once with its operation id; a retry
// re-sends exactly it. Appearances and the target always take the panel's current schedule.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/RewardGrant.h"
#include "platform/backend.h"
#include "platform/culture.h"
#include "platform/engine.h"
#include "ui/CSVReader.h"

class CollectingEffectController;
class ContentTimeManager;
class EffectSoundManager;
class CharacterView;
class NetworkReconnectManager;
class OptionManager;
class ProduceEventManager;
class QuestServices;
class StoryServices;

namespace produce {

// A member's popularity gain: ceil(bonus × popularity), the product in single precision.
int TvGain(float bonus, std::int64_t popularity);
// A schedule's target: floor(rate × total) + base, the product in single precision.
std::int64_t TvTarget(float rate, std::int64_t total, std::int64_t base);
// "SchPopBonus" as a float; unreadable text is 0.
float ParseBonus(const std::string& text);

struct TvMember {
    int member = 0;
    int ap = 0;
    int gain = 0;
};
// The default member: among those with points, the smallest gain that reaches the remaining
// popularity, else the smallest gain; the first such row wins. None with points: member 1.
int DefaultMember(const std::vector<TvMember>& rows, std::int64_t remaining);

// The next daily reset as stored: the first 05:00 after now, morning designator.
std::string NextResetStamp(const culture::DateTime& now);

// Candidates of a day step: the rows whose "Sch_Day" is `step`; a step without rows falls back to
// the last step below it that has some. `drawnStep` is the step the rows belong to.
std::vector<const CSVRow*> DayCandidates(const CSVTable& schedule, int step, int* drawnStep);

// One member's share of a bonus.
struct BonusShare {
    int member = 0;
    std::string inDate;
    bool points = false;
    int apAdd = 0;          // points: the whole part of the value
    int countUpTo = 0;      // what the count-up ends at (points or the new gain)
    float countUpFrom = 0;  // what it starts at
    std::string bonusText;  // popularity: the new "SchPopBonus", one decimal place
    float bonusValue = 0;   // popularity: that text read back
};
// The bonus of `type` with value `a` over the `character` rows: "_All" types take every row,
// the others the first row of member `selected`; any unknown type is "Pop".
std::vector<BonusShare> PlanBonus(const std::string& type, float a, const backend::Json& rows,
                                  int selected);

int MemberOfRow(const backend::Json& row);

}  // namespace produce

class ProduceTVManager : public engine::Behaviour {
  public:
    // Scene wiring; absent parts are skipped.
    engine::SceneObject* tvPanel = nullptr;
    engine::SceneObject* popupParent = nullptr;
    engine::SceneObject* stateParent = nullptr;
    engine::Template schDayPopPref;     // 5 rows of: day, name, -, count 1, count 2; a close button
    engine::Template statePref;         // remaining, -, sub-name, name, bonus line; bars; grade
    engine::Template heartPopPref;      // name, description, icon, slider, count; 4 buttons
    engine::Template bonusPopPref;      // bonus name and description
    engine::Template rewardPopPref;     // two frames, icons and counts; a close button
    engine::Template miniStoryPopPref;  // -, title; a button
    engine::Template effPref;
    std::vector<engine::SceneObject*> effParentList;  // one per member
    std::vector<engine::Text*> chLvTxList, chPopuTxList, chApTxList;
    std::vector<engine::Image*> chSelBorderList, chSelIconList;
    std::string chSelASp = "UI/Tv/Sel_Border_A", chSelBSp = "UI/Tv/Sel_Border_B";
    std::string chSelIconASp = "UI/Tv/Sel_Icon_A", chSelIconBSp = "UI/Tv/Sel_Icon_B";
    std::vector<std::string> gradeIconList = {"Icon/Schedule/Icon_Schedule_B",
                                              "Icon/Schedule/Icon_Schedule_A",
                                              "Icon/Schedule/Icon_Schedule_S"};
    engine::Text* heartTx = nullptr;
    engine::Text* coolTimeTx = nullptr;
    engine::Image* background = nullptr;
    ProduceEventManager* hub = nullptr;
    CharacterView* mainLive2D = nullptr;
    ContentTimeManager* contentTime = nullptr;
    CollectingEffectController* collectEffect = nullptr;
    OptionManager* optionManager = nullptr;
    QuestServices* quests = nullptr;
    StoryServices* story = nullptr;
    EffectSoundManager* effectSoundManager = nullptr;
    NetworkReconnectManager* netReconnectManager = nullptr;

    // Made while shown.
    engine::SceneObject* schDayPopObj = nullptr;
    engine::SceneObject* stateObj = nullptr;
    engine::SceneObject* heartPopObj = nullptr;
    engine::SceneObject* bonusPopObj = nullptr;
    engine::SceneObject* rewardMultiObj = nullptr;
    engine::SceneObject* miniStoryObj = nullptr;

    // The panel's schedule as the last refresh left it (a draw: the drawn ID and progress 0).
    int schId = 0;
    int schDayCount = 0;
    std::int64_t schPopProgress = 0;
    std::int64_t totalPopuPoint = 0;
    std::int64_t defaultNum = 0;
    int hearts = 0;
    std::string schIdKey;

    void Start() override;
    void Update() override;
    void RegisterRetries(NetworkReconnectManager& net);

    void TvDBSet();
    void TvInformManager();
    void SchDayPopDown();
    void TutoSchDayPopDown();
    void SchStateSet(const std::string& schID);
    void ChSelBu(int chNum);
    void TvConfirmBu();
    // The appearance's write again, as it was captured (the retry step).
    void TvConfirmSet();
    void HeartSet(float heartValue);
    void HeartMinus();
    void HeartPlus();
    void PointResetConfirm();
    void PointResetDown();
    void ProduceReUpdate();
    void RewardSet();
    void RewardDown();
    void MiniStoryBu();
    void BonusInformSet();
    void ProduUpdate();
    void BonusDestroy();

  private:
    struct Appearance {
        backend::Write write;
        int member = 0;
        int ap = 0, meet = 0, gain = 0;
        bool storyKey = false;
        bool reached = false;
        std::string schKey;
        std::optional<RewardGrant> grant;
        std::size_t grantStep = 0;
    };
    struct Refill {
        backend::Write write;
        int member = 0;
        int hearts = 0;
    };
    struct Bonus {
        backend::Write write;
        std::vector<produce::BonusShare> shares;
    };
    bool Failed(const backend::Reply& r, const char* key, int table);
    void Sound(const char* id);
    const CSVRow* ScheduleRow(int id) const;
    void ShowMember(int n, int lv, int gain, int ap);
    void LoadBackground();
    void DrawSchedule(std::int64_t total, const std::string& resetStamp);
    void SchDayPopCor(int schNum);
    void StartPreview(int up);
    void SendAppearance();
    void SendRefill();
    void SendBonus();
    void SchBonusSet(const backend::Json& rows);
    void MiniStoryCheck();
    engine::Task SchDayPopDownCor(int frames);
    engine::Task PreviewCor(int upPoint);
    engine::Task ProgressCor(int upPoint, bool reached);
    engine::Task BlindCor(bool reached);
    engine::Task DelayTime();
    engine::Task EffListSet(bool all, int member);
    engine::Task PopPointUp(int member, produce::BonusShare share);

    CSVTable scheduleData_, rewardData_;
    backend::Json pdBro_;
    backend::Json chBro_ = backend::Json::array();
    bool hasPd_ = false;
    bool defaultPdCheck_ = false, defaultChCheck_ = false, pdUpdateCheck_ = false;
    int schGradeCount_ = 0;
    std::string schName_, schSubName_, bgPath_;
    std::int64_t baseValue_ = 0;
    float rate_ = 0;
    engine::TaskHandle previewCor_;
    std::optional<Appearance> appearance_;
    std::optional<Refill> refill_;
    std::optional<Bonus> bonus_;
    float tempHeart_ = 0;
};
