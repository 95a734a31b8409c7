/*
 * Runs a member's training from the start button to the local result. ChargingStartBu spends a
 * charge, works out the new level, experience and popularity from the local mirrors, and stores
 * them in training_ together with one transaction. Send submits that stored write, and the retry
 * keys for it lead back to Send, so a repeat carries the same operation id. Mirrors, bars, logs
 * and quests change only when the reply to that write succeeds. The popularity gain is left in two
 * local keys, which the next TrainingCheck turns into the fan effect. Awake must come first, since
 * it creates the charge counter the other steps use.
 */
#include "produce/TrainingManager.h"

#include <algorithm>
#include <cmath>

#include "game/CharacterView.h"
#include "game/ProduceRules.h"
#include "game/SharedKeys.h"
#include "game/WhiteFade.h"
#include "game/rooms/QuestServices.h"
#include "game/rooms/ShopServices.h"
#include "produce/ProduceKeys.h"
#include "produce/ProduceKit.h"
#include "produce/ProduceTrainingManager.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "ui/CSVReader.h"
#include "ui/EffectSoundManager.h"
#include "ui/UiKeys.h"
#include "ui/UiKit.h"

namespace {

using backend::Json;
using backend::WriteStep;
using produce::ChartOf;
using produce::Drop;

}  // namespace

// Passes the address of the netReconnectManager field, not its current value, so the pointer may
// still be wired after Awake.
void TrainingManager::Awake() {
    charge = &charge::AddChargeCount(
        Object(), "PdTraining", [this] { ShowCount(); }, [this] { TrainingCheck(); },
        &netReconnectManager);
}

// TrainingCheck and SandCheck repeat reads. TrainingCountUpdate, TrainingChUpdate and
// TrainingChReUpdate all end in ChUpdate, which sends the stored write again.
void TrainingManager::RegisterRetries(NetworkReconnectManager& net) {
    using T = RetryArgType;
    net.Register("TrainingCheck", 1, [this] { TrainingCheck(); });
    net.Register("SandCheck", 1, [this] { SandCheck(); });
    net.Register("TrainingCountUpdate", 1, {{keys::MaxCount.Name(), T::Integer}},
                 [this](const RetryArgs& a) { CountUpdate(a.Integer(0)); });
    net.Register("TrainingChUpdate", 1, [this] { ChUpdate(); });
    net.Register("TrainingChReUpdate", 1, [this] { ChReUpdate(); });
    // This key belongs to the charge counter's own pending write, not to training_, and it sits in
    // table 3 while the others use table 1.
    net.Register("TrainingProduceTimeUpdate", 3, {{keys::maxCount.Name(), T::Integer}},
                 [this](const RetryArgs&) { charge->ResendPending(); });
}

// These steps enter the retry scheme's first table.
bool TrainingManager::Failed(const backend::Reply& r, const char* key) {
    // Success clears both the connection count and this key's retry count, so an old failure does
    // not weigh on the next one. The return value is true on failure, which lets callers write "if
    // (Failed(...)) return".
    if (r.IsSuccess()) {
        retry::ResetConnectCount();
        retry::ClearRetryCount(key);
        return false;
    }
    retry::Fail(netReconnectManager, r, key, 1);
    return true;
}

void TrainingManager::ShowCount() {
    if (chargeTx && charge) chargeTx->text = ui::TrimCopy(charge->Label(false));
}

void TrainingManager::ShowCondition(int member) {
    if (!conditionIcon) return;
    // The sprite number is one above the step: step 1 shows Condition_2 and step 2 shows
    // Condition_3. Any other step hides the icon.
    const int step = keys::PowerStepCh(std::to_string(member)).Get();
    if (step == 1 || step == 2) {
        conditionIcon->sprite = step == 1 ? "ScheduleMap/Icon_Schedule_Condition_2"
                                          : "ScheduleMap/Icon_Schedule_Condition_3";
        conditionIcon->Object().SetActive(true);
    } else {
        conditionIcon->Object().SetActive(false);
    }
}

// ---- The panel's refresh -------------------------------------------------------------------

void TrainingManager::TrainingCheck() {
    // A finished training leaves the member and the gain here. Both are read before they are
    // deleted, and deleted before the effect starts, so a second refresh does not play it again.
    if (keys::ChTrainingUpCheck.Get() > 0) {
        const int member = keys::ChTrainingUpCheck.Get();
        const int gain = keys::ChTrainingUpPoint.Get();
        keys::ChTrainingUpCheck.Delete();
        keys::ChTrainingUpPoint.Delete();
        // The running effect is stopped before its popup is dropped. An old task left alive would
        // go on animating fanUpObj, which by then points at the new popup.
        fanUpCor_.Reset();
        Drop(fanUpObj);
        fanUpCor_ = StartTask(FanUpCor(member, gain));
    }
    ShowCondition(produce::MemberOr1(keys::TrainingSelNum.Get()));
    // Releases the lock that ChargingStartBu sets, so the start button works again after a
    // refresh.
    keys::ChargingDoubleCheck.Delete();
    if (!backend::HasCurrent()) return;
    backend::Current().GetRows(Life(), "ContentInform", [this](const backend::Reply& r) {
        // Failed comes first so that a successful reply clears the retry count even when it has no
        // rows; the shown count then stays as it was.
        if (Failed(r, "TrainingCheck") || r.Rows().empty()) return;
        charge->Read(r.Rows().front());
        ShowCount();
    });
    SandCheck();
}

void TrainingManager::SandCheck() {
    if (!backend::HasCurrent()) return;
    backend::Current().GetRows(Life(), "ResourceInform", [this](const backend::Reply& r) {
        if (Failed(r, "SandCheck") || r.Rows().empty()) return;
        if (sandGlassTx)
            sandGlassTx->text = std::to_string(backend::IntOf(r.Rows().front(), "SandGlassG"));
    });
}

// ---- One training --------------------------------------------------------------------------

void TrainingManager::ChargingStartBu() {
    // Nonzero from an accepted start until TrainingCheck or the end of the fan effect, which keeps
    // a double tap from starting twice.
    if (keys::ChargingDoubleCheck.Get() != 0) return;
    // A training whose write has no final answer yet is sent again instead of spending another
    // charge.
    if (training_) {
        Send();
        return;
    }
    if (charge->count <= 0) {
        if (shop) shop->ChargingSetBu("PdTraining");
        return;
    }
    const ChargeParams params = charge->Parameters();
    const auto now = charge::ServerNow();
    // Without a known server time the stamp is an empty string.
    const std::string stamp = now ? culture::FormatStamp(*now) : std::string();
    ChargeCount::Spend spend = charge->SpendUnits(1, params, stamp);
    // The spend is checked before the panel is hidden and the lock is set, so a refused spend
    // leaves the screen usable.
    if (!spend.ok) return;
    ui::SetActive(panelRoot, false);
    keys::ChargingDoubleCheck.Set(1);
    const int n = produce::MemberOr1(keys::TrainingSelNum.Get());
    ShowCondition(n);
    keys::ChargingChNum.Set(n);
    keys::CurrentCharacter.Set(n);

    // The growth, from the member's mirrors.
    const std::string m = std::to_string(n);
    Training t;
    t.member = n;
    t.cap = params.cap;
    t.level = keys::ChLvCh(m).Get();
    t.exp = keys::ChExpCh(m).Get();
    t.meet = keys::MeetCountCh(m).Get();
    t.total = keys::ChTotalPopularityCh(m).Get();
    const int oldUp = keys::ChTotalUpPopularityCh(m).Get();
    t.totalUp = oldUp;
    const CSVTable rooms = CSVReader::Read("TableList/DT_Training");
    const CSVRow* room =
        CSVReader::Find(rooms, "Training_Level", std::to_string(keys::TrainingLv.Get()));
    // With no chart row the rate is 0 and trainingExp keeps its -1, which later tells the reply
    // handler to leave TrainingUpExp alone.
    const int rate = room ? room->Int("Training_EXP") : 0;
    if (room) t.trainingExp = rate;
    t.growth = produce::GrowthValue(ChartOf("CharacterInform"), n);
    const int maxLevel = produce::MaxLevel(ChartOf("LvMaxList"));
    const std::string key = keys::ChIndateCh(m).Get();
    Json columns = Json::object();
    // A member at the top level skips growth, so ran stays false and level, experience and
    // popularity go out unchanged. The charge and the meeting still count.
    if (t.level < maxLevel) {
        t.ran = true;
        // The product is taken in 64 bits before Grow sees it; a rate of 100 gives 3000
        // experience.
        const produce::GrowthStep g = produce::Grow(ChartOf("LevelGrowth"), t.level, t.exp,
                                                    std::int64_t{rate} * 30, maxLevel);
        t.levelsGained = g.levelsGained;
        t.levelUp = g.levelsGained > 0;
        t.level = g.level;
        t.exp = int(ui::Saturate(g.exp));
        // Each level gained adds 10: a total of 200 with two levels becomes 220. With a grade
        // value of 15, totalUp is then 235. Sums are made in 64 bits and saturated back to int.
        t.total = int(ui::Saturate(std::int64_t{t.total} + 10 * std::int64_t{g.levelsGained}));
        t.totalUp = int(ui::Saturate(std::int64_t{keys::GradePercentCh(m).Get()} + t.total));
        columns["TotalUpPopularity"] = t.totalUp;
    }
    t.meet += 1;
    columns["ChLv"] = t.level;
    columns["ChExp"] = t.exp;
    columns["TotalPopularity"] = t.total;
    // The charge's own steps go first in the same transaction, so the spend and the member's
    // growth are written together or not at all.
    std::vector<WriteStep> steps = std::move(spend.steps);
    steps.push_back(WriteStep::Update("character", key, columns));
    // Level and experience are written as absolute values, but the meeting is an increment applied
    // by the service. t.meet only serves the local mirror and the log.
    steps.push_back(WriteStep::Add("character", key, {{"MeetCount", 1}}));
    // The rank receives the difference, not the total: from 220 to 235 it adds 15. The step is
    // left out when nothing changed or the producer row is unknown.
    if (t.totalUp != oldUp && !keys::PlayUserIndate.Get().empty())
        steps.push_back(WriteStep::Add("ProducerInform", keys::PlayUserIndate.Get(),
                                       {{"PopularRankPoint", t.totalUp - oldUp}}));
    t.write = backend::Write::Transaction(steps);
    training_ = std::move(t);

    charge->StartCountdown(params.cap);
    ShowCount();
    RunTask(game::WhiteFade(whiteOverlay));
    Send();
}

// The argument is ignored because the captured write already holds everything that depended on the
// cap.
void TrainingManager::CountUpdate(int maxCount) {
    (void)maxCount;
    ChUpdate();
}

void TrainingManager::ChReUpdate() { ChUpdate(); }

void TrainingManager::ChUpdate() {
    if (training_) {
        Send();
        return;
    }
    engine::Log("training: no training left to send");
}

void TrainingManager::Send() {
    // The handler works on a copy, since training_ may be cleared or replaced before the reply
    // arrives, and is cleared while the values are still needed.
    const Training t = *training_;
    backend::Current().Send(Life(), t.write, [this, t](const backend::Reply& r) {
        // Compares operation ids, so a late reply to an earlier training cannot clear or apply a
        // newer one.
        const bool mine = training_ && training_->write.operationId == t.write.operationId;
        if (r.Is(backend::ReplyKind::Refused) || r.Is(backend::ReplyKind::Busy)) {
            // no charge on the service, or a busy one: nothing was written
            if (r.Is(backend::ReplyKind::Busy)) Failed(r, "TrainingChUpdate");
            // The attempt is dropped, the hidden panel comes back, and TrainingCheck reloads the
            // real count and releases the start lock. The next tap builds a new write.
            if (mine) training_.reset();
            ui::SetActive(panelRoot, true);
            TrainingCheck();
            return;
        }
        // Stores the cap for TrainingCountUpdate, whose retry argument is read from this key.
        // training_ is kept on this path so that the same write can go out again.
        if (!r.IsSuccess() && !r.Is(backend::ReplyKind::Busy)) keys::MaxCount.Set(t.cap);
        if (Failed(r, "TrainingChUpdate") || !mine) return;
        training_.reset();
        const std::string m = std::to_string(t.member);
        keys::TrainingCount.Set(charge->count);
        if (t.trainingExp >= 0) keys::TrainingUpExp.Set(t.trainingExp);
        if (t.ran) {
            keys::ChLvCh(m).Set(t.level);
            keys::ChExpCh(m).Set(t.exp);
            keys::ChTotalUpPopularityCh(m).Set(t.totalUp);
            // Without growth no mark is left, and the next TrainingCheck shows no fan effect.
            if (t.growth > 0) {
                keys::ChTrainingUpCheck.Set(t.member);
                keys::ChTrainingUpPoint.Set(t.growth);
            }
        }
        keys::ChTotalPopularityCh(m).Set(t.total);
        if (t.levelUp) keys::ChLvUpCheck.Set(1);
        keys::MeetCountCh(m).Set(t.meet);
        static const char* const kAchievements[] = {
            "Achieve_LvCheck_Midra", "Achieve_LvCheck_Tovel", "Achieve_LvCheck_Peyra",
            "Achieve_LvCheck_Osku", "Achieve_LvCheck_Lavo"};
        // The fill is rounded to two decimals first so that bar and text agree: 333 of 1000 gives
        // 0.33 and "33%".
        const double need = double(produce::MaxExpOf(ChartOf("LevelGrowth"), t.level));
        const float fill =
            float(std::round(double(produce::Fill(double(t.exp), need)) * 100) / 100);
        if (expBar) expBar->fillAmount = fill;
        if (expPercentTx) expPercentTx->text = std::to_string(int(std::lround(fill * 100))) + "%";
        if (lvTx) lvTx->text = "Lv." + std::to_string(t.level);
        if (backend::HasCurrent())
            backend::Current().InsertLog(
                backend::NoOwner, "character",
                Json{{"Action", "Get"},
                     {"Target", "character"},
                     {"Count", "chLv = " + std::to_string(t.level)},
                     {"Count2", "chExp = " + std::to_string(t.exp)},
                     {"Count3", "totalPopuPoint = " + std::to_string(t.total)},
                     {"Count4", "meetCount = " + std::to_string(t.meet)}},
                [](const backend::Reply&) {});
        // the home view plays the result and then reloads the room
        keys::SpeechType.Set("TrainingRoom");
        keys::SpeechActionType.Set("Button_2");
        keys::DiffTypeCheck.Set("Training");
        if (mainLive2D) mainLive2D->CharacterChange(t.member);
        if (quests) {
            // One achievement report per level, so going from level 3 to 5 sends two. The table is
            // indexed by member - 1 and must stay in member order; the main and daily quests are
            // reported once per training.
            for (int k = 0; k < t.levelsGained; ++k)
                quests->QuestUpdateSet(kAchievements[t.member - 1]);
            quests->MainQuestUpdateSet("Main_PdTraining");
            quests->QuestUpdateSet("Daily_Mission_06");
        }
    });
}

void TrainingManager::CorStopSet() {
    charge->StopCountdown();
    charge->count = keys::TrainingCount.Get();
    ShowCount();
    if (sandGlassTx) sandGlassTx->text = std::to_string(keys::SandGlassG.Get());
}

// ---- Effects -------------------------------------------------------------------------------

engine::Task TrainingManager::FanUpCor(int member, int gain) {
    const CSVTable characters = CSVReader::Read("TableList/DT_Character");
    // The mirrors were updated before the effect, so this sum is the end value of the count-up and
    // the start is total - gain.
    std::int64_t total = 0;
    for (std::size_t k = 1; k <= characters.size(); ++k)
        total += keys::ChTotalUpPopularityCh(std::to_string(k)).Get();
    const CSVRow* row = CSVReader::Find(characters, "CharacterID", std::to_string(member));
    if (effectSoundManager) effectSoundManager->SoundCheck("PopIncreasePopUp");
    fanUpObj = ui::MakePopup(fanUpPref, popupParent);
    ui::SetNthText(fanUpObj, 1, std::to_string(total));
    ui::SetNthText(fanUpObj, 2, row ? row->Text("Name_Text") : "");
    ui::SetNthText(fanUpObj, 3, "+" + std::to_string(gain));
    co_await engine::NextFrame{};
    float t = 0;
    // Runs for about one second of frame time, with t capped at 1, and stops early if the popup
    // has been removed.
    while (t < 1 && fanUpObj) {
        t = std::min(1.0f, t + float(engine::Time().DeltaTime()));
        // Eases in and out. At t = 0.25, s is 0.15625, so a total of 1000 with a gain of 80 shows
        // 932 while the images are at 0.75 opacity.
        const float s = t * t * (3 - 2 * t);
        ui::SetNthText(fanUpObj, 1,
                       std::to_string(std::int64_t(float(total - gain) + float(gain) * s)));
        for (engine::Image* img : ui::ImagesOf(fanUpObj)) img->color.a = 1 - t;
        co_await engine::NextFrame{};
    }
    Drop(fanUpObj);
    keys::ChargingDoubleCheck.Delete();
}
