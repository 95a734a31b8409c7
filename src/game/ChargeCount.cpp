/*
 * Refills limited counts over time and keeps the service row, the local store and the screen in
 * step. A fixed rule names each count's columns, and the "ContentTime" chart gives its cap and
 * period. CatchUp credits the full periods since the row's stamp, then Countdown ticks each second
 * and calls PlusOne at zero. Credits go out as conditional transactions and wait in pending_ until
 * settled, so ResendPending can repeat them. One component per content key owns the count;
 * Configure must come first, as reading and spending do nothing without a rule.
 */
#include "game/ChargeCount.h"

#include <algorithm>
#include <limits>
#include <map>

#include "game/SharedKeys.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "ui/ContentNumber.h"
#include "ui/UiKeys.h"

namespace {

using backend::Json;
using backend::WriteStep;

constexpr const char* kTable = "ContentInform";

// The current owner of each content key, shared by all components. The transparent comparison lets
// OwnerOf search with a string_view without building a string.
std::map<std::string, engine::Handle<ChargeCount>, std::less<>>& Owners() {
    static std::map<std::string, engine::Handle<ChargeCount>, std::less<>> owners;
    return owners;
}

// A count beyond 32 bits is held at the end it passed.
int ParseInt(const std::string& text) {
    // A text that does not parse counts as 0.
    const auto v = ui::ParseContentNumber(text);
    return v ? ui::Saturated<int>(*v) : 0;
}

}  // namespace

namespace charge {

const std::vector<ChargeRule>& ChargeRules() {
    // Built once and never changed, so the pointers that FindChargeRule returns and Configure
    // keeps stay valid.
    static const std::vector<ChargeRule> rules = [] {
        std::vector<ChargeRule> r(5);
        r[0].contentKey = "PdTask";
        r[0].countColumn = "TaskCount";
        r[0].timeColumn = "TaskCountTime";
        r[0].periodKey = "TaskChargingTotalTime";
        r[0].plusOneRetryKey = "TaskProduceTimeUpdate";
        r[0].plusOneAuditTarget = "taskCount";

        r[1].contentKey = "PdTraining";
        r[1].countColumn = "TrainingCount";
        r[1].timeColumn = "TrainingCountTime";
        r[1].periodKey = "ChargingTotalTime";
        r[1].plusOneRetryKey = "TrainingProduceTimeUpdate";
        r[1].plusOneAuditTarget = "trainingCount";

        r[2].contentKey = "ActionPoint";
        r[2].countColumn = "ActionPointCount";
        r[2].timeColumn = "ActionPointTime";
        r[2].periodKey = "AcPointChargingTotalTime";
        r[2].catchUpExtraMinute = 1;  // the home top bar's +1 has no retry and no audit row

        r[3].contentKey = "CoinCalculate";
        r[3].countColumn = "CoinCountCheck";
        r[3].timeColumn = "CoinCountTime";
        // The period comes from popularity instead of the chart's ChargingTime, and the count is
        // read back from the store at each tick.
        r[3].periodKey = "RepeatMinute";
        r[3].periodFromPopularity = true;
        r[3].emptyStampFromNow = true;
        r[3].tickReadsMirror = true;
        r[3].spendRestartsAtChargingTime = true;
        r[3].plusOneRetryKey = "InformCoinTimeUpdate";
        r[3].plusOneAuditTarget = "coinCount";

        r[4].contentKey = "PdFandom";
        r[4].countColumn = "VisitCount";
        r[4].timeColumn = "VisitCountTime";
        r[4].periodKey = "VisitChargingTotalTime";
        r[4].plusOneRetryKey = "FandomProduceTimeUpdate";
        r[4].plusOneAuditTarget = "visitCount";
        return r;
    }();
    return rules;
}

// Null when no rule has this key.
const ChargeRule* FindChargeRule(std::string_view contentKey) {
    for (const ChargeRule& r : ChargeRules())
        if (r.contentKey == contentKey) return &r;
    return nullptr;
}

int PopularityInterval(std::int64_t total) {
    if (total >= 3000) return 30;
    if (total <= 0) return 1;  // a period of 0 would divide by 0
    // Rounds up to whole minutes per 100 popularity: 100 gives 1, 101 gives 2, 250 gives 3 and
    // 2999 gives 30, where the upper limit takes over.
    return static_cast<int>((total + 99) / 100);
}

std::int32_t TotalPopularity() {
    // Summed in 64 bits and clamped at the end, so five large values cannot overflow on the way.
    std::int64_t sum = 0;
    for (int n = 1; n <= 5; ++n) sum += keys::ChTotalUpPopularityCh(std::to_string(n)).Get();
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

ChargeParams ChargeParamsOf(const ChargeRule& rule, const backend::Chart* contentTime, bool premium,
                            std::int64_t popularity) {
    ChargeParams p;
    if (contentTime) {
        for (const backend::ChartRow& row : contentTime->rows) {
            // The first row with this key counts; later ones are ignored.
            if (row.Get("ContentType") != rule.contentKey) continue;
            p.hasRow = true;
            p.base = ParseInt(row.Get("ChargingMax"));
            p.premium = ParseInt(row.Get("PremiumMax"));
            p.chargingTimeSeconds = ParseInt(row.Get("ChargingTime"));
            p.chargingItem = row.Get("ChargingItem");
            p.chargingItemCount = ParseInt(row.Get("ChargingItem_Count"));
            break;
        }
    }
    // Premium adds to the base: 5 and 3 give a cap of 8 with premium and 5 without.
    p.cap = premium ? p.base + p.premium : p.base;
    if (!p.hasRow) {
        // A period of 0 means no refilling: ComputeCatchUp and Countdown both stop on it.
        p.period = 0;
    } else if (rule.periodFromPopularity) {
        p.period = PopularityInterval(popularity);
    } else {
        // Whole minutes only: 330 s becomes 5, and 45 s becomes 0, which the next check raises to
        // 1.
        p.period = p.chargingTimeSeconds / 60;
        if (p.period < 1) {
            // a count that never refills is a broken row, not a rule: it refills once a minute
            p.refusal = "ContentTime row \"" + rule.contentKey + "\": ChargingTime " +
                        std::to_string(p.chargingTimeSeconds) +
                        " s is under a minute; the count refills once a minute";
            p.period = 1;
        }
    }
    return p;
}

CatchUpResult ComputeCatchUp(const ChargeRule& rule, int count, int cap, int period,
                             const std::optional<culture::DateTime>& stamp,
                             const culture::DateTime& now) {
    CatchUpResult r;
    r.count = count;
    // A count already at or over the cap is returned unchanged, never lowered. The period test
    // also guards the divisions below.
    if (period <= 0 || count >= cap) return r;
    // An unreadable stamp, or one after now, earns nothing and starts a full period.
    std::int64_t elapsed = stamp ? culture::SecondsBetween(*stamp, now) : 0;
    if (elapsed < 0) elapsed = 0;
    // With period 5, count 1, cap 5 and 730 s passed, m is 12 and s is 10. That earns 2, so the
    // count is 3, and 2:50 remain: 730 s plus 170 s make three full periods.
    const std::int64_t m = elapsed / 60, s = elapsed % 60;
    const std::int64_t earned = m / period;
    // The sum is made in 64 bits and cut to the cap before narrowing, so a very old stamp cannot
    // overflow the int.
    r.count = static_cast<int>(std::min<std::int64_t>(cap, count + earned));
    r.gained = r.count - count;
    if (r.count >= cap) return r;  // filled up: no countdown runs
    r.minute =
        std::max<int>(0, static_cast<int>(period - 1 - (m % period)) + rule.catchUpExtraMinute);
    // Runs from 1 to 60, not 0 to 59: on a full minute the 60 stands for the minute that was taken
    // off above.
    r.second = static_cast<int>(60 - s);
    return r;
}

std::optional<culture::DateTime> ServerNow() {
    if (!backend::HasCurrent()) return std::nullopt;
    // A synchronous request: the caller waits for the reply. Time comes from the service, so the
    // device's clock does not decide what is earned.
    const backend::Reply reply = backend::Current().GetServerTimeSync();
    if (!reply.IsSuccess()) {
        engine::Log("charge count: no server time (", reply.Describe(), ")");
        return std::nullopt;
    }
    auto now = culture::ParseDate(backend::TextOf(reply.GetBody(), "utcTime"));
    if (!now) engine::Log("charge count: unreadable server time");
    return now;
}

}  // namespace charge

// ---- The component --------------------------------------------------------------------------

void ChargeCount::Configure(const ChargeRule& r) {
    // Keeps the address, not a copy, so the rule must outlive the component; entries of
    // ChargeRules do.
    rule = &r;
    plusOneRetryKey = r.plusOneRetryKey;
    plusOneAuditTarget = r.plusOneAuditTarget;
}

void ChargeCount::UseRetry(NetworkReconnectManager* const* net) {
    // Holds the address of the caller's pointer and reads it at each call, so the manager may be
    // set or cleared later. That pointer variable itself must outlive the component.
    retry.reconnectSet3 = [net] {
        if (*net) (*net)->ReconnectSet3();
    };
    retry.delaySet = [net] {
        if (*net) (*net)->DelaySet();
    };
}

ChargeCount& charge::AddChargeCount(engine::SceneObject& object, std::string_view content,
                                    std::function<void()> onShow, std::function<void()> onResync,
                                    NetworkReconnectManager* const* net) {
    ChargeCount& charge = object.Add<ChargeCount>();
    // The content must be a key in ChargeRules, since the found rule is dereferenced without a
    // check.
    charge.Configure(*FindChargeRule(content));
    charge.onShow = std::move(onShow);
    charge.onResync = std::move(onResync);
    charge.UseRetry(net);
    return charge;
}

void ChargeCount::Read(const Json& row) {
    if (!rule) return;
    if (auto now = charge::ServerNow()) {
        CatchUp(row, *now);
        return;
    }
    // Without server time nothing can be credited: the row's count is taken as it is, and the
    // countdown goes on from the minute and second already held.
    Acquire();
    count = static_cast<int>(std::clamp<std::int64_t>(backend::IntOf(row, rule->countColumn),
                                                      std::numeric_limits<int>::min(),
                                                      std::numeric_limits<int>::max()));
    engine::Store().SetInt(rule->countColumn, count);
    // Parameters also stores the period, which Countdown reads back from the store, so it has to
    // run before the task does.
    StartCountdown(Parameters().cap);
}

void ChargeCount::Acquire() {
    if (!rule) return;
    auto& slot = Owners()[rule->contentKey];
    ChargeCount* previous = slot.Get();
    // The former owner stops ticking, otherwise two components would each add one for the same
    // period.
    if (previous && previous != this) previous->StopCountdown();
    slot = this;
}

bool ChargeCount::IsOwner() const { return rule && OwnerOf(rule->contentKey) == this; }

ChargeCount* ChargeCount::OwnerOf(std::string_view contentKey) {
    auto it = Owners().find(contentKey);
    return it == Owners().end() ? nullptr : it->second.Get();
}

void ChargeCount::OnDestroy() {
    if (!rule) return;
    auto it = Owners().find(rule->contentKey);
    // Removes the entry only while it is still this component's; a newer owner of the same key
    // keeps its place.
    if (it != Owners().end() && it->second.Get() == this) Owners().erase(it);
}

ChargeParams ChargeCount::Parameters() {
    if (!rule) return {};
    const backend::Chart* chart =
        backend::HasCurrent() ? backend::Current().GetChart("ContentTime") : nullptr;
    const bool premium = keys::PremiumActive.Get() == "Y";
    ChargeParams p = charge::ChargeParamsOf(*rule, chart, premium, charge::TotalPopularity());
    // Parameters runs on each read and refill, so the flag keeps a bad chart row to one log line
    // per component.
    if (!p.refusal.empty() && !refusalLogged_) {
        refusalLogged_ = true;
        engine::Log("error: ", p.refusal);
    }
    // The stored period is what Countdown uses; a call to Parameters refreshes it.
    engine::Store().SetInt(rule->periodKey, p.period);
    return p;
}

std::string ChargeCount::RowKey() const { return keys::ContentIndate.Get(); }

int ChargeCount::CatchUp(const Json& row, const culture::DateTime& now) {
    if (!rule) return 0;
    Acquire();
    // Stopped before the fields change, and started again at the end with the new cap and
    // remaining time.
    StopCountdown();
    const ChargeParams p = Parameters();
    cap_ = p.cap;
    period_ = p.period;
    const std::string stampText = backend::TextOf(row, rule->timeColumn);
    std::optional<culture::DateTime> stamp;
    // For such a rule a stamp shorter than two characters counts as now: nothing is earned and a
    // full period begins.
    if (rule->emptyStampFromNow && stampText.size() < 2)
        stamp = now;
    else
        stamp = culture::ParseDate(stampText);
    const int held = static_cast<int>(
        std::clamp<std::int64_t>(backend::IntOf(row, rule->countColumn),
                                 std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    const charge::CatchUpResult r = charge::ComputeCatchUp(*rule, held, cap_, period_, stamp, now);
    count = r.count;
    minute = r.minute;
    second = r.second;
    // The stamp moves only when something was earned. Otherwise it stays, so time short of a full
    // period keeps adding up between reads.
    if (r.gained > 0) {
        const std::string s = culture::FormatStamp(now);
        engine::Store().SetInt(rule->countColumn, count);
        engine::Store().SetText(rule->timeColumn, s);
        const std::string key = RowKey();
        // Without a row key or a service the credit stays in the local store and on screen.
        if (!key.empty() && backend::HasCurrent()) {
            // Only what was earned is added, and only while the row still holds no more than was
            // read: a count changed meanwhile is left to the next catch-up. A failure takes the
            // +1's road, so the service comes to hold what the screen shows.
            Pending catchUp{backend::Write::Transaction(
                                {WriteStep::Add(kTable, key, {{rule->countColumn, r.gained}})
                                     .IfBelow(rule->countColumn, held + 1),
                                 WriteStep::Update(kTable, key, {{rule->timeColumn, s}})}),
                            false};
            pending_.push_back(catchUp);
            SendPlusOne(catchUp, cap_);
        }
    } else {
        // Only the count is stored; the time column is left alone, as the row's stamp still holds.
        engine::Store().SetInt(rule->countColumn, count);
    }
    // Makes Label show "0/5" rather than a time until the countdown has made its first tick.
    ticked_ = false;
    Show();
    StartCountdown(cap_);
    return cap_;
}

void ChargeCount::Take(const Json& row) {
    if (!rule) return;
    if (const auto now = charge::ServerNow()) {
        CatchUp(row, *now);
        return;
    }
    // Unlike Read, this path leaves the countdown stopped when there is no server time.
    Acquire();
    StopCountdown();
    count = static_cast<int>(std::clamp<std::int64_t>(backend::IntOf(row, rule->countColumn),
                                                      std::numeric_limits<int>::min(),
                                                      std::numeric_limits<int>::max()));
    engine::Store().SetInt(rule->countColumn, count);
    const ChargeParams p = Parameters();
    cap_ = p.cap;
    period_ = p.period;
    Show();
}

void ChargeCount::StartCountdown(int cap) {
    // Ends the running task first, so there is never more than one countdown per component.
    StopCountdown();
    cap_ = cap;
    countdown_ = StartTask(Countdown(cap));
}

void ChargeCount::StopCountdown() { countdown_.Reset(); }

bool ChargeCount::CountdownRunning() const { return countdown_.Running(); }

engine::Task ChargeCount::Countdown(int cap) {
    co_await engine::NextFrame();
    // Read once per countdown; a period that changes later takes effect when the countdown is
    // started again.
    period_ = engine::Store().GetInt(rule->periodKey);
    while (true) {
        // Takes in what other code wrote to the store since the last tick, so the cap check below
        // works on the current count.
        if (rule->tickReadsMirror) count = engine::Store().GetInt(rule->countColumn);
        if (count >= cap || period_ <= 0) break;
        --second;
        // Tested after the decrement, so going from 0:01 to 0:00 earns one. The time is set to the
        // full period, say 5:00, and the next tick takes the second to -1, which the step below
        // turns into 4:59.
        if (minute <= 0 && second <= 0) {
            minute = period_;
            second = 0;
            PlusOne(cap);
        }
        if (second == -1) {
            second = 59;
            --minute;
        }
        if (minute < 0) minute = 0;
        ticked_ = true;
        Show();
        co_await engine::WaitSeconds(1.0);
    }
}

void ChargeCount::PlusOne(int cap) {
    if (!rule) return;
    auto now = charge::ServerNow();
    if (!now) return;  // the next catch-up counts it from the stamp
    const std::string s = culture::FormatStamp(*now);
    // The count rises on screen and in the store before the service answers; a refusal is put
    // right through onResync.
    ++count;
    engine::Store().SetInt(rule->countColumn, count);
    engine::Store().SetText(rule->timeColumn, s);
    Show();
    const std::string key = RowKey();
    if (key.empty() || !backend::HasCurrent()) return;
    // Never past the cap on the service, whatever else wrote meanwhile.
    const Pending plusOne{backend::Write::Transaction(
        {WriteStep::Add(kTable, key, {{rule->countColumn, 1}}).IfBelow(rule->countColumn, cap),
         WriteStep::Update(kTable, key, {{rule->timeColumn, s}})})};
    // Queued before sending, so the reply handler finds the entry by its operation id.
    pending_.push_back(plusOne);
    SendPlusOne(plusOne, cap);
}

void ChargeCount::ResendPending() {
    // Works on a copy, because a reply handler erases from pending_ and would upset a loop over
    // it.
    const std::vector<Pending> again = pending_;
    if (again.empty()) engine::Log("charge count: no +1 left to send again");
    for (const Pending& p : again) SendPlusOne(p, cap_);
}

void ChargeCount::SendPlusOne(const Pending& pending, int cap) {
    // Copied out for the handler, which outlives the pending reference passed in.
    const std::string id = pending.write.operationId;
    const bool audited = pending.plusOne;
    backend::Current().Send(
        Life(), pending.write, [this, id, cap, audited](const backend::Reply& reply) {
            auto done = [this, &id] {
                std::erase_if(pending_,
                              [&id](const Pending& p) { return p.write.operationId == id; });
            };
            if (reply.IsSuccess()) {
                done();
                retry::ResetConnectCount();
                // Only a single +1 is logged, not a catch-up credit. "TotalCount" is the count
                // when the reply arrives, which may have changed since the send, and a failure of
                // the log entry is ignored.
                if (audited && !plusOneAuditTarget.empty()) {
                    backend::Current().InsertLog(backend::NoOwner, kTable,
                                                 Json{{"Get", rule->countColumn},
                                                      {"Target", plusOneAuditTarget},
                                                      {"Count", 1},
                                                      {"TotalCount", count}},
                                                 [](const backend::Reply&) {});
                }
                return;
            }
            if (reply.Is(backend::ReplyKind::Refused)) {
                // The row already held the cap (or, for a catch-up, changed meanwhile): nothing was
                // written and nothing is to be retried.
                done();
                engine::Log("charge count ", rule->contentKey, ": +1 refused at the cap");
                if (onResync) onResync();
                return;
            }
            if (reply.Is(backend::ReplyKind::Busy)) {
                // The entry stays in pending_, so ResendPending can send it again.
                retry.DelaySet();
                return;
            }
            if (plusOneRetryKey.empty()) {
                // Rules without a retry key drop the write here, and the raised count stays on
                // screen until the row is read again.
                done();
                engine::Log("charge count ", rule->contentKey, ": +1 not written (",
                            reply.Describe(), ")");
                return;
            }
            retry::SetConnectKey(plusOneRetryKey);
            // Stored along with the retry key before the reconnect starts, so both are in place
            // when it runs.
            keys::maxCount.Set(cap);
            retry.ReconnectSet3();
        });
}

ChargeCount::Spend ChargeCount::SpendUnits(int units, const ChargeParams& params,
                                           const std::string& stamp) {
    Spend out;
    // An invalid amount or too small a count changes nothing, and the result goes back without
    // steps.
    if (!rule || units <= 0 || count < units) return out;
    const int before = count;
    count -= units;
    engine::Store().SetInt(rule->countColumn, count);
    out.ok = true;
    const std::string key = RowKey();
    // The write is only prepared: the caller sends the steps with its own. The condition makes the
    // service refuse when its row holds fewer units than are spent.
    out.steps.push_back(WriteStep::Add(kTable, key, {{rule->countColumn, -units}})
                            .IfAtLeast(rule->countColumn, units));
    // The clock restarts only when the count drops from full to below the cap. With a cap of 5,
    // going from 5 to 4 restarts it; from 7 to 6 no refill is due, and from 3 to 2 the running
    // period is kept.
    out.leftCap = before >= params.cap && count < params.cap;
    if (out.leftCap) {
        engine::Store().SetText(rule->timeColumn, stamp);
        out.steps.push_back(WriteStep::Update(kTable, key, {{rule->timeColumn, stamp}}));
        if (rule->spendRestartsAtChargingTime) {
            minute = params.chargingTimeSeconds / 60;
            second = 0;
        } else {
            // One minute less plus 60 seconds is the full period: a period of 5 gives 4 and 60,
            // which the first tick makes 4:59.
            minute = std::max(0, params.period - 1);
            second = 60;
        }
    }
    cap_ = params.cap;
    period_ = params.period;
    Show();
    return out;
}

void ChargeCount::TakeRefill(int newCount, const std::string& stamp) {
    if (!rule) return;
    // Sets the screen and the store only; nothing is written to the service here.
    count = newCount;
    engine::Store().SetInt(rule->countColumn, count);
    // An empty stamp keeps the stored one.
    if (!stamp.empty()) engine::Store().SetText(rule->timeColumn, stamp);
    StartCountdown(Parameters().cap);
    Show();
}

std::vector<WriteStep> ChargeCount::RaiseTo(int target, const std::string& stamp) {
    // Never lowers a count: at or above the target there are no steps to send.
    if (!rule || count >= target) return {};
    const int before = count;
    count = target;
    engine::Store().SetInt(rule->countColumn, count);
    engine::Store().SetText(rule->timeColumn, stamp);
    const std::string key = RowKey();
    Show();
    // Refused when the row holds more than was known here: the count never ends above target.
    return {WriteStep::Add(kTable, key, {{rule->countColumn, target - before}})
                .IfBelow(rule->countColumn, before + 1),
            WriteStep::Update(kTable, key, {{rule->timeColumn, stamp}})};
}

std::string ChargeCount::Label(bool brackets) const {
    std::string body;
    // The remaining time replaces the numbers only at zero with a refill under way, as in "04:59";
    // otherwise the label reads like "3/5".
    if (ticked_ && count <= 0 && count < cap_ && period_ > 0)
        body = culture::FormatD2(std::max(0, minute)) + ":" + culture::FormatD2(second);
    else
        body = std::to_string(count) + "/" + std::to_string(cap_);
    return brackets ? "(" + body + ")" : body;
}

void ChargeCount::Show() {
    if (onShow) onShow();
}
