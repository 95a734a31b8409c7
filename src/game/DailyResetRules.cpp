/*
 * Turns wall-clock moments into the decisions of a game day that begins at 05:00 instead of
 * midnight. WatcherTurn limits a held turn with NextTurnAfter, and the seconds left to that turn
 * select a wait or a reset in WatcherWait. Nothing is remembered between calls, so the caller
 * supplies the clock and keeps the held turn and the countdown.
 */
#include "game/DailyResetRules.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace resets {

using namespace std::chrono;

Moment MakeMoment(int year, int month, int day, int hour, int minute, int second) {
    const sys_days d{std::chrono::year{year} / month / day};
    return Moment{d} + hours{hour} + minutes{minute} + std::chrono::seconds{second};
}

Civil ToCivil(Moment t) {
    const auto d = floor<days>(t);
    const year_month_day ymd{d};
    const hh_mm_ss hms{floor<std::chrono::seconds>(t - d)};
    return Civil{int(ymd.year()),          int(unsigned(ymd.month())), int(unsigned(ymd.day())),
                 int(hms.hours().count()), int(hms.minutes().count()), int(hms.seconds().count())};
}

Moment TurnOfDay(Moment t) { return Moment{floor<days>(t)} + hours{5}; }

// At 04:59 this gives today's 05:00; at exactly 05:00 it already gives tomorrow's, so a reset run
// on the turn is not handed the same turn again.
Moment NextTurnAfter(Moment now) {
    const Moment today = TurnOfDay(now);
    return now < today ? today : today + days{1};
}

double SecondsUntil(Moment now, Moment target) { return duration<double>(target - now).count(); }

std::string_view LoginTimeBand(int hour) {
    if (hour >= 5 && hour <= 10) return "Morning";
    if (hour >= 11 && hour <= 14) return "Afternoon";
    if ((hour >= 0 && hour <= 2) || (hour >= 18 && hour <= 23)) return "Night";
    return "Common";
}

PremiumDecision DecidePremium(const PremiumInput& in) {
    PremiumDecision out;
    if (!in.hasLastDay || in.active != "Y") return out;
    // An unreadable stamp decides nothing: neither a lost pass nor a second mail on a guess.
    if (!in.lastDay) return out;
    if (*in.lastDay < in.t05) {
        out.endPass = true;
        return out;
    }
    if (!in.acquire) return out;
    // Calendar dates are compared, not elapsed hours: a pass acquired at 23:50 qualifies for the
    // mail at 00:10, while one acquired today does not yet.
    if (floor<days>(*in.acquire) < floor<days>(in.now)) {
        out.sendMail = true;
        out.mailExpiry = in.now + days{3};
    }
    return out;
}

bool DailyResetDue(Moment now, std::optional<Moment> resetAt) { return !resetAt || now > *resetAt; }

int LoadingConcertCount(bool premium) { return premium ? 3 : 2; }

int WatcherConcertCount(bool premium, int premiumMax) {
    if (!premium) return 2;
    // A chart value near the integer limit must not wrap the count.
    return premiumMax > INT32_MAX - 2 ? INT32_MAX : premiumMax + 2;
}

Moment WatcherTurn(Moment now, std::optional<Moment> heldTurn) {
    const Moment next = NextTurnAfter(now);
    // A held turn already in the past is kept, so its time left is negative and the missed reset
    // runs.
    if (!heldTurn || *heldTurn > next) return next;
    return *heldTurn;
}

// The waits shrink towards the turn: from 400 seconds they are 300, 60, 20, three of 5 and five of
// 1, then the reset.
WatcherStep WatcherWait(double s) {
    if (s > 30 * 60) return {1800, false};
    if (s > 10 * 60) return {600, false};
    if (s > 5 * 60) return {300, false};
    if (s > 60) return {60, false};
    if (s > 20) return {20, false};
    if (s > 5) return {5, false};
    if (s > 0) return {1, false};
    return {0, true};
}

Hms SplitTimeLeft(double secondsLeft) {
    // The negated test also catches NaN, which must not reach the integer cast.
    if (!(secondsLeft > 0)) return {};
    const auto whole = static_cast<long long>(std::floor(secondsLeft));
    Hms t;
    t.hours = static_cast<int>((whole / 3600) % 24);
    t.minutes = static_cast<int>((whole / 60) % 60);
    t.seconds = static_cast<int>(whole % 60);
    return t;
}

bool TickDown(Hms& t) {
    // Borrowing happens on a copy, so 1:0:0 becomes 0:59:59, while 0:0:0 fails with the caller's
    // value intact.
    Hms n = t;
    n.seconds -= 1;
    if (n.seconds < 0) {
        n.seconds = 59;
        n.minutes -= 1;
    }
    if (n.minutes < 0) {
        n.minutes = 59;
        n.seconds = 59;
        n.hours -= 1;
    }
    if (n.hours < 0) return false;
    t = n;
    return true;
}

std::string WatcherText(const Hms& t) {
    return std::to_string(t.hours) + ":" + std::to_string(t.minutes) + ":" +
           std::to_string(t.seconds);
}

std::string CountdownText(const Hms& t) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hours, t.minutes, t.seconds);
    return buf;
}

}  // namespace resets
