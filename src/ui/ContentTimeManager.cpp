/*
 * Measures the time left to 05:00 from the server clock, then lets a task take one second off the
 * shown value per second of waiting. The hour, minute and second fields are shared: CountSet fills
 * them, CountTimeCor lowers them and Show writes them to the text. Regaining focus measures again,
 * which corrects any drift from the server clock.
 */
#include "ui/ContentTimeManager.h"

#include <chrono>

#include "platform/backend.h"

std::int64_t ContentTimeManager::SecondsToNextTurn(const culture::DateTime& now) {
    culture::DateTime turn = now;
    turn.hour = 5;
    turn.minute = turn.second = turn.millisecond = 0;
    // Exactly 05:00:00 counts as past. At 06:00 the turn moves to tomorrow, 82800 seconds away.
    if (!(now < turn)) turn = culture::AddDuration(turn, std::chrono::hours(24));
    return culture::SecondsBetween(now, turn);
}

std::string ContentTimeManager::Display(std::int32_t h, std::int32_t m, std::int32_t s) {
    return culture::FormatD2(h) + ":" + culture::FormatD2(m) + ":" + culture::FormatD2(s);
}

void ContentTimeManager::CountSet(engine::Text* textKey) {
    // Bound before the clock is asked, so that after a failure OnFocus can still try again.
    countTx = textKey;
    const backend::Reply reply = backend::Current().GetServerTimeSync();
    std::optional<culture::DateTime> now;
    if (reply.IsSuccess()) now = culture::ParseDate(backend::TextOf(reply.GetBody(), "utcTime"));
    if (!now) {
        engine::Log("ContentTimeManager: no server time (", reply.Describe(), ")");
        return;
    }
    // The next 05:00 on the service's clock; whole days are dropped as the display shows them.
    const std::int64_t left = SecondsToNextTurn(*now);
    hour = static_cast<std::int32_t>((left / 3600) % 24);
    minute = static_cast<std::int32_t>((left / 60) % 60);
    second = static_cast<std::int32_t>(left % 60);
    Show();
    timeCor.Reset();
    timeCor = StartTask(CountTimeCor());
}

void ContentTimeManager::CorStop() { timeCor.Reset(); }

void ContentTimeManager::OnFocus(bool focused) {
    if (focused && countTx) CountSet(countTx.Get());
}

void ContentTimeManager::Show() {
    if (engine::Text* t = countTx.Get()) t->text = Display(hour, minute, second);
}

engine::Task ContentTimeManager::CountTimeCor() {
    co_await engine::NextFrame{};
    for (;;) {
        co_await engine::WaitSeconds{1};
        // The new time is worked out in copies; 01:00:00 borrows twice and becomes 00:59:59.
        std::int32_t h = hour, m = minute, s = second - 1;
        if (s < 0) {
            s = 59;
            m -= 1;
        }
        if (m < 0) {
            m = 59;
            h -= 1;
        }
        if (h < 0) co_return;  // run out: the text keeps 00:00:00
        hour = h;
        minute = m;
        second = s;
        Show();
    }
}
