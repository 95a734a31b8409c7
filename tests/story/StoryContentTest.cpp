// The shipped stories: every story key a caller hands over has lines in the table it reads, and
// every model, motion, sprite, clip and music ID a line names exists. Everything the story tab
// names ships too: its groups for every member, each episode's lines in the table it is read from,
// the notes with their voices and music, and its texts.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "story/AlbumStoryManager.h"
#include "story/StoryScript.h"
#include "support/ContentChecks.h"
#include "support/World.h"
#include "ui/CSVReader.h"
#include "ui/TextLookup.h"

namespace {

// Picks the dialogue table from a story row's group, much as that group's caller would, and asks
// ReadStory for the row's key in it. A row that gets no table is skipped without a failure, so the
// count at the end is what shows that the branches still match the data.
TEST(StoryContent, EveryHandedOverStoryKeyHasLinesWhereItsCallerReads) {
    support::World w;
    const CSVTable stories = CSVReader::Read("TableList/DT_Story");
    const CSVTable groups = CSVReader::Read("TableList/DT_StoryGroup");
    ASSERT_FALSE(stories.empty());
    int checked = 0;
    for (const CSVRow& row : stories) {
        const std::string group = row.Text("StoryGroup"), key = row.Text("DialogueKey");
        std::string table;
        if (group == "Stage") table = "TableList/DT_Dialogue";  // the schedule map's button
        if (group == "Favor") table = "TableList/DT_Dialogue_FavorStory";
        // rfind with position 0 is a starts-with test. The plain "Stage" group has no underscore
        // and does not match, so these branches never overlap and their order does not matter.
        if (group.rfind("Stage_", 0) == 0) {
            const CSVRow* g = CSVReader::Find(groups, "ID", group);
            // ASSERT rather than EXPECT, because g is dereferenced next. A failure here ends the
            // whole test, not just this row.
            ASSERT_NE(g, nullptr) << group;
            table = g->Text("Dialogue_Table");
        }
        // Main_01 rows with a Story_Count of 4 or more leave the table empty and fall through to
        // the skip below.
        if (group == "Main_01" && row.Int("Story_Count") <= 3) table = story::kMainTable;
        if (table.empty()) continue;  // mini stories and the episodes not shipped yet
        EXPECT_FALSE(story::ReadStory(CSVReader::Read(table), key, "").lines.empty())
            << key << " in " << table;
        ++checked;
    }
    // Without this floor, renamed groups would send the rows into the skip above and the test
    // would pass having checked nothing.
    EXPECT_GT(checked, 100);
    // The prologue's key is a constant in the code, so it is read here directly instead of relying
    // on a DT_Story row to name it.
    EXPECT_GE(
        story::ReadStory(CSVReader::Read(story::kMainTable), story::kPrologue, "").lines.size(),
        10u);
}

TEST(StoryContent, EveryLineNamesWhatExists) {
    support::World w;
    auto& res = w.Engine().Resources();
    const CSVTable textures = CSVReader::Read("TableList/DT_CharacterStoryTexture");
    const CSVTable anims = CSVReader::Read("TableList/DT_CharacterAnimationSet");
    const CSVTable music = CSVReader::Read("TableList/DT_SoundBGM");
    // A set, so a table shared by several groups, or already listed here, is walked once.
    std::set<std::string> tables = {story::kMainTable, "TableList/DT_Dialogue",
                                    "TableList/DT_Dialogue_FavorStory"};
    for (const CSVRow& g : CSVReader::Read("TableList/DT_StoryGroup"))
        tables.insert(g.Text("Dialogue_Table"));
    for (const std::string& table : tables) {
        const CSVTable rows = CSVReader::Read(table);
        ASSERT_FALSE(rows.empty()) << table;
        for (const CSVRow& row : rows) {
            const std::string id = row.Text("ID");
            const std::string t = row.Text("Character_Texture_ID");
            // Costume IDs are not looked up in the texture table. Models for these come from the
            // home screen's cache, as the member costume test in StoryLineTest.cpp shows.
            if (!t.empty() && !t.ends_with("Costume_01") && !t.ends_with("Costume_02")) {
                EXPECT_NE(CSVReader::Find(textures, "ID", t), nullptr) << id << " " << t;
            }
            for (const char* column : {"Face_Ani_ID", "Body_Ani_ID"}) {
                const std::string a = row.Text(column);
                if (a.empty()) continue;
                // A motion resolves in two steps: the cell's ID finds a row, then the file named
                // by that row's Path has to load. A missing row stops the test, since r is used
                // right after.
                const CSVRow* r = CSVReader::Find(anims, "ID", a);
                ASSERT_NE(r, nullptr) << id << " " << a;
                EXPECT_TRUE(engine::LoadText(r->Text("Path"))) << r->Text("Path");
            }
            for (const char* column :
                 {"Image_Background", "Image_Reference", "Icon_NPC_01", "Icon_NPC_02"}) {
                const std::string sprite = row.Text(column);
                if (!sprite.empty()) {
                    EXPECT_TRUE(res.HasSprite(sprite)) << id << " " << sprite;
                }
            }
            for (const char* column : {"CharacterVoice", "EffectSound"}) {
                const std::string clip = row.Text(column);
                if (!clip.empty()) {
                    EXPECT_NE(engine::LoadAudioClip(clip), nullptr) << id << " " << clip;
                }
            }
            const std::string bgm = row.Text("BGM");
            // Ends the checks for a line without music, so the BGM checks have to stay last in
            // this loop. A check added below them would be skipped on such lines.
            if (bgm.empty()) continue;
            const CSVRow* m = CSVReader::Find(music, "ID", bgm);
            ASSERT_NE(m, nullptr) << id << " " << bgm;
            // the clip's name is its ID, or every line would crossfade
            EXPECT_EQ(story::SpriteName(m->Text("Skin_Texture")), bgm);
            EXPECT_NE(engine::LoadAudioClip(m->Text("Skin_Texture")), nullptr) << bgm;
        }
    }
    // These box sprites are listed by hand because the cells checked above do not name them.
    for (const char* sprite :
         {"Dialogue/TextBox_Dialogue_NameBelu", "Dialogue/TextBox_Dialogue_NamePD",
          "Dialogue/TextBox_Dialogue_NameNPC", "Dialogue/TextBox_Dialogue_Belu",
          "Dialogue/TextBox_Dialogue_PD", "Dialogue/TextBox_Dialogue_NPC"})
        EXPECT_TRUE(res.HasSprite(sprite)) << sprite;
    // Covers every model row, including those that no dialogue line refers to.
    for (const CSVRow& r : textures) EXPECT_TRUE(engine::LoadText(r.Text("Moc_Path")));
}

// Prefix match: the key "S_0" is found in "S_01", while an ID shorter than the key cannot match.
// An empty table gives false, and an empty key matches the first row there is.
bool HasLinesOf(const CSVTable& rows, const std::string& key) {
    for (const CSVRow& r : rows)
        if (r.Text("ID").compare(0, key.size(), key) == 0) return true;
    return false;
}

// Goes from each group to its episodes and from each episode to its lines. The loops after it go
// over the stories directly, so they also reach rows whose group was skipped.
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
        // Each comparison adds 1 when it holds and 0 otherwise. A group with some other content is
        // not counted, but its episodes are still checked below.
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
            // The note check has to come before the Event one. Notes are Event episodes too, as
            // the lock rule cases show, and in the other order their keys would be looked up in
            // the mini story table.
            if (s.Text("UnlockCondition") == "UlmoNote") {
                EXPECT_TRUE(HasLinesOf(notes, key)) << key;
            } else if (content == "Event") {
                EXPECT_TRUE(HasLinesOf(mini, key)) << key;
            } else {
                // the player reads the group's table
                EXPECT_FALSE(story::ReadStory(CSVReader::Read(g.Text("Dialogue_Table")), key, "")
                                 .lines.empty())
                    << key << " in " << g.Text("Dialogue_Table");
            }
        }
        // A group that no story row points to fails here, since the inner loop would otherwise
        // pass over it in silence.
        EXPECT_GT(episodes, 0) << g.Text("ID");
    }
    EXPECT_GT(main, 0);
    // An exact count, unlike its neighbours: a missing or an additional Favor group both fail.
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
            // Fifteen searches, five types by three counts. Story_Count is compared as text, so a
            // cell written "01" would not count as 1.
            bool found = false;
            for (const CSVRow& s : stories)
                found = found || (s.Text("Story_Type") == type &&
                                  s.Text("Story_Count") == std::to_string(n));
            EXPECT_TRUE(found) << type << " " << n;
        }
    // UnlockLevel is compared as text as well, so the cells have to hold plain "1" to "5".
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
    // Empty cells are not skipped here as they are for story lines: each note needs both a voice
    // and music. A note's BGM cell is loaded as a clip directly, not looked up as an ID in
    // DT_SoundBGM.
    for (const CSVRow& n : CSVReader::Read("TableList/DT_Dialogue_Note")) {
        EXPECT_NE(res.LoadAudioClip(n.Text("CharacterVoice")), nullptr) << n.Text("ID");
        EXPECT_NE(res.LoadAudioClip(n.Text("BGM")), nullptr) << n.Text("ID");
    }
    const CSVTable sounds = CSVReader::Read("TableList/DT_SoundInform");
    for (const char* id :
         {"SelABu", "SelBBu", "RewardPopUp", "UlmoNoteIcon", "ConfirmPopUp", "CancelPopUp"}) {
        // The sound ID leads to a row and the row's SoundPath to the clip, so a failure tells a
        // missing row from a missing clip.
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
    // Groups with an empty Content are left out, as in the group test above, so their background
    // is not required.
    for (const CSVRow& g : CSVReader::Read("TableList/DT_StoryGroup"))
        if (!g.Text("Content").empty()) {
            EXPECT_TRUE(res.HasSprite(g.Text("Background_Resource"))) << g.Text("ID");
        }
    // Kept last so that the log already holds whatever the loads above wrote. A load that returns
    // something but logs a fault is caught here.
    for (const std::string& line : c.engine->Logs())
        EXPECT_FALSE(support::FaultyLogLine(line)) << line;
}

}  // namespace
