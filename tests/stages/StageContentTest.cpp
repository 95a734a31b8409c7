// The schedule map on the shipped content for a new guest: every view it opens logs no missing
// resource and no error, and the stage tables hold what the map reads.
#include <gtest/gtest.h>

#include <map>

#include "support/Accounts.h"
#include "support/ContentChecks.h"
#include "support/World.h"
#include "ui/CSVReader.h"

namespace {

using support::FaultyLogLine;

// Each tap works on the view opened by an earlier step, so setup and taps are ASSERTs that stop
// the test at the first one that fails. Checks on what a view shows are EXPECTs and let the walk
// go on. The log is scanned last, after loading, naming and all the views have had their chance to
// write to it.
TEST(StageContent, ANewGuestsMapBuildsOnTheShippedContent) {
    support::World w;
    ASSERT_TRUE(support::NewPlayer(w));
    ASSERT_TRUE(support::PastTutorial(w));
    ASSERT_TRUE(support::LoadToHome(w));
    w.Seconds(2);
    // The prologue asks a new guest's name first.
    ASSERT_TRUE(support::NamePlayer(w));
    ASSERT_TRUE(w.Tap("Canvas/HomeMenu/ScheBu"));
    w.Seconds(2);
    ASSERT_TRUE(w.IsActive("Canvas/ScheduleGroup/StageGroup"));
    EXPECT_EQ(w.TextOf("Canvas/ScheduleGroup/StageGroup/Slot1/NameTx"), "첫 무대 연습실");
    EXPECT_NE(w.Find("Canvas/ScheduleGroup/StageGroup/AlbumPref"), nullptr);
    ASSERT_TRUE(w.Tap("Canvas/ScheduleGroup/StageGroup/Slot1"));
    w.Seconds(1);
    EXPECT_TRUE(w.IsActive("Canvas/ScheduleGroup/StagePopUp"));
    ASSERT_TRUE(w.Tap("Canvas/ScheduleGroup/StagePopUp/CloseBu"));
    ASSERT_TRUE(w.Tap("Canvas/ScheduleGroup/StageGroup/ConcertBu"));
    w.Seconds(1);
    EXPECT_NE(w.Find("Canvas/PopupParent/ConcertPopUp"), nullptr);
    ASSERT_TRUE(w.Tap("Canvas/PopupParent/ConcertPopUp/Window/CloseBu"));
    ASSERT_TRUE(w.Tap("Canvas/ScheduleGroup/StageGroup/InfinityBu"));
    w.Seconds(1);
    EXPECT_TRUE(w.IsActive("Canvas/ScheduleGroup/InfinityGroup"));
    // EXPECT instead of ASSERT reports each faulty line in one run, with its text.
    for (const std::string& line : w.Engine().Logs()) EXPECT_FALSE(FaultyLogLine(line)) << line;
}

TEST(StageContent, EveryCardHasFourStagesAndANameAndTheChainIsWhole) {
    support::World w;
    const CSVTable stages = CSVReader::Read("TableList/DT_AlbumStage");
    const CSVTable cards = CSVReader::Read("TableList/DT_PhotoCard");
    std::map<std::string, int> perCard;
    // Holds the Stage_ID of the last Normal row seen. It starts at 0, so the first Normal row must
    // have a Stage_Unlock of 0, and each later one must name the Normal row just before it. The
    // check therefore depends on the order of rows in the table: swapping two stages fails even if
    // their ids still link up.
    int previous = 0;
    for (const CSVRow& row : stages) {
        if (row.Text("Stage_Difficulty") != "Normal") continue;
        ++perCard[row.Text("Stage_Card")];
        EXPECT_EQ(row.Int("Stage_Unlock"), previous) << row.Text("Stage_ID");
        previous = row.Int("Stage_ID");
    }
    // After the loop this is the last Normal row's id, so a chain cut short at its end fails here
    // although each link in it was right.
    EXPECT_EQ(previous, 10520);
    // With the four stages per card checked below, 25 cards make 100 Normal rows.
    EXPECT_EQ(perCard.size(), 25u);
    for (const auto& [card, n] : perCard) {
        EXPECT_EQ(n, 4) << card;
        EXPECT_NE(CSVReader::Find(cards, "PhotoCard_ID", card), nullptr) << card;
    }
    // The loop above looks at Normal rows only, so these ids are looked up directly in the whole
    // table.
    for (const char* id : {"30001", "30002", "30003", "20001", "20005"})
        EXPECT_NE(CSVReader::Find(stages, "Stage_ID", id), nullptr) << id;
    const CSVTable texts = CSVReader::Read("TableList/DT_Text_UI");
    for (const char* id : {"System_MSS_9", "System_MSS_10", "System_MSS_17", "System_MSS_28"})
        EXPECT_NE(CSVReader::Find(texts, "ID", id), nullptr) << id;
}

}  // namespace

namespace {

// A new guest's first run on the shipped content: the run, its acting members and the result's
// chain up to the story offer, without a missing resource or an error line.
TEST(StageContent, ANewGuestsFirstRunPlaysOnTheShippedContent) {
    support::World w;
    ASSERT_TRUE(support::NewPlayer(w));
    ASSERT_TRUE(support::PastTutorial(w));
    ASSERT_TRUE(support::LoadToHome(w));
    w.Seconds(2);
    ASSERT_TRUE(support::NamePlayer(w));
    ASSERT_TRUE(w.Tap("Canvas/HomeMenu/ScheBu"));
    w.Seconds(2);
    ASSERT_TRUE(w.Tap("Canvas/ScheduleGroup/StageGroup/Slot1"));
    w.Seconds(1);
    ASSERT_TRUE(w.Tap("Canvas/ScheduleGroup/StagePopUp/StartBu"));
    // The wait has to cover the whole run and the opening of its result, as the next line takes
    // the first result popup to be active already.
    w.Seconds(9);
    const std::string result = "Canvas/ScheduleGroup/StageResultGroup/";
    ASSERT_TRUE(w.IsActive(result + "AlbumResultPopUp"));
    EXPECT_EQ(w.Store().GetInt("OriStageCount"), 5);  // cleared in one run
    // The result popups come one after another: album result, comment, reward, then the story
    // offer. Each NextBu leads to the next popup, and the second of waiting lets it open before it
    // is tapped.
    ASSERT_TRUE(w.Tap(result + "AlbumResultPopUp/NextBu"));
    w.Seconds(1);
    ASSERT_TRUE(w.Tap(result + "CommentPopUp/NextBu"));
    w.Seconds(1);
    ASSERT_TRUE(w.Tap(result + "RewardPopUp/NextBu"));
    w.Seconds(1);
    EXPECT_NE(w.Find("Canvas/PopupParent/StagePopUpStory"), nullptr);
    for (const std::string& line : w.Engine().Logs()) EXPECT_FALSE(FaultyLogLine(line)) << line;
}

TEST(StageContent, EveryStageHasActingRowsForAllFiveAndTheRunsColumns) {
    support::World w;
    const CSVTable stages = CSVReader::Read("TableList/DT_AlbumStage");
    const CSVTable acting = CSVReader::Read("TableList/DT_CharacterActing");
    const CSVTable textures = CSVReader::Read("TableList/DT_CharacterStoryTexture");
    const CSVTable anims = CSVReader::Read("TableList/DT_CharacterAnimationSet");
    ASSERT_FALSE(stages.empty());
    for (const CSVRow& stage : stages) {
        const std::string group = stage.Text("Progress_Acting");
        // An empty group would match acting rows whose own group is empty, so the test stops here
        // before comparing.
        ASSERT_FALSE(group.empty()) << stage.Text("Stage_ID");
        for (int m = 1; m <= 5; ++m) {
            int rows = 0;
            for (const CSVRow& a : acting) {
                // Rows are counted per stage group and member from 1 to 5. A member may have
                // several rows in a group, but having none fails below.
                if (a.Text("ActingGroup_ID") != group || a.Int("Casting_Character") != m) continue;
                ++rows;
                EXPECT_NE(CSVReader::Find(textures, "ID", a.Text("Character_Texture_ID")), nullptr);
                // Body and face animations are both looked up in the same animation table.
                EXPECT_NE(CSVReader::Find(anims, "ID", a.Text("Body_Ani_ID")), nullptr);
                EXPECT_NE(CSVReader::Find(anims, "ID", a.Text("Face_Ani_ID")), nullptr);
                EXPECT_GT(a.Float("Character_Multiples"), 0);
            }
            EXPECT_GE(rows, 1) << group << " member " << m;
        }
    }
    // This covers every texture row, whether or not an acting row uses it. A column passes if its
    // path loads as raw bytes or as a sprite.
    for (const CSVRow& t : textures)
        for (const char* column : {"Moc_Path", "Skin_Texture", "Hair_Texture", "Body_Texture"})
            EXPECT_TRUE(w.Engine().Resources().LoadBytes(t.Text(column)) ||
                        w.Engine().Resources().LoadSprite(t.Text(column)))
                << t.Text("ID") << " " << column;
    // The charts are loaded before GetChart is asked for one.
    ASSERT_TRUE(w.Client().LoadAllChartsSync().IsSuccess());
    const backend::Chart* chart = w.Client().GetChart("AlbumStageInform");
    ASSERT_NE(chart, nullptr);
    // Only the column names are checked here, not the values under them.
    for (const char* column : {"Stage_Count", "MaxGauge_IfGrowth", "Stage_Item_Prob_1",
                               "Stage_Item_Prob_2", "Stage_Item_Min_1", "Stage_Item_Max_1",
                               "Stage_Item_Min_2", "Stage_Item_Max_2", "Coin_Min", "Coin_Max"})
        EXPECT_NE(std::find(chart->columns.begin(), chart->columns.end(), column),
                  chart->columns.end())
            << column;
    const CSVTable groups = CSVReader::Read("TableList/DT_StoryGroup");
    for (const CSVRow& s : CSVReader::Read("TableList/DT_Story"))
        if (s.Text("ID").rfind("Story_Stage_", 0) == 0) {
            // rfind from position 0 is a prefix test, so only stories whose ID begins with
            // Story_Stage_ must have a group.
            EXPECT_NE(CSVReader::Find(groups, "ID", s.Text("StoryGroup")), nullptr);
        }
    EXPECT_FALSE(CSVReader::Read("TableList/DT_ScheduleChat").empty());
}

}  // namespace
