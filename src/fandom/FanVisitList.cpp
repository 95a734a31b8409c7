/*
 * Runs a fan visit from the screen's opening reads to the popups that show its result. Opening
 * reads the producer, content and resource rows separately. A press then reads the member rows,
 * plans the visit from them and from the values already held, and stores one write in pending_
 * before sending it. The values read at opening are both what the screen shows and the conditions
 * of that write, so no visit starts until the producer and content rows have arrived. A success
 * moves fields, cached rows and stored keys forward by the planned amounts without reading again.
 */
#include "fandom/FanVisitList.h"

#include <algorithm>

#include "fandom/FandomKeys.h"
#include "game/SharedKeys.h"
#include "game/rooms/FandomServices.h"
#include "game/rooms/QuestServices.h"
#include "game/rooms/ShopServices.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "ui/CSVReader.h"
#include "ui/EffectSoundManager.h"
#include "ui/UiKeys.h"
#include "ui/UiKit.h"

namespace {

using backend::Json;
using backend::WriteStep;
using ui::Saturate;

// Members are numbered 1 to 5. The number serves as the suffix of their keys and, less one, as
// their index in powerSteps.
constexpr int kMembers = 5;
constexpr int kReadTries = 3;  // after the first read: waits of 1, 2 and 4 s

void SetText(engine::Text* t, const std::string& s) {
    if (t) t->text = s;
}

int Cell(const Json& row, const char* column) { return Saturate(backend::IntOf(row, column)); }

// Draws from the room's generator; a screen made alone draws from the engine's.
fandom::Uniform DrawsFrom(engine::Rng* rng) {
    // The pointer is captured, not the generator, so a room generator has to outlive the returned
    // function.
    return [rng](int lo, int hi) { return (rng ? *rng : engine::Random()).Range(lo, hi); };
}

}  // namespace

// ---- The fan chat list ------------------------------------------------------------------------

void FanView::UpdateContent(FanListData itemData) {
    if (chIcon) chIcon->sprite = itemData.chIconPathData;
    if (descTx) descTx->text = itemData.descTxData;
    // With pointUpData "15" the text becomes "+15p".
    if (pointTx) pointTx->text = ui::TrimCopy("+" + itemData.pointUpData + "p");
}

void FanTBList::Start() {
    TableViewController<FanListData>::Start();
    LoadData();
}

// Clearing first lets the list be loaded again without doubling its lines, though each load draws
// new ones.
void FanTBList::LoadData() {
    tableData.clear();
    std::vector<int> weights, grades;
    for (const CSVRow& row : CSVReader::Read("TableList/DT_FandomEvent")) {
        // A cell that is no number counts as 0 instead of being skipped, which keeps weights and
        // grades the same length, with one index per event row.
        weights.push_back(row["AppearProb"].TryInt().value_or(0));
        grades.push_back(row["FanEvent_Grade"].TryInt().value_or(0));
    }
    std::vector<fandom::ChatRow> chats;
    for (const CSVRow& row : CSVReader::Read("TableList/DT_FandomChat"))
        chats.push_back({row.Text("FanChat_Category"), row.Text("Chat_Text")});
    std::vector<std::pair<std::string, std::string>> icons;
    for (const CSVRow& row : CSVReader::Read("TableList/DT_Character"))
        icons.emplace_back(row.Text("CharacterID"), row.Text("CharacterOutLine_Icon"));
    for (const fandom::FanChatLine& line :
         fandom::FanChatLines(weights, grades, chats, icons, DrawsFrom(draws)))
        tableData.push_back({line.icon, line.text, std::to_string(line.points)});
    UpdateContents();
}

// ---- The screen's reads -----------------------------------------------------------------------

void FanVisitList::RegisterRetry(NetworkReconnectManager& retry) {
    // These names have to match the ones given to Failed and retry::Fail below, since a failed
    // call is found again by its name.
    retry.Register("FanContentCheck", 2, [this] { ContentCheck(); });
    retry.Register("FanResourceCheck", 2, [this] { ResourceCheck(); });
    retry.Register("FanVisitUpdate", 2, [this] { FanVisitUpdate(); });
}

// The level rows are loaded before the reads start because ShowLevel needs them for the
// percentage. Without a chart, levels_ keeps what it held.
void FanVisitList::FanManager() {
    ui::SetActive(visitGroup, true);
    if (backend::HasCurrent())
        if (const backend::Chart* chart = backend::Current().GetChart("LevelGrowth"))
            levels_ = fandom::LevelRowsOf(chart);
    VisitCheck();
}

// Runs at opening and again after a visit that was not applied, to replace the values its
// conditions were built on. The three reads do not wait for each other, so their answers may come
// in any order.
void FanVisitList::VisitCheck() {
    retryCor_.Reset();
    ProducerRead(0);
    ContentCheck();
    ResourceCheck();
}

engine::Task FanVisitList::Retry(int attempt, bool power) {
    // The shift doubles the wait: attempt 0 waits 1 s, attempt 1 waits 2 s and attempt 2 waits 4
    // s.
    co_await engine::WaitSeconds(double(1 << attempt));
    BackedOffRead(power, attempt + 1);
}

void FanVisitList::ProducerRead(int attempt) { BackedOffRead(false, attempt); }

void FanVisitList::PowerCheck(int attempt) { BackedOffRead(true, attempt); }

// The producer row (at opening) or the member rows (at a visit): a failure waits 1, 2, 4 s and
// reads again, then gives up and lowers the visit guard.
void FanVisitList::BackedOffRead(bool power, int attempt) {
    if (!backend::HasCurrent()) return;
    const char* table = power ? "character" : "ProducerInform";
    backend::Current().GetRows(Life(), table, [this, attempt, power](const backend::Reply& r) {
        if (!r.IsSuccess()) {
            // Attempts 0, 1 and 2 schedule another read. A failure at attempt 3, the fourth read,
            // falls through to giving up.
            if (attempt < kReadTries) {
                retryCor_ = StartTask(Retry(attempt, power));
                return;
            }
            engine::Log("fan visits: ", power ? "the member rows" : "the producer row",
                        " could not be read (", r.Describe(), ")");
            // FanListSet raised this guard before the member read. Left at 1, it would turn away
            // later presses.
            keys::VisitReady.Set(0);
            return;
        }
        // The member rows are not kept: they go straight into the visit that asked for them.
        if (power) return FanListStart(r.Rows());
        const Json& rows = r.Rows();
        // Reset first, so that an empty answer leaves no row from an earlier read. FanListStart
        // then declines the visit.
        producerRow.reset();
        if (!rows.empty()) producerRow = rows[0];
        VisitSetting();
    });
}

// A busy reply is left out of the log but still goes to the retry handling like other failures.
void FanVisitList::Failed(const backend::Reply& reply, const char* retryKey) {
    if (!reply.Is(backend::ReplyKind::Busy))
        engine::Log("fan visits: ", retryKey, " failed (", reply.Describe(), ")");
    retry::Fail(net, reply, retryKey, 2);
}

void FanVisitList::ContentCheck() {
    if (!backend::HasCurrent()) return;
    backend::Current().GetRows(Life(), "ContentInform", [this](const backend::Reply& r) {
        if (!r.IsSuccess()) return Failed(r, "FanContentCheck");
        retry::ResetConnectCount();
        const Json& rows = r.Rows();
        // As with the producer row, an empty answer clears the old one, and ContentSetting then
        // leaves the stored keys alone.
        contentRow.reset();
        if (!rows.empty()) contentRow = rows[0];
        ContentSetting();
    });
}

void FanVisitList::ResourceCheck() {
    if (!backend::HasCurrent()) return;
    backend::Current().GetRows(Life(), "ResourceInform", [this](const backend::Reply& r) {
        if (!r.IsSuccess()) return Failed(r, "FanResourceCheck");
        retry::ResetConnectCount();
        const Json& rows = r.Rows();
        ResourceSetting(rows.empty() ? Json::object() : rows[0]);
    });
}

// Without a producer row the screen shows level 0 and 0 points, but the stored keys keep their
// last values. Negative cells are raised to 0.
void FanVisitList::VisitSetting() {
    level = producerRow ? std::max(0, Cell(*producerRow, "FandomLv")) : 0;
    totalPoint = producerRow ? std::max(0, Cell(*producerRow, "FandomExp")) : 0;
    if (producerRow) {
        keys::FandomLv.Set(level);
        keys::FandomExp.Set(totalPoint);
        // Ten per level: level 7 shows 70.
        SetText(lvBonusTx, std::to_string(Saturate(std::int64_t(level) * 10)));
    }
    ShowLevel(level, totalPoint);
}

void FanVisitList::ShowLevel(int lv, int exp) {
    SetText(lvTx, "Lv." + std::to_string(lv));
    SetText(percentTx, fandom::FanPercentText(exp, fandom::LevelNeed(levels_, lv)));
}

void FanVisitList::ResourceSetting(const Json& row) {
    SetText(sandGlassTx, backend::TextOf(row, "SandGlass"));
}

void FanVisitList::ContentSetting() {
    const Json row = contentRow ? *contentRow : Json::object();
    // Field and column names cross here: fandomTotalCount comes from FandomPoint, while
    // fanTotalPoint comes from FandomTotalPoint. FanListStart and Succeeded rely on the same
    // pairing.
    visitTotalPoint = Cell(row, "VisitTotalPoint");
    fandomTotalCount = Cell(row, "FandomPoint");
    fanStepPoint = Cell(row, "FandomStepPoint");
    fanTotalPoint = Cell(row, "FandomTotalPoint");
    if (contentRow) {
        keys::FandomStepPoint.Set(fanStepPoint);
        keys::FandomTotalPoint.Set(fanTotalPoint);
        keys::FandomPoint.Set(fandomTotalCount);
        keys::VisitTotalPoint.Set(visitTotalPoint);
    }
    if (charge) charge->Take(row);  // the count is this screen's until it closes
    ShowBar();
}

void FanVisitList::ShowBar() {
    const int maxPoint = keys::FandomMaxPoint.Get();
    if (eventBarImg) eventBarImg->fillAmount = fandom::FillOf(fanStepPoint, maxPoint);
    SetText(eventBarTx, std::to_string(fanStepPoint) + " / " + std::to_string(maxPoint));
    SetText(fanTotalTx,
            fanTotalPoint == 0 ? "0" : culture::FormatGrouped(std::int64_t(fanTotalPoint)));
}

void FanVisitList::ShowVisits() {
    if (!charge || !visitTx) return;
    // The colon is the only sign that the label is a countdown, so this test depends on the format
    // Label returns.
    const std::string label = charge->Label(false);
    // the countdown while none is held, else the count against the component's cap
    visitTx->text = label.find(':') != std::string::npos
                        ? label
                        : std::to_string(charge->count) + " / " + std::to_string(charge->Cap());
}

// Writes the count from the stored VisitCount key, whereas ShowVisits takes it from the charge
// component.
void FanVisitList::CorStopSet() {
    if (!charge) return;
    charge->StopCountdown();
    SetText(visitTx,
            std::to_string(keys::VisitCount.Get()) + " / " + std::to_string(charge->Cap()));
}

// ---- The visit --------------------------------------------------------------------------------

void FanVisitList::FanListSet() {
    // A write still waiting for its answer or retry blocks a new visit. FanListStart would
    // otherwise overwrite pending_, and the first write could no longer be sent again unchanged.
    if (pending_) return;
    // Tested before the guard is raised, so being sent to the shop does not leave VisitReady at 1.
    if (keys::VisitCount.Get() <= 0) {
        if (shop) shop->ChargingSetBu("PdFandom");
        return;
    }
    // Covers the time before pending_ exists: the member rows are still being read, and a second
    // press would start a second visit.
    if (keys::VisitReady.Get() != 0) return;
    keys::VisitReady.Set(1);
    PowerCheck(0);
}

// Plans the whole visit locally, gathers its changes as steps of one transaction and sends it
// last. The early exits lower VisitReady and send nothing.
void FanVisitList::FanListStart(const Json& characterRows) {
    const auto now = charge::ServerNow();
    const std::string contentKey = keys::ContentIndate.Get();
    const std::string producerKey = keys::PlayUserIndate.Get();
    if (!charge || charge->count <= 0 || !producerRow || !contentRow || !now ||
        contentKey.empty() || producerKey.empty()) {
        // nothing to spend, or the screen has not read what the visit writes on condition
        engine::Log("fan visits: no visit (count ", charge ? charge->count : 0, ")");
        keys::VisitReady.Set(0);
        return;
    }
    fandom::VisitInput in;
    in.grade = keys::FandomGrade.Get();
    // Level, experience and bar are the values last read, and the conditions below compare against
    // the same ones. A plan made from outdated values is therefore refused instead of overwriting
    // newer ones.
    in.level = level;
    in.exp = totalPoint;
    in.levels = levels_;
    in.stepPoint = fanStepPoint;
    in.maxPoint = keys::FandomMaxPoint.Get();
    const CSVTable characters = CSVReader::Read("TableList/DT_Character");
    // Gives each chat row the position of its category in the character table, counted from 1. A
    // category matching the third row gives 3; one that matches none, or a row past the fifth,
    // gives 0. The zero is stored too, so the entries stay in step with the chat rows.
    for (const CSVRow& chat : CSVReader::Read("TableList/DT_FandomChat")) {
        int member = 0;
        const std::string category = chat.Text("FanChat_Category");
        for (std::size_t i = 0; i < characters.size(); ++i)
            if (characters[i].Text("CharacterID") == category) {
                member = int(i) + 1;
                break;
            }
        in.chatMembers.push_back(member >= 1 && member <= kMembers ? member : 0);
    }
    // A member's row is found by the end of its ChID: member 3 takes the first row whose id ends
    // in "3". With no such row, powerSteps keeps its initial value for that member.
    for (int n = 1; n <= kMembers; ++n) {
        const std::string suffix = std::to_string(n);
        for (const Json& row : characterRows) {
            const std::string id = backend::TextOf(row, "ChID");
            if (id.size() >= suffix.size() &&
                id.compare(id.size() - suffix.size(), suffix.size(), suffix) == 0) {
                in.powerSteps[std::size_t(n - 1)] = Cell(row, "PowerStep");
                break;
            }
        }
    }
    // Fills in.weights along with the events, so both have to come from this one call.
    in.events = produce::ReadFanEvents(
        backend::HasCurrent() ? backend::Current().GetChart("FandomEventInform") : nullptr,
        &in.weights);
    // The random draws happen here, once. A retry sends the stored write and does not plan again,
    // so it cannot change the number of fans or the event drawn.
    const fandom::VisitOutcome out = fandom::PlanVisit(in, DrawsFrom(draws));
    visitRandomCount = out.fans;

    // The charge comes back as steps, not as a write of its own, so it is spent only if the
    // visit's gains are applied with it.
    ChargeCount::Spend spend =
        charge->SpendUnits(1, charge->Parameters(), culture::FormatStamp(*now));
    if (!spend.ok) {
        keys::VisitReady.Set(0);
        return;
    }
    std::vector<WriteStep> steps = std::move(spend.steps);
    // Counters are added to, not set, so they need no condition on their earlier value.
    Json adds = {{"VisitTotalPoint", 1}, {"FandomPoint", 1}, {"FandomTotalPoint", out.gained}};
    // When the event completes, the bar is left out of the additions, because the next step resets
    // it in the same transaction.
    if (!out.completion) adds["FandomStepPoint"] = out.fans;
    steps.push_back(WriteStep::Add("ContentInform", contentKey, adds));
    // With a bar read as 18 and a visit of 4 fans that completes the event, this writes 0 and not
    // a remainder, provided the row still holds 18.
    if (out.completion)
        steps.push_back(
            WriteStep::Update("ContentInform", contentKey,
                              {{"FandomStepPoint", 0}, {"FandomEventKey", out.completion->id}})
                .IfEqual("FandomStepPoint", fanStepPoint));
    // Level and experience are written as final values, so both must still equal what the plan
    // started from. Otherwise a change made elsewhere would be lost.
    steps.push_back(WriteStep::Update("ProducerInform", producerKey,
                                      {{"FandomLv", out.level}, {"FandomExp", out.exp}})
                        .IfEqual("FandomLv", level)
                        .IfEqual("FandomExp", totalPoint));
    // Two levels gained give 20 popularity to each member whose row key is known. A member with an
    // empty key gets no step.
    if (out.levelsGained > 0) {
        const int plus = Saturate(std::int64_t(out.levelsGained) * 10);
        for (int n = 1; n <= kMembers; ++n) {
            const std::string key = keys::ChIndateCh(std::to_string(n)).Get();
            if (key.empty()) continue;
            steps.push_back(WriteStep::Add(
                "character", key, {{"TotalPopularity", plus}, {"TotalUpPopularity", plus}}));
        }
    }
    // the event that ends pays its rewards, once, with the visit that ended it
    std::optional<RewardGrant> rewards;
    std::size_t rewardStep = 0;
    if (out.completion) {
        std::vector<RewardItem> items;
        // These keys still name the rewards of the event that is ending. Succeeded replaces them
        // with the next event's, so they must be read before that.
        for (int i = 1; i <= 5; ++i) {
            const std::string id = keys::FanReward(std::to_string(i)).Get();
            if (!id.empty()) items.push_back({id, "Normal", 1});
        }
        RewardGrant grant = RewardGrant::Plan(items);
        if (!grant.Empty()) {
            rewardStep = grant.AppendTo(steps);
            rewards = std::move(grant);
        }
    }
    // The level before the visit is kept because Succeeded overwrites the field and then needs the
    // old value to number the popups. pending_ must be set before Send, which does nothing without
    // it.
    pending_ =
        Pending{backend::Write::Transaction(steps), out, level, std::move(rewards), rewardStep};
    Send();
}

// Serves the first send and the retry alike. pending_ stays in place until Answered settles it.
void FanVisitList::Send() {
    if (!pending_ || !backend::HasCurrent()) return;
    backend::Current().Send(Life(), pending_->write,
                            [this](const backend::Reply& reply) { Answered(reply); });
}

void FanVisitList::FanVisitUpdate() {
    if (!pending_) {
        engine::Log("fan visits: no visit write to send again");
        return;
    }
    Send();
}

void FanVisitList::Answered(const backend::Reply& reply) {
    // An answer that arrives after the visit was settled is dropped, so rewards and counters are
    // not applied twice.
    if (!pending_) return;
    if (reply.IsSuccess()) {
        retry::ResetConnectCount();
        // The visit is moved out and pending_ cleared before anything follows, so code called from
        // here no longer sees a visit in progress.
        const Pending p = std::move(*pending_);
        pending_.reset();
        if (p.rewards) p.rewards->Applied(reply, p.rewardStep);
        Succeeded(p);
        return;
    }
    const backend::ReplyKind kind = reply.Kind();
    if (kind == backend::ReplyKind::Refused || kind == backend::ReplyKind::Busy) {
        // refused (the row changed since it was read) or busy: nothing was applied
        engine::Log("fan visits: the visit was not applied (", reply.Describe(), ")");
        // Dropped, not retried: its conditions may no longer hold. The reads started below supply
        // fresh values for the next press.
        pending_.reset();
        keys::VisitReady.Set(0);
        if (kind == backend::ReplyKind::Busy && net) net->DelaySet();
        VisitCheck();
        return;
    }
    // For other failures pending_ is kept, so that FanVisitUpdate can send the very same write
    // again.
    engine::Log("fan visits: the visit write failed (", reply.Describe(), ")");
    retry::Fail(net, reply, "FanVisitUpdate", 2);
}

// Repeats locally what the write did, using the same outcome. A change to the steps in
// FanListStart needs its counterpart here.
void FanVisitList::Succeeded(const Pending& p) {
    const fandom::VisitOutcome& out = p.outcome;
    visitTotalPoint = Saturate(std::int64_t(visitTotalPoint) + 1);
    fandomTotalCount = Saturate(std::int64_t(fandomTotalCount) + 1);
    fanTotalPoint = Saturate(std::int64_t(fanTotalPoint) + out.gained);
    fanStepPoint = out.completion ? 0 : out.stepPoint;
    level = out.level;
    totalPoint = out.exp;
    // The cached row stores numbers in typed form, such as {"N": "7"}, so the new values are put
    // back in that shape.
    if (producerRow) {
        (*producerRow)["FandomLv"] = Json{{"N", std::to_string(level)}};
        (*producerRow)["FandomExp"] = Json{{"N", std::to_string(totalPoint)}};
    }
    keys::VisitTotalPoint.Set(visitTotalPoint);
    keys::FandomPoint.Set(fandomTotalCount);
    keys::FandomTotalPoint.Set(fanTotalPoint);
    keys::FandomStepPoint.Set(fanStepPoint);
    keys::FandomLv.Set(level);
    keys::FandomExp.Set(totalPoint);
    // From here on the reward keys belong to the newly drawn event. The outcome's rewards 0 to 4
    // go to keys 1 to 5.
    if (out.completion) {
        keys::FandomEventKey.Set(out.completion->id);
        for (int i = 0; i < 5; ++i)
            keys::FanReward(std::to_string(i + 1)).Set(out.completion->rewards[i]);
    }
    int base = 0;
    if (out.levelsGained > 0) {
        keys::FandomGrade.Set(out.grade);
        const int plus = Saturate(std::int64_t(out.levelsGained) * 10);
        std::int64_t sum = 0;
        for (int n = 1; n <= kMembers; ++n) {
            const std::string num = std::to_string(n);
            // Read before the key is raised, since the popup counts up from the old sum. Five
            // members at 100 each and two levels gained give a base of 500.
            const int up = keys::ChTotalUpPopularityCh(num).Get();
            sum += up;
            keys::ChTotalPopularityCh(num).Set(
                Saturate(std::int64_t(keys::ChTotalPopularityCh(num).Get()) + plus));
            keys::ChTotalUpPopularityCh(num).Set(Saturate(std::int64_t(up) + plus));
        }
        base = Saturate(sum);
        SetText(lvBonusTx, std::to_string(Saturate(std::int64_t(level) * 10)));
    }
    ShowLevel(level, totalPoint);
    if (contentRow) {
        (*contentRow)["FandomStepPoint"] = Json{{"N", std::to_string(fanStepPoint)}};
        (*contentRow)["FandomTotalPoint"] = Json{{"N", std::to_string(fanTotalPoint)}};
    }
    ShowBar();
    if (quests) quests->QuestUpdateSet("Daily_Mission_10");

    // One popup per level gained: from level 4 with two levels, the first shows 4 to 5 and the
    // second 5 to 6. The newest is last in lvUpPopups and is closed first.
    for (int i = 1; i <= out.levelsGained; ++i) {
        const int lv = p.levelBefore + i;
        PlaySound("FandomLvUpPopUp");
        engine::SceneObject* popup = ui::MakePopup(fandomPref, popupParent);
        if (!popup) continue;
        ui::SetNthText(popup, 0, std::to_string(lv));
        ui::SetNthText(popup, 1, std::to_string(lv - 1));
        ui::SetNthText(popup, 2, std::to_string(lv));
        ui::AddNthButtonAction(popup, 0, [this] { FandomPopDown(); });
        ui::AddNthButtonAction(popup, 1, [this] { FandomPopDown(); });
        lvUpPopups.push_back(popup);
    }
    // Held until the last level popup closes. Two levels give 2 * 10 * 5 = 100; no level gives 0,
    // and then no popularity popup follows.
    popBase_ = base;
    popPlus_ = Saturate(std::int64_t(out.levelsGained) * 10 * kMembers);
}

// ---- Popups and closing -----------------------------------------------------------------------

void FanVisitList::FandomPopDown() {
    if (lvUpPopups.empty()) return;
    lvUpPopups.back()->Destroy();
    lvUpPopups.pop_back();
    // Only closing the last popup goes on to the popularity popup, and only if there is an
    // increase to show.
    if (!lvUpPopups.empty() || popPlus_ <= 0) return;
    popIncCor_.Reset();
    popIncCor_ = StartTask(PopIncreaseCor(popBase_, popPlus_));
    // Cleared so that the increase is shown once. The task has its own copy of the number.
    popPlus_ = 0;
}

// Shows the old sum for half a second, counts up for about one second, fades for about another and
// then removes the popup.
engine::Task FanVisitList::PopIncreaseCor(int base, int plus) {
    co_await engine::NextFrame();
    PlaySound("PopIncreasePopUp");
    // A run stopped halfway leaves its popup behind, so the next run removes it first.
    if (popIncreaseObj) popIncreaseObj->Destroy();
    popIncreaseObj = ui::MakePopup(popIncreasePref, popupParent);
    ui::SetNthText(popIncreaseObj, 2, "벨루");
    ui::SetNthText(popIncreaseObj, 3, "+" + std::to_string(plus));
    ui::SetNthText(popIncreaseObj, 1, std::to_string(base));
    co_await engine::WaitSeconds(0.5);
    double t = 0;
    while (t < 1) {
        // With base 500 and plus 100, a quarter of a second in shows 525.
        ui::SetNthText(popIncreaseObj, 1, std::to_string(static_cast<long long>(base + plus * t)));
        co_await engine::NextFrame();
        t += engine::Time().DeltaTime();
    }
    // The loop ends once t reaches 1 without drawing that step, so the exact total is written
    // here.
    ui::SetNthText(popIncreaseObj, 1, std::to_string(Saturate(std::int64_t(base) + plus)));
    std::vector<engine::Image*> images = ui::ImagesOf(popIncreaseObj);
    // Limits the fade to the first four images. The minimum keeps resize from adding null pointers
    // when there are fewer.
    images.resize(std::min<std::size_t>(images.size(), 4));
    std::vector<engine::Color> from;
    // Each frame fades from these starting colours, not from the previous frame's result, which
    // would compound the fade.
    for (engine::Image* image : images) from.push_back(image->color);
    t = 0;
    while (t < 1) {
        for (std::size_t i = 0; i < images.size(); ++i)
            images[i]->color = ui::Fade(from[i], static_cast<float>(t));
        co_await engine::NextFrame();
        t += engine::Time().DeltaTime();
    }
    if (popIncreaseObj) popIncreaseObj->Destroy();
    popIncreaseObj = nullptr;
}

void FanVisitList::FanVisitDown() {
    // Must come before the loop: closing the last popup with an increase left would start the
    // popularity popup while the screen closes.
    popPlus_ = 0;
    while (!lvUpPopups.empty()) FandomPopDown();
    ui::SetActive(visitGroup, false);
    if (charge) charge->StopCountdown();
    // the fandom panel takes its charge back and redraws
    if (fandom) fandom->FandomSet();
}

bool FanVisitList::BackKey() {
    // False means that the key was not used here because the screen is not showing.
    if (!visitGroup || !visitGroup->ActiveInHierarchy()) return false;
    if (!lvUpPopups.empty()) {
        FandomPopDown();
    } else {
        FanVisitDown();
    }
    return true;
}

void FanVisitList::PlaySound(const std::string& id) {
    if (effectSoundManager) effectSoundManager->SoundCheck(id);
}
