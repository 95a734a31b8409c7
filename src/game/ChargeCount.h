#pragma once
// The one rule every refilling count of the game follows: a count in the player's ContentInform
// row with a stamp beside it, refilled by one every period of minutes on the service's clock up
// to a cap, from the chart ContentTime row of its content key. One ChargeCount component serves
// each owner of a count; a count has one owner at a time.
//
// Every change of a count is an addition in one write together with its stamp, carrying an
// operation id, so a re-send applies once and a count never goes below 0 on the service.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/culture.h"
#include "platform/engine.h"
#include "ui/RetryHooks.h"

// What sets one content apart from the others; every such difference is data here.
struct ChargeRule {
    std::string contentKey;   // "ContentType" of its ContentTime row
    std::string countColumn;  // ContentInform column, mirrored under the same local key
    std::string timeColumn;   // the stamp column, mirrored likewise
    std::string periodKey;    // local key of the period in minutes
    // The period is not "ChargingTime" but follows the members' total popularity.
    bool periodFromPopularity = false;
    // Added to the countdown's minute after a catch-up.
    int catchUpExtraMinute = 0;
    // A stamp shorter than 2 characters counts from now (else an unreadable stamp does too).
    bool emptyStampFromNow = false;
    // The countdown takes the count from the local store at every tick (refills written there
    // by other screens show at once).
    bool tickReadsMirror = false;
    // A spend that leaves the cap restarts the countdown at "ChargingTime" / 60 minutes and 0
    // seconds instead of a full period.
    bool spendRestartsAtChargingTime = false;
    // The home owner's +1: its retry key (none: a failure is left to the next catch-up) and the
    // "Target" of its audit row (none: no audit row).
    std::string plusOneRetryKey;
    std::string plusOneAuditTarget;
};

namespace charge {
// The five contents that follow the rule.
const std::vector<ChargeRule>& ChargeRules();
const ChargeRule* FindChargeRule(std::string_view contentKey);
}  // namespace charge

struct ChargeParams {
    bool hasRow = false;
    int base = 0;     // "ChargingMax"
    int premium = 0;  // "PremiumMax"
    int cap = 0;      // base, plus premium while "PremiumActive" is "Y"
    int chargingTimeSeconds = 0;
    int period = 0;       // minutes; 0 (no row): no refill and no countdown
    std::string refusal;  // why the row's charging time was refused, naming the row
    std::string chargingItem;
    int chargingItemCount = 0;
};

namespace charge {
// Minutes between two royalty charges for a popularity total: 30 from 3000 on, else the total
// divided by 100 rounded up, at least 1.
int PopularityInterval(std::int64_t total);
// The sum of the five members' "ChTotalUpPopularityCh" + n, saturated at 32 bits.
std::int32_t TotalPopularity();
// The parameters of a content from a chart (none: every value 0).
ChargeParams ChargeParamsOf(const ChargeRule& rule, const backend::Chart* contentTime, bool premium,
                            std::int64_t popularity);

struct CatchUpResult {
    int count = 0;
    int gained = 0;
    int minute = 0;
    int second = 60;
};
// The catch-up of a count read from the service: charges earned since the stamp (never above the
// cap) and the countdown to the next one. With a period of 0, or at or above the cap, nothing.
CatchUpResult ComputeCatchUp(const ChargeRule& rule, int count, int cap, int period,
                             const std::optional<culture::DateTime>& stamp,
                             const culture::DateTime& now);

// The service's clock now, as local time; none when it cannot be read.
std::optional<culture::DateTime> ServerNow();
}  // namespace charge

class NetworkReconnectManager;

class ChargeCount : public engine::Behaviour {
  public:
    // Set by the owner.
    const ChargeRule* rule = nullptr;
    std::string plusOneRetryKey;     // from the rule by Configure
    std::string plusOneAuditTarget;  // from the rule by Configure
    RetryHooks retry;                // the +1's failure entry (table 3) and the busy popup
    // After every change of the count or the countdown (the owner redraws its labels).
    std::function<void()> onShow;
    // The service refused a +1 (its count had reached the cap): the owner reads the row again.
    std::function<void()> onResync;

    int count = 0;
    int minute = 0;
    int second = 60;

    void Configure(const ChargeRule& r);
    // The +1's failures enter the scheme the owner holds in `net` (read at each failure).
    void UseRetry(NetworkReconnectManager* const* net);
    // The count read from the player's ContentInform row: the catch-up at the service's time, or
    // without one the count as stored and its countdown.
    void Read(const backend::Json& row);
    // Becomes the count's owner; the previous owner's countdown stops.
    void Acquire();
    bool IsOwner() const;
    static ChargeCount* OwnerOf(std::string_view contentKey);

    // The parameters now; stores the period under the rule's period key.
    ChargeParams Parameters();
    // Catch-up from the player's ContentInform row at `now`: takes the count (and ownership),
    // writes what was earned, and restarts the countdown with the cap. Returns the cap.
    int CatchUp(const backend::Json& row, const culture::DateTime& now);
    // The catch-up on the service's clock; without the clock nothing is earned and the count
    // shows as held.
    void Take(const backend::Json& row);
    void StartCountdown(int cap);
    void StopCountdown();
    bool CountdownRunning() const;
    // One charge: +1 in memory, in the local store and on the service with a new stamp.
    void PlusOne(int cap);
    // The +1 and catch-up writes that failed, sent again as they were captured (the retry step).
    void ResendPending();
    std::size_t PendingCount() const { return pending_.size(); }

    // A spend of `units`: lowers the count in memory and in the local store and gives the steps
    // that write it (with the stamp when it leaves the cap). Empty when fewer are held.
    struct Spend {
        bool ok = false;
        bool leftCap = false;
        std::vector<backend::WriteStep> steps;
    };
    Spend SpendUnits(int units, const ChargeParams& params, const std::string& stamp);
    // A refill written elsewhere (the refill popup, a purchase): takes the new count, and the
    // stamp when one was written, mirrors them and restarts the countdown with the cap now.
    void TakeRefill(int newCount, const std::string& stamp = {});
    // Steps that raise the count to `target` with the stamp; empty when it holds that many.
    std::vector<backend::WriteStep> RaiseTo(int target, const std::string& stamp);

    // "n/cap", or "mm:ss" once the countdown shows while no charge is held; `brackets` wraps it.
    std::string Label(bool brackets) const;
    int Cap() const { return cap_; }

    void OnDestroy() override;

  private:
    engine::Task Countdown(int cap);
    // A charge write kept until it lands; only a +1 (one charge) gets its audit row.
    struct Pending {
        backend::Write write;
        bool plusOne = true;
    };
    void SendPlusOne(const Pending& pending, int cap);
    void Show();
    std::string RowKey() const;

    int cap_ = 0;
    int period_ = 0;
    bool ticked_ = false;
    bool refusalLogged_ = false;
    engine::TaskHandle countdown_;
    std::vector<Pending> pending_;
};

namespace charge {
// The count `content` on the one component of `object`, with the owner's redraw and re-read, its
// failures handed to the retry scheme the owner holds in `net` (wired after the count is made).
ChargeCount& AddChargeCount(engine::SceneObject& object, std::string_view content,
                            std::function<void()> onShow, std::function<void()> onResync,
                            NetworkReconnectManager* const* net);
}  // namespace charge
