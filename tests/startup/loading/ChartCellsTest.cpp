// Chart and data-table cells the loading needs and cannot read: each is logged with its chart, row
// and column, takes its default, and the rest of the chart is still read.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "game/LoadingResetPlans.h"
#include "startup/loading/Mirror.h"
#include "support/World.h"

namespace {

// Builds a chart in memory from rows of column and text pairs. A column left out of a row is
// really absent, which the cases use to tell a missing cell from an empty one.
backend::Chart MakeChart(std::string name,
                         std::vector<std::vector<std::pair<std::string, std::string>>> rows) {
    backend::Chart c;
    c.name = std::move(name);
    // The reference is not const so that each row's cells can be moved; rows is the function's own
    // copy.
    for (auto& cells : rows) c.rows.push_back(backend::ChartRow{std::move(cells)});
    return c;
}

TEST(ChartCells, UnreadableCellsAreLoggedAndTakeTheirDefault) {
    struct Case {
        const char* name;
        std::function<void()> read;  // reads the chart and checks what it got
        const char* logged;          // the line names chart, row and column
    };
    const Case cases[] = {
        {"grade chart level",
         [] {
             const std::vector<ChartRow> chart = {{{"CardGradeID", "2"},
                                                   {"Level_Value", "three"},
                                                   {"Awaken_Value", "10"},
                                                   {"Awaken_Level", "5"}}};
             // "three" is no number, so LvValue2 falls to 0, while the same row's "10" still
             // reaches AwakeValue2. The result stays ok: a bad cell does not fail the chart.
             MirrorResult r = loading::MirrorPhotoCardGradeChart(chart);
             ASSERT_TRUE(r.ok);
             EXPECT_NE(std::find(r.writes.begin(), r.writes.end(), StoreWrite::Int("LvValue2", 0)),
                       r.writes.end());
             EXPECT_NE(
                 std::find(r.writes.begin(), r.writes.end(), StoreWrite::Int("AwakeValue2", 10)),
                 r.writes.end());
         },
         "chart PhotoCardGradeInform row 2 column Level_Value"},
        {"member growth cut short",
         [] {
             const backend::Chart c = MakeChart(
                 "CharacterInform",
                 {{{"CharacterID", "Ch1"}, {"Growth_Value", "1"}, {"Base_Value", "30"}},
                  {{"CharacterID", "Ch2"}, {"Growth_Value", "1x"}, {"Base_Value", "40"}}});
             const auto rows = resets::CharacterChartRows(&c);
             ASSERT_EQ(rows.size(), 2u);
             EXPECT_EQ(rows[0].growth, 1);
             // "1x" is refused as a whole instead of being read as 1, and the base of 40 in the
             // same row is kept.
             EXPECT_EQ(rows[1].growth, 0);
             EXPECT_EQ(rows[1].base, 40);
         },
         "chart CharacterInform row Ch2 column Growth_Value"},
        {"member base missing",
         [] {
             const backend::Chart c =
                 MakeChart("CharacterInform", {{{"CharacterID", "Ch3"}, {"Growth_Value", "2"}}});
             // The column is absent rather than unreadable. The value is 0 as well, but the logged
             // line ends in "missing".
             EXPECT_EQ(resets::CharacterChartRows(&c).at(0).base, 0);
         },
         "chart CharacterInform row Ch3 column Base_Value: missing"},
        {"concert maximum",
         [] {
             const backend::Chart c =
                 MakeChart("ContentTime", {{{"ContentType", "Concert1"}, {"PremiumMax", ""}}});
             EXPECT_EQ(resets::ChartInt(&c, "ContentType", "Concert1", "PremiumMax"), 0);
         },
         "chart ContentTime row Concert1 column PremiumMax"},
        {"daily quest without its ID",
         [] {
             const backend::Chart c =
                 MakeChart("MissionQuestInform", {{{"QuestType", "Daily"}, {"QuestID", ""}},
                                                  {{"QuestType", "Daily"}, {"QuestID", "D2"}}});
             // A quest without an ID is dropped, since an empty ID could not name a quest. Having
             // no ID to show, the log line gives the row's position counted from 1.
             EXPECT_EQ(resets::DailyQuestIds(&c), std::vector<std::string>{"D2"});
         },
         "chart MissionQuestInform row 1 column QuestID"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built before the read, because the read takes no world and its lines are looked for in
        // this engine's log. One world per case keeps a line from an earlier case from satisfying
        // a later one.
        support::World w;
        c.read();
        const auto& logs = w.Engine().Logs();
        // Looks for the expected text anywhere in a line, so wording around chart, row and column
        // may change without breaking the test.
        EXPECT_TRUE(std::any_of(logs.begin(), logs.end(), [&](const std::string& line) {
            return line.find(c.logged) != std::string::npos;
        })) << c.logged;
    }
}

}  // namespace
