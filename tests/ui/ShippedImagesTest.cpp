// What the shipped data tables and charts name ships with them: every image a table names has a
// file, and every reward a chart or table can pay has a name and an icon to show it by.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/ContentChecks.h"
#include "support/ContentFolder.h"
#include "ui/CSVReader.h"

namespace {

namespace fs = std::filesystem;

// Where the game keeps sprites: a table cell under one of these folders names an image.
constexpr const char* kSpriteRoots[] = {
    "Icon/",      "BG_Image/",         "Background/", "Character/Portrait/",
    "PhotoCard/", "Story/Background/", "Story/CG/",   "UI/",
    "Stage/",     "Tutorial/"};

// Reads in binary mode so that line endings reach the parser as they are in the file. A file that
// can't be opened raises no error here: the text stays empty, which is why the reward test asserts
// that its tables have rows.
CSVTable ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return CSVReader::Parse(text.str());
}

TEST(ShippedContent, EveryImageATableNamesHasAFile) {
    support::ContentEngine c;
    auto& res = c.engine->Resources();
    int named = 0;
    // The iterator does not descend into subfolders, so just the DT_ files directly in TableList
    // are checked.
    for (const auto& entry : fs::directory_iterator(support::ContentFolder() / "TableList")) {
        const std::string file = entry.path().filename().string();
        if (!file.starts_with("DT_") || entry.path().extension() != ".csv") continue;
        const CSVTable rows = ReadFile(entry.path());
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (const std::string& column : rows[r].Columns()) {
                const std::string path = rows[r].Text(column);
                // Text can begin like a path too, so a cell with a space in it is not taken for an
                // image. The root must match with its slash: Character/Portrait/a counts,
                // Character/a does not.
                const bool sprite = path.find(' ') == std::string::npos;
                bool under = false;
                for (const char* root : kSpriteRoots) under = under || path.starts_with(root);
                if (!sprite || !under) continue;
                ++named;
                EXPECT_TRUE(res.HasSprite(path))
                    << file << " row " << r + 1 << " " << column << ": " << path;
            }
    }
    // Without this the test would pass unnoticed if no table were found or no cell began with a
    // root folder.
    EXPECT_GT(named, 0);
}

TEST(ShippedContent, EveryRewardThatCanBePaidHasANameAndAnIcon) {
    support::ContentEngine c;
    auto& res = c.engine->Resources();
    const CSVTable rewards = CSVReader::Read("TableList/DT_Reward_Resource");
    const struct {
        const char* file;  // under content/
        std::vector<const char*> columns;
    } sources[] = {
        {"Service/Charts/AlbumStageInform.csv", {"Stage_Item_ID_1", "Stage_Item_ID_2"}},
        {"Service/Charts/FandomEventInform.csv",
         {"FanEvent_Reward_1", "FanEvent_Reward_2", "FanEvent_Reward_3", "FanEvent_Reward_4",
          "FanEvent_Reward_5"}},
        {"Service/Charts/MissionQuestInform.csv", {"Reward_1_ID", "Reward_2_ID"}},
        {"Service/Charts/QuestInform.csv", {"Reward_1_ID", "Reward_2_ID"}},
        {"Service/Charts/ShopInform.csv", {"Reward_1_ID", "Reward_2_ID", "Reward_3_ID"}},
        {"Service/Charts/ShopPassInform.csv", {"Free_Reward_ID", "Pay_Reward_ID"}},
        {"Service/Charts/TaskEventInform.csv", {"Task_Reward_ID"}},
        {"Service/Charts/ContentTime.csv", {"ChargingItem"}},
        {"TableList/DT_Schedule.csv", {"Reward_1_ID", "Reward_2_ID"}},
        {"TableList/DT_Shop.csv", {"Reward_1_ID", "Reward_2_ID", "Reward_3_ID"}},
        {"TableList/DT_TaskEvent.csv", {"Task_Reward_ID"}},
        {"TableList/DT_Collection.csv", {"Collection_Reward_1", "Collection_Reward_2"}},
    };
    for (const auto& source : sources) {
        const CSVTable rows = ReadFile(support::ContentFolder() / source.file);
        // ASSERT ends the whole test, so later sources are not looked at once a table is empty. An
        // empty one would otherwise skip the loop below and pass.
        ASSERT_FALSE(rows.empty()) << source.file;
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (const char* column : source.columns) {
                const std::string id = rows[r].Text(column);
                // An empty cell or a 0 stands for no reward and needs no row in the reward table.
                if (id.empty() || id == "0") continue;
                // Lives until the end of this pass and adds file, row and ID to any failure below.
                // Rows are counted from 1.
                SCOPED_TRACE(std::string(source.file) + " row " + std::to_string(r + 1) + " " +
                             column + ": " + id);
                const CSVRow* row = CSVReader::Find(rewards, "Reward_ID", id);
                // The next checks read through row, so an unknown ID has to stop the test here.
                // The name and icon checks use EXPECT and let the rest go on.
                ASSERT_NE(row, nullptr);
                EXPECT_FALSE(row->Text("Reward_Name_Text").empty());
                EXPECT_TRUE(res.HasSprite(row->Text("Reward_Icon")));
            }
    }
}

}  // namespace
