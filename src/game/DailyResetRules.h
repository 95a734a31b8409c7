#pragma once
// The game day's rules: when the day turns, what a reset at loading or in the home scene decides,
// the watcher's waits and the countdown texts. Pure functions of wall-clock moments, so the
// managers stay thin and the rules are tested as tables.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace resets {

// A wall-clock moment as the service's clock and the stamps read it (no time zone).
using Moment = std::chrono::sys_time<std::chrono::milliseconds>;

Moment MakeMoment(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

struct Civil {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
Civil ToCivil(Moment t);

// 05:00 of the calendar date of t.
Moment TurnOfDay(Moment t);
// The first 05:00 strictly after now: the next time the game day turns.
Moment NextTurnAfter(Moment now);
// Seconds from now to the moment, with fractions (negative once it has passed).
double SecondsUntil(Moment now, Moment target);

// "LoginTimeData" of an hour 0..23.
std::string_view LoginTimeBand(int hour);

// The premium pass at loading. `t05` is today's stamp parsed back.
struct PremiumInput {
    bool hasLastDay = false;        // the producer row has the column PremiumLastDay
    std::string active;             // PremiumActive as read ("Y"/"N")
    std::optional<Moment> lastDay;  // PremiumLastDay parsed, none when unreadable
    std::optional<Moment> acquire;  // PremiumAcquire parsed, none when unreadable
    Moment now{};
    Moment t05{};
};
struct PremiumDecision {
    bool endPass = false;   // PremiumActive becomes "N"
    bool sendMail = false;  // the daily premium mail goes out
    Moment mailExpiry{};    // now + 3 days when it does
};
PremiumDecision DecidePremium(const PremiumInput& in);

// The loading's reset runs when now is later than the stored reset moment; a missing or
// unreadable stamp counts as passed, so the reset repairs it.
bool DailyResetDue(Moment now, std::optional<Moment> resetAt);

// Concert counts after a reset: at loading 3 with the pass, else 2; in the home scene the chart's
// "PremiumMax" + 2 with the pass, else 2.
int LoadingConcertCount(bool premium);
int WatcherConcertCount(bool premium, int premiumMax);

// The watcher's next turn: the turn it holds (from "QuestResetTime") unless that lies beyond the
// first 05:00 after now, in which case the nearer one, so a far stamp never skips a day.
Moment WatcherTurn(Moment now, std::optional<Moment> heldTurn);

struct WatcherStep {
    double waitSeconds = 0;
    bool runReset = false;
};
// The wait the watcher takes with `secondsLeft` to the held turn. At or past the turn it resets
// (once: the caller then moves the turn on) and re-evaluates two frames later.
WatcherStep WatcherWait(double secondsLeft);

// Hours (whole days dropped), minutes and seconds of a time left.
struct Hms {
    int hours = 0, minutes = 0, seconds = 0;
};
Hms SplitTimeLeft(double secondsLeft);
// One second off; false when the count has run out (hours went below 0): then `t` is unchanged.
bool TickDown(Hms& t);
// "9:5:3": plain numbers, as the watcher's countdown shows them.
std::string WatcherText(const Hms& t);
// "07:05:09": two digits each, as the daily-reset countdown shows them.
std::string CountdownText(const Hms& t);

}  // namespace resets
