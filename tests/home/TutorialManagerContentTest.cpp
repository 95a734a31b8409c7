// The shipped step table: every row can be passed, every step the machine acts on is there.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "home/TutorialManager.h"
#include "support/World.h"
#include "ui/CSVReader.h"

namespace {

// Walks the table once, checking each row on its own and gathering groups and IDs on the way; the
// two sets are judged after the last row. Row checks print the step's ID, so a failure names its
// row.
TEST(TutorialContent, EveryShippedStepCanBePassed) {
    support::World w;
    const CSVTable rows = CSVReader::Read(TutorialManager::kTable);
    ASSERT_FALSE(rows.empty());
    const auto buttons = home::TutorialGoalButtons();
    std::set<int> groups;
    std::set<std::string> ids;
    int previous = 0;
    for (const CSVRow& row : rows) {
        const std::string id = row.Text("ID");
        ids.insert(id);
        ASSERT_FALSE(row.Text("MainGroup").empty()) << id;
        const int g = row.Int("MainGroup");
        // Writing the number back as text catches odd spellings: "03" would not equal "3".
        EXPECT_EQ(std::to_string(g), row.Text("MainGroup")) << id;
        // Equal neighbours pass because a group spans several rows: 0, 0, 1 is fine, 1, 0 is not.
        // A negative first group fails against the starting 0.
        EXPECT_GE(g, previous) << id << ": groups run in order";
        previous = g;
        groups.insert(g);
        EXPECT_FALSE(row.Text("Guide_Dialogue").empty()) << id;
        const std::string cond = row.Text("NextStep_Condition");
        // a Key step would wait for a key nothing writes
        EXPECT_TRUE(cond.empty() || cond == "Touch" || cond == "Button") << id << " " << cond;
        if (cond == "Button") {
            EXPECT_TRUE(buttons.contains(row.Text("Goal_Button")))
                << id << " " << row.Text("Goal_Button");
        }
        if (!row.Text("Prefabs_Sound").empty()) {
            EXPECT_TRUE(engine::LoadAudioClip(row.Text("Prefabs_Sound"))) << id;
        }
        const std::string pos = row.Text("Guide_Postion_Y");
        EXPECT_TRUE(pos.empty() || pos == "1" || pos == "2" || pos == "3") << id;
    }
    // An exact match: a group left out fails, and so does a new group 8.
    EXPECT_EQ(groups, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    // Only presence is asked here, so the table may hold further steps.
    for (const char* id :
         {"Main_0_5",  "Main_0_7",  "Main_0_9", "Main_1_2", "Main_1_3", "Main_2_1",  "Main_2_4",
          "Main_2_7",  "Main_3_1",  "Main_3_3", "Main_3_4", "Main_4_3", "Main_4_5",  "Main_4_7",
          "Main_5_3",  "Main_5_4",  "Main_5_5", "Main_5_8", "Main_5_9", "Main_5_13", "Main_5_14",
          "Main_5_17", "Main_5_21", "Main_6_3", "Main_6_6", "Main_6_7", "Main_6_11", "Main_6_12",
          "Main_6_15", "Main_7_3",  "Main_7_4", "Main_7_5", "Main_7_7"})
        EXPECT_TRUE(ids.contains(id)) << id;
}

}  // namespace
