// Everything the home controller names ships in content/: its texts, sounds, sprites and
// templates, the story rows of every member and the chat lines of every story count.
#include <gtest/gtest.h>

#include <string>

#include "home/HomeScene.h"
#include "support/ContentChecks.h"
#include "support/ContentFolder.h"
#include "ui/CSVReader.h"
#include "ui/TextLookup.h"

namespace {

using Content = support::ContentEngine;

// Checks ids written out by hand, so a text, sound or sprite the controller starts to use is
// covered only once its id is added to these lists.
TEST(HomeSceneContent, EveryTextSoundSpriteAndTemplateNamedExists) {
    Content c;
    const CSVTable texts = CSVReader::Read("TableList/DT_Text_UI");
    for (const char* id :
         {"ConfirmPopUp_Common_Title_Text",        "ConfirmPopUp_Common_Center_Text",
          "ConfirmPopUp_Common_BtnCancle_Text",    "ConfirmPopUp_Common_BtnOK_Text",
          "System_Dialogue_PdTraining_01_01_Text", "System_Dialogue_PdTraining_01_02_Text",
          "System_Dialogue_PdTraining_01_03_Text", "System_Dialogue_PdTraining_01_04_Text",
          "System_Dialogue_PdTraining_02_01_Text", "System_Dialogue_PdTraining_03_01_Text",
          "System_Dialogue_PdTask_01_01_Text",     "System_Dialogue_PdTask_01_02_Text",
          "System_Dialogue_PdTask_01_03_Text",     "System_Dialogue_PdTask_02_01_Text",
          "System_Dialogue_PdTask_02_02_Text",     "System_Dialogue_PdTask_02_03_Text",
          "System_Dialogue_PdGift_01_01_Text",     "System_Dialogue_PdGift_01_02_Text",
          "System_Dialogue_PdGift_01_03_Text",     "System_Dialogue_PdGift_02_01_Text",
          "System_Dialogue_PdGift_03_01_Text",     "System_Dialogue_PdGift_04_01_Text",
          "FavorLvUpPopUp_Favor_Desc_Text",        "FavorLvUpPopUp_Common_BtnOK_Text"}) {
        const auto text = TextLookup::Find(texts, id);
        // An assertion rather than an expectation: the lines below dereference the optional, so a
        // missing id has to end the test here.
        ASSERT_TRUE(text.has_value()) << id;
        EXPECT_FALSE(text->empty()) << id;
        // every narrator line names its member; the level-up lines break where they say
        const std::string s = id;
        if (s.starts_with("System_Dialogue_")) {
            EXPECT_NE(text->find("<ChName>"), std::string::npos) << id;
        }
        // Of the listed ids only System_Dialogue_PdTraining_03_01_Text meets both conditions.
        // System_Dialogue_PdGift_03_01_Text has the same ending but no "Training", so no line
        // break is asked of it.
        if (s.ends_with("_03_01_Text") && s.find("Training") != std::string::npos) {
            EXPECT_NE(text->find("<br>"), std::string::npos) << id;
        }
    }
    EXPECT_NE(TextLookup::Find(texts, "System_Dialogue_PdTraining_02_01_Text")->find("<ChExp>"),
              std::string::npos);
    EXPECT_NE(TextLookup::Find(texts, "System_MSS_24")->find("Time"), std::string::npos);

    auto& res = c.engine->Resources();
    EXPECT_NE(res.LoadAudioClip("Sound/SE/SE_UI_Click"), nullptr);
    const CSVTable sounds = CSVReader::Read("TableList/DT_SoundInform");
    // Each id has to resolve twice: to a row of the sound table, then from that row's SoundPath to
    // a clip that loads. The row is asserted because its pointer is used right after.
    for (const char* id : {"CancelPopUp", "ConfirmPopUp", "ChLvUpPopUp", "FavorLvUpPopUp"}) {
        const CSVRow* row = CSVReader::Find(sounds, "ID", id);
        ASSERT_NE(row, nullptr) << id;
        EXPECT_NE(res.LoadAudioClip(row->Text("SoundPath")), nullptr) << id;
    }
    for (const char* sprite :
         {"Character/Btn_CharacterUI_Center", "Character/Btn_CharacterUI_Center2",
          "Dialogue/TextBox_Dialogue_NPC", "Dialogue/TextBox_Dialogue_Belu"})
        EXPECT_TRUE(res.HasSprite(sprite)) << sprite;

    // The templates build, with the texts and buttons the controller addresses.
    engine::Scene& scene = c.engine->CurrentScene();
    // The counts are minimums, compared with EXPECT_GE. A centre popup with 5 texts still passes,
    // one with 3 fails.
    struct Made {
        engine::Template t;
        std::size_t texts, buttons;
    } made[] = {{home::CenterPopupTemplate(), 4, 3},
                {home::ChLvUpPopupTemplate(), 3, 2},
                {home::FavorLvUpPopupTemplate(), 5, 2},
                {home::MiniStoryPopupTemplate(), 2, 1},
                {home::FavorStoryPopupTemplate(), 2, 1}};
    for (const Made& m : made) {
        engine::SceneObject& root = engine::Instantiate(m.t, &scene.CreateObject("Parent"));
        EXPECT_GE(root.GetAllInChildren<engine::Text>().size(), m.texts) << m.t.name;
        EXPECT_GE(root.GetAllInChildren<engine::Button>().size(), m.buttons) << m.t.name;
    }
    // The clip has to be set by the template itself, since nothing between the build and the check
    // assigns one.
    EXPECT_NE(engine::Instantiate(home::FavorLvUpPopupTemplate(), nullptr)
                  .GetInChildren<engine::AudioSource>()
                  ->clip,
              nullptr);
    const auto effects = home::TouchEffectTemplates();
    // Fixing the size keeps an empty list from passing the loop below with nothing checked. Four
    // matches the effects 0 to 3 that the touch test of the scene expects.
    ASSERT_EQ(effects.size(), 4u);
    for (const engine::Template& t : effects) {
        engine::SceneObject& o = engine::Instantiate(t, nullptr);
        EXPECT_TRUE(res.HasSprite(o.Get<engine::Image>()->sprite)) << t.name;
        // The effect appears at the touched spot. As a raycast target its image could catch the
        // next tap meant for the control beneath it.
        EXPECT_FALSE(o.Get<engine::Image>()->raycastTarget) << t.name;
    }
}

TEST(HomeSceneContent, StoriesForEveryMemberAndChatLinesForEveryStoryCount) {
    Content c;
    const CSVTable stories = CSVReader::Read("TableList/DT_Story");
    for (const char* condition : {"Meet", "Favor"}) {
        for (int m = 1; m <= 5; ++m) {
            // The rows are counted because the checks inside the loop say nothing when no row
            // matches. A member without a story would otherwise pass.
            int rows = 0;
            for (const CSVRow& row : stories)
                if (row.Text("UnlockCondition") == condition && row.Int("UnlockID") == m) {
                    ++rows;
                    EXPECT_FALSE(row.Text("DialogueKey").empty());
                    EXPECT_FALSE(row.Text("Title").empty());
                    // Read through TryInt, so that a cell which is not a number shows up as a
                    // missing value.
                    EXPECT_TRUE(row["UnlockLevel"].TryInt().has_value());
                }
            EXPECT_GT(rows, 0) << condition << " " << m;
        }
    }
    // the first favor level a gift can reach, for every member
    for (int m = 1; m <= 5; ++m) {
        // The loop above accepts any numeric level. Here a row at exactly level 2 is needed: a
        // member whose favor stories start at level 3 passes above and fails here.
        bool found = false;
        for (const CSVRow& row : stories)
            found = found || (row.Text("UnlockCondition") == "Favor" && row.Int("UnlockID") == m &&
                              row.Int("UnlockLevel") == 2);
        EXPECT_TRUE(found) << m;
    }
    EXPECT_NE(CSVReader::Find(stories, "UnlockCondition", "PdTask"), nullptr);

    const CSVTable chat = CSVReader::Read("TableList/DT_ScheduleChat");
    // Counts the chat rows usable at story count s: the filter is s or s - 1 and the text is not
    // empty. For s = 3 these are the rows with filter 2 or 3. A row whose filter is not a number
    // is left out.
    auto lines = [&chat](int s) {
        int n = 0;
        for (const CSVRow& row : chat) {
            const auto f = row["Story_Count_Filter"].TryInt();
            if (f && (*f == s || *f == s - 1) && !row.Text("Chat_Text").empty()) ++n;
        }
        return n;
    };
    EXPECT_GT(lines(1), 0);  // a story count of 0 counts as 1
    // Rows without a numeric Story_Count are skipped. Each remaining count needs one chat line at
    // least, which may come from the filter one below it.
    for (const CSVRow& row : stories)
        if (auto count = row["Story_Count"].TryInt()) {
            EXPECT_GT(lines(*count), 0) << *count;
        }
}

}  // namespace
