// The loading mirrors each reply in one frame: reading a full page of quest rows and the owned
// costumes into store writes.
#include <benchmark/benchmark.h>

#include "game/PlayerTables.h"
#include "startup/loading/Mirror.h"

namespace {

// Times the way from a JSON reply to a list of store writes, once for quests and once for
// costumes. Both replies are built before the timed loop, with each value held as a string under a
// type key, S or N. Inside the loop the reply is parsed afresh and then mirrored, so the figures
// cover both steps.
nlohmann::json QuestReply(int rows) {
    nlohmann::json body;
    // Made an array at once, so that zero rows still give an empty list and not null.
    body["rows"] = nlohmann::json::array();
    for (int i = 0; i < rows; ++i)
        body["rows"].push_back(
            {{"QuestID", {{"S", "Quest_" + std::to_string(i)}}},
             {"QuestCount", {{"N", std::to_string(i % 7)}}},
             {"QuestComplete", {{"N", "1"}}},
             {"QuestRepeatCount", {{"N", "1"}}},
             {"inDate", {{"S", "2026-12-26T01:00:00.000Z-" + std::to_string(i)}}}});
    return body;
}

void BM_MirrorQuestPage(benchmark::State& state) {
    nlohmann::json body = QuestReply(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::string error;
        auto rows = loading::ParseReplyRows(body, &error);
        MirrorResult r = loading::MirrorQuestList(*rows);
        // Keeps the compiler from dropping a result that nothing else reads.
        benchmark::DoNotOptimize(r.writes.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MirrorQuestPage)->Arg(46)->Arg(100);

void BM_CostumeRoutine(benchmark::State& state) {
    nlohmann::json body;
    body["rows"] = nlohmann::json::array();
    std::vector<resets::CostumeTableRow> table;
    for (const auto& c : PlayerTables::BasicCostumes()) {
        // One basic costume covers three parts, so it gives three rows.
        for (auto [id, part] :
             {std::pair{c.skin, "Skin"}, std::pair{c.hair, "Hair"}, std::pair{c.body, "Body"}}) {
            nlohmann::json row = {{"CostumeID", {{"S", std::string(id)}}},
                                  {"Character_ID", {{"N", std::to_string(c.member)}}},
                                  {"Parts", {{"S", part}}},
                                  {"inDate", {{"S", std::string(id)}}}};
            // Only the member's own flag is Y: member 3 gets N, N, Y, N, N.
            for (int n = 1; n <= 5; ++n)
                row["ChLock" + std::to_string(n)] = {{"S", n == c.member ? "Y" : "N"}};
            body["rows"].push_back(row);
            // Added together with the reply row under the same id, so no owned part lacks its
            // table entry.
            table.push_back({std::string(id), part, 2, std::to_string(c.member)});
        }
    }
    for (auto _ : state) {
        std::string error;
        auto rows = loading::ParseReplyRows(body, &error);
        MirrorResult r = loading::MirrorUserCostumeList(*rows, table);
        benchmark::DoNotOptimize(r.writes.data());
    }
}
BENCHMARK(BM_CostumeRoutine);

}  // namespace

BENCHMARK_MAIN();
