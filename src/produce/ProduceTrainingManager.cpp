/*
 * Runs a room that gains experience over time: it loads three tables, shows what has gathered,
 * collects it into the members' levels and sells upgrades of the room's own level. TrainingDBSet
 * sends the reads, their replies raise flags, and Update calls Draw once the three are in. A
 * collection or upgrade is built once, parked in collection_ or upgrade_, and sent from there, so
 * a re-run after a failed send repeats the same write. Stored keys carry results from the reply
 * handlers to the coroutines that animate the bars and the popularity popup.
 */
#include "produce/ProduceTrainingManager.h"

#include <algorithm>
#include <cmath>

#include "game/ChargeCount.h"
#include "game/ProduceRules.h"
#include "game/SharedKeys.h"
#include "game/rooms/QuestServices.h"
#include "platform/culture.h"
#include "produce/ProduceEventManager.h"
#include "produce/ProduceKeys.h"
#include "produce/ProduceKit.h"
#include "produce/ProduceLive2DManager.h"
#include "produce/TrainingManager.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "ui/CollectingEffectController.h"
#include "ui/ContentNumber.h"
#include "ui/EffectSoundManager.h"
#include "ui/OptionManager.h"
#include "ui/UiKit.h"

namespace {

using backend::Json;
using backend::WriteStep;
using produce::ChartOf;
using produce::Drop;

// A chart's count: 32 bits, as the local store keeps the values worked out from it.
int Number(const std::string& text) { return ui::ContentNumber<int>(text).value_or(0); }

// Indexed by member number minus one in PopIncreaseCor, so the order must follow the member
// numbers 1 to 5.
const char* const kNames[] = {"미드라", "토벨", "페이라", "오스쿠", "라보"};

}  // namespace

namespace produce {

// The level is compared as text, so a chart cell "07" would not match level 7. A missing chart
// also gives 0, which ProgressSet takes as a level with nothing to fill.
std::int64_t MaxExpOf(const backend::Chart* levelGrowth, int level) {
    if (!levelGrowth) return 0;
    const std::string key = std::to_string(level);
    for (const backend::ChartRow& row : levelGrowth->rows)
        if (row.Get("Lv") == key) return Number(row.Get("MaxExp"));
    return 0;
}

// One forward pass is enough for several levels only because the rows rise by level. With needs of
// 100 at level 3 and 120 at level 4, level 3 with 80 experience and a gain of 150 holds 230, goes
// to level 4 with 130, then to level 5 with 10, so levelsGained is 2.
GrowthStep Grow(const backend::Chart* levelGrowth, int level, std::int64_t exp, std::int64_t gain,
                int maxLevel) {
    GrowthStep s{level, exp, 0};
    // At the maximum the gain is dropped and the old experience is returned untouched.
    if (level >= maxLevel) return s;
    s.exp += gain;
    if (!levelGrowth) return s;
    for (const backend::ChartRow& row : levelGrowth->rows) {
        if (row.Get("Lv") != std::to_string(s.level)) continue;
        const std::int64_t need = Number(row.Get("MaxExp"));
        // Rows are matched against the level as it rises, so the first need that is not met ends
        // the walk with the remainder kept in exp.
        if (need <= 0 || s.exp < need) break;
        s.level += 1;
        s.exp -= need;
        s.levelsGained += 1;
        if (s.level >= maxLevel) {
            s.exp = 0;
            break;
        }
    }
    return s;
}

// A missing or empty chart gives 0. TrainingInformCheck then counts every member as being at the
// maximum and grows none.
int MaxLevel(const backend::Chart* lvMaxList) {
    if (!lvMaxList || lvMaxList->rows.empty()) return 0;
    return Number(lvMaxList->rows.front().Get("CharacterMaxLv"));
}

int GrowthValue(const backend::Chart* characterInform, int member) {
    if (!characterInform) return 0;
    for (const backend::ChartRow& row : characterInform->rows)
        if (row.Get("CharacterID") == std::to_string(member))
            return Number(row.Get("Growth_Value"));
    return 0;
}

// Part minutes give nothing and the limit caps the time, not the product. Rate 10, limit 60 and
// 3725 seconds make 62 whole minutes, cut to 60, so 600.
std::int64_t RoomGain(int rate, int limitMinutes, std::int64_t seconds) {
    const std::int64_t minutes = std::max<std::int64_t>(0, seconds) / 60;
    return ui::Saturate(std::int64_t{rate} * std::min<std::int64_t>(minutes, limitMinutes));
}

}  // namespace produce

void ProduceTrainingManager::Start() { trainingData_ = CSVReader::Read("TableList/DT_Training"); }

void ProduceTrainingManager::RegisterRetries(NetworkReconnectManager& net) {
    // These names must equal the keys the reply handlers pass to Failed, which is how a failed
    // request is tied to the method to run again. All three methods can be re-run: two of them
    // first look for a pending write.
    net.Register("TrainingDBSet", 2, [this] { TrainingDBSet(); });
    net.Register("TrainerUpBu", 2, [this] { TrainerUpBu(); });
    net.Register("TrainingInformCheck", 2, [this] { TrainingInformCheck(); });
}

// A success clears the connect count before the reply is judged, so earlier failures don't add up
// across requests that worked. True means the caller must stop and leave its pending state for the
// re-run.
bool ProduceTrainingManager::Failed(const backend::Reply& r, const char* key) {
    if (r.IsSuccess()) retry::ResetConnectCount();
    return retry::Failed(netReconnectManager, r, key, 2);
}

void ProduceTrainingManager::Sound(const char* id) {
    if (effectSoundManager) effectSoundManager->SoundCheck(id);
}

// Null when the table has no such level. Callers rely on this for defaults of 0, and Decide uses
// it to tell that there is no next level.
const CSVRow* ProduceTrainingManager::LevelRow(int level) const {
    return CSVReader::Find(trainingData_, "Training_Level", std::to_string(level));
}

// ---- The load ------------------------------------------------------------------------------

void ProduceTrainingManager::TrainingReport() {
    // Set before the load so that the Draw which follows it opens the report. Draw deletes the
    // key, so later reloads refresh the room without the popup.
    keys::TrainingReportCheck.Set(1);
    TrainingDBSet();
}

void ProduceTrainingManager::TrainingDBSet() {
    if (!backend::HasCurrent()) return;
    for (const char* table : {"ContentInform", "ResourceInform", "character"}) {
        // Copied into a string that the handler captures by value, because the reply can come
        // after the loop has moved on.
        const std::string t = table;
        backend::Current().GetRows(Life(), t, [this, t](const backend::Reply& r) {
            if (Failed(r, "TrainingDBSet")) return;
            if (t == "character") {
                chBro_ = r.Rows();
                // An empty member list still counts as loaded, while an empty reply for the other
                // two tables leaves its flag down, so Draw does not run on a missing room or
                // resource row.
                characterIn_ = true;
                return;
            }
            if (r.Rows().empty()) {
                engine::Log("training room: no ", t, " row");
                return;
            }
            (t == "ContentInform" ? contentBro_ : resourceBro_) = r.Rows().back();
            (t == "ContentInform" ? contentIn_ : resourceIn_) = true;
        });
    }
}

// Time may have passed or another device may have collected while the game was in the background,
// so the rows are read again, but only with the panel on screen.
void ProduceTrainingManager::OnFocus(bool focused) {
    if (focused && trainingPanel && trainingPanel->ActiveInHierarchy()) TrainingDBSet();
}

void ProduceTrainingManager::Draw() {
    // From here on TrainingInformCheck may build a collection. Before the first full load it would
    // work from empty rows.
    hasLoad_ = true;
    if (keys::TrainingReportCheck.Get() == 1) {
        keys::TrainingReportCheck.Delete();
        ReportPopup();
    }
    if (sandGlassTx) sandGlassTx->text = std::to_string(backend::IntOf(resourceBro_, "SandGlassG"));
    const backend::Chart* growth = ChartOf("LevelGrowth");
    for (const Json& row : chBro_) {
        const std::string id = backend::TextOf(row, "ChID");
        // The member number is the last character of the id, so an id ending in "3" gives 3. An
        // empty id gives 0, and anything outside 1 to 5 is skipped because the lists below are
        // indexed by it.
        const int n = id.empty() ? 0 : id.back() - '0';
        if (n < 1 || n > 5) continue;
        const int level = int(backend::IntOf(row, "ChLv"));
        const std::int64_t exp = backend::IntOf(row, "ChExp");
        // ProgressSet takes its starting level and experience from these two keys.
        keys::OriChExp(std::to_string(n)).Set(int(ui::Saturate(exp)));
        keys::OriChLv(std::to_string(n)).Set(level);
        const std::size_t i = std::size_t(n - 1);
        if (i < chLvTxList.size() && chLvTxList[i])
            chLvTxList[i]->text = "Lv." + std::to_string(level);
        if (i < chExpBarList.size() && chExpBarList[i])
            chExpBarList[i]->fillAmount =
                produce::Fill(double(exp), double(produce::MaxExpOf(growth, level)));
    }
    if (training) training->TrainingCheck();
}

// ---- The report and the collection ---------------------------------------------------------

void ProduceTrainingManager::ReportPopup() {
    const int level = int(backend::IntOf(contentBro_, "TrainingLv"));
    const auto stamp = culture::ParseDate(backend::TextOf(contentBro_, "TrainingTime"));
    const auto now = charge::ServerNow();
    // Without a readable stamp or a server clock no span can be worked out, so no report is shown.
    if (!stamp || !now) return;
    const std::int64_t span = std::max<std::int64_t>(0, culture::SecondsBetween(*stamp, *now));
    // The cap of 1 << 30 minutes keeps the cast to int in range. Seconds are the rest within the
    // minute: a span of 200 gives 3 minutes and 20 seconds.
    const int minutes = int(std::min<std::int64_t>(span / 60, 1 << 30)), seconds = int(span % 60);
    if (minutes < 1) return;
    const CSVRow* row = LevelRow(level);
    const int rate = row ? row->Int("Training_EXP") : 0;
    const int limit = row ? row->Int("Training_Time") : 0;
    Drop(reportPopObj);
    reportPopObj = ui::MakePopup(reportPopPref, popupParent);
    if (!reportPopObj) return;
    // The time shown is the full span, while the gain below stops at the room's limit, so the
    // clock can run on past the point where the gain stands still.
    ui::SetNthText(reportPopObj, 2, culture::FormatD2(minutes) + ":" + culture::FormatD2(seconds));
    ui::SetNthText(
        reportPopObj, 4,
        "+" + std::to_string(produce::RoomGain(rate, limit, std::int64_t{minutes} * 60)));
    ui::AddNthButtonAction(reportPopObj, 0, [this] { ReportDown(); });
    ui::AddNthButtonAction(reportPopObj, 1, [this] { TrainingInformCheck(); });
    // The previous ticker is let go before a new one starts, otherwise two could count on the same
    // popup.
    reportCor_.Reset();
    reportCor_ = StartTask(TrainingReportCor(minutes, seconds, rate, limit));
}

// Counts locally from the values it was given, without asking the server again.
// TrainingInformCheck works out the real gain from the server clock, so this display never decides
// what is collected.
engine::Task ProduceTrainingManager::TrainingReportCor(int minutes, int seconds, int rate,
                                                       int limit) {
    co_await engine::NextFrame{};
    while (reportPopObj) {
        co_await engine::WaitSeconds(1.0);
        // The popup can be closed during the wait, so it is checked again before its texts are
        // touched.
        if (!reportPopObj) break;
        // Only a full minute can change the gain. At 4 minutes 59 the next tick gives 5 minutes 0
        // and a new gain text; other ticks redraw just the time.
        if (++seconds >= 60) {
            seconds = 0;
            ++minutes;
            ui::SetNthText(
                reportPopObj, 4,
                "+" + std::to_string(produce::RoomGain(rate, limit, std::int64_t{minutes} * 60)));
        }
        ui::SetNthText(reportPopObj, 2,
                       culture::FormatD2(minutes) + ":" + culture::FormatD2(seconds));
    }
}

void ProduceTrainingManager::ReportDown() {
    Drop(reportPopObj);
    reportCor_.Reset();
}

// Works in a fixed order: close the report, re-send a pending collection if there is one,
// otherwise build a new one from the loaded rows and the server clock. Nothing is changed locally
// until the reply confirms the write.
void ProduceTrainingManager::TrainingInformCheck() {
    ReportDown();
    // A pending collection keeps its operation id and its figures. Building a new one here would
    // work out another gain for a write that may already have been made.
    if (collection_) {
        SendCollection();
        return;
    }
    if (!hasLoad_ || !backend::HasCurrent()) return;
    for (CollectingEffectController* e : collectEffects)
        if (e) e->CollectItem();
    const auto now = charge::ServerNow();
    if (!now) return;
    const int level = int(backend::IntOf(contentBro_, "TrainingLv"));
    const std::string old = backend::TextOf(contentBro_, "TrainingTime");
    const std::string contentKey = backend::InDateOf(contentBro_);
    const auto stamp = culture::ParseDate(old);
    const CSVRow* row = LevelRow(level);
    // An unreadable stamp counts as a span of 0: no experience is given, but the clock is still
    // set to now, so the next collection has a valid start.
    const std::int64_t span = stamp ? culture::SecondsBetween(*stamp, *now) : 0;
    Collection c;
    c.gain = produce::RoomGain(row ? row->Int("Training_EXP") : 0,
                               row ? row->Int("Training_Time") : 0, span);
    // The clock moves to now, not to the last whole minute, so the part minute and the time over
    // the limit are given up. Collecting after 130 seconds pays 2 minutes and drops 10 seconds.
    const std::string nowText = culture::FormatStamp(*now);
    // Refused when the clock was moved by another collection since this load.
    std::vector<WriteStep> steps = {
        WriteStep::Update("ContentInform", contentKey, {{"TrainingTime", nowText}})
            .IfEqual("TrainingTime", old)};
    const backend::Chart* growth = ChartOf("LevelGrowth");
    const int maxLevel = produce::MaxLevel(ChartOf("LvMaxList"));
    // Summed over the members so that the rank points take one step. Gains of 2 levels and 1 level
    // make 10 + 5 = 15.
    std::int64_t rankDelta = 0;
    for (const Json& r : chBro_) {
        const std::string id = backend::TextOf(r, "ChID");
        Collection::Member m;
        m.chId = id;
        m.total = backend::IntOf(r, "TotalPopularity");
        m.totalUp = backend::IntOf(r, "TotalUpPopularity");
        keys::OriChTotalUpPopularity(id).Set(int(ui::Saturate(m.total)));
        const int l = int(backend::IntOf(r, "ChLv"));
        // nothing for a member at the maximum, nor for a span that gave nothing
        if (l >= maxLevel || c.gain <= 0) continue;
        const produce::GrowthStep g =
            produce::Grow(growth, l, backend::IntOf(r, "ChExp"), c.gain, maxLevel);
        m.level = g.level;
        m.exp = g.exp;
        m.gained = g.levelsGained;
        // Level and experience are written as final values worked out from the loaded rows. They
        // hold only because the same transaction checks that the room's clock has not moved since
        // that load.
        steps.push_back(WriteStep::Update("character", backend::InDateOf(r),
                                          {{"ChLv", m.level}, {"ChExp", m.exp}}));
        if (m.gained > 0) {
            // The popularity counters are added to rather than overwritten, so a change made to
            // them elsewhere in the meantime is kept.
            steps.push_back(WriteStep::Add(
                "character", backend::InDateOf(r),
                {{"TotalPopularity", 5 * m.gained}, {"TotalUpPopularity", 5 * m.gained}}));
            rankDelta += 5 * m.gained;
        }
        m.total += 5 * m.gained;
        m.totalUp += 5 * m.gained;
        c.members.push_back(std::move(m));
    }
    // Without the player's row key there is no row to address, so the rank step is left out and
    // the rest of the collection still goes through.
    if (rankDelta > 0 && !keys::PlayUserIndate.Get().empty())
        steps.push_back(WriteStep::Add("ProducerInform", keys::PlayUserIndate.Get(),
                                       {{"PopularRankPoint", rankDelta}}));
    c.write = backend::Write::Transaction(steps);
    // Must be stored before SendCollection, which reads the optional without checking it.
    collection_ = std::move(c);
    SendCollection();
}

void ProduceTrainingManager::SendCollection() {
    // The handler works on its own copy, since collection_ may be cleared or replaced by the time
    // the reply comes.
    const Collection c = *collection_;
    backend::Current().Send(Life(), c.write, [this, c](const backend::Reply& r) {
        // After a re-send, two replies can arrive for one write. The first clears collection_, so
        // the second no longer matches and the quests and popups are not counted twice.
        const bool mine = collection_ && collection_->write.operationId == c.write.operationId;
        if (r.Is(backend::ReplyKind::Refused) || r.Is(backend::ReplyKind::Busy)) {
            // collected elsewhere, or a busy service: nothing was written
            if (r.Is(backend::ReplyKind::Busy)) Failed(r, "TrainingInformCheck");
            // Dropping the pending collection lets the next press build a new one from the
            // reloaded rows. Other failures keep it, so that the re-run sends it again.
            if (mine) collection_.reset();
            TrainingDBSet();
            return;
        }
        if (Failed(r, "TrainingInformCheck") || !mine) return;
        collection_.reset();
        static const char* const kAchievements[] = {
            "Achieve_LvCheck_Midra", "Achieve_LvCheck_Tovel", "Achieve_LvCheck_Peyra",
            "Achieve_LvCheck_Osku", "Achieve_LvCheck_Lavo"};
        // Holds only the members that received experience. Those at the maximum were left out when
        // the collection was built, so their keys stay as they are.
        for (const Collection::Member& m : c.members) {
            keys::ChLv(m.chId).Set(m.level);
            keys::ChExp(m.chId).Set(int(ui::Saturate(m.exp)));
            keys::ChTotalPopularity(m.chId).Set(int(ui::Saturate(m.total)));
            keys::ChTotalUpPopularity(m.chId).Set(int(ui::Saturate(m.totalUp)));
            keys::LvUpCheck(m.chId).Set(m.gained);
            const int n = m.chId.empty() ? 0 : m.chId.back() - '0';
            if (n < 1 || n > 5) continue;
            if (std::size_t(n - 1) < chLvTxList.size() && chLvTxList[std::size_t(n - 1)])
                chLvTxList[std::size_t(n - 1)]->text = "Lv." + std::to_string(m.level);
            // The quest is told once per level, so a member who rose 2 levels calls it twice.
            for (int k = 0; k < m.gained && quests; ++k)
                quests->QuestUpdateSet(kAchievements[n - 1]);
        }
        for (int n = 1; n <= 5; ++n) RunTask(ProgressSet(n, c.gain));
        LvIncreaseCheck();
        // Brings in the new room clock. With the old one still in contentBro_, the next collection
        // would fail its equality check and be refused.
        TrainingDBSet();
    });
}

// Animates one bar. If the gain reaches the need, the bar fills in half a second, restarts from
// empty and rises to the remainder over another half; otherwise it moves once, over a second. From
// 80 of 100 with a gain of 50 it runs from 0.8 to 1, then from 0 to the remaining 30 over the new
// level's need.
engine::Task ProduceTrainingManager::ProgressSet(int member, std::int64_t gain) {
    co_await engine::WaitSeconds(1.0);
    const std::string n = std::to_string(member);
    const std::int64_t a = keys::OriChExp(n).Get();
    const int l = keys::OriChLv(n).Get();
    const int j = keys::LvUpCheckCh(n).Get();
    const backend::Chart* growth = ChartOf("LevelGrowth");
    const double d = double(produce::MaxExpOf(growth, l));
    // The second phase is measured against the level reached, so several levels at once still show
    // a single wrap.
    const double next = j > 0 ? double(produce::MaxExpOf(growth, l + j)) : d;
    engine::Image* bar = std::size_t(member - 1) < chExpBarList.size()
                             ? chExpBarList[std::size_t(member - 1)]
                             : nullptr;
    const float start = produce::Fill(double(a), d);
    auto phase = [&](float from, float to, float t) {
        if (bar) bar->fillAmount = from + (to - from) * std::clamp(t, 0.0f, 1.0f);
    };
    float t = 0;
    // The check on d keeps a level without a need out of the wrap, as 0 would count as reached at
    // once.
    if (d > 0 && double(a + gain) >= d) {
        while (t < 1) {
            phase(start, 1, t);
            co_await engine::NextFrame{};
            t += 2 * float(engine::Time().DeltaTime());
        }
        // The loop leaves as soon as t passes 1, possibly well short of a full bar on a slow
        // frame, so the end position is set explicitly.
        phase(start, 1, 1);
        // the levels taken leave what is over the last need
        const std::int64_t rest = keys::ChExpCh(n).Get();
        t = 0;
        while (t < 1) {
            phase(0, produce::Fill(double(rest), next), t);
            co_await engine::NextFrame{};
            t += 2 * float(engine::Time().DeltaTime());
        }
        phase(0, produce::Fill(double(rest), next), 1);
    } else {
        const float to = produce::Fill(double(a + gain), d);
        while (t < 1) {
            phase(start, to, t);
            co_await engine::NextFrame{};
            t += float(engine::Time().DeltaTime());
        }
        phase(start, to, 1);
    }
}

// Starts the popup for the first member with levels waiting and stops. PopIncreaseCor calls back
// here when it is done, so the popups come one after another in member order.
void ProduceTrainingManager::LvIncreaseCheck() {
    for (int n = 1; n <= 5; ++n)
        if (keys::LvUpCheckCh(std::to_string(n)).Get() > 0) {
            RunTask(PopIncreaseCor(n));
            return;
        }
}

engine::Task ProduceTrainingManager::PopIncreaseCor(int member) {
    co_await engine::NextFrame{};
    Sound("PopIncreasePopUp");
    const std::string n = std::to_string(member);
    const int up =
        keys::LvUpCheckCh(n).Get() * produce::GrowthValue(ChartOf("CharacterInform"), member);
    // The levels are read first and the key deleted at once. If it stayed, LvIncreaseCheck would
    // pick the same member again without end.
    keys::LvUpCheckCh(n).Delete();
    Drop(popIncreaseObj);
    popIncreaseObj = ui::MakePopup(popIncreasePref, popupParent);
    std::int64_t total = 0;
    // Summed before this member's rise is stored below, so the counter starts at the old total and
    // climbs by the rise. Two levels at a growth value of 3 take a total of 40 to 46.
    for (int k = 1; k <= 5; ++k) total += keys::OriChTotalUpPopularityCh(std::to_string(k)).Get();
    keys::OriChTotalUpPopularityCh(n).Set(
        int(ui::Saturate(std::int64_t{keys::OriChTotalUpPopularityCh(n).Get()} + up)));
    ui::SetNthText(popIncreaseObj, 1, std::to_string(total));
    ui::SetNthText(popIncreaseObj, 2, kNames[member - 1]);
    ui::SetNthText(popIncreaseObj, 3, "+" + std::to_string(up));
    co_await engine::WaitSeconds(0.2);
    co_await engine::NextFrame{};
    float t = 0;
    // The popup is tested on each pass, so the count and the fade stop if it goes away early.
    while (t < 1 && popIncreaseObj) {
        t = std::min(1.0f, t + float(engine::Time().DeltaTime()));
        ui::SetNthText(popIncreaseObj, 1, std::to_string(total + std::int64_t(float(up) * t)));
        co_await engine::NextFrame{};
    }
    t = 0;
    while (t < 1 && popIncreaseObj) {
        t += 2 * float(engine::Time().DeltaTime());
        for (engine::Image* img : ui::ImagesOf(popIncreaseObj))
            img->color = ui::Fade(img->color, std::min(t, 1.0f));
        co_await engine::NextFrame{};
    }
    Drop(popIncreaseObj);
    LvIncreaseCheck();
}

// ---- Member choice and the trainer ---------------------------------------------------------

void ProduceTrainingManager::ChSelBu(int chNum) {
    chNum = produce::MemberOr1(chNum);
    // Sets every border in one pass, so the earlier choice goes dark without being remembered.
    // Entries the list lacks are skipped.
    for (int k = 1; k <= 5; ++k)
        if (std::size_t(k - 1) < chSelBorderList.size())
            ui::SetActive(chSelBorderList[std::size_t(k - 1)], k == chNum);
    keys::TrainingSelNum.Set(chNum);
    keys::SpeechActionType.Set("Button_1");
    if (live2d) live2d->TextureSet(chNum);
}

void ProduceTrainingManager::TrainerBu() {
    Drop(trainerPopObj);
    trainerPopObj = ui::MakePopup(trainerPopPref, popupParent);
    if (!trainerPopObj) return;
    // Read before the LevelRow calls, since the rows they return belong to this table and
    // replacing it later would leave them stale.
    trainingData_ = CSVReader::Read("TableList/DT_Training");
    // Level and gems come from the stored keys, so the popup opens without waiting for the server.
    // Decide reads both afresh before anything is spent.
    const int level = keys::TrainingLv.Get();
    const CSVRow* row = LevelRow(level);
    const CSVRow* next = LevelRow(level + 1);
    const std::vector<engine::Image*> images = ui::ImagesOf(trainerPopObj);
    auto image = [&images](std::size_t i) { return i < images.size() ? images[i] : nullptr; };
    const int stars = row ? row->Int("Star_Icon") : 0;
    // The indexes follow the order in which TrainerTemplate adds its pictures: icon at 2, stars at
    // 3 to 5. With a Star_Icon of 2, the first two stars get the StarA sprite and the third gets
    // StarD.
    if (engine::Image* img = image(2); img && row) img->sprite = row->Text("Training_Icon");
    for (int k = 0; k < 3; ++k)
        if (engine::Image* img = image(std::size_t(3 + k)))
            img->sprite =
                k < stars ? "Icon/RankState/Icon_Grade_StarA" : "Icon/RankState/Icon_Grade_StarD";
    ui::SetNthText(trainerPopObj, 1, row ? row->Text("Training_Name") : "");
    ui::SetNthText(trainerPopObj, 3, row ? row->Text("Training_EXP") : "");
    // Minutes become whole hours by integer division: 480 shows as 8H and 90 as 1H. At the last
    // level there is no next row, so the next gain is blank and the next time is 0H.
    ui::SetNthText(trainerPopObj, 6,
                   std::to_string(row ? row->Int("Training_Time") / 60 : 0) + "H");
    ui::SetNthText(trainerPopObj, 4, next ? next->Text("Training_EXP") : "");
    ui::SetNthText(trainerPopObj, 7,
                   std::to_string(next ? next->Int("Training_Time") / 60 : 0) + "H");
    ui::SetNthText(trainerPopObj, 9,
                   std::to_string(keys::Gem.Get()) + "/" +
                       (row ? row->Text("Training_Coin") : std::string("0")));
    ui::AddNthButtonAction(trainerPopObj, 0, [this] { TrainerPopDown(); });
    ui::AddNthButtonAction(trainerPopObj, 1, [this] { TrainerUpBu(); });
}

void ProduceTrainingManager::TrainerPopDown() { Drop(trainerPopObj); }

// Goes through two reads and Decide before it sends anything. A decided upgrade skips the reads,
// and a press while reads are under way is ignored, so one press cannot buy two levels.
void ProduceTrainingManager::TrainerUpBu() {
    if (upgrade_) {
        SendUpgrade();
        return;
    }
    if (!backend::HasCurrent() || upgradeReads_ > 0) return;
    Sound("TrainerPopUp");
    upgradeReads_ = 2;
    // Emptied first, so that a table which returns no row is seen as null in Decide instead of
    // passing with an earlier attempt's row.
    upContent_ = Json{};
    upResource_ = Json{};
    for (const char* table : {"ContentInform", "ResourceInform"}) {
        const std::string t = table;
        backend::Current().GetRows(Life(), t, [this, t](const backend::Reply& r) {
            if (Failed(r, "TrainerUpBu")) {
                // Reset so that the re-run is not turned away as already reading. The other read's
                // late reply then stops at the check below.
                upgradeReads_ = 0;
                return;
            }
            if (upgradeReads_ <= 0) return;
            if (!r.Rows().empty())
                (t == "ContentInform" ? upContent_ : upResource_) = r.Rows().back();
            if (--upgradeReads_ == 0) Decide();
        });
    }
}

void ProduceTrainingManager::Decide() {
    TrainerPopDown();
    if (upContent_.is_null() || upResource_.is_null()) {
        engine::Log("training room: no rows for the upgrade");
        return;
    }
    const int level = int(backend::IntOf(upContent_, "TrainingLv"));
    const std::int64_t balance = backend::IntOf(upResource_, "Gem");
    const CSVRow* row = LevelRow(level);
    // A level can be bought only if the table also has the one after it, so the highest level ends
    // here before any price is checked.
    if (!row || !LevelRow(level + 1)) {
        engine::Log("training room: no level after ", level, ", no upgrade");
        return;
    }
    const std::int64_t price = row->Int("Training_Coin");
    if (balance < price) {
        if (optionManager) optionManager->HeadLineSet("System_MSS_5");
        return;
    }
    const std::string contentKey = backend::InDateOf(upContent_);
    Upgrade u;
    u.level = level;
    u.balance = balance - price;
    // One transaction with two conditions: the level must still be the one priced and the gems
    // must still cover it. If another device raised level 3 to 4 meanwhile, this write, decided at
    // 3, is refused and no gems are taken.
    u.write = backend::Write::Transaction(
        {WriteStep::Add("ContentInform", contentKey, {{"TrainingLv", 1}})
             .IfEqual("TrainingLv", level),
         WriteStep::Update("ContentInform", contentKey, {{"TCoin", u.balance}}),
         WriteStep::Add("ResourceInform", backend::InDateOf(upResource_), {{"Gem", -price}})
             .IfAtLeast("Gem", price)});
    upgrade_ = std::move(u);
    SendUpgrade();
}

void ProduceTrainingManager::SendUpgrade() {
    const Upgrade u = *upgrade_;
    backend::Current().Send(Life(), u.write, [this, u](const backend::Reply& r) {
        const bool mine = upgrade_ && upgrade_->write.operationId == u.write.operationId;
        if (r.Is(backend::ReplyKind::Refused) || r.Is(backend::ReplyKind::Busy)) {
            // Cleared before the failure is reported, so a re-run after a busy reply reads the
            // rows and decides again. A refusal shows the same message as too few gems.
            if (mine) upgrade_.reset();
            if (r.Is(backend::ReplyKind::Busy))
                Failed(r, "TrainerUpBu");
            else if (optionManager)
                optionManager->HeadLineSet("System_MSS_5");
            return;
        }
        if (Failed(r, "TrainerUpBu") || !mine) return;
        upgrade_.reset();
        keys::TrainingLv.Set(u.level + 1);
        keys::Gem.Set(int(ui::Saturate(u.balance)));
        // Keeps the loaded row in step, so the next collection uses the new level's rate and limit
        // without a reload.
        contentBro_["TrainingLv"] = Json{{"N", std::to_string(u.level + 1)}};
        // Called after the keys are set, because the popup is rebuilt from them and should show
        // the level just bought.
        TrainerBu();
    });
}

// ---- Each frame ----------------------------------------------------------------------------

void ProduceTrainingManager::Update() {
    // Waits for all three tables, in whichever order they arrive, and lowers the flags before
    // drawing so that one load is drawn once.
    if (contentIn_ && resourceIn_ && characterIn_) {
        contentIn_ = resourceIn_ = characterIn_ = false;
        Draw();
    }
    if (!ui::BackOrBackspacePressed()) return;
    // The back key acts on the topmost thing: with the report open it collects rather than just
    // closing, then it closes the trainer popup, and only with neither open does it leave the
    // panel.
    if (reportPopObj)
        TrainingInformCheck();
    else if (trainerPopObj)
        TrainerPopDown();
    else if (trainingPanel && trainingPanel->ActiveSelf() && hub)
        hub->PdTrainingExitBu();
}
