/*
 * Runs one stage from the start button to its result: the show of up to five member steps, and
 * beside it the settlement that charges and rewards the run in one server write. StageStartReady
 * checks the start and leads through short tasks to StageStartSet, which plays one step per call
 * and launches the settlement at step 0. The settlement reads the server's rows, computes the
 * outcome in Compute, sends it and ends in OnSettled or Refused. The two meet in
 * OpenResultWhenSettled, which waits for settled_. running_ and handedOver_ guard the show;
 * settling_ and write_ keep a retry from settling a run twice.
 */
#include "stages/AlbumStageStartManager.h"

#include <algorithm>
#include <cmath>

#include "game/ChargeCount.h"
#include "game/SharedKeys.h"
#include "game/WhiteFade.h"
#include "game/rooms/QuestServices.h"
#include "game/rooms/ShopServices.h"
#include "game/rooms/StoryServices.h"
#include "stages/AlbumActivityManager.h"
#include "stages/AlbumStageManager.h"
#include "stages/AlbumStageResultManager.h"
#include "stages/Decoration.h"
#include "stages/ScheduleCameraEffect.h"
#include "stages/SchedulingManager.h"
#include "stages/StageKeys.h"
#include "stages/StageRules.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "ui/ContentNumber.h"
#include "ui/OptionManager.h"
#include "ui/UiKeys.h"
#include "ui/UiKit.h"

namespace {

using backend::Json;
using stages::RunKind;

// The run's draws on the engine's seeded generator.
struct EngineRng : stages::SettleRng {
    // Both ends are meant to be drawn, while the engine's Range leaves out its upper end, hence
    // the + 1. At the largest 32-bit value that addition would overflow, so it is left off there.
    std::int32_t Between(std::int32_t lo, std::int32_t hi) override {
        if (hi == std::numeric_limits<std::int32_t>::max()) return engine::Random().Range(lo, hi);
        return engine::Random().Range(lo, hi + 1);
    }
};

// Eases in and out between 0 and 1: 0.25 gives about 0.16 and 0.5 gives 0.5. The clamp lets a long
// last frame overshoot and still land on 1.
double Smooth(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Written as a negated comparison so that a NaN whole, like zero or a negative one, gives an empty
// bar and not a division.
float Fill(double value, double whole) {
    if (!(whole > 0)) return 0;
    return static_cast<float>(std::clamp(value / whole, 0.0, 1.0));
}

std::string Points(double v) { return culture::FormatCount(ui::Saturated<std::int64_t>(v)); }

// Takes the first ActionPoint row of the chart and adds PremiumMax to ChargingMax for a premium
// player: 100 and 50 give 150. Cells that are no number count as 0, and the sum is made in 64 bits
// and then saturated. Without a chart or row the cap is 0.
int ActionCap() {
    if (const backend::Chart* c =
            backend::HasCurrent() ? backend::Current().GetChart("ContentTime") : nullptr)
        for (const backend::ChartRow& r : c->rows)
            if (r.Get("ContentType") == "ActionPoint") {
                auto num = [&r](const char* col) {
                    return std::int64_t{ui::ContentNumber<std::int32_t>(r.Get(col)).value_or(0)};
                };
                const bool premium = keys::PremiumActive.Get() == "Y";
                return ui::Saturate(num("ChargingMax") + (premium ? num("PremiumMax") : 0));
            }
    return 0;
}

// A stage's thresholds as the show and the result read them (the loop's growth on an infinity
// stage).
std::array<double, 5> Thresholds(const stages::StageRow& s, int loops) {
    // Callers treat the results as running totals and subtract neighbours to get a step's size:
    // 100 and 300 mean steps of 100 and 200. Whether growth applies depends on the stage's own
    // difficulty, not on the run kind.
    std::array<double, 5> sizes{};
    for (std::size_t k = 0; k < 5; ++k) sizes[k] = s.gauge[k];
    return stages::GaugeOf(sizes, s.difficulty == "Infinity" ? s.growth : 0, loops, 0).thresholds;
}

}  // namespace

void AlbumStageStartManager::Start() {
    LoadTables();
    // A generator that is already set is kept.
    if (!rng_) rng_ = std::make_unique<EngineRng>();
}

void AlbumStageStartManager::LoadTables() {
    albumStageData = CSVReader::Read("TableList/DT_AlbumStage");
    soundData = CSVReader::Read("TableList/DT_SoundBGM");
    // Stays empty when there is no backend or chart yet; StageStartReady and InfinityIns load
    // again when they find it so.
    jsonStage.clear();
    if (backend::HasCurrent())
        if (const backend::Chart* c = backend::Current().GetChart("AlbumStageInform"))
            jsonStage = stages::StageRowsOf(*c);
}

void AlbumStageStartManager::RegisterRetries(NetworkReconnectManager& net) {
    net.Register("FailProducerCor", 1, {}, [this](const RetryArgs& a) {
        // A held write means the outcome was already computed and sent, so exactly that write goes
        // out again. Without one the failure was in a read, and the settlement starts over from
        // its reads.
        if (const backend::Write* w = a.HeldWrite()) {
            SendSettle(*w);
            return;
        }
        FailProducerCor();
    });
    net.Register("InfinityConsumeCor", 1, {}, [this](const RetryArgs& a) {
        if (const backend::Write* w = a.HeldWrite()) {
            SendSettle(*w);
            return;
        }
        InfinityConsumeCor();
    });
    // The argument is taken from the idKey entry of the store, which is why ReadInfinityRowsFor
    // writes that key when a request fails.
    net.Register("InfinityIns", 1, {{keys::idKey.Name(), RetryArgType::Text}},
                 [this](const RetryArgs& a) { InfinityIns(a.Text(0)); });
}

// Concert wins when both flags are set. The answer comes from the store at the moment of the call
// and changes once the result deletes the flags; the settlement therefore uses runKind_, fixed at
// step 0.
RunKind AlbumStageStartManager::Kind() const {
    if (keys::ConcertCheckNum.Get() == 1) return RunKind::Concert;
    if (keys::InfinityCheck.Get() == 1) return RunKind::Infinity;
    return RunKind::Normal;
}

std::string AlbumStageStartManager::RunStageId() const {
    if (Kind() == RunKind::Concert) return keys::ConcertIDKey.Get();
    return std::to_string(keys::LastScheduleID.Get());
}

// ---- The run ---------------------------------------------------------------------------------

void AlbumStageStartManager::StageStartReady() {
    if (running_) return;  // one run at a time
    if (jsonStage.empty()) LoadTables();
    if (albumActManager) albumActManager->PrefDel();
    const RunKind kind = Kind();
    std::string id;
    if (kind == RunKind::Concert) {
        // A concert's points are counted from zero for each run, while the other kinds go on from
        // the stored stage state.
        albumPointNum = 0;
        id = keys::ConcertIDKey.Get();
        if (albumStageManager) albumStageManager->ConcertDestroy();
    } else {
        // The cost is checked on this id's row, while the run itself uses RunStageId; for a normal
        // run the two come from different keys, so both rows are required below.
        id = std::to_string(
            (kind == RunKind::Infinity ? keys::LastScheduleID : keys::LastStageID).Get());
    }
    const stages::StageRow* row = stages::FindStage(jsonStage, id);
    if (!row) {
        engine::Log("stage run: no chart row for stage ", id);
        return;
    }
    // An early check on the local count. Compute reads the server's count again, so a run that
    // passes here can still be refused. running_ is not yet set on these early returns, so the
    // player can start again.
    if (keys::ActionPointCount.Get() < row->cost) {
        if (popupShop) popupShop->ChargingSetBu("ActionPoint");
        return;
    }
    if (!stages::FindStage(jsonStage, RunStageId())) {
        engine::Log("stage run: no chart row for stage ", RunStageId());
        return;
    }
    ui::SetActive(concertTypeObj, false);
    // StopRefusedRun deletes this again; after a completed run the result's ResultEnd reads it for
    // the tutorial.
    keys::ScTutoCheck.Set(1);
    // a run always begins at its step 0
    keys::ChStageNum.Set(0);

    // The display row is optional: without it the run is logged and goes on with no new background
    // or decoration.
    const CSVRow* display = CSVReader::Find(albumStageData, "Stage_ID", RunStageId());
    keys::StageActingKey.Set(display ? display->Text("Progress_Acting") : std::string());
    if (display) {
        if (bgSp) bgSp->sprite = display->Text("Background_Resource");
        const std::string prefab = display->Text("Stage_Prefab_Resource");
        if (informGroup && !prefab.empty()) {
            // Lives until HandOver or StopRefusedRun destroys it and clears the pointer.
            albumPrefObj = stages::MakeDecoration(*informGroup, prefab);
            if (albumPrefObj) albumPrefObj->SetActive(true);
        }
    } else {
        engine::Log("stage run: no display row for stage ", RunStageId());
    }
    ui::SetActive(informGroup, true);
    ui::SetActive(infinityGroup, false);
    ui::SetActive(progressViewGroup, false);
    ui::SetActive(giftStepImg, false);
    if (giftCountTx) giftCountTx->text = "x0";
    for (engine::SceneObject* o : titleAlbumObj) ui::SetActive(o, false);
    ui::SetActive(stagePopUp, false);
    ui::SetActive(topBarGroup, false);
    for (engine::SceneObject* o : viewGroup) ui::SetActive(o, false);
    // Both flags must be in place before the tasks start, because StageStartSet returns unless the
    // run is running and not handed over.
    running_ = true;
    handedOver_ = false;
    RunTask(StageReadyCor());
}

engine::Task AlbumStageStartManager::StageReadyCor() {
    co_await engine::NextFrame();
    RunTask(TitleAlbumCor());
}

engine::Task AlbumStageStartManager::TitleAlbumCor() {
    co_await engine::NextFrame();
    // Music does not decide the run: a missing row or clip is passed over and StageTableSet is
    // still reached.
    if (stageAuSource) {
        stageAuSource->Stop();
        const CSVRow* row = CSVReader::Find(soundData, "ID", keys::PlayBgm.Get());
        if (!row) {
            engine::Log("stage run: no music row ", keys::PlayBgm.Get());
        } else if (engine::ClipRef clip = engine::LoadAudioClip(row->Text("Skin_Texture"))) {
            // The stored volume is played at a third, so 0.6 becomes 0.2. Mute uses a tiny volume,
            // not zero.
            stageAuSource->volume = keys::BgmMute.Get() == "true"
                                        ? 0.001f / 3
                                        : static_cast<float>(keys::BGMValue.Get() / 3);
            stageAuSource->loop = true;
            stageAuSource->PlayOneShot(clip);
        }
    }
    StageTableSet();
}

// Copies the chart row into stage, which both the show and the settlement use from here on. Both
// bars start at the stored points over the last threshold, so 300 of 1000 fills 0.3; a concert
// keeps k and loops at 0 and starts empty.
void AlbumStageStartManager::StageTableSet() {
    ui::SetActive(progressObj, true);
    const std::string id = RunStageId();
    if (const stages::StageRow* row = stages::FindStage(jsonStage, id)) stage = *row;
    const RunKind kind = Kind();
    std::int32_t k = 0;
    int loops = 0;
    if (kind == RunKind::Normal) k = keys::StageState.Get();
    if (kind == RunKind::Infinity) {
        k = keys::IfStageState(id).Get();
        loops = keys::IfStageCount(id).Get();
    }
    // The loop count as the run began. The settlement writes its result keys to the store while
    // the show plays, so the later steps use this copy and keep the same thresholds.
    loops_ = loops;
    const auto t = Thresholds(stage, loops);
    const float fill = Fill(k, t[4]);
    if (pointProgress) pointProgress->fillAmount = fill;
    if (pointProgress2) pointProgress2->fillAmount = fill;
    if (albumPointTx) albumPointTx->text = Points(k);
    if (concertAlbumPointTx) concertAlbumPointTx->text = Points(k);
    StageStartSet();
}

void AlbumStageStartManager::StepMark(engine::Image* img, bool reached) {
    if (img) img->sprite = reached ? stagePlusImg : stageMinusImg;
}

// ChStageNum says which step a call plays, 0 to 4, and is raised before the show begins, so the
// next call finds the next step. The call that finds 5 hands over to the result. Calls that arrive
// after a skip or a refusal return at the first test.
void AlbumStageStartManager::StageStartSet() {
    if (!running_ || handedOver_) return;
    const int s = keys::ChStageNum.Get();
    const RunKind kind = Kind();
    const std::string id = stage.id;
    if (s == 0) {
        keys::StageCompleteCheck.Delete();
        keys::StageStoryCheck.Delete();
        int c = 0;
        std::int32_t k = 0;
        if (kind == RunKind::Normal) {
            c = keys::StageStateCount.Get();
            k = keys::StageState.Get();
        } else if (kind == RunKind::Infinity) {
            c = keys::IfStageStateCount(id).Get();
            k = keys::IfStageState(id).Get();
        }
        c = std::clamp(c, 0, 5);
        for (int i = 0; i < 5; ++i) {
            StepMark(stageStepList[static_cast<std::size_t>(i)], i < c);
            StepMark(stageStepList2[static_cast<std::size_t>(i)], i < c);
        }
        const auto t = Thresholds(stage, loops_);
        totalNum2 = k;
        // totalNum2 is the total of the whole stage, totalNum the part inside the current step.
        // With 350 points, 2 steps reached and a second threshold of 300, totalNum is 50.
        totalNum = stages::SaturatingAdd(k, c == 0 ? 0 : -static_cast<std::int64_t>(t[c - 1]));
        oriRewardCount = 0;
        rewardCount = oriStateCount = c;
        // the settlement: once per run, here
        settled_ = false;
        // Raised before the settlement is started, since FailProducerCor does nothing while it is
        // false. What an earlier run left is dropped with it, so its write cannot be sent again
        // for this one.
        settling_ = true;
        write_.reset();
        input_.reset();
        outcome_.reset();
        // Fresh for each run. The write's operation id is derived from it, so resending one run
        // repeats the id while the next run gets another.
        runKey_ = engine::SecureRandomHex(8);
        runKind_ = kind;
        if (kind == RunKind::Infinity)
            InfinityConsumeCor();
        else
            FailProducerCor();
    }
    if (s >= 5) {
        HandOver();
        return;
    }
    ui::SetActive(stageInformGroup, false);
    ui::SetActive(stageOptionGroup, kind == RunKind::Concert);
    ui::SetActive(stageOptionGroup2, kind != RunKind::Concert);
    keys::ChStageNum.Set(s + 1);
    // The member drawn for this step names the ChProgressPoint key to read, so a number outside 1
    // to 5 is logged and replaced by 1.
    int m = keys::ChStartNum(std::to_string(s)).Get();
    if (m < 1 || m > 5) {
        engine::Log("stage run: member number ", m, " at step ", s);
        m = 1;
    }
    startNum = m;
    // The show of the points starts from the end of this fade. An earlier fade is stopped first so
    // that it cannot call WhiteEnded for the old step.
    whiteCor_.Reset();
    whiteCor_ = StartTask(game::WhiteFade(whiteBG, {.seconds = 0.5, .countFirstFrame = true},
                                          [this] { WhiteEnded(); }));
    if (scCameraEff) scCameraEff->CameraMovingSet();
    if (schedulingManager) schedulingManager->ScheduleReady(m);
}

// A fade that ends after the hand-over starts nothing. The concert's task is not kept in a handle,
// which is why StageSkipBu resets progressCor_ for the other kinds only.
void AlbumStageStartManager::WhiteEnded() {
    if (handedOver_) return;
    if (Kind() == RunKind::Concert) {
        RunTask(ConcertProgressCor());
    } else {
        progressCor_.Reset();
        progressCor_ = StartTask(ProgressCor());
    }
}

// Counts up for half a second and then stays for another half: 80 points show +40 after a quarter
// of a second. If the task is stopped midway its own Destroy is not reached, so whoever resets it
// destroys the object too.
engine::Task AlbumStageStartManager::PointEffCor(std::int32_t p) {
    co_await engine::NextFrame();
    if (!pointParent) co_return;
    progressPointObj = &engine::Instantiate(pointPref, pointParent);
    engine::Text* label = ui::NthText(progressPointObj, 0);
    double t = 0;
    for (;;) {
        t += 2 * engine::Time().DeltaTime();
        if (label)
            label->text = "+" + std::to_string(static_cast<std::int64_t>(p * std::min(t, 1.0)));
        if (t >= 1) break;
        co_await engine::NextFrame();
    }
    co_await engine::WaitSeconds(0.5);
    engine::Destroy(progressPointObj);
    progressPointObj = nullptr;
}

// Adds one member's points and moves two gauges: first the whole-stage bar with its text, then the
// bar of the current step, which may fill and start over several times.
engine::Task AlbumStageStartManager::ProgressCor() {
    co_await engine::NextFrame();
    const auto t = Thresholds(stage, loops_);
    std::vector<double> open;
    // The sizes of the steps still open are collected before oriStateCount moves. With thresholds
    // 100, 300 and 600 and one step reached, the list begins 200, 300. A size not above 0 ends it.
    for (int k = oriStateCount; k < 5; ++k) {
        const double size = t[static_cast<std::size_t>(k)] - (k == 0 ? 0 : t[k - 1]);
        if (!(size > 0)) break;  // no further step
        open.push_back(size);
    }
    const std::int32_t p = keys::ChProgressPoint(std::to_string(startNum)).Get();
    RestartPointEffect(p);
    const double old2 = totalNum2;
    // The totals change before the animation, so a step cut off by the next one loses no points;
    // the next pass goes on from the full sums.
    totalNum = stages::SaturatingAdd(totalNum, p);
    totalNum2 = stages::SaturatingAdd(totalNum2, p);
    const float from2 = pointProgress2 ? pointProgress2->fillAmount : 0;
    const float target2 = Fill(totalNum2, t[4]);
    for (double u = 0;;) {
        co_await engine::NextFrame();
        // Three times the frame time makes the move last a third of a second.
        u += 3 * engine::Time().DeltaTime();
        const double w = Smooth(u);
        if (pointProgress2)
            pointProgress2->fillAmount = static_cast<float>(from2 + (target2 - from2) * w);
        if (albumPointTx) albumPointTx->text = Points(std::trunc(old2 + (totalNum2 - old2) * w));
        if (u >= 1) break;
    }
    if (pointProgress2) pointProgress2->fillAmount = target2;
    std::array<double, 5> sizes{};
    for (std::size_t k = 0; k < 5; ++k) sizes[k] = stage.gauge[k];
    // Counted afresh from all points of the stage, so this row of marks does not depend on how far
    // the step-by-step bar below has come.
    const int lit =
        stages::GaugeOf(sizes, stage.difficulty == "Infinity" ? stage.growth : 0, loops_, totalNum2)
            .reached;
    for (int i = 0; i < 5; ++i) StepMark(stageStepList2[static_cast<std::size_t>(i)], i < lit);
    // With five steps already reached, or none left to fill, the step bar stays where it is.
    if (rewardCount > 4 || open.empty()) co_return;

    bool first = true;
    // Fills one step per pass and carries the rest on. With totalNum 250 and open sizes 200 and
    // 300, the first pass fills the bar and leaves 50, the second starts at empty and stops at 50
    // of 300. The first pass starts from the fill on screen, the later ones from 0.
    for (const double r : open) {
        const float from = first ? (pointProgress ? pointProgress->fillAmount : 0) : 0;
        float target = 1;
        const bool complete = totalNum >= r;
        if (complete) {
            if (oriStateCount >= 0 && oriStateCount < 5)
                StepMark(stageStepList[static_cast<std::size_t>(oriStateCount)], true);
            ++oriStateCount;
            totalNum = stages::SaturatingAdd(totalNum, -static_cast<std::int64_t>(r));
            ++oriRewardCount;
            ++rewardCount;
            if (giftCountTx) giftCountTx->text = "x" + std::to_string(oriRewardCount);
            ui::SetActive(giftStepImg, true);
        } else {
            target = Fill(totalNum, r);
        }
        for (double u = 0;;) {
            co_await engine::NextFrame();
            u += 3 * engine::Time().DeltaTime();
            if (pointProgress)
                pointProgress->fillAmount = static_cast<float>(from + (target - from) * Smooth(u));
            if (u >= 1) break;
        }
        if (pointProgress) pointProgress->fillAmount = target;
        first = false;
        if (!complete) break;
    }
}

void AlbumStageStartManager::RestartPointEffect(std::int32_t points) {
    // one "+N" at a time: a new member's points replace the shown ones
    if (pointUpCor_.Running()) {
        // Destroyed here because resetting the task ends it before it reaches its own clean-up.
        engine::Destroy(progressPointObj);
        progressPointObj = nullptr;
        pointUpCor_.Reset();
    }
    pointUpCor_ = StartTask(PointEffCor(points));
}

// The concert's version works on the gauge sizes directly and keeps two sums: albumPointNum is the
// run's total for the text, and totalNum is what is left for the bar.
engine::Task AlbumStageStartManager::ConcertProgressCor() {
    co_await engine::NextFrame();
    const std::int32_t p = keys::ChProgressPoint(std::to_string(startNum)).Get();
    RestartPointEffect(p);
    const double old = albumPointNum;
    albumPointNum = stages::SaturatingAdd(albumPointNum, p);
    totalNum = stages::SaturatingAdd(totalNum, p);
    for (int j = 0; j < 5; ++j) {
        const double g = stage.gauge[static_cast<std::size_t>(j)];
        // A size of 0 gives a target of 0, which avoids the division and ends the pass at the test
        // below.
        const double target = g > 0 ? totalNum / g : 0;
        const float from = j == 0 ? (pointProgress ? pointProgress->fillAmount : 0) : 0;
        // After five gifts the bar stands still, while the points in the text go on counting.
        const bool moves = oriRewardCount <= 4;
        for (double u = 0;;) {
            co_await engine::NextFrame();
            u += 3 * engine::Time().DeltaTime();
            const double w = Smooth(u);
            if (j == 0 && concertAlbumPointTx)
                concertAlbumPointTx->text = Points(std::trunc(old + (albumPointNum - old) * w));
            if (moves && pointProgress)
                pointProgress->fillAmount =
                    static_cast<float>(from + (std::min(target, 1.0) - from) * w);
            if (u >= 1) break;
        }
        if (pointProgress && moves)
            pointProgress->fillAmount = static_cast<float>(std::clamp(target, 0.0, 1.0));
        if (j == 4 || target < 1) co_return;
        // The rest moves on to the next size: 130 points against a size of 100 fill the bar and
        // leave 30.
        totalNum = stages::SaturatingAdd(totalNum, -static_cast<std::int64_t>(g));
        if (oriRewardCount <= 4) {
            ++oriRewardCount;
            ++oriStateCount;
            if (giftCountTx) giftCountTx->text = "x" + std::to_string(oriRewardCount);
        }
        ui::SetActive(giftStepImg, true);
    }
}

// Ends the show but not the settlement, which goes on by itself; the result still waits for its
// answer. ChStageNum is set to 5 so that no further step is due.
void AlbumStageStartManager::StageSkipBu() {
    if (!running_ || handedOver_) return;
    if (pointUpCor_.Running()) {
        engine::Destroy(progressPointObj);
        progressPointObj = nullptr;
        pointUpCor_.Reset();
    }
    if (Kind() != RunKind::Concert) progressCor_.Reset();
    keys::ChStageNum.Set(5);
    HandOver();
}

// Ends the show once, whether by the fifth step or a skip. The flag is set first because
// StageStartSet, WhiteEnded and StopRefusedRun test it. running_ stays true until the result
// opens, so no second run can start while the write is still unanswered.
void AlbumStageStartManager::HandOver() {
    if (handedOver_) return;
    handedOver_ = true;
    engine::Destroy(albumPrefObj);
    albumPrefObj = nullptr;
    ui::SetActive(stageInformGroup, true);
    ui::SetActive(topBarGroup, true);
    ui::SetActive(stageOptionGroup, false);
    ui::SetActive(stageOptionGroup2, false);
    for (engine::SceneObject* o : viewGroup) ui::SetActive(o, true);
    RunTask(OpenResultWhenSettled());
    if (scCameraEff) scCameraEff->OriPosSet();
}

engine::Task AlbumStageStartManager::OpenResultWhenSettled() {
    // the result shows what the settlement wrote, so it waits for the write's answer
    if (!settled_) co_await engine::WaitUntil([this] { return settled_; });
    running_ = false;
    if (albumStageResultManager) albumStageResultManager->ResultManager();
}

// ---- The settlement --------------------------------------------------------------------------

const char* AlbumStageStartManager::EntryKey() const {
    // The names must match those given in RegisterRetries; both entries lead to the same code.
    return runKind_ == RunKind::Infinity ? "InfinityConsumeCor" : "FailProducerCor";
}

// True tells the calling callback to stop. settling_ stays up and write_ stays empty, so the retry
// begins again with the first read.
bool AlbumStageStartManager::ReadFailed(const backend::Reply& r) {
    if (r.IsSuccess()) {
        retry::ResetConnectCount();
        return false;
    }
    retry::Fail(netReconnectManager, r, EntryKey(), 1);
    return true;
}

// The common entry of the settlement for all three kinds and for their retries.
void AlbumStageStartManager::FailProducerCor() {
    if (!settling_) {
        // settled already, or no run: a re-run applies nothing a second time
        engine::Log("stage settlement: nothing to settle");
        return;
    }
    // The outcome contains random draws, so an existing write is sent again as it is; computing it
    // anew could give other rewards under the same operation id.
    if (write_) {
        SendSettle(*write_);
        return;
    }
    ReadContent();
}

void AlbumStageStartManager::InfinityConsumeCor() { FailProducerCor(); }

void AlbumStageStartManager::ReadContent() {
    if (!backend::HasCurrent()) return;
    backend::Current().GetRows(Life(), "ContentInform", [this](const backend::Reply& r) {
        if (ReadFailed(r)) return;
        // Without the row there is nothing to settle against. Refused then runs before input_ is
        // set, so it stops the show but writes no result keys.
        if (r.Rows().empty()) {
            engine::Log("stage settlement: no ContentInform row");
            Refused();
            return;
        }
        const Json row = r.Rows()[0];
        // A concert takes nothing from the infinity rows, so it gets an empty list and saves the
        // second read.
        if (runKind_ == RunKind::Concert) {
            Compute(row, Json::array());
            return;
        }
        ReadInfinity(row);
    });
}

// Normal runs come through here as well: Settle is given the ids of the existing infinity rows,
// and its outcome can name an infinity stage that the run opened.
void AlbumStageStartManager::ReadInfinity(backend::Json content) {
    backend::Current().GetRows(Life(), "InfinityStage", [this, content](const backend::Reply& r) {
        if (ReadFailed(r)) return;
        Compute(content, r.Rows());
    });
}

// Balances and progress come from the server's rows, not from the local store; of the run itself,
// the points are taken from StageTotalPoint. The finished write is stored in write_ before it is
// sent, so that a retry finds it.
void AlbumStageStartManager::Compute(const backend::Json& content,
                                     const backend::Json& infinityRows) {
    stages::SettleInput in;
    in.kind = runKind_;
    in.stage = stage;
    in.chart = &jsonStage;
    in.points = keys::StageTotalPoint.Get();
    in.actionPoints = static_cast<std::int32_t>(backend::IntOf(content, "ActionPointCount"));
    in.cap = ActionCap();
    in.stageState = static_cast<std::int32_t>(backend::IntOf(content, "StageState"));
    in.stageStateCount = static_cast<std::int32_t>(backend::IntOf(content, "StageStateCount"));
    std::string infinityRow;
    if (infinityRows.is_array())
        for (const Json& r : infinityRows) {
            const std::string rid = backend::TextOf(r, "IfStageID");
            in.infinityRows.push_back(rid);
            // All ids go into the list, but the state is taken from the first row of this stage; a
            // further row with the same id is not read.
            if (rid == stage.id && infinityRow.empty()) {
                infinityRow = backend::InDateOf(r);
                in.hasInfinityRow = true;
                in.ifState = static_cast<std::int32_t>(backend::IntOf(r, "IfStageState"));
                in.ifCount = static_cast<std::int32_t>(backend::IntOf(r, "IfStageCount"));
                in.ifStateCount = static_cast<std::int32_t>(backend::IntOf(r, "IfStageStateCount"));
            }
        }
    if (in.kind == RunKind::Concert) {
        // The column follows the stage id: 30001 and 30002 have their own, and any other concert
        // id reads ConcertCount3.
        const char* col = stage.id == "30001"   ? "ConcertCount1"
                          : stage.id == "30002" ? "ConcertCount2"
                                                : "ConcertCount3";
        in.concertCount = static_cast<std::int32_t>(backend::IntOf(content, col));
    }
    // Kept as members because OnSettled and Refused work from them when the answer arrives.
    input_ = in;
    outcome_ = stages::Settle(in, *rng_);
    giftNumCount = outcome_->newSteps;
    if (outcome_->refused) {
        engine::Log("stage settlement: refused (action points ", in.actionPoints, ", cost ",
                    stage.cost, ", concerts ", in.concertCount, ")");
        Refused();
        return;
    }
    stages::SettleRows rows;
    rows.content = backend::InDateOf(content);
    if (rows.content.empty()) rows.content = keys::ContentIndate.Get();
    rows.infinity = infinityRow;
    // One stamp serves both the write and, through nowStamp_, the local ActionPointTime, so the
    // two agree. It stays empty when the server time is not known.
    if (const auto now = charge::ServerNow()) rows.nowStamp = culture::FormatStamp(*now);
    nowStamp_ = rows.nowStamp;
    std::vector<backend::WriteStep> steps = stages::SettleSteps(in, *outcome_, rows);
    std::vector<RewardItem> items;
    for (const auto& [reward, amount] : stages::RewardsOf(*outcome_))
        items.push_back({reward, "Normal", amount});
    grant_ = RewardGrant::Plan(items);
    // The rewards join the steps of the same transaction, so cost, progress and rewards are
    // written together or not at all. grantStep_ is what OnSettled later passes to Applied along
    // with the reply.
    grantStep_ = grant_.AppendTo(steps);
    backend::Write write = backend::Write::Transaction(steps);
    write.operationId = DerivedOperationId("StageSettle", runKey_);
    write_ = write;
    SendSettle(write);
}

// Taken by value because OnSettled and Refused reset write_, where the argument may have come
// from. Success and refusal are final; another failure hands the write to the retry, which sends
// it again unchanged.
void AlbumStageStartManager::SendSettle(backend::Write write) {
    if (!backend::HasCurrent()) return;
    backend::Current().Send(Life(), write, [this, write](const backend::Reply& r) {
        if (r.IsSuccess()) {
            OnSettled(r);
            return;
        }
        if (r.Is(backend::ReplyKind::Refused)) {
            // a step condition held: nothing of the run was written
            engine::Log("stage settlement: refused by the service: ", r.Describe());
            Refused();
            return;
        }
        retry::Fail(netReconnectManager, r, EntryKey(), 1, &write);
    });
}

// Closes the settlement without a write. settled_ is raised here too, since a show already handed
// over is waiting for it and then opens the result with the keys stored below.
void AlbumStageStartManager::Refused() {
    settling_ = false;
    settled_ = true;
    write_.reset();
    StopRefusedRun();
    if (!input_) return;
    stages::SettleOutcome none;
    // The steps reached are put back to the count before the run: a normal stage that stood at 2
    // is reported with 2 and no new steps. A concert has no such count and gets 0.
    none.refused = true;
    none.reached = input_->kind == RunKind::Normal     ? input_->stageStateCount
                   : input_->kind == RunKind::Infinity ? input_->ifStateCount
                                                       : 0;
    giftNumCount = 0;
    engine::LocalStore& store = engine::Store();
    for (const stages::KeyValue& k : stages::ResultKeys(*input_, none)) {
        if (k.isText)
            store.SetText(k.key, k.text);
        else
            store.SetInt(k.key, k.number);
    }
    outcome_ = none;
}

// Takes down a show that is still playing and brings the map back. After a hand-over it does
// nothing, because the result is already on its way.
void AlbumStageStartManager::StopRefusedRun() {
    if (!running_ || handedOver_) return;
    // nothing of the run was written: no show and no result for it
    running_ = false;
    // Raised although no result follows, so that late calls of StageStartSet and WhiteEnded
    // return.
    handedOver_ = true;
    // The tasks are stopped before the objects go, since PointEffCor still writes to a label
    // inside progressPointObj.
    for (engine::TaskHandle* task : {&whiteCor_, &progressCor_, &pointUpCor_}) task->Reset();
    engine::Destroy(progressPointObj);
    progressPointObj = nullptr;
    engine::Destroy(albumPrefObj);
    albumPrefObj = nullptr;
    if (whiteBG) whiteBG->Object().SetActive(false);
    if (stageAuSource) stageAuSource->Stop();
    ui::SetActive(progressObj, false);
    ui::SetActive(informGroup, false);
    ui::SetActive(stageOptionGroup, false);
    ui::SetActive(stageOptionGroup2, false);
    ui::SetActive(stageInformGroup, true);
    ui::SetActive(topBarGroup, true);
    for (engine::SceneObject* o : viewGroup) ui::SetActive(o, true);
    if (scCameraEff) scCameraEff->OriPosSet();
    keys::ScTutoCheck.Delete();
    // what was short, as the map's own gates say it
    if (runKind_ == RunKind::Concert) {
        if (optionManager) optionManager->HeadLineSet("System_MSS_28");
    } else if (popupShop) {
        popupShop->ChargingSetBu("ActionPoint");
    }
    if (albumActManager) albumActManager->StagePointCheck();
}

// The answer is ignored, so a log that fails changes nothing in the run.
void AlbumStageStartManager::InsertLog(const backend::Json& columns) {
    if (backend::HasCurrent())
        backend::Current().InsertLog(Life(), "ContentInform", columns,
                                     [](const backend::Reply&) {});
}

// Carries a successful write over to the local store and then sends what depends on it. A second
// answer for the same run finds settling_ false and is dropped, so rewards are not applied twice.
// The result keys and the grant come before the logs, which read their totals from the store.
void AlbumStageStartManager::OnSettled(const backend::Reply& reply) {
    if (!settling_ || !input_ || !outcome_) return;
    settling_ = false;
    settled_ = true;
    write_.reset();
    engine::LocalStore& store = engine::Store();
    retry::ResetConnectCount();
    const stages::SettleInput& in = *input_;
    const stages::SettleOutcome& o = *outcome_;
    for (const stages::KeyValue& k : stages::ResultKeys(in, o)) {
        if (k.isText)
            store.SetText(k.key, k.text);
        else
            store.SetInt(k.key, k.number);
    }
    // Restarts the local recharge clock only when this run took the action points below the cap.
    if (o.leavesCap && in.kind != RunKind::Concert) keys::ActionPointTime.Set(nowStamp_);
    grant_.Applied(reply, grantStep_);
    // Comes after Applied, so the number copied to the ItemCount key is not the one from before
    // the grant.
    for (const stages::Drop& d : o.drops)
        if (d.dropped && !d.id.empty()) keys::ItemCount(d.id).Set(store.GetInt(d.id));

    // what follows the write: logs, the quest, the note check, the infinity rows' mirror
    if (in.kind == RunKind::Normal)
        InsertLog({{"Get", "StageTotalPoint"},
                   {"Count", in.points},
                   {"TotalCount", stages::SaturatingAdd(in.stageState, in.points)}});
    else if (in.kind == RunKind::Infinity)
        InsertLog({{"Get", "StageTotalPoint"},
                   {"Count", in.points},
                   {"TotalCount", stages::SaturatingAdd(in.ifState, in.points)}});
    else
        InsertLog({{"Get", "StageTotalPoint"}, {"Count", in.points}});
    if (in.kind != RunKind::Concert && in.stage.cost != 0)
        InsertLog({{"Use", "ActionPointCount"},
                   {"Target", "actionPoint"},
                   {"Count", in.stage.cost},
                   {"TotalCount", o.actionPoints}});
    if (in.kind == RunKind::Concert)
        InsertLog({{"Get", "ConcertStage"},
                   {"Target", "StageID"},
                   {"Count", in.stage.id},
                   {"ConcertCount", o.concertCount}});
    if (o.rewarded) {
        // When both drops are the same item the log adds them up under the first: amounts 2 and 3
        // become Count1 5 and Count2 0, so the item is not counted twice.
        const bool merged = o.merged;
        auto total = [&store](const std::string& id) { return id.empty() ? 0 : store.GetInt(id); };
        const stages::Drop& d1 = o.drops[0];
        const stages::Drop& d2 = o.drops[1];
        InsertLog({{"Get", "RewardList"},
                   {"Target1", d1.id},
                   {"Count1", merged ? d1.amount + d2.amount : d1.amount},
                   {"TotalCount1", d1.dropped || (merged && d2.dropped) ? total(d1.id) : 0},
                   {"Target2", d2.id},
                   {"Count2", merged ? 0 : d2.amount},
                   {"TotalCount2", !merged && d2.dropped ? total(d2.id) : 0},
                   {"Target3", "Coin"},
                   {"Count3", o.coin},
                   {"TotalCount3", keys::Coin.Get()}});
    }
    if (o.loopComplete)
        InsertLog({{"Get", "IfStageCount"}, {"Target", "IfStageCount"}, {"Count", o.loops}});
    if (o.advance)
        InsertLog({{"Get", "StageCount"},
                   {"Target", "lastStageCount"},
                   {"Count", o.advance->lastStageCount}});
    if (questListManager)
        questListManager->QuestUpdateSet(in.kind == RunKind::Concert ? "Daily_Mission_11"
                                                                     : "Daily_Mission_03");
    if (o.advance && o.advance->lastStageCount >= 8 && ulmoStoryManager)
        ulmoStoryManager->UlmoNoteSet();
    // Neither call inserts a row; they read the rows back into the local store. The last argument
    // is the id that the infinity stage's unlock names: the stage just played for a newly opened
    // one, the stage's own unlock value for an infinity run. A retry finds the stage by it.
    if (!o.openedInfinity.empty())
        ReadInfinityRowsFor(o.openedInfinity, false, in.stage.id);
    else if (in.kind == RunKind::Infinity && !in.hasInfinityRow)
        ReadInfinityRowsFor(in.stage.id, false, std::to_string(in.stage.unlock));
}

// The retry's entry. It has just the unlocking stage's id, so it looks up the infinity stage that
// names this id and, unlike the calls from OnSettled, inserts the row if it is missing.
void AlbumStageStartManager::InfinityIns(std::string idKey) {
    if (jsonStage.empty()) LoadTables();
    std::string infinityId;
    for (const stages::StageRow& r : jsonStage)
        if (r.difficulty == "Infinity" && std::to_string(r.unlock) == idKey) {
            infinityId = r.id;
            break;
        }
    if (infinityId.empty()) {
        engine::Log("stage settlement: no infinity stage opened by ", idKey);
        return;
    }
    ReadInfinityRowsFor(infinityId, true, idKey);
}

// Reads the rows and mirrors them. When a row has to be inserted first, it calls itself again with
// insertWhenMissing false, so the new row's own data is read and the repetition ends after that
// one pass.
void AlbumStageStartManager::ReadInfinityRowsFor(std::string infinityId, bool insertWhenMissing,
                                                 std::string idKey) {
    if (!backend::HasCurrent()) return;
    auto failed = [this, idKey](const backend::Reply& r) {
        if (r.IsSuccess()) {
            retry::ResetConnectCount();
            return false;
        }
        // The id is put in the store on failure because the registered retry reads its argument
        // from there.
        retry::Fail(netReconnectManager, r, "InfinityIns", 1, nullptr,
                    [&] { keys::idKey.Set(idKey); });
        return true;
    };
    backend::Current().GetRows(
        Life(), "InfinityStage",
        [this, failed, infinityId, insertWhenMissing, idKey](const backend::Reply& r) {
            if (failed(r)) return;
            bool have = false;
            for (const Json& row : r.Rows())
                have = have || backend::TextOf(row, "IfStageID") == infinityId;
            if (have || !insertWhenMissing) {
                MirrorInfinityRows(r);
                return;
            }
            // one row per infinity stage: the insert is applied once, whoever sends it
            backend::Write insert =
                backend::Write::Insert("InfinityStage", {{"IfStageID", infinityId},
                                                         {"IfStageCount", 0},
                                                         {"IfStageState", 0},
                                                         {"IfStageStateCount", 0}});
            insert.operationId = DerivedOperationId("InfinityIns", infinityId);
            backend::Current().Send(
                Life(), insert, [this, failed, infinityId, idKey](const backend::Reply& w) {
                    if (failed(w)) return;
                    if (backend::HasCurrent())
                        backend::Current().InsertLog(
                            Life(), "InfinityStage",
                            {{"Action", "Get"}, {"Target", "IfStageID = " + infinityId}},
                            [](const backend::Reply&) {});
                    ReadInfinityRowsFor(infinityId, false, idKey);
                });
        });
}

// Copies all the rows, not just the one asked for. The local keys are built from the stage id, so
// a row without one is skipped.
void AlbumStageStartManager::MirrorInfinityRows(const backend::Reply& reply) {
    for (const Json& row : reply.Rows()) {
        const std::string id = backend::TextOf(row, "IfStageID");
        if (id.empty()) continue;
        keys::IfStageIndate(id).Set(backend::InDateOf(row));
        keys::IfStageCount(id).Set(static_cast<int>(backend::IntOf(row, "IfStageCount")));
        keys::IfStageState(id).Set(static_cast<int>(backend::IntOf(row, "IfStageState")));
        keys::IfStageStateCount(id).Set(static_cast<int>(backend::IntOf(row, "IfStageStateCount")));
    }
}
