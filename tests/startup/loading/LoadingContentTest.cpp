// Content the retry scheme, the loading and the exit popups read: every text ID they use has a
// row, and every data table and chart they read exists with its columns.
#include <gtest/gtest.h>

#include "support/World.h"
#include "ui/CSVReader.h"
#include "ui/UiKit.h"

namespace {

TEST(LoadingContent, EveryTextIdHasARow) {
    support::World w;
    CSVTable rows = CSVReader::Parse(ui::LoadTextAsset("TableList/DT_Text_UI"));
    for (const char* id :
         {"System_MSS_38", "System_MSS_6", "ConfirmPopUp_Common_Title_Text",
          "ConfirmPopUp_Common_BtnCancle_Text", "ConfirmPopUp_Common_BtnOK_Text"}) {
        const CSVRow* row = CSVReader::Find(rows, "ID", id);
        // Stops the test at the first missing ID, because the next line uses the row. An empty
        // Korean text is only noted and the loop goes on.
        ASSERT_NE(row, nullptr) << id;
        EXPECT_FALSE(row->Text("Lang_Ko").empty()) << id;
    }
}

TEST(LoadingContent, CostumeTableHasTheColumnsTheCostumeRoutineReads) {
    support::World w;
    CSVTable rows = CSVReader::Parse(ui::LoadTextAsset("TableList/DT_CharacterCostume"));
    // Must hold before front() is called below, which is undefined on an empty table.
    ASSERT_FALSE(rows.empty());
    for (const char* column : {"CostumeID", "Part", "Costume_Grade", "Character_ID"})
        EXPECT_TRUE(rows.front().Has(column)) << column;
}

TEST(LoadingContent, ChartsTheLoadingReadsAreLoaded) {
    support::World w;
    // Loads the charts first; the lookups below read what the client then holds.
    ASSERT_TRUE(w.Client().LoadAllChartsSync().IsSuccess());
    struct Need {
        const char* chart;
        std::vector<const char*> columns;
    };
    // When a loading step starts to read another chart or column, add it here, as nothing else in
    // this test would notice its absence.
    const Need needs[] = {
        {"PhotoCardGradeInform", {"CardGradeID", "Level_Value", "Awaken_Value", "Awaken_Level"}},
        {"PhotoCardInform", {"PhotoCard_ID"}},
        {"CharacterInform", {"CharacterID", "Growth_Value", "Base_Value"}},
        {"MissionQuestInform", {"QuestID", "QuestType"}},
    };
    for (const auto& n : needs) {
        const backend::Chart* chart = w.Client().GetChart(n.chart);
        ASSERT_NE(chart, nullptr) << n.chart;
        // Columns are looked up in the first row only, so a chart without rows has to stop the
        // test here.
        ASSERT_FALSE(chart->rows.empty()) << n.chart;
        for (const char* column : n.columns)
            EXPECT_TRUE(chart->rows.front().Has(column)) << n.chart << "." << column;
    }
}

}  // namespace
