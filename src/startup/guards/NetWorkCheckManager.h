#pragma once
// The daily-reset watcher of the home scene: waits in steps that shrink as the next 05:00 nears,
// re-measuring against the service's clock, and at the turn resets the daily quests, the concert
// counts and the refill counters once. With its countdown text wired it shows the time left.

#include <optional>

#include "game/DailyResetRules.h"
#include "platform/backend.h"
#include "platform/culture.h"
#include "platform/engine.h"

class NetWorkCheckManager : public engine::Behaviour {
  public:
    engine::Handle<engine::Text> resetTimeTx;  // optional: countdown mode when set
    engine::TaskHandle loofCoroutine;
    const backend::Chart* contentJson = nullptr;
    int hours = 0, minutes = 0, seconds = 0;

    void Start() override;
    // Measures the time left to the held turn and returns the next wait; at the turn, InformIni.
    double TimeReSetting();
    engine::Task NetChecking(double loofTime);
    engine::Task NetTimeChecking();
    void EndTime();
    void InformIni();
    void QuestSetting(const backend::Reply& reply);

    // Resets started while this scene lives (tests and the terminal read it).
    int ResetsStarted() const { return resets_; }
    std::optional<resets::Moment> HeldTurn() const { return turn_; }

  private:
    std::optional<culture::DateTime> ServerNow();
    // Seconds to the held turn (taken from "QuestResetTime" first, then moved on at each reset).
    double TimeLeft(const culture::DateTime& now);
    // Sends a turn's reset; one that may not have landed is sent again, unchanged, a while later.
    void SendReset(backend::Write write);
    engine::Task ResendLater(backend::Write write);

    std::optional<resets::Moment> turn_;
    int resets_ = 0;
};
