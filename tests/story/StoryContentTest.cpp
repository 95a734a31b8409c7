// Everything the story tab names ships in content/: its groups for every member, each episode's
// lines in the table it is read from, the notes with their voices and music, and its texts.
#include <gtest/gtest.h>

#include <string>

#include "story/AlbumStoryManager.h"
#include "support/ContentChecks.h"
#include "ui/CSVReader.h"
#include "ui/TextLookup.h"

namespace {

bool HasLinesOf(const CSVTable& rows, const std::string& key) {
    for (const CSVRow& r : rows)
        if (r.Text("ID").compare(0, key.size(), key) == 0) return true;
    return false;
}

TEST(StoryContent, GroupsEpisodesAndTheirLinesShip) {
    support::ContentEngine c;
    const CSVTable groups = CSVReader::Read("TableList/DT_StoryGroup");
    const CSVTable stories = CSVReader::Read("TableList/DT_Story");
    const CSVTable mini = CSVReader::Read(AlbumStoryManager::kMiniTable);
    const CSVTable notes = CSVReader::Read("TableList/DT_Dialogue_Note");
    int favor = 0, main = 0, event = 0;
    for (const CSVRow& g : groups) {
        const std::string content = g.Text("Content");
        if (content.empty()) continue;  // another room's group
        ASSERT_TRUE(g["ID"].TryInt()) << g.Text("ID");
        main += content == "Main";
        favor += content == "Favor";
        event += content == "Event";
        if (content == "Main") {
            EXPECT_TRUE(g["UnlockLevel"].TryInt()) << g.Text("ID");
        }
        int episodes = 0;
        for (const CSVRow& s : stories) {
            if (s.Text("StoryGroup") != g.Text("ID")) continue;
            ++episodes;
            EXPECT_TRUE(s["ID"].TryInt()) << s.Text("ID");
            const std::string key = s.Text("DialogueKey");
            if (s.Text("UnlockCondition") == "UlmoNote") {
                EXPECT_TRUE(HasLinesOf(notes, key)) << key;
            } else if (content == "Event") {
                EXPECT_TRUE(HasLinesOf(mini, key)) << key;
            }
        }
        EXPECT_GT(episodes, 0) << g.Text("ID");
    }
    EXPECT_GT(main, 0);
    EXPECT_EQ(favor, 5);
    EXPECT_GT(event, 0);
    // the mini stories the activity screens offer
    for (const CSVRow& s : stories)
        if (s.Text("UnlockCondition") == "Meet" || s.Text("UnlockCondition") == "PdTask") {
            EXPECT_TRUE(HasLinesOf(mini, s.Text("DialogueKey"))) << s.Text("DialogueKey");
        }
    // every bought-count type sells episodes 1 to 3, and there is a note for each count 1 to 5
    for (const char* type : {"Task", "Training", "Dormitory", "Schedule", "Meet"})
        for (int n = 1; n <= 3; ++n) {
            bool found = false;
            for (const CSVRow& s : stories)
                found = found || (s.Text("Story_Type") == type &&
                                  s.Text("Story_Count") == std::to_string(n));
            EXPECT_TRUE(found) << type << " " << n;
        }
    for (int n = 1; n <= 5; ++n) {
        bool found = false;
        for (const CSVRow& s : stories)
            found = found || (s.Text("UnlockCondition") == "UlmoNote" &&
                              s.Text("UnlockLevel") == std::to_string(n));
        EXPECT_TRUE(found) << n;
    }
}

TEST(StoryContent, NotesSoundsAndTextsResolve) {
    support::ContentEngine c;
    auto& res = c.engine->Resources();
    for (const CSVRow& n : CSVReader::Read("TableList/DT_Dialogue_Note")) {
        EXPECT_NE(res.LoadAudioClip(n.Text("CharacterVoice")), nullptr) << n.Text("ID");
        EXPECT_NE(res.LoadAudioClip(n.Text("BGM")), nullptr) << n.Text("ID");
    }
    const CSVTable sounds = CSVReader::Read("TableList/DT_SoundInform");
    for (const char* id :
         {"SelABu", "SelBBu", "RewardPopUp", "UlmoNoteIcon", "ConfirmPopUp", "CancelPopUp"}) {
        const CSVRow* row = CSVReader::Find(sounds, "ID", id);
        ASSERT_NE(row, nullptr) << id;
        EXPECT_NE(res.LoadAudioClip(row->Text("SoundPath")), nullptr) << id;
    }
    const CSVTable texts = CSVReader::Read("TableList/DT_Text_UI");
    for (const char* id : {"System_MSS_13", "System_MSS_27", "System_MSS_29",
                           "ConfirmPopUp_Common_Title_Text", "ConfirmPopUp_Common_Key_Text",
                           "ConfirmPopUp_Common_BtnCancle_Text", "ConfirmPopUp_Common_BtnOK_Text",
                           "RewardPopUp_Common_Title_Text", "RewardPopUp_Common_BtnOK_Text"})
        EXPECT_TRUE(TextLookup::Find(texts, id).has_value()) << id;
    for (const char* sprite :
         {"UI/Story/TextBox_Member", "UI/Story/TextBox_Producer", "UI/Story/TextBox_NPC",
          "Stage/Icon_Story_Key", "Stage/Panel_StoryPart_List_Normal", "Icon/Story/Icon_UlmoNote",
          "MainMenu/Panel_StoryPart_BG"})
        EXPECT_TRUE(res.HasSprite(sprite)) << sprite;
    for (const CSVRow& g : CSVReader::Read("TableList/DT_StoryGroup"))
        if (!g.Text("Content").empty()) {
            EXPECT_TRUE(res.HasSprite(g.Text("Background_Resource"))) << g.Text("ID");
        }
    for (const std::string& line : c.engine->Logs())
        EXPECT_FALSE(support::FaultyLogLine(line)) << line;
}

}  // namespace
