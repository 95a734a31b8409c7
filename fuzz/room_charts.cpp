// The rooms' readers of service charts, on a chart read from CSV text as the service loads it:
// every number they take from a cell is one the cell holds, within its type, and the draws over
// what they read pick rows the chart has.
#include <cmath>
#include <string>

#include "FuzzCheck.h"
#include "game/ChargeCount.h"
#include "game/LoadingResetPlans.h"
#include "game/ProduceRules.h"
#include "game/QuestRules.h"
#include "platform/backend/service_content.h"
#include "stages/StageSettlement.h"
#include "ui/ContentNumber.h"

namespace {

using fuzz::Require;

void Cells(const backend::Chart& chart) {
    for (const backend::ChartRow& row : chart.rows) {
        for (const std::string& column : chart.columns) {
            const std::string cell = row.Get(column);
            if (const auto d = ui::ParseContentNumber(cell)) {
                Require(std::isfinite(*d), "a content number is finite");
                // An empty result is accepted here, as for a number too large for 32 bits; only an
                // integer that is given gets compared.
                if (const auto i = ui::ContentNumber<std::int32_t>(cell)) {
                    // Both sides are whole, so a distance under 1 means they are equal: 12.7
                    // truncates to 12, and a read of 13 would fail.
                    Require(std::abs(double(*i) - std::trunc(*d)) < 1, "an integer is the cell's");
                }
            }
            (void)ui::ContentNumber<float>(cell);
            (void)ui::ContentNumber<std::int64_t>(cell);
        }
    }
}

void Produce(const backend::Chart& chart) {
    for (int rank : {1, 2, 50}) {
        const produce::RankNeed need = produce::RankNeedOf(&chart, rank);
        const produce::RankStep step = produce::StepRank(rank, 10, 25, need);
        // Holds whatever need the chart gives: from rank 50 the result is 50 or 51, even if the
        // need is tiny.
        Require(step.rank >= rank && step.rank <= rank + 1, "a task raises at most one rank");
    }
    const auto events = produce::ReadTaskEvents(&chart);
    int next = 0;
    // The draw source is a counter, so an input replays the same way: asked for 3 each time it
    // gives 0, 1, 2, 0. It answers 0 when n is not positive, which avoids a remainder by zero.
    const auto pair = produce::DrawPair(events, 3, [&](int n) { return n > 0 ? next++ % n : 0; });
    Require(pair.size() <= 2, "a pair is two at most");
    if (pair.size() == 2) Require(pair[0] != pair[1], "the two events differ");
    std::vector<int> weights;
    const auto fans = produce::ReadFanEvents(&chart, &weights);
    // The draw below sees the weights alone, and its result is used as an index into the events,
    // so the two lists must keep the same length.
    Require(weights.size() == fans.size(), "one weight a fan event");
    for (int r : {1, 500, 1000}) {
        if (const auto drawn = produce::DrawFanEvent(weights, r)) {
            Require(*drawn < fans.size(), "the drawn fan event is a row");
        } else {
            // A chart with events must give one for each of these rolls, even where its weights
            // add up to less than the roll or are all zero.
            Require(fans.empty(), "only an empty chart draws none");
        }
    }
}

void Stages(const backend::Chart& chart) {
    const std::vector<stages::StageRow> rows = stages::StageRowsOf(chart);
    // A row with unreadable cells must still become a stage rather than be dropped.
    Require(rows.size() == chart.rows.size(), "one stage a row");
    for (const auto& row : rows) {
        // Repeated ids pass, since the lookup need not return this very row.
        Require(stages::FindStage(rows, row.id) != nullptr, "a stage is found by its id");
    }
}

void Loading(const backend::Chart& chart) {
    (void)resets::CharacterChartRows(&chart);
    (void)resets::DailyQuestIds(&chart);
    // front() and back() need at least one element. With a single column, the key column and the
    // value column are the same.
    if (!chart.columns.empty() && !chart.rows.empty()) {
        (void)resets::ChartInt(&chart, chart.columns.front(),
                               chart.rows.front().Get(chart.columns.front()), chart.columns.back());
    }
    for (const ChargeRule& rule : charge::ChargeRules()) {
        for (bool premium : {false, true}) {
            // The rules are tried on a chart that may have nothing to do with them, so neither a
            // missing row nor a negative cell may lead to a negative cap or period.
            const ChargeParams p = charge::ChargeParamsOf(rule, &chart, premium, 4000);
            Require(p.cap >= 0 && p.period >= 0, "a charge's cap and period are not negative");
        }
    }
}

void Quests(const backend::Chart& chart) {
    const auto defs = quests::ReadQuestChart(&chart);
    for (const auto& def : defs) {
        Require(quests::FindQuest(defs, def.id) != nullptr, "a quest is found by its id");
        for (int tier : {0, 1, 5}) (void)quests::Target(quests::KindOf(def.questType), &def, tier);
        (void)quests::PerTierCount(def.maxCount);
        (void)quests::WholeCount(def.maxCount);
    }
    // The first quest's id serves as the starting point, so the list must not be empty.
    if (!defs.empty()) {
        (void)quests::NextMainQuest(defs, defs.front().id, 3, [](const std::string&) { return 1; });
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    backend::Chart chart;
    chart.name = "Fuzzed";
    std::string error;
    // The chart is used only once parsing succeeds. The readers then take it by const reference,
    // so they work on the same rows.
    if (!backend::ParseCsvChart(std::string(fuzz::Bytes(data, size)), chart, error)) {
        Require(!error.empty(), "a refused chart says why");
        return 0;
    }
    Cells(chart);
    Produce(chart);
    Stages(chart);
    Loading(chart);
    Quests(chart);
    return 0;
}
