/*
 * Watches for the daily reset in one of two loops: a per-second countdown when a text is wired,
 * else a silent wait summed over frames. Both end in EndTime, which measures against the server
 * clock through TimeReSetting, starts a due reset and begins the next loop. The reset reads the
 * quest rows, plans the changes, applies the local ones and sends the rest as one transaction. The
 * turn being waited for is held in turn_ across loops.
 */
#include "startup/guards/NetWorkCheckManager.h"

#include "game/LoadingResetPlans.h"
#include "game/SharedKeys.h"
#include "startup/loading/LodingState.h"

namespace {
constexpr double kRetryWait = 60;  // after a failed server-time read
}

void NetWorkCheckManager::Start() {
    if (resetTimeTx) {
        loofCoroutine = StartTask(NetTimeChecking());
    } else {
        // Without a text the first measurement happens right here, so a reset that is already due
        // starts with the scene.
        const double wait = TimeReSetting();
        loofCoroutine = StartTask(NetChecking(wait));
    }
}

std::optional<culture::DateTime> NetWorkCheckManager::ServerNow() {
    const backend::Reply reply = backend::Current().GetServerTimeSync();
    const std::optional<culture::DateTime> now = loading::ServerTimeOf(reply);
    if (!now) engine::Log("NetWorkCheckManager: no server time (", reply.Describe(), ")");
    return now;
}

double NetWorkCheckManager::TimeLeft(const culture::DateTime& now) {
    const resets::Moment t = resets::ToMoment(now);
    // The stored time is read only while no turn is held; if it cannot be parsed, WatcherTurn gets
    // an empty turn and works from the current time.
    if (!turn_) {
        const auto stored = culture::ParseDate(keys::QuestResetTime.Get());
        if (stored) turn_ = resets::ToMoment(*stored);
    }
    turn_ = resets::WatcherTurn(t, turn_);
    return resets::SecondsUntil(t, *turn_);
}

double NetWorkCheckManager::TimeReSetting() {
    const auto now = ServerNow();
    // Without a server time nothing is reset and the held turn stays; the next try comes after 60
    // seconds.
    if (!now) return kRetryWait;
    const resets::WatcherStep step = resets::WatcherWait(TimeLeft(*now));
    if (step.runReset) {
        // The turn moves on before the reply, so this turn resets exactly once.
        turn_ = resets::NextTurnAfter(resets::ToMoment(*now));
        InformIni();
    }
    return step.waitSeconds;
}

engine::Task NetWorkCheckManager::NetChecking(double loofTime) {
    co_await engine::NextFrame{};
    double sum = 0;
    for (;;) {
        co_await engine::NextFrame{};
        // Adds up frame times, so the wait ends on the first frame at or past loofTime.
        sum += engine::Time().DeltaTime();
        if (sum >= loofTime) {
            EndTime();
            co_return;
        }
    }
}

engine::Task NetWorkCheckManager::NetTimeChecking() {
    co_await engine::NextFrame{};
    const auto now = ServerNow();
    if (!now) {
        co_await engine::WaitSeconds{kRetryWait};
        EndTime();
        co_return;
    }
    // Measured once, then ticked down locally; the server is asked again only after this loop has
    // ended.
    resets::Hms left = resets::SplitTimeLeft(TimeLeft(*now));
    for (;;) {
        if (!resets::TickDown(left)) {
            EndTime();
            co_return;
        }
        hours = left.hours;
        minutes = left.minutes;
        seconds = left.seconds;
        if (engine::Text* t = resetTimeTx.Get()) t->text = resets::WatcherText(left);
        co_await engine::WaitSeconds{1};
    }
}

void NetWorkCheckManager::EndTime() {
    loofCoroutine.Reset();
    // Called in both modes because it also starts a due reset. The returned wait serves only the
    // silent loop; the countdown measures for itself.
    const double wait = TimeReSetting();
    if (resetTimeTx) {
        loofCoroutine = StartTask(NetTimeChecking());
    } else {
        loofCoroutine = StartTask(NetChecking(wait));
    }
}

void NetWorkCheckManager::InformIni() {
    ++resets_;
    backend::Current().GetRows(Life(), "QuestList", 100, [this](const backend::Reply& reply) {
        // A failed read skips this turn here; the next loading applies it.
        if (!reply.IsSuccess()) {
            engine::Log("NetWorkCheckManager: quest read failed (", reply.Describe(), ")");
            return;
        }
        QuestSetting(reply);
    });
}

void NetWorkCheckManager::QuestSetting(const backend::Reply& reply) {
    std::string error;
    const auto rows = loading::ParseReplyRows(reply.GetBody(), &error);
    if (!rows) {
        engine::Log("NetWorkCheckManager: quest rows refused: ", error);
        return;
    }
    // The time is read anew because the quest reply arrives later than the measurement that
    // started the reset. Without it nothing is applied or sent.
    const auto now = ServerNow();
    if (!now) return;
    if (!contentJson) contentJson = backend::Current().GetChart("ContentTime");
    const bool premium = keys::PremiumActive.Get() == "Y";

    resets::DailyResetInput in = loading::StoredDailyResetInput(*rows, *now);
    static const char* const concerts[] = {"Concert1", "Concert2", "Concert3"};
    // Each concert has its own "PremiumMax" in the chart, so the three counts can differ.
    for (int i = 0; i < 3; ++i)
        in.concertCounts[i] = resets::WatcherConcertCount(
            premium, resets::ChartInt(contentJson, "ContentType", concerts[i], "PremiumMax"));
    const resets::DailyResetPlan plan = resets::PlanDailyReset(in);
    loading::ApplyStoreWrites(plan.local);
    // One transaction: the turn's writes land together or not at all.
    SendReset(backend::Write::Transaction(plan.steps));
}

void NetWorkCheckManager::SendReset(backend::Write write) {
    // The lambda keeps a copy of the write, so a resend carries the same operation id and not a
    // newly planned reset.
    backend::Current().Send(Life(), write, [this, write](const backend::Reply& r) {
        if (r.IsSuccess()) return;
        engine::Log("NetWorkCheckManager: reset write failed (", r.Describe(), ")");
        // Its operation id makes a second arrival harmless; a refused write stays refused.
        if (r.Lost() || r.Is(backend::ReplyKind::Busy) || r.Is(backend::ReplyKind::Failure))
            RunTask(ResendLater(write));
    });
}

engine::Task NetWorkCheckManager::ResendLater(backend::Write write) {
    co_await engine::WaitSeconds{kRetryWait};
    SendReset(write);
}
