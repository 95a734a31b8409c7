// The charge-count rule on the real layers: the shipped ContentTime chart, the embedded service
// holding a new player's ContentInform row, game time stepped frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "game/ChargeCount.h"
#include "support/Accounts.h"
#include "support/World.h"

namespace {

using culture::DateTime;
using namespace std::chrono_literals;

// A power of two, so 32 frames add up to exactly one second without rounding drift; the countdown
// tests rely on this when they count ticks.
constexpr double kFrame = 1.0 / 32;

DateTime Now() { return {2026, 12, 26, 10, 0, 0, 0}; }
// A negative duration gives a stamp after Now(), which one catch-up case uses.
DateTime Ago(std::chrono::seconds s) { return culture::AddDuration(Now(), -s); }

// The wanted minute and second are the time left to the next unit, with a whole minute written as
// second 60. After 13:20 with a period of 10, one unit is earned, 3:20 is left over and 6:40
// remains. After 7:00 the remaining three minutes read 2 and 60, not 3 and 0.
TEST(ChargeCountRule, CatchUpCases) {
    const ChargeRule& task = *charge::FindChargeRule("PdTask");
    const ChargeRule& action = *charge::FindChargeRule("ActionPoint");
    const ChargeRule& coin = *charge::FindChargeRule("CoinCalculate");
    struct Case {
        const char* what;
        const ChargeRule* rule;
        int count, cap, period;
        std::chrono::seconds ago;
        int wantCount, wantMinute, wantSecond;
    };
    // For action points, 95:20 holds 15 periods of 6, so 3 becomes 18. The 5:20 left over leaves
    // 0:40, and the extra minute makes it 1:40. A count that reaches the cap, or a period of 0,
    // yields 0 and 60.
    const Case cases[] = {
        {"two periods fill up", &task, 3, 5, 10, 25min + 20s, 5, 0, 60},
        {"one period and a remainder", &task, 3, 5, 10, 13min + 20s, 4, 6, 40},
        {"not a whole period", &task, 3, 5, 10, 7min, 3, 2, 60},
        {"empty, half a minute", &task, 0, 5, 10, 30s, 0, 9, 30},
        {"days away stop at the cap", &task, 1, 5, 10, 72h, 5, 0, 60},
        {"at the cap nothing moves", &task, 5, 5, 10, 72h, 5, 0, 60},
        {"above the cap nothing is clipped", &task, 9, 5, 10, 72h, 9, 0, 60},
        {"premium cap", &task, 3, 8, 10, 72h, 8, 0, 60},
        {"action points count one more minute", &action, 3, 30, 6, 95min + 20s, 18, 1, 40},
        {"royalty coins", &coin, 0, 5, 30, 95min + 20s, 3, 24, 40},
        {"a period of 0 refills nothing", &task, 0, 5, 0, 72h, 0, 0, 60},
        {"a stamp after now earns nothing", &task, 2, 5, 10, -5min, 2, 9, 60},
    };
    for (const Case& c : cases) {
        const charge::CatchUpResult r =
            charge::ComputeCatchUp(*c.rule, c.count, c.cap, c.period, Ago(c.ago), Now());
        EXPECT_EQ(r.count, c.wantCount) << c.what;
        // The gain is what was really added after the cap: 3 to 5 gives 2, and a count already
        // above the cap gives 0, never a negative number.
        EXPECT_EQ(r.gained, std::max(0, c.wantCount - c.count)) << c.what;
        EXPECT_EQ(r.minute, c.wantMinute) << c.what;
        EXPECT_EQ(r.second, c.wantSecond) << c.what;
    }
}

TEST(ChargeCountRule, RoyaltyIntervalFollowsPopularity) {
    // One minute per hundred, rounded up and held between 1 and 30: 101 gives 2, 2900 gives 29 and
    // 2999 gives 30, while zero and negative totals still give 1.
    const std::pair<std::int64_t, int> cases[] = {{1, 1},     {101, 2},    {2900, 29}, {2999, 30},
                                                  {3000, 30}, {90000, 30}, {0, 1},     {-40, 1}};
    for (auto [total, minutes] : cases)
        EXPECT_EQ(charge::PopularityInterval(total), minutes) << total;
}

TEST(ChargeCountRule, ParametersFromTheShippedChart) {
    support::World w;
    ASSERT_TRUE(w.Client().LoadAllChartsSync().IsSuccess());
    const backend::Chart* chart = w.Client().GetChart("ContentTime");
    ASSERT_NE(chart, nullptr);
    for (const ChargeRule& rule : charge::ChargeRules()) {
        // The flag selects the premium cap and the last argument is the popularity total, which
        // sets the coin period: 620 rounds up to 7 minutes, as checked below.
        const ChargeParams p = charge::ChargeParamsOf(rule, chart, false, 620);
        EXPECT_TRUE(p.hasRow) << rule.contentKey;
        EXPECT_GT(p.cap, 0) << rule.contentKey;
        EXPECT_GT(p.period, 0) << rule.contentKey;
    }
    const ChargeRule& task = *charge::FindChargeRule("PdTask");
    EXPECT_EQ(charge::ChargeParamsOf(task, chart, true, 0).cap, 7);
    EXPECT_EQ(
        charge::ChargeParamsOf(*charge::FindChargeRule("CoinCalculate"), chart, false, 620).period,
        7);
    // No row: cap 0 and no refill.
    ChargeRule unknown = task;
    // Changed on a copy, because `task` refers to the shared rule that other tests look up too.
    unknown.contentKey = "NoSuchContent";
    const ChargeParams none = charge::ChargeParamsOf(unknown, chart, true, 0);
    EXPECT_FALSE(none.hasRow);
    EXPECT_EQ(none.cap, 0);
    EXPECT_EQ(none.period, 0);
}

// The chart holds seconds and the period is in whole minutes, rounded down: 90 gives 1 and 1800
// gives 30. Below 60, and for negative or empty text, the period becomes 1 and a refusal text
// names the row.
TEST(ChargeCountRule, AChargingTimeUnderAMinuteIsRefusedAndRefillsEveryMinute) {
    const ChargeRule& task = *charge::FindChargeRule("PdTask");
    const struct {
        const char* seconds;
        int period;
        bool refused;
    } cases[] = {{"0", 1, true}, {"30", 1, true},  {"59", 1, true},  {"-600", 1, true},
                 {"", 1, true},  {"60", 1, false}, {"90", 1, false}, {"1800", 30, false}};
    for (const auto& c : cases) {
        backend::Chart chart;
        chart.columns = {"ContentType", "ChargingTime", "ChargingMax", "PremiumMax"};
        backend::ChartRow row;
        row.cells = {{"ContentType", "PdTask"},
                     {"ChargingTime", c.seconds},
                     {"ChargingMax", "5"},
                     {"PremiumMax", "2"}};
        chart.rows.push_back(row);
        const ChargeParams p = charge::ChargeParamsOf(task, &chart, false, 0);
        EXPECT_EQ(p.period, c.period) << c.seconds;
        EXPECT_EQ(!p.refusal.empty(), c.refused) << c.seconds;
        if (c.refused) {
            EXPECT_NE(p.refusal.find("\"PdTask\""), std::string::npos) << p.refusal;
        }
        // a refused row still refills: a count of 2 gains one each minute
        EXPECT_EQ(charge::ComputeCatchUp(task, 2, 5, p.period, Ago(3min), Now()).count,
                  std::min(5, 2 + 3 / c.period))
            << c.seconds;
    }
}

// A scene holding one owner of the task count, its label in a text.
class ChargeWorld {
  public:
    // The order matters: the player must exist before its row can be read, and the charts are
    // loaded before the scene whose owners draw their cap and period from them. The scene
    // callbacks hold `this`, so the object must stay at its address while the world lives.
    ChargeWorld() {
        support::WorldOptions o;
        o.frameTime = kFrame;
        o.scenes = [this](engine::Engine& e) {
            e.RegisterScene("Charge", [this](engine::Scene& scene) {
                engine::SceneObject& obj = scene.CreateObject("Owner");
                label = &obj.Add<engine::Text>("");
                charge = &obj.Add<ChargeCount>();
                charge->Configure(*charge::FindChargeRule("PdTask"));
                charge->onShow = [this] { label->text = charge->Label(false); };
                // Configured for the same content as the first owner but without onShow, so it
                // never writes to the label.
                second = &scene.CreateObject("Second").Add<ChargeCount>();
                second->Configure(*charge::FindChargeRule("PdTask"));
            });
        };
        world = std::make_unique<support::World>(o);
        EXPECT_TRUE(support::NewPlayer(*world));
        EXPECT_TRUE(world->Client().LoadAllChartsSync().IsSuccess());
        world->Load("Charge");
        // A snapshot used for its row key. Tests that need the current count fetch the row again
        // through ServiceCount.
        row = world->Rows("ContentInform").at(0);
        world->Store().SetText("ContentIndate", backend::InDateOf(row));
    }
    // Writes the row's count and a stamp `ago` before the service's now.
    void SetRow(int count, std::chrono::seconds ago) {
        // Taken from the service's clock, not the fixed Now() above, because CatchUp measures
        // against the server time.
        auto now = culture::FromUtc(
            std::chrono::time_point_cast<std::chrono::milliseconds>(world->Service().Now()));
        // A failed ASSERT leaves this helper but not the test that called it; the test runs on
        // with the old row.
        ASSERT_TRUE(world->Client()
                        .UpdateSync("ContentInform", backend::InDateOf(row),
                                    {{"TaskCount", count},
                                     {"TaskCountTime",
                                      culture::FormatStamp(culture::AddDuration(now, -ago))}})
                        .IsSuccess());
    }
    void CatchUp() {
        auto now = charge::ServerNow();
        ASSERT_TRUE(now);
        charge->CatchUp(world->Rows("ContentInform").at(0), *now);
    }
    // The count on the service, which can lag behind charge->count: an earned unit shows locally
    // first and is written afterwards. That is why tests wait for it with RunUntil.
    int ServiceCount() {
        return static_cast<int>(backend::IntOf(world->Rows("ContentInform").at(0), "TaskCount"));
    }

    std::unique_ptr<support::World> world;
    // These pointers lead into objects owned by the scene; they are null until the scene callback
    // has run and must not be used after the world is gone.
    engine::Text* label = nullptr;
    ChargeCount* charge = nullptr;
    ChargeCount* second = nullptr;
    backend::Json row;
};

TEST(ChargeCountOwner, EmptyCountShowsTheCountdownAndAddsOneAtZero) {
    ChargeWorld c;
    c.SetRow(0, 30s);
    // Half a minute into a 30-minute period leaves 29:30. The label shows the count until the
    // first frame ticks the countdown to 29:29.
    c.CatchUp();
    EXPECT_EQ(c.label->text, "0/5");
    c.world->Frames(1);
    EXPECT_EQ(c.label->text, "29:29");  // P is 30 minutes in the shipped chart
    EXPECT_EQ(c.world->Store().GetInt("TaskChargingTotalTime"), 30);
    // 29:29 to 00:00 takes 29 * 60 + 29 ticks of one second.
    c.world->Seconds(29 * 60 + 28);
    EXPECT_EQ(c.label->text, "00:01");
    EXPECT_EQ(c.ServiceCount(), 0);
    c.world->Seconds(1);
    c.world->Frames(2);
    EXPECT_EQ(c.label->text, "1/5");
    EXPECT_EQ(c.charge->count, 1);
    EXPECT_EQ(c.world->Store().GetInt("TaskCount"), 1);
    EXPECT_TRUE(c.world->RunUntil([&] { return c.ServiceCount() == 1; }, 10));
    // The next period starts full: no second +1 one tick later.
    c.world->Seconds(2);
    EXPECT_EQ(c.charge->count, 1);
    const auto logs = c.world->Service().LogRows("ContentInform");
    // One log row for one earned unit, carrying the total after the addition, so a repeated write
    // would show up here.
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(backend::TextOf(logs[0], "Get"), "TaskCount");
    EXPECT_EQ(backend::IntOf(logs[0], "TotalCount"), 1);
}

TEST(ChargeCountOwner, CatchUpWritesWhatWasEarnedByAddition) {
    ChargeWorld c;
    // 70:05 holds two whole periods, which take 3 exactly to the cap of 5.
    c.SetRow(3, 30min * 2 + 10min + 5s);
    c.CatchUp();
    EXPECT_EQ(c.charge->count, 5);
    EXPECT_EQ(c.label->text, "5/5");
    EXPECT_TRUE(c.world->RunUntil([&] { return c.ServiceCount() == 5; }, 10));
    // At the cap the countdown ends at its first tick and nothing more is written.
    c.world->Seconds(2);
    EXPECT_FALSE(c.charge->CountdownRunning());
    EXPECT_EQ(c.ServiceCount(), 5);

    // Below a whole period: nothing written; the +1 comes when the period ends.
    c.SetRow(3, 27min);
    c.CatchUp();
    c.world->Seconds(2);
    EXPECT_EQ(c.ServiceCount(), 3);
    // 27 minutes leave 180 seconds. After 2 + 175 = 177 the count is still 3, and 4 more pass the
    // end of the period.
    c.world->Seconds(175);
    EXPECT_EQ(c.charge->count, 3);
    c.world->Seconds(4);
    EXPECT_EQ(c.charge->count, 4);
    EXPECT_TRUE(c.world->RunUntil([&] { return c.ServiceCount() == 4; }, 10));
}

TEST(ChargeCountOwner, AddsNeverPastTheCapOnTheService) {
    ChargeWorld c;
    // One second short of a period, so the countdown ends almost at once while the local count is
    // still 4.
    c.SetRow(4, 29min + 59s);
    c.CatchUp();
    // Another screen filled the count meanwhile: the +1 is refused whole.
    ASSERT_TRUE(c.world->Client()
                    .UpdateAddSync("ContentInform", backend::InDateOf(c.row), {{"TaskCount", 1}})
                    .IsSuccess());
    bool resynced = false;
    c.charge->onResync = [&] { resynced = true; };
    c.world->Seconds(3);
    // The owner learns of the refusal through onResync. The empty pending count below shows that
    // the refused unit is not kept for another try.
    EXPECT_TRUE(c.world->RunUntil([&] { return resynced; }, 20));
    EXPECT_EQ(c.ServiceCount(), 5);
    EXPECT_EQ(c.charge->PendingCount(), 0u);
}

TEST(ChargeCountOwner, SpendFromTheCapStampsAndCannotGoBelowZero) {
    ChargeWorld c;
    c.SetRow(5, 1min);
    c.CatchUp();
    const ChargeParams p = c.charge->Parameters();
    // SpendUnits changes the local count and countdown and returns the write steps; the service
    // sees nothing until the transaction is sent. Leaving the cap starts a full period, 29 and 60,
    // and adds the given stamp to the steps.
    ChargeCount::Spend s = c.charge->SpendUnits(1, p, "2026/12/26 오전 10:00:00");
    ASSERT_TRUE(s.ok);
    EXPECT_TRUE(s.leftCap);
    EXPECT_EQ(c.charge->minute, 29);
    EXPECT_EQ(c.charge->second, 60);
    ASSERT_TRUE(c.world->Client().TransactionWriteSync(s.steps).IsSuccess());
    EXPECT_EQ(c.ServiceCount(), 4);
    EXPECT_EQ(backend::TextOf(c.world->Rows("ContentInform").at(0), "TaskCountTime"),
              "2026/12/26 오전 10:00:00");
    // Below the cap the stamp stays.
    s = c.charge->SpendUnits(1, p, "later");
    EXPECT_FALSE(s.leftCap);
    // Only the subtraction remains, since refilling is already under way and a new stamp would
    // throw away the time waited so far.
    EXPECT_EQ(s.steps.size(), 1u);
    // A spend the service cannot cover is refused whole.
    ASSERT_TRUE(c.world->Client()
                    .UpdateSync("ContentInform", backend::InDateOf(c.row), {{"TaskCount", 0}})
                    .IsSuccess());
    // The steps were built while the local count still allowed them, so here it is the service
    // that refuses. With a local count of 0, SpendUnits itself says no before there is anything to
    // send.
    EXPECT_EQ(c.world->Client().TransactionWriteSync(s.steps).GetStatusCode(), "412");
    EXPECT_EQ(c.ServiceCount(), 0);
    c.charge->count = 0;
    EXPECT_FALSE(c.charge->SpendUnits(1, p, "x").ok);
}

TEST(ChargeCountOwner, ASecondOwnerStopsTheFirstCountdown) {
    ChargeWorld c;
    c.SetRow(1, 1min);
    c.CatchUp();
    // Two frames let the countdown start; otherwise the check that it stops would prove nothing.
    c.world->Frames(2);
    ASSERT_TRUE(c.charge->CountdownRunning());
    EXPECT_EQ(ChargeCount::OwnerOf("PdTask"), c.charge);
    // Ownership is kept per content key, with one owner at a time. Taking it over stops the
    // previous countdown, so one period cannot be credited twice.
    c.second->Acquire();
    EXPECT_FALSE(c.charge->CountdownRunning());
    EXPECT_EQ(ChargeCount::OwnerOf("PdTask"), c.second);
    EXPECT_FALSE(c.charge->IsOwner());
}

}  // namespace
