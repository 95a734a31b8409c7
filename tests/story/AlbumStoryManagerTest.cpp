// The mini chat stories on fixture tables: taps, jumps, choices, the end's unlock message and the
// first view's reward popup.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "story/AlbumStoryManager.h"
#include "story/StoryScene.h"
#include "support/TempDir.h"
#include "support/World.h"
#include "ui/UiKit.h"

namespace {

// The rows below are filled in by position: the sixth field is the jump target, the seventh and
// eighth are the targets of choices A and B, and the last two are their button texts.
constexpr const char* kColumns =
    "ID,Text_Dialogue_Key,Text_CharacterName_Key,Icon_NPC_01,Dialogue_UI,Next_Dialogue_ID,"
    "Dialogue_SelectA_Key,Dialogue_SelectB_Key,Text_Dialogue_SelectA_Key,"
    "Text_Dialogue_SelectB_Key\n";

struct MiniFixture {
    support::TempDir dir;
    MiniFixture() {
        Write("DT_Dialogue_Mini", std::string(kColumns) +
                                      "DialJ_01,하나,<UserName>,Icon/NPC/A,1,,,,,\n"
                                      "DialJ_02,둘,,,2,,,,,\n"
                                      "DialJ_03,셋,,,3,DialJ_06,,,,\n"
                                      "DialJ_04,넷,,,1,,,,,\n"
                                      "DialJ_05,다섯,,,1,,,,,\n"
                                      "DialJ_06,여섯,,,1,,,,,\n"
                                      "Choice_01,고를까요,,,1,,Choice_02,Nowhere,가,나\n"
                                      "Choice_02,가를 골랐어요,,,1,,,,,\n"
                                      "Choice_03,끝,,,1,,,,,\n"
                                      "EndNow_01,바로 끝,,,1,End,EndNow_02,EndNow_02,가,나\n"
                                      "EndNow_02,남은 줄,,,1,,,,,\n");
        Write("DT_Group", std::string(kColumns) + "Group_01,그룹 줄,,,1,,,,,\n");
        // Both rows unlock at stage count 3, so only their order decides which message is shown.
        // The blanks around the first text must be trimmed before display.
        Write("DT_ContentLock",
              "UnLock_Stage_Count,UnLock_MSG_Text\n3, 첫 번째 알림 \n3,두 번째 알림\n");
        Write("DT_Reward_Resource",
              "Reward_ID,Reward_Name_Text,Reward_Desc_Text,Reward_Icon,Reward_Grade\n"
              "Gem,다이아,귀한 재화,Icon/Reward/Icon_Gem,4\n");
        Write("DT_Text_UI", "ID,Lang_Ko\nRewardPopUp_Common_Title_Text,보상\n");
    }
    void Write(const std::string& name, const std::string& text) {
        // Creating a folder that already exists is no error, so each call may do it. The temporary
        // stream closes at the end of its statement, which leaves the table complete on disk
        // before a world reads it.
        std::filesystem::create_directories(dir.path / "TableList");
        std::ofstream(dir.path / "TableList" / (name + ".csv")) << text;
    }
};

// The order of the members matters: the fixture is built first, so the tables exist when the world
// opens its content folder, and it is destroyed last, after the world that reads from it.
struct MiniWorld {
    MiniFixture fixture;
    std::unique_ptr<support::World> world;
    // Points at the object created while the scene is built; it is not owned here and is valid
    // only as long as the world's scene.
    AlbumStoryManager* mini = nullptr;
    MiniWorld() {
        support::WorldOptions o;
        o.content = fixture.dir.path;
        world = std::make_unique<support::World>(o);
        world->Build([this](engine::Scene& scene) {
            engine::SceneObject& canvas = support::AddUiCanvas(scene);
            engine::SceneObject& popups = ui::AddPopupParent(canvas);
            mini = &story::AddMiniStories(scene, canvas, popups, nullptr);
        });
        // This name takes the place of <UserName> in the first row, so it has to be stored before
        // a story is played.
        world->Store().SetText("UserNickName", "별빛PD");
        world->Frames(1);
    }
    // The key is a prefix of row IDs, not a whole ID: "DialJ_" plays DialJ_01 to DialJ_06.
    void Play(const std::string& key) {
        mini->SubStoryMini(key);
        world->Frames(1);
    }
    void Tap() { world->Tap("Canvas/MiniStoryGroup"); }
    std::string Line() { return world->TextOf("Canvas/MiniStoryGroup/DialTx"); }
    bool Open() { return world->IsActive("Canvas/MiniStoryGroup"); }
    engine::SceneObject* Reward() { return world->Find("Canvas/PopupParent/StoryRewardPopUp"); }
};

// The six rows show only three lines: 하나, 둘 and 여섯. The jump is read from the row a tap arrives
// at, so 셋 is replaced by its target before it is ever seen.
TEST(AlbumStoryManager, TapsAdvanceOnlyAfterTheFadeAndJumpFromTheLineArrivedAt) {
    MiniWorld t;
    t.Play("DialJ_");
    EXPECT_EQ(t.Line(), "하나");
    EXPECT_EQ(t.world->TextOf("Canvas/MiniStoryGroup/DialChNameTx"), "별빛PD");
    EXPECT_TRUE(t.world->IsActive("Canvas/MiniStoryGroup/ChIcon"));
    t.Tap();  // during the fade
    EXPECT_EQ(t.Line(), "하나");
    t.world->Seconds(1);
    t.Tap();
    EXPECT_EQ(t.Line(), "둘");
    // The second row names no icon, so the first row's icon must be hidden rather than left
    // standing.
    EXPECT_FALSE(t.world->IsActive("Canvas/MiniStoryGroup/ChIcon"));
    t.world->Seconds(1);
    t.Tap();  // arrives at line 2, whose jump leads to line 5
    EXPECT_EQ(t.Line(), "여섯");
    t.world->Seconds(1);
    t.Tap();  // the last line: the story ends
    EXPECT_FALSE(t.Open());
    EXPECT_EQ(t.Reward(), nullptr);
}

// EndNow_01 has both "End" as its jump and two choices. "End" wins over the fade, which swallows
// taps on other lines, and over the open choices, so EndNow_02 is never shown.
TEST(AlbumStoryManager, EndEndsDuringTheFadeAndWhileChoicesShow) {
    for (bool waitForChoices : {false, true}) {
        MiniWorld t;
        t.Play("EndNow_");
        if (waitForChoices) {
            t.world->Seconds(1);
            ASSERT_TRUE(t.world->IsActive("Canvas/MiniStoryGroup/SelGroup"));
        }
        t.Tap();
        EXPECT_FALSE(t.Open()) << waitForChoices;
    }
}

// Choice B leads to "Nowhere", an ID that no row has. The story must neither end nor move on, but
// show the same line again and bring its buttons back.
TEST(AlbumStoryManager, AChoiceWithoutTargetShowsTheSameLineAndTapsWaitASecond) {
    MiniWorld t;
    t.Play("Choice_");
    t.world->Seconds(0.7);
    ASSERT_NE(t.world->Find("Canvas/MiniStoryGroup/SelGroup/SelB"), nullptr);
    ASSERT_TRUE(t.world->Tap("Canvas/MiniStoryGroup/SelGroup/SelB"));
    EXPECT_EQ(t.Line(), "고를까요");
    t.world->Seconds(0.8);
    EXPECT_NE(t.world->Find("Canvas/MiniStoryGroup/SelGroup/SelA"), nullptr);
    // the choice is taken at once, but taps stay dead for the second after the buttons came
    ASSERT_TRUE(t.world->Tap("Canvas/MiniStoryGroup/SelGroup/SelA"));
    EXPECT_EQ(t.Line(), "가를 골랐어요");
    // Twenty frames stay short of the second for which taps are dead, so this tap must leave the
    // line as it is; the one after a further second moves on.
    t.world->Frames(20);
    t.Tap();
    EXPECT_EQ(t.Line(), "가를 골랐어요");
    t.world->Seconds(1);
    t.Tap();
    EXPECT_EQ(t.Line(), "끝");
}

TEST(AlbumStoryManager, TheEndAnnouncesTheFirstUnlockAndAFirstViewItsGem) {
    MiniWorld t;
    t.world->Store().SetInt("LastStageCount", 3);
    t.world->Store().SetInt("StoryFirstCheck", 1);
    t.Play("DialJ_");
    // The mark is consumed when the story starts, yet the reward appears only at the end, so the
    // manager has to remember it in between.
    EXPECT_FALSE(t.world->Store().HasKey("StoryFirstCheck"));
    // Three taps play the story out: 하나 to 둘, 둘 to 여섯, and 여섯 to the end. Each waits a second
    // first, since a tap during the fade would be lost and leave the story open.
    for (int i = 0; i < 3; ++i) {
        t.world->Seconds(1);
        t.Tap();
    }
    ASSERT_FALSE(t.Open());
    t.world->Frames(2);
    EXPECT_TRUE(t.world->IsActive("Canvas/MiniHeadLineBG"));
    EXPECT_EQ(t.world->TextOf("Canvas/MiniHeadLineBG/MiniHeadLineTx"), "첫 번째 알림");
    ASSERT_NE(t.Reward(), nullptr);
    EXPECT_EQ(t.world->TextOf("Canvas/PopupParent/StoryRewardPopUp/Window/CountTx"), "10");
    EXPECT_EQ(t.world->TextOf("Canvas/PopupParent/StoryRewardPopUp/Window/TitleTx"), "보상");
    // grade 4 is no grade: the template's frame stays
    EXPECT_EQ(t.world->Find("Canvas/PopupParent/StoryRewardPopUp/Window/Frame")
                  ->Get<engine::Image>()
                  ->sprite,
              "Icon/ItemBorder/ITemBox_Common_PopUp_F");
    // The unlock message goes away by itself within about a second and a half.
    t.world->Seconds(1.5);
    EXPECT_FALSE(t.world->IsActive("Canvas/MiniHeadLineBG"));
}

// Stage count 3 matches an unlock row here too, so the missing message is due to the skip and not
// to the table. The reward depends on the first-view mark alone.
TEST(AlbumStoryManager, SkipShowsTheRewardOnlyForAFirstViewAndNoMessage) {
    for (int first : {0, 1}) {
        MiniWorld t;
        t.world->Store().SetInt("LastStageCount", 3);
        t.world->Store().SetInt("StoryFirstCheck", first);
        t.Play("DialJ_");
        ASSERT_TRUE(t.world->Tap("Canvas/MiniStoryGroup/SkipBu"));
        t.world->Frames(2);
        EXPECT_FALSE(t.Open());
        EXPECT_EQ(t.Reward() != nullptr, first == 1);
        EXPECT_FALSE(t.world->IsActive("Canvas/MiniHeadLineBG"));
    }
}

// The third case is the fallback: the group table is named but has no row for "DialJ_", so the
// line comes from the mini table.
TEST(AlbumStoryManager, TheStoryComesFromTheGroupTableOrElseTheMiniTable) {
    struct Case {
        const char* table;
        const char* key;
        const char* line;  // the first line shown: of the group table or of the mini one
    };
    for (const Case& c :
         {Case{"", "DialJ_", "하나"}, Case{"TableList/DT_Group", "Group_", "그룹 줄"},
          Case{"TableList/DT_Group", "DialJ_", "하나"}}) {
        MiniWorld t;
        t.world->Store().SetText("StoryTableKey", c.table);
        t.Play(c.key);
        EXPECT_EQ(t.Line(), c.line) << c.table << " " << c.key;
        EXPECT_TRUE(t.Open());
    }
    // a key with no line ends at once
    MiniWorld t;
    // With no row to show, the group must be closed again at once, or the player would face an
    // empty story.
    t.Play("Nothing_");
    EXPECT_FALSE(t.Open());
}

}  // namespace
