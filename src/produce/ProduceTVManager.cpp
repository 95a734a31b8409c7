/*
 * Runs the TV schedule panel, from drawing the day's schedule to paying its bonus. TvDBSet reads
 * the content row and the member rows; once both are in, Update calls TvInformManager, which
 * applies the daily reset and either shows the stored schedule or draws one. Appearances, heart
 * refills and bonuses are each planned as one transaction and kept in appearance_, refill_ or
 * bonus_ until answered, so a retry resends the same write. Successful replies adjust the local
 * keys and start animations, then TvDBSet runs again. TvConfirmCheck locks presses and member
 * selection in between, and TvDBSet releases it.
 */
#include "produce/ProduceTVManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game/CharacterView.h"
#include "game/ChargeCount.h"
#include "game/ProduceRules.h"
#include "game/SharedKeys.h"
#include "game/rooms/QuestServices.h"
#include "game/rooms/StoryServices.h"
#include "produce/ProduceEventManager.h"
#include "produce/ProduceKeys.h"
#include "produce/ProduceKit.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "ui/CollectingEffectController.h"
#include "ui/ContentNumber.h"
#include "ui/ContentTimeManager.h"
#include "ui/EffectSoundManager.h"
#include "ui/OptionManager.h"
#include "ui/UiKeys.h"
#include "ui/UiKit.h"

namespace {

using backend::Json;
using backend::WriteStep;
using produce::Drop;

// The first object of that name in the subtree, depth first (popups keep theirs in a window).
engine::SceneObject* Named(engine::SceneObject* root, std::string_view name) {
    // A null root is accepted, so the lookups below can be used on a popup or panel that was not
    // made.
    if (!root) return nullptr;
    for (std::size_t i = 0; i < root->ChildCount(); ++i) {
        engine::SceneObject& c = root->Child(i);
        // A child is tested before its own subtree, and its subtree before the next sibling. With
        // duplicate names, the first in that order wins.
        if (c.Name() == name) return &c;
        if (engine::SceneObject* deeper = Named(&c, name)) return deeper;
    }
    return nullptr;
}

// Yields null when either the object or its text component is missing. SetText ignores null, so
// the two can be chained without a check.
engine::Text* TextAt(engine::SceneObject* root, const char* name) {
    engine::SceneObject* o = Named(root, name);
    return o ? o->Get<engine::Text>() : nullptr;
}

engine::Image* ImageAt(engine::SceneObject* root, const char* name) {
    engine::SceneObject* o = Named(root, name);
    return o ? o->Get<engine::Image>() : nullptr;
}

void SetText(engine::Text* t, const std::string& s) {
    if (t) t->text = s;
}

// A grade outside "0" to "3" gives an empty path. Callers test for that before assigning, so the
// image keeps the sprite it had.
std::string FrameOfGrade(const std::string& grade) {
    if (grade == "0") return "Icon/ItemBorder/ITemBox_Common_PopUp_F";
    if (grade == "1") return "Icon/ItemBorder/ITemBox_Common_PopUp_B";
    if (grade == "2") return "Icon/ItemBorder/ITemBox_Common_PopUp_A";
    if (grade == "3") return "Icon/ItemBorder/ITemBox_Common_PopUp_S";
    return {};
}

// Grade "0" has no icon here although it has a frame above; the empty result leaves the line's
// icon as it was.
std::string GradeIcon(const std::string& grade) {
    if (grade == "1") return "Icon/Schedule/Icon_Schedule_B";
    if (grade == "2") return "Icon/Schedule/Icon_Schedule_A";
    if (grade == "3") return "Icon/Schedule/Icon_Schedule_S";
    return {};
}

// A stored factor as shown: 0 reads 1.
float ShownBonus(int member) {
    // The factor comes from the local key, which TvInformManager, DrawSchedule and SendBonus
    // write, not from the member rows.
    const float f = keys::SchPopBonusNum(std::to_string(member)).Get();
    return f == 0 ? 1.0f : f;
}

int Clamp32(std::int64_t v) { return int(ui::Saturate(v)); }

}  // namespace

// ---- Rules ---------------------------------------------------------------------------------

namespace produce {

// Popularity one appearance brings, rounded up: a bonus of 1.5 on 101 gives 151.5, so 152. A bonus
// of 0 gives 0, and an infinite or NaN product also gives 0 instead of reaching the integer
// conversion.
int TvGain(float bonus, std::int64_t popularity) {
    const float product = bonus * static_cast<float>(popularity);
    if (!std::isfinite(product)) return 0;
    return ui::Saturated<std::int32_t>(std::ceil(product));
}

// Popularity a schedule asks for. The scaled part is rounded down before the base is added: rate
// 0.5, total 1001 and base 100 give 500 + 100 = 600. The base is added in double, so a large one
// is not rounded to float precision. A product that is not finite leaves just the base.
std::int64_t TvTarget(float rate, std::int64_t total, std::int64_t base) {
    const float product = rate * static_cast<float>(total);
    if (!std::isfinite(product)) return base;
    return ui::Saturated<std::int32_t>(std::floor(product) + static_cast<double>(base));
}

// Text that does not read as a number becomes 0, the same value as a stored zero.
float ParseBonus(const std::string& text) { return ui::ContentNumber<float>(text).value_or(0); }

// Picks the member to preselect among those with at least one point: the smallest gain that still
// covers the remainder, or the smallest gain of all if none covers it. With gains 80, 120 and 150,
// a remainder of 100 picks 120, while a remainder of 200 picks 80. If nobody has a point the
// answer is member 1.
int DefaultMember(const std::vector<TvMember>& rows, std::int64_t remaining) {
    std::optional<int> reaching, smallest;
    for (const TvMember& r : rows) {
        if (r.ap < 1) continue;
        if (r.gain >= remaining && (!reaching || r.gain < *reaching)) reaching = r.gain;
        if (!smallest || r.gain < *smallest) smallest = r.gain;
    }
    if (!smallest) return 1;
    const int sought = reaching ? *reaching : *smallest;
    // Equal gains go to the earliest row, so the order of the rows decides ties.
    for (const TvMember& r : rows)
        if (r.ap >= 1 && r.gain == sought) return r.member;
    return 1;
}

// The next 05:00 strictly after now. At 04:59 that is 05:00 the same day; at exactly 05:00 it is
// already tomorrow's, so a fresh stamp does not expire at once.
std::string NextResetStamp(const culture::DateTime& now) {
    culture::DateTime next = now;
    next.hour = 5;
    next.minute = next.second = next.millisecond = 0;
    if (!(now < next)) next = culture::AddDuration(next, std::chrono::hours(24));
    return culture::FormatResetStamp(next);
}

// Returns the rows of the highest Sch_Day that does not exceed step. With days 1, 2, 3 and 7, step
// 5 yields the rows of day 3. Days below 1 are not chosen because best starts at 0, and drawnStep
// is 0 when nothing fits. The pointers refer into the caller's table, which must outlive them
// unchanged.
std::vector<const CSVRow*> DayCandidates(const CSVTable& schedule, int step, int* drawnStep) {
    std::vector<const CSVRow*> out;
    int best = 0;
    for (const CSVRow& row : schedule) {
        const int day = row.Int("Sch_Day");
        if (day <= step && day > best) best = day;
    }
    for (const CSVRow& row : schedule)
        if (best > 0 && row.Text("Sch_Day") == std::to_string(best)) out.push_back(&row);
    if (drawnStep) *drawnStep = best;
    return out;
}

// The member number is the last character of ChID, accepted from 1 to 5: an ID ending in "3" is
// member 3. A missing ID or another ending gives 0, which callers use to skip the row.
int MemberOfRow(const Json& row) {
    const std::string id = backend::TextOf(row, "ChID");
    if (id.empty()) return 0;
    const char last = id.back();
    return last >= '1' && last <= '5' ? last - '0' : 0;
}

// Works out what a bonus does to each member without writing anything; SchBonusSet turns the
// shares into write steps and SendBonus shows them. The two "_All" types cover each recognised
// row, the others just the selected member. A type that is neither ApRecover nor ApRecover_All
// counts as a popularity bonus, including an empty one.
std::vector<BonusShare> PlanBonus(const std::string& type, float a, const Json& rows,
                                  int selected) {
    const bool all = type == "ApRecover_All" || type == "Pop_All";
    // For "Pop_All" this compares with "ApRecover_All" and gives false, so the bonus raises
    // popularity for everyone.
    const bool points = type == (all ? "ApRecover_All" : "ApRecover");
    std::vector<BonusShare> out;
    if (!rows.is_array()) return out;
    for (const Json& row : rows) {
        const int n = MemberOfRow(row);
        if (n == 0) continue;
        if (!all && n != selected) continue;
        BonusShare s;
        s.member = n;
        s.inDate = backend::InDateOf(row);
        s.points = points;
        if (points) {
            // Points are whole, so a fractional value is cut. With 3 points stored and a value of
            // 2, the display counts from 3 to 5.
            s.apAdd = static_cast<int>(a);
            const int v = Clamp32(backend::IntOf(row, "SchAp") + s.apAdd);
            s.countUpTo = v;
            s.countUpFrom = static_cast<float>(v) - a;
        } else {
            // The value is added to the member's present bonus, not multiplied into it. With bonus
            // 1, value 0.5 and popularity 1001, the shown gain goes from 1001 to 1502 and the
            // stored text is "1.5".
            const float b = ParseBonus(backend::TextOf(row, "SchPopBonus"));
            const std::int64_t total = backend::IntOf(row, "TotalUpPopularity");
            const int oldGain = TvGain(b, total);
            const int newGain = TvGain(b + a, total);
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(b + a));
            s.bonusText = buf;
            // Parsed back from the one-decimal text, so the local key later holds the same value
            // as the written column.
            s.bonusValue = ParseBonus(s.bonusText);
            s.countUpTo = newGain;
            s.countUpFrom = static_cast<float>(oldGain);
        }
        out.push_back(std::move(s));
        // A single-member bonus ends at its first matching row, so a second row for that member
        // adds no second share.
        if (!all) break;
    }
    return out;
}

}  // namespace produce

// ---- The panel -----------------------------------------------------------------------------

void ProduceTVManager::Start() {
    // ScheduleRow and DayCandidates hand out pointers into scheduleData_, so reloading it while
    // one is in use would leave that pointer dangling.
    scheduleData_ = CSVReader::Read("TableList/DT_Schedule");
    rewardData_ = CSVReader::Read("TableList/DT_Reward_Resource");
}

// Each key and number here must match those given to Failed where the request is answered.
// TvConfirmSet, ProduUpdate and ProduceReUpdate resend a write that is already planned; TvDBSet
// reads afresh. BonusInformSet and PointResetConfirm resend a pending write first and start a new
// read if there is none.
void ProduceTVManager::RegisterRetries(NetworkReconnectManager& net) {
    net.Register("TvDBSet", 2, [this] { TvDBSet(); });
    net.Register("TvConfirmSet", 2, [this] { TvConfirmSet(); });
    net.Register("BonusInformSet", 2, [this] { BonusInformSet(); });
    net.Register("ProduUpdate", 2, [this] { ProduUpdate(); });
    net.Register("PointResetConfirm", 3, [this] { PointResetConfirm(); });
    net.Register("ProduceReUpdate", 3, [this] { ProduceReUpdate(); });
}

// Any success clears the reconnect count before the reply is judged. A true result means the
// caller must stop and leave its state for a retry.
bool ProduceTVManager::Failed(const backend::Reply& r, const char* key, int table) {
    if (r.IsSuccess()) retry::ResetConnectCount();
    return retry::Failed(netReconnectManager, r, key, table);
}

void ProduceTVManager::Sound(const char* id) {
    if (effectSoundManager) effectSoundManager->SoundCheck(id);
}

// ID 0 stands for no schedule, so it is answered without searching. The result is also null for an
// ID the table lacks, and both cases lead TvInformManager to draw.
const CSVRow* ProduceTVManager::ScheduleRow(int id) const {
    if (id == 0) return nullptr;
    return CSVReader::Find(scheduleData_, "Sch_ID", std::to_string(id));
}

// n counts from 1 while the lists count from 0. Each list is checked against its own length, so a
// shorter one just misses that member's text.
void ProduceTVManager::ShowMember(int n, int lv, int gain, int ap) {
    const std::size_t i = std::size_t(n - 1);
    if (i < chLvTxList.size()) SetText(chLvTxList[i], "Lv." + std::to_string(lv));
    if (i < chPopuTxList.size()) SetText(chPopuTxList[i], std::to_string(gain));
    if (i < chApTxList.size()) SetText(chApTxList[i], std::to_string(ap) + "/5");
}

// ---- Reading and the refresh -----------------------------------------------------------------

void ProduceTVManager::TvDBSet() {
    // Releases the lock set by TvConfirmBu, so members can be chosen and the confirm button works
    // again. It comes before the backend check so that the lock is dropped even when nothing can
    // be read.
    keys::TvConfirmCheck.Delete();
    if (!backend::HasCurrent()) return;
    // The two reads are independent and may be answered in either order. Each one raises its own
    // flag, and Update acts when both are up.
    backend::Current().GetRows(Life(), "ContentInform", [this](const backend::Reply& r) {
        if (Failed(r, "TvDBSet", 2)) return;
        // No row leaves the flag down, so this answer alone does not trigger a panel refresh.
        if (r.Rows().empty()) {
            engine::Log("tv: no content row");
            return;
        }
        // When several rows come back, the last one is used.
        pdBro_ = r.Rows().back();
        hasPd_ = true;
        defaultPdCheck_ = true;
    });
    backend::Current().GetRows(Life(), "character", [this](const backend::Reply& r) {
        if (Failed(r, "TvDBSet", 2)) return;
        chBro_ = r.Rows();
        defaultChCheck_ = true;
    });
}

// Rebuilds the panel from the two cached replies. The reset check has to come before the schedule
// lookup, because a reset clears schId and thereby forces a draw.
void ProduceTVManager::TvInformManager() {
    if (!hasPd_) return;
    schId = int(backend::IntOf(pdBro_, "SchID"));
    const std::string resetTime = backend::TextOf(pdBro_, "SchResetTime");
    schDayCount = int(backend::IntOf(pdBro_, "SchDayCount"));
    schPopProgress = backend::IntOf(pdBro_, "SchPopProgress");
    hearts = Clamp32(backend::IntOf(pdBro_, "Heart"));
    SetText(heartTx, std::to_string(hearts));
    keys::StoryKeyCount.Set(Clamp32(backend::IntOf(pdBro_, "StoryKey")));

    // Sums the raw popularity of the members without their bonuses; TvTarget scales this total
    // into the schedule's target.
    std::int64_t total = 0;
    for (const Json& row : chBro_) {
        const int n = produce::MemberOfRow(row);
        if (n == 0) continue;
        float bonus = produce::ParseBonus(backend::TextOf(row, "SchPopBonus"));
        // A missing, unreadable or zero bonus counts as the neutral factor 1, so the member still
        // shows a gain and the key below does not hold 0.
        if (bonus == 0) bonus = 1;
        const std::int64_t up = backend::IntOf(row, "TotalUpPopularity");
        total = ui::Saturate(total + up);
        keys::SchPopBonusNum(std::to_string(n)).Set(bonus);
        ShowMember(n, int(backend::IntOf(row, "ChLv")), produce::TvGain(bonus, up),
                   Clamp32(backend::IntOf(row, "SchAp")));
    }

    // Without a server time no reset happens, and the empty stamp tells DrawSchedule to leave
    // SchResetTime alone.
    const auto now = charge::ServerNow();
    const std::string nextReset = now ? produce::NextResetStamp(*now) : std::string();
    const auto stamp = culture::ParseDate(resetTime);
    // The reset is due when the stored stamp is missing, unreadable or past. A stamp of today
    // 05:00 read at 05:01 clears the counters and moves the stamp to tomorrow 05:00.
    if (now && (!stamp || *stamp < *now)) {
        const std::string key = keys::ContentIndate.Get();
        if (!key.empty())
            backend::Current().Update(
                Life(), "ContentInform", key,
                Json{{"SchDayCount", 0}, {"SchPopProgress", 0}, {"SchResetTime", nextReset}},
                [](const backend::Reply&) {});
        // The local values are cleared without waiting for the write's reply, because the rest of
        // this method already depends on them. Clearing schId makes the lookup below fail, and the
        // draw then writes the new SchID.
        schDayCount = 0;
        schId = 0;
        schPopProgress = 0;
    }
    if (contentTime && coolTimeTx) contentTime->CountSet(coolTimeTx);

    // A stored ID no row carries is no schedule: the next one is drawn.
    const CSVRow* row = ScheduleRow(schId);
    if (!row) {
        if (schId != 0) engine::Log("tv: unknown schedule ", schId, ", drawing anew");
        schId = 0;
        DrawSchedule(total, nextReset);
    } else {
        baseValue_ = row->Int("Sch_PopBase");
        schName_ = row->Text("Sch_Text");
        schSubName_ = row->Text("Sch_Sub_Text");
        rate_ = row->Float("Sch_PopRate");
        bgPath_ = row->Text("Sch_BG_Resource");
        schGradeCount_ = row->Int("Sch_Grade");
        keys::SetNum.Set(row->Int("Character_Costume_Set"));
        schIdKey = std::to_string(schId);
        LoadBackground();
        // The target is recomputed from the members' present popularity rather than read from
        // SchPopMax, so it moves when their total does.
        totalPopuPoint = produce::TvTarget(rate_, total, baseValue_);
        SchStateSet(std::to_string(schId));
    }
    if (hub) hub->TvDelaySet();
}

void ProduceTVManager::LoadBackground() {
    if (background && !bgPath_.empty()) background->sprite = bgPath_;
}

// Draws the next day's schedule at random, stores it, and opens the day popup. It is entered with
// schId already 0, so leaving early keeps the panel without a schedule. The state panel is
// refreshed when the popup closes.
void ProduceTVManager::DrawSchedule(std::int64_t total, const std::string& resetStamp) {
    if (mainLive2D) mainLive2D->ScheduleModelSet();
    const int step = schDayCount + 1;
    int drawnStep = 0;
    const std::vector<const CSVRow*> candidates =
        produce::DayCandidates(scheduleData_, step, &drawnStep);
    // With no rows both target and progress become 0. SchStateSet relies on schId being 0 to tell
    // this from a completed schedule.
    if (candidates.empty()) {
        engine::Log("tv: no schedule rows, nothing drawn");
        schName_.clear();
        schSubName_.clear();
        totalPopuPoint = 0;
        schPopProgress = 0;
        SchStateSet("not");
        return;
    }
    if (drawnStep != step) engine::Log("tv: day step ", step, " has no rows, drawing ", drawnStep);
    // g is used as an index, so the upper end of the range has to be excluded.
    const int g = engine::Random().Range(0, int(candidates.size()));
    const CSVRow& row = *candidates[std::size_t(g)];
    // Kept in the local keys because the bonus popup is shown later, when the target has been met.
    keys::BonusName.Set(row.Text("Sch_Bonus_Text"));
    keys::BonusDesc.Set(row.Text("Sch_Bonus_Sub_Text"));
    bgPath_ = row.Text("Sch_BG_Resource");
    LoadBackground();
    schName_ = row.Text("Sch_Text");
    schSubName_ = row.Text("Sch_Sub_Text");
    schGradeCount_ = row.Int("Sch_Grade");
    baseValue_ = row.Int("Sch_PopBase");
    rate_ = row.Float("Sch_PopRate");
    keys::SetNum.Set(row.Int("Character_Costume_Set"));
    totalPopuPoint = produce::TvTarget(rate_, total, baseValue_);
    // The panel's schedule is the drawn one from here on, with nothing gathered yet.
    schId = row.Int("Sch_ID");
    schPopProgress = 0;
    // Stores the day actually drawn, not the one asked for. If the table ends at day 3, a count of
    // 3 asks for step 4, draws day 3 and stays at 3, so later draws repeat that last day.
    schDayCount = drawnStep;
    const std::string key = keys::ContentIndate.Get();
    if (!key.empty()) {
        Json columns{{"SchID", schId},
                     {"SchPopMax", totalPopuPoint},
                     {"SchDayCount", schDayCount},
                     {"SchPopProgress", 0}};
        // Written when a server time was known; otherwise the stored stamp stays as it is.
        if (!resetStamp.empty()) columns["SchResetTime"] = resetStamp;
        backend::Current().Update(Life(), "ContentInform", key, columns,
                                  [](const backend::Reply&) {});
    }
    if (step == 1) {
        // The first schedule of the game day restores every member.
        for (int w = 1; w <= 5; ++w) {
            // The restore goes to three places: the stored row, the local keys, and the cached
            // rows below. A member without a row key still gets the local values.
            const std::string n = std::to_string(w);
            const std::string rowKey = keys::ChIndateCh(n).Get();
            if (!rowKey.empty())
                backend::Current().Update(Life(), "character", rowKey,
                                          Json{{"SchAp", 5}, {"SchPopBonus", "1"}},
                                          [](const backend::Reply&) {});
            keys::SchApCh(n).Set(5);
            keys::SchPopBonusNum(n).Set(1);
        }
        // The cached rows are patched by hand because SchStateSet reads them before a new read
        // need have arrived. The values are wrapped by type, number as "N" and text as "S", the
        // form that IntOf and TextOf have to read here.
        for (Json& r : chBro_) {
            const int n = produce::MemberOfRow(r);
            if (n == 0) continue;
            r["SchAp"] = Json{{"N", "5"}};
            r["SchPopBonus"] = Json{{"S", "1"}};
            ShowMember(n, int(backend::IntOf(r, "ChLv")),
                       produce::TvGain(1.0f, backend::IntOf(r, "TotalUpPopularity")), 5);
        }
        // Replaces the patched rows without raising defaultChCheck_, so this read does not start
        // another panel refresh. If it fails, the patched rows stay.
        backend::Current().GetRows(Life(), "character", [this](const backend::Reply& r) {
            if (r.IsSuccess()) chBro_ = r.Rows();
        });
    }
    SchDayPopCor(row.Int("num"));
}

// ---- The schedule of the day -----------------------------------------------------------------

void ProduceTVManager::SchDayPopCor(int schNum) {
    // Shows five consecutive table rows starting at the drawn one. If the popup cannot be made,
    // the state panel is refreshed at once, since no closing will follow to do it.
    Drop(schDayPopObj);
    schDayPopObj = ui::MakePopup(schDayPopPref, popupParent);
    if (!schDayPopObj) {
        SchStateSet("not");
        return;
    }
    ui::AddNthButtonAction(schDayPopObj, 0, [this] { SchDayPopDown(); });
    // num counts from 1: row number 3 fills the lines from indexes 2 to 6. Zero or a negative
    // number starts at the top of the table.
    const std::size_t first = std::size_t(std::max(1, schNum) - 1);
    for (int k = 0; k < 5; ++k) {
        engine::SceneObject* line = Named(schDayPopObj, "Row" + std::to_string(k));
        if (!line) continue;
        const std::size_t i = first + std::size_t(k);
        // Lines past the end of the table are hidden, so they do not show the prefab's own
        // content.
        if (i >= scheduleData_.size()) {
            line->SetActive(false);
            continue;
        }
        const CSVRow& row = scheduleData_[i];
        SetText(TextAt(line, "DayTx"), row.Text("Sch_Day"));
        SetText(TextAt(line, "NameTx"), row.Text("Sch_Text"));
        SetText(TextAt(line, "Count1Tx"), "x" + row.Text("Reward_1_Count"));
        SetText(TextAt(line, "Count2Tx"), "x" + row.Text("Reward_2_Count"));
        const std::string grade = GradeIcon(row.Text("Sch_Grade"));
        if (engine::Image* img = ImageAt(line, "GradeImg"); img && !grade.empty())
            img->sprite = grade;
        const std::string r1 = row.Text("Reward_1_ID"), r2 = row.Text("Reward_2_ID");
        bool found1 = false, found2 = false;
        for (const CSVRow& reward : rewardData_) {
            const std::string id = reward.Text("Reward_ID");
            auto show = [&](const char* frame, const char* icon) {
                const std::string f = FrameOfGrade(reward.Text("Reward_Grade"));
                if (engine::Image* img = ImageAt(line, frame); img && !f.empty()) img->sprite = f;
                if (engine::Image* img = ImageAt(line, icon))
                    img->sprite = reward.Text("Reward_Icon");
            };
            // one ID twice shows the first reward's images only
            if (!found1 && id == r1) {
                show("Frame1Img", "Icon1Img");
                found1 = true;
            } else if (!found2 && id == r2) {
                show("Frame2Img", "Icon2Img");
                found2 = true;
            }
            if (found1 && found2) break;
        }
    }
}

// Closing is delayed by a second, so a second press in that time starts another task; the
// comparison in SchDayPopDownCor makes it harmless.
void ProduceTVManager::SchDayPopDown() {
    if (!schDayPopObj) return;
    RunTask(SchDayPopDownCor(0));
}

void ProduceTVManager::TutoSchDayPopDown() {
    if (!schDayPopObj) return;
    RunTask(SchDayPopDownCor(1));
}

// frames picks between two waits and is not a count: any positive value waits one frame, zero
// waits a second.
engine::Task ProduceTVManager::SchDayPopDownCor(int frames) {
    // The popup is remembered before the wait. If a new draw has replaced it by then, the newer
    // one stays open.
    engine::SceneObject* popup = schDayPopObj;
    if (frames > 0)
        co_await engine::NextFrame{};
    else
        co_await engine::WaitSeconds(1.0);
    // a second close of the same popup does nothing
    if (!popup || schDayPopObj != popup) co_return;
    Drop(schDayPopObj);
    // Fills the state panel with the drawn schedule, which DrawSchedule left to this point.
    SchStateSet("not");
}

// ---- The state panel ---------------------------------------------------------------------------

void ProduceTVManager::SchStateSet(const std::string& schID) {
    // The panel is made on first use and kept; later calls just refill it.
    if (!stateObj && statePref && stateParent) {
        stateObj = &engine::Instantiate(statePref, stateParent);
        ui::ShowPopup(*stateObj);
    }
    // Stops at 0 when the target is passed: target 600 with progress 650 leaves nothing remaining.
    defaultNum = std::max<std::int64_t>(totalPopuPoint - schPopProgress, 0);
    SetText(TextAt(stateObj, "RemainTx"), "남은 인기도 : " + std::to_string(defaultNum));
    SetText(TextAt(stateObj, "SubNameTx"), schSubName_);
    SetText(TextAt(stateObj, "NameTx"), schName_);
    // The schId test matters when nothing was drawn: target and progress are then both 0, so the
    // remainder alone would look like a finished schedule and open the bonus popup.
    if (defaultNum < 1 && schId != 0) {
        Drop(bonusPopObj);
        Sound("SchBonusPopUp");
        bonusPopObj = ui::MakePopup(bonusPopPref, popupParent);
        ui::SetNthText(bonusPopObj, 0, keys::BonusName.Get());
        ui::SetNthText(bonusPopObj, 1, keys::BonusDesc.Get());
    }
    // Grades count from 1 and the icon list from 0. A grade outside the list leaves the present
    // icon.
    if (schGradeCount_ >= 1 && schGradeCount_ <= int(gradeIconList.size()))
        if (engine::Image* img = ImageAt(stateObj, "GradeImg"))
            img->sprite = gradeIconList[std::size_t(schGradeCount_ - 1)];

    std::vector<produce::TvMember> members;
    for (const Json& row : chBro_) {
        const int n = produce::MemberOfRow(row);
        if (n == 0) continue;
        members.push_back({n, Clamp32(backend::IntOf(row, "SchAp")),
                           produce::TvGain(produce::ParseBonus(backend::TextOf(row, "SchPopBonus")),
                                           backend::IntOf(row, "TotalUpPopularity"))});
    }
    // The remainder matters here: the suggestion is the member who finishes the schedule with the
    // least excess, if anyone can.
    const int m = produce::DefaultMember(members, defaultNum);
    StartPreview(
        produce::TvGain(ShownBonus(m), keys::ChTotalUpPopularityCh(std::to_string(m)).Get()));
    if (engine::Image* bar = ImageAt(stateObj, "ProgressBar"))
        bar->fillAmount = produce::Fill(double(schPopProgress), double(totalPopuPoint));

    // The former choice is read before it is overwritten, because the branches below depend on it.
    // Zero means nobody has been chosen yet.
    const int prev = keys::PdTvChNum.Get();
    keys::PdTvChNum.Set(m);
    if (prev == 0) {
        ChSelBu(m);
    } else if (prev == m) {
        const std::size_t i = std::size_t(m - 1);
        if (i < chSelBorderList.size() && chSelBorderList[i]) chSelBorderList[i]->sprite = chSelASp;
        if (i < chSelIconList.size() && chSelIconList[i]) chSelIconList[i]->sprite = chSelIconASp;
    } else {
        // While the target is open the selection moves to the suggested member. Once it is met the
        // former choice is kept, since a single-member bonus goes to the selected member. With
        // former choice 2 and suggestion 4, an open schedule selects 4 and a finished one selects
        // 2.
        ChSelBu(schPopProgress < totalPopuPoint ? m : produce::MemberOr1(prev));
    }
    engine::SceneObject* bonusLine = Named(stateObj, "BonusTx");
    // "not" hides the bonus line. A finished schedule shows it and records schIdKey, which
    // SchBonusSet needs to find the bonus. An unfinished schedule passed by ID leaves the line as
    // it was.
    if (schID == "not") {
        ui::SetActive(bonusLine, false);
    } else if (schPopProgress >= totalPopuPoint && schId != 0) {
        schIdKey = schID;
        ui::SetActive(bonusLine, true);
    }
}

void ProduceTVManager::ChSelBu(int chNum) {
    // While a confirm press is being handled the choice is frozen, so the bonus paid at the end
    // goes to the member who was selected at the press.
    if (keys::TvConfirmCheck.Get() == 1) return;
    chNum = produce::MemberOr1(chNum);
    for (int k = 1; k <= 5; ++k) {
        const std::size_t i = std::size_t(k - 1);
        engine::Image* border = i < chSelBorderList.size() ? chSelBorderList[i] : nullptr;
        engine::Image* icon = i < chSelIconList.size() ? chSelIconList[i] : nullptr;
        if (k == chNum) {
            // The chosen member's sprites tell an open target from a met one. While it is open,
            // that member's icon is left alone and just the border marks the choice.
            const bool open = schPopProgress < totalPopuPoint;
            if (border) border->sprite = open ? chSelASp : chSelBSp;
            if (icon && !open) icon->sprite = chSelIconBSp;
        } else if (icon) {
            icon->sprite = chSelIconASp;
        }
        if (border) border->Object().SetActive(k == chNum);
    }
    StartPreview(produce::TvGain(ShownBonus(chNum),
                                 keys::ChTotalUpPopularityCh(std::to_string(chNum)).Get()));
    keys::PdTvChNum.Set(chNum);
    keys::CameraKey.Set("PdTv");
}

void ProduceTVManager::StartPreview(int up) {
    // The running preview is dropped first; two at once would both write the same bar.
    previewCor_.Reset();
    previewCor_ = StartTask(PreviewCor(up));
}

// Moves the preview bar over one second from the present progress to what the given gain would
// make of it. Progress itself does not change.
engine::Task ProduceTVManager::PreviewCor(int upPoint) {
    co_await engine::NextFrame{};
    const float from = produce::Fill(double(schPopProgress), double(totalPopuPoint));
    const float to = produce::Fill(double(schPopProgress + upPoint), double(totalPopuPoint));
    float t = 0;
    while (true) {
        if (engine::Image* bar = ImageAt(stateObj, "PreviewBar"))
            bar->fillAmount = from + (to - from) * std::min(t, 1.0f);
        // Tested after the bar is written, and t is capped at 1 above, so the last write lands
        // exactly on the end value.
        if (t >= 1) break;
        co_await engine::NextFrame{};
        t += float(engine::Time().DeltaTime());
    }
}

// ---- An appearance -----------------------------------------------------------------------------

void ProduceTVManager::TvConfirmBu() {
    // Decides what a press means from freshly read member rows: pay the bonus if the target is
    // met, offer a heart refill if the member has no points, otherwise plan an appearance and send
    // it.
    if (!backend::HasCurrent()) return;
    backend::Current().GetRows(Life(), "character", [this](const backend::Reply& r) {
        // a failed read leaves the press without effect
        if (!r.IsSuccess()) return;
        chBro_ = r.Rows();
        // Tested in the reply, not at the press. Two quick presses both read, but the first reply
        // takes the lock and the second stops here.
        if (keys::TvConfirmCheck.Get() != 0) return;
        keys::TvConfirmCheck.Set(1);
        if (schId == 0 || !ScheduleRow(schId)) {
            // no schedule pays nothing
            engine::Log("tv: no schedule on show, no appearance");
            keys::TvConfirmCheck.Delete();
            return;
        }
        // The lock stays on through the bonus; the refresh after the bonus write releases it.
        if (schPopProgress >= totalPopuPoint) {
            BonusInformSet();
            return;
        }
        const int m = produce::MemberOr1(keys::PdTvChNum.Get());
        if (mainLive2D) mainLive2D->CharacterChange(m);
        // Remembered for MiniStoryCheck, which runs after the animation and possibly after the
        // selection has moved.
        keys::StoryTvChNum.Set(std::to_string(m));
        const Json* row = nullptr;
        for (const Json& c : chBro_)
            if (produce::MemberOfRow(c) == m) {
                row = &c;
                break;
            }
        const int ap = row ? Clamp32(backend::IntOf(*row, "SchAp")) : 0;
        if (ap < 1 || !row) {
            // Nothing will be sent for this press, so the lock is released here and not left for a
            // refresh that may not come.
            keys::TvConfirmCheck.Delete();
            if (hearts < 1) {
                if (optionManager) optionManager->HeadLineSet("System_MSS_5");
            } else {
                PointResetDown();
                heartPopObj = ui::MakePopup(heartPopPref, popupParent);
                if (const CSVRow* heart = CSVReader::Find(rewardData_, "Reward_ID", "Heart")) {
                    ui::SetNthText(heartPopObj, 0, heart->Text("Reward_Name_Text"));
                    ui::SetNthText(heartPopObj, 1, heart->Text("Reward_Desc_Text"));
                    if (engine::Image* icon = ImageAt(heartPopObj, "IconImg"))
                        icon->sprite = heart->Text("Reward_Icon");
                }
                // The count starts at 0, so confirming without moving the slider spends nothing.
                keys::TempHeart.Delete();
                tempHeart_ = 0;
                if (engine::SceneObject* s = Named(heartPopObj, "HeartSlider"))
                    if (auto* slider = s->Get<engine::Slider>()) {
                        slider->minValue = 0;
                        slider->maxValue = float(hearts);
                        slider->SetValueWithoutNotify(0);
                        slider->OnValueChanged().Add([this](float v) { HeartSet(v); });
                    }
                SetText(TextAt(heartPopObj, "HeartCountTx"), "0 / " + std::to_string(hearts));
                // The numbers are the buttons' order inside the popup: cancel, confirm, minus,
                // plus. Reordering them in the prefab would swap these actions.
                ui::AddNthButtonAction(heartPopObj, 0, [this] { PointResetDown(); });
                ui::AddNthButtonAction(heartPopObj, 1, [this] { PointResetConfirm(); });
                ui::AddNthButtonAction(heartPopObj, 2, [this] { HeartMinus(); });
                ui::AddNthButtonAction(heartPopObj, 3, [this] { HeartPlus(); });
            }
            return;
        }
        // Everything the reply will need is captured now. Points and meet count are the values
        // before the write, so the reply stores ap - 1 and meet + 1 from them.
        Appearance a;
        a.member = m;
        a.ap = ap;
        a.meet = Clamp32(backend::IntOf(*row, "MeetCount"));
        a.gain = produce::TvGain(produce::ParseBonus(backend::TextOf(*row, "SchPopBonus")),
                                 backend::IntOf(*row, "TotalUpPopularity"));
        // A roll from 1 to 100 that succeeds up to 30, a 30 percent chance. It is made once while
        // planning, so a resend cannot roll again.
        a.storyKey = engine::Random().Range(1, 101) <= 30;
        // Decided before the write because the reward must be part of it. Progress 550 with a gain
        // of 60 reaches a target of 600.
        a.reached = schPopProgress + a.gain >= totalPopuPoint;
        a.schKey = std::to_string(schId);
        const std::string contentKey = keys::ContentIndate.Get();
        Json content{{"SchPopProgress", a.gain}, {"SchCount", 1}};
        if (a.storyKey) content["StoryKey"] = 1;
        // The point is spent on condition that one is left, in the same transaction as the
        // progress it buys, so a refusal leaves both unchanged.
        std::vector<WriteStep> steps = {
            WriteStep::Add("character", backend::InDateOf(*row), {{"SchAp", -1}, {"MeetCount", 1}})
                .IfAtLeast("SchAp", 1),
            WriteStep::Add("ContentInform", contentKey, content)};
        if (a.reached) {
            // Not null here: the same ID was looked up at the top of this callback.
            const CSVRow* sch = ScheduleRow(schId);
            RewardGrant grant = RewardGrant::Plan(
                {{sch->Text("Reward_1_ID"), "Normal", sch->Int("Reward_1_Count")},
                 {sch->Text("Reward_2_ID"), "Normal", sch->Int("Reward_2_Count")}});
            // The returned step is kept so that Applied can be given the reply together with the
            // place of the reward's writes.
            a.grantStep = grant.AppendTo(steps);
            a.grant = std::move(grant);
        }
        a.write = backend::Write::Transaction(steps);
        appearance_ = std::move(a);
        SendAppearance();
    });
}

// Retry entry for an appearance that was not settled. It resends the stored write instead of
// planning anew, keeping the same operation, story key roll and reward.
void ProduceTVManager::TvConfirmSet() {
    if (appearance_) {
        SendAppearance();
        return;
    }
    engine::Log("tv: no appearance left to send");
}

void ProduceTVManager::SendAppearance() {
    // The callback keeps its own copy, since appearance_ may be cleared or replaced before the
    // reply arrives.
    const Appearance a = *appearance_;
    backend::Current().Send(Life(), a.write, [this, a](const backend::Reply& r) {
        // Compares operation IDs to see whether this reply belongs to the appearance still
        // pending. After a resend, a second reply finds nothing pending and changes no local
        // values.
        const bool mine = appearance_ && appearance_->write.operationId == a.write.operationId;
        // no points on the service, or a busy one: nothing was written
        if (r.Is(backend::ReplyKind::Refused) || r.Is(backend::ReplyKind::Busy)) {
            if (r.Is(backend::ReplyKind::Busy)) Failed(r, "TvConfirmSet", 2);
            if (mine) appearance_.reset();
            TvDBSet();
            return;
        }
        // Other failures keep appearance_, which is what lets TvConfirmSet send it again.
        if (Failed(r, "TvConfirmSet", 2) || !mine) return;
        appearance_.reset();
        const std::string n = std::to_string(a.member);
        keys::MeetCountCh(n).Set(a.meet + 1);
        keys::SchApCh(n).Set(a.ap - 1);
        keys::SchCount.Set(keys::SchCount.Get() + 1);
        const std::size_t i = std::size_t(a.member - 1);
        if (i < chApTxList.size()) SetText(chApTxList[i], std::to_string(a.ap - 1) + "/5");
        if (quests) quests->QuestUpdateSet("Daily_Mission_07");
        if (a.storyKey) {
            keys::StoryKeyCount.Set(keys::StoryKeyCount.Get() + 1);
            if (optionManager) optionManager->KeyHeadLineSet();
        }
        // Raised before the animation starts; ProgressCor subtracts the gain again to find where
        // the bar began.
        schPopProgress += a.gain;
        if (a.reached) {
            // RewardSet looks the schedule up by this key, which comes from the plan and not from
            // the current schId.
            schIdKey = a.schKey;
            if (a.grant) a.grant->Applied(r, a.grantStep);
        }
        RunTask(ProgressCor(a.gain, a.reached));
    });
}

// Waits a second for the collect effect, then moves the bar and the remaining count together for
// another second. With target 600, progress now 550 and a gain of 50, the remainder runs from 100
// down to 50.
engine::Task ProduceTVManager::ProgressCor(int upPoint, bool reached) {
    if (collectEffect) collectEffect->CollectItem();
    co_await engine::WaitSeconds(1.0);
    const float from = produce::Fill(double(schPopProgress - upPoint), double(totalPopuPoint));
    const float to = produce::Fill(double(schPopProgress), double(totalPopuPoint));
    const std::int64_t oldRemain =
        std::max<std::int64_t>(totalPopuPoint - (schPopProgress - upPoint), 0);
    const std::int64_t newRemain = std::max<std::int64_t>(totalPopuPoint - schPopProgress, 0);
    float t = 0;
    while (true) {
        const float k = std::min(t, 1.0f);
        if (engine::Image* bar = ImageAt(stateObj, "ProgressBar"))
            bar->fillAmount = from + (to - from) * k;
        const auto remain =
            ui::Saturated<std::int64_t>(float(oldRemain) + float(newRemain - oldRemain) * k);
        SetText(TextAt(stateObj, "RemainTx"), "남은 인기도 : " + std::to_string(remain));
        if (t >= 1) break;
        co_await engine::NextFrame{};
        t += float(engine::Time().DeltaTime());
    }
    // The refresh comes last because it also releases the press lock, which has covered the whole
    // animation.
    RunTask(BlindCor(reached));
    TvDBSet();
}

// The appearance's own outcome decides: the refresh after it may already be in.
engine::Task ProduceTVManager::BlindCor(bool reached) {
    co_await engine::NextFrame{};
    if (!reached)
        MiniStoryCheck();
    else
        RewardSet();
}

// ---- The reward popup and the mini story -------------------------------------------------------

void ProduceTVManager::RewardSet() {
    // Display alone: the reward was written with the appearance and applied in its reply. If the
    // row is not found the popup still opens and can be closed.
    const CSVRow* row = CSVReader::Find(scheduleData_, "Sch_ID", schIdKey);
    Drop(rewardMultiObj);
    Sound("RewardMultiPopUp");
    rewardMultiObj = ui::MakePopup(rewardPopPref, popupParent);
    if (!rewardMultiObj) return;
    if (row) {
        const std::string r1 = row->Text("Reward_1_ID"), r2 = row->Text("Reward_2_ID");
        bool found1 = false, found2 = false;
        for (const CSVRow& reward : rewardData_) {
            const std::string id = reward.Text("Reward_ID");
            const std::string frame = FrameOfGrade(reward.Text("Reward_Grade"));
            // The two slots are tested separately, so a schedule whose rewards share one ID fills
            // both of them, unlike the lines of the day popup.
            if (!found1 && id == r1) {
                if (engine::Image* img = ImageAt(rewardMultiObj, "Frame1Img");
                    img && !frame.empty())
                    img->sprite = frame;
                if (engine::Image* img = ImageAt(rewardMultiObj, "Icon1Img"))
                    img->sprite = reward.Text("Reward_Icon");
                SetText(TextAt(rewardMultiObj, "Count1Tx"), row->Text("Reward_1_Count"));
                found1 = true;
            }
            if (!found2 && id == r2) {
                if (engine::Image* img = ImageAt(rewardMultiObj, "Frame2Img");
                    img && !frame.empty())
                    img->sprite = frame;
                if (engine::Image* img = ImageAt(rewardMultiObj, "Icon2Img"))
                    img->sprite = reward.Text("Reward_Icon");
                SetText(TextAt(rewardMultiObj, "Count2Tx"), row->Text("Reward_2_Count"));
                found2 = true;
            }
            if (found1 && found2) break;
        }
    }
    ui::AddNthButtonAction(rewardMultiObj, 0, [this] { RewardDown(); });
}

void ProduceTVManager::RewardDown() {
    Drop(rewardMultiObj);
    // The story check waits for the reward popup to close, so the two popups do not overlap.
    MiniStoryCheck();
}

// Offers the first story whose Meet condition names this member and exactly the present meet
// count. A story for member 3 at level 5 appears after the fifth meeting and not at the sixth. A
// match with no dialogue key ends the search without a popup.
void ProduceTVManager::MiniStoryCheck() {
    const std::string m = keys::StoryTvChNum.Get();
    const std::string level = std::to_string(keys::MeetCountCh(m).Get());
    const CSVTable stories = CSVReader::Read("TableList/DT_Story");
    for (const CSVRow& row : stories) {
        if (row.Text("UnlockCondition") != "Meet" || row.Text("UnlockID") != m ||
            row.Text("UnlockLevel") != level)
            continue;
        const std::string key = row.Text("DialogueKey");
        if (key.empty()) return;
        keys::MiniStoryKey.Set(key);
        Drop(miniStoryObj);
        miniStoryObj = ui::MakePopup(miniStoryPopPref, popupParent);
        ui::SetNthText(miniStoryObj, 1, row.Text("Title"));
        ui::AddNthButtonAction(miniStoryObj, 0, [this] { MiniStoryBu(); });
        return;
    }
}

void ProduceTVManager::MiniStoryBu() {
    Drop(miniStoryObj);
    // Read before the key is deleted, so each offer starts its story once.
    const std::string key = keys::MiniStoryKey.Get();
    keys::MiniStoryKey.Delete();
    if (story && !key.empty()) story->SubStoryMini(key);
}

// ---- The heart refill --------------------------------------------------------------------------

void ProduceTVManager::HeartSet(float heartValue) {
    // Slider and buttons both end up here, so the limits are kept in one place. The inner max
    // keeps the upper bound from falling below 0, which std::clamp does not allow.
    const float v = std::clamp(heartValue, 0.0f, float(std::max(hearts, 0)));
    // Set without notification, because the slider's change callback is this method and would call
    // it again.
    if (engine::SceneObject* s = Named(heartPopObj, "HeartSlider"))
        if (auto* slider = s->Get<engine::Slider>()) slider->SetValueWithoutNotify(v);
    char buf[32];
    // %g drops needless decimals, so 3 shows as "3" and 2.5 as "2.5".
    std::snprintf(buf, sizeof buf, "%g", double(v));
    SetText(TextAt(heartPopObj, "HeartCountTx"), std::string(buf) + " / " + std::to_string(hearts));
    tempHeart_ = v;
    keys::TempHeart.Set(v);
}

// Both buttons step from the stored TempHeart, which HeartSet keeps equal to the slider, so
// dragging and pressing can be mixed.
void ProduceTVManager::HeartMinus() { HeartSet(std::max(keys::TempHeart.Get() - 1, 0.0f)); }

void ProduceTVManager::HeartPlus() { HeartSet(std::min(keys::TempHeart.Get() + 1, float(hearts))); }

void ProduceTVManager::PointResetDown() { Drop(heartPopObj); }

void ProduceTVManager::PointResetConfirm() {
    Drop(heartPopObj);
    // An unsettled refill is sent again before a new one can be planned, so its hearts are not
    // spent under a second operation.
    if (refill_) {
        SendRefill();
        return;
    }
    // Fractions are cut: a slider at 2.5 spends 2 hearts, and anything below 1 sends nothing.
    const int k = static_cast<int>(keys::TempHeart.Get());
    if (k < 1 || !backend::HasCurrent()) return;
    backend::Current().GetRows(Life(), "character", [this, k](const backend::Reply& r) {
        if (Failed(r, "PointResetConfirm", 3)) return;
        chBro_ = r.Rows();
        const int m = produce::MemberOr1(keys::PdTvChNum.Get());
        std::string rowKey;
        for (const Json& c : chBro_)
            if (produce::MemberOfRow(c) == m) {
                rowKey = backend::InDateOf(c);
                break;
            }
        const std::string contentKey = keys::ContentIndate.Get();
        // Both rows are needed, since the transaction takes from one and gives to the other.
        if (rowKey.empty() || contentKey.empty()) {
            engine::Log("tv: no rows for the refill");
            return;
        }
        // Each heart buys one point: k = 3 takes 3 from Heart and adds 3 to SchAp. The condition
        // on Heart refuses the whole transaction if fewer than k are left.
        refill_ = Refill{
            backend::Write::Transaction(
                {WriteStep::Add("ContentInform", contentKey, {{"Heart", -k}}).IfAtLeast("Heart", k),
                 WriteStep::Add("character", rowKey, {{"SchAp", k}})}),
            m, k};
        SendRefill();
    });
}

void ProduceTVManager::ProduceReUpdate() {
    if (refill_) {
        SendRefill();
        return;
    }
    engine::Log("tv: no refill left to send");
}

void ProduceTVManager::SendRefill() {
    const Refill f = *refill_;
    backend::Current().Send(Life(), f.write, [this, f](const backend::Reply& r) {
        const bool mine = refill_ && refill_->write.operationId == f.write.operationId;
        if (r.Is(backend::ReplyKind::Refused) || r.Is(backend::ReplyKind::Busy)) {
            // Refused and Busy both end this refill, so the next confirm plans a new one from the
            // slider. The refresh then brings back the stored counts.
            if (mine) refill_.reset();
            if (r.Is(backend::ReplyKind::Busy))
                Failed(r, "ProduceReUpdate", 3);
            else if (optionManager)
                optionManager->HeadLineSet("System_MSS_5");
            TvDBSet();
            return;
        }
        if (Failed(r, "ProduceReUpdate", 3) || !mine) return;
        refill_.reset();
        const std::string n = std::to_string(f.member);
        // Local counts are moved by the same amount until the refresh replaces them; hearts stop
        // at 0.
        keys::SchApCh(n).Set(keys::SchApCh(n).Get() + f.hearts);
        keys::Heart.Set(std::max(0, keys::Heart.Get() - f.hearts));
        TvDBSet();
    });
}

// ---- The bonus and the clear -------------------------------------------------------------------

void ProduceTVManager::BonusInformSet() {
    // A pending bonus is resent, not planned anew. If the first write had landed and its reply was
    // lost, a new plan would start from the raised bonus and add the value again.
    if (bonus_) {
        SendBonus();
        return;
    }
    if (!backend::HasCurrent()) return;
    backend::Current().GetRows(Life(), "character", [this](const backend::Reply& r) {
        if (Failed(r, "BonusInformSet", 2)) return;
        SchBonusSet(r.Rows());
    });
}

// Builds one transaction from the bonus shares and the clearing of the schedule. If schIdKey
// matches no row, the empty type and value 0 become a popularity share that adds nothing, and the
// schedule is still cleared.
void ProduceTVManager::SchBonusSet(const Json& rows) {
    const CSVRow* row = CSVReader::Find(scheduleData_, "Sch_ID", schIdKey);
    const std::string type = row ? row->Text("Sch_Bonus_Type") : std::string();
    const float a = row ? row->Float("Sch_Bonus_Value") : 0.0f;
    const int m = produce::MemberOr1(keys::PdTvChNum.Get());
    Bonus b;
    b.shares = produce::PlanBonus(type, a, rows, m);
    std::vector<WriteStep> steps;
    for (const produce::BonusShare& s : b.shares) {
        if (s.inDate.empty()) continue;
        // Points are sent as an increment. The popularity bonus is text holding the finished sum,
        // so it replaces the column.
        if (s.points)
            steps.push_back(WriteStep::Add("character", s.inDate, {{"SchAp", s.apAdd}}));
        else
            steps.push_back(
                WriteStep::Update("character", s.inDate, {{"SchPopBonus", s.bonusText}}));
    }
    const std::string key = keys::ContentIndate.Get();
    // Clearing SchID together with the bonus keeps one from happening without the other. The next
    // refresh finds no schedule and draws one.
    steps.push_back(WriteStep::Update("ContentInform", key, {{"SchID", 0}, {"SchPopProgress", 0}}));
    b.write = backend::Write::Transaction(steps);
    bonus_ = std::move(b);
    Drop(bonusPopObj);
    SendBonus();
}

void ProduceTVManager::ProduUpdate() {
    if (bonus_) {
        SendBonus();
        return;
    }
    engine::Log("tv: no clear left to send");
}

void ProduceTVManager::SendBonus() {
    const Bonus b = *bonus_;
    // Lowered until the reply succeeds, so no delayed refresh starts from this bonus before it is
    // written.
    pdUpdateCheck_ = false;
    backend::Current().Send(Life(), b.write, [this, b](const backend::Reply& r) {
        if (r.Is(backend::ReplyKind::Busy)) {
            // busy: nothing was written; the next press decides again
            Failed(r, "ProduUpdate", 2);
            if (bonus_ && bonus_->write.operationId == b.write.operationId) bonus_.reset();
            TvDBSet();
            return;
        }
        if (Failed(r, "ProduUpdate", 2)) return;
        // A reply to a bonus no longer pending stops here, so keys, effects and log entries are
        // not repeated.
        if (!(bonus_ && bonus_->write.operationId == b.write.operationId)) return;
        bonus_.reset();
        // More than one share means the effect plays for all five members; otherwise it plays for
        // the selected one.
        const bool all = b.shares.size() > 1;
        const int m = produce::MemberOr1(keys::PdTvChNum.Get());
        RunTask(EffListSet(all, m));
        std::string last;
        for (const produce::BonusShare& s : b.shares) {
            const std::string n = std::to_string(s.member);
            if (s.points) {
                keys::SchApCh(n).Set(s.countUpTo);
                last = std::to_string(s.countUpTo);
            } else {
                keys::SchPopBonusNum(n).Set(s.bonusValue);
                last = s.bonusText;
            }
            // 0 marks a point bonus and 1 a popularity bonus.
            keys::PopPointCheck.Set(s.points ? 0 : 1);
            RunTask(PopPointUp(s.member, s));
        }
        if (backend::HasCurrent()) {
            backend::Current().InsertLog(backend::NoOwner, "character",
                                         Json{{"Action", "Get"},
                                              {"Target", "SchAp = " + last},
                                              {"Target2", "SchPopBonus = " + last}},
                                         [](const backend::Reply&) {});
            backend::Current().InsertLog(
                backend::NoOwner, "ContentInform",
                Json{{"Action", "Get"}, {"Target", "SchID = 0"}, {"Target2", "SchPopProgress = 0"}},
                [](const backend::Reply&) {});
        }
        // Raises a flag instead of refreshing at once. Update then starts DelayTime, giving the
        // counters about a second before TvDBSet reloads the panel.
        pdUpdateCheck_ = true;
    });
}

engine::Task ProduceTVManager::EffListSet(bool all, int member) {
    co_await engine::NextFrame{};
    // The effects are held in this task's own list, so overlapping bonuses each remove just what
    // they made.
    std::vector<engine::SceneObject*> made;
    for (int k = 1; k <= 5; ++k) {
        if (!all && k != member) continue;
        const std::size_t i = std::size_t(k - 1);
        if (i >= effParentList.size() || !effParentList[i] || !effPref) continue;
        made.push_back(ui::MakePopup(effPref, effParentList[i]));
    }
    co_await engine::WaitSeconds(1.0);
    for (engine::SceneObject*& o : made) Drop(o);
}

// The share is taken by value because the task goes on after the loop and the list it came from
// are gone.
engine::Task ProduceTVManager::PopPointUp(int member, produce::BonusShare share) {
    co_await engine::NextFrame{};
    const std::size_t i = std::size_t(member - 1);
    engine::Text* text = nullptr;
    if (share.points && i < chApTxList.size()) text = chApTxList[i];
    if (!share.points && i < chPopuTxList.size()) text = chPopuTxList[i];
    const float to = float(share.countUpTo);
    float t = 0;
    while (true) {
        const float k = std::min(t, 1.0f);
        // Rounded up along the way: from 3 to 5, a quarter of a second in gives 3.5 and shows 4.
        // At the end k is 1 and the exact target is shown.
        const int shown = int(std::ceil(share.countUpFrom + (to - share.countUpFrom) * k));
        if (text) text->text = std::to_string(shown) + (share.points ? "/5" : "");
        if (t >= 1) break;
        co_await engine::NextFrame{};
        t += float(engine::Time().DeltaTime());
    }
}

void ProduceTVManager::BonusDestroy() { Drop(bonusPopObj); }

engine::Task ProduceTVManager::DelayTime() {
    co_await engine::WaitSeconds(1.0);
    TvDBSet();
}

// ---- Each frame --------------------------------------------------------------------------------

void ProduceTVManager::Update() {
    // The back key handles one layer per press, in this order, and leaves the panel when no popup
    // here is open. On the mini story popup it acts like the button and starts the story; the
    // bonus popup is not part of this chain.
    if (ui::BackOrBackspacePressed() && tvPanel && tvPanel->ActiveSelf()) {
        if (schDayPopObj)
            SchDayPopDown();
        else if (heartPopObj)
            PointResetDown();
        else if (miniStoryObj)
            MiniStoryBu();
        else if (rewardMultiObj)
            RewardDown();
        else if (hub)
            hub->PdTvExitBu();
    }
    if (defaultPdCheck_ && defaultChCheck_) {
        // Both flags are lowered before the call, so one pair of replies refreshes the panel once.
        defaultPdCheck_ = defaultChCheck_ = false;
        TvInformManager();
    }
    if (pdUpdateCheck_) {
        // Lowered first; otherwise each frame of the one-second wait would start another delayed
        // refresh.
        pdUpdateCheck_ = false;
        RunTask(DelayTime());
    }
}
