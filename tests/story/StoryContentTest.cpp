// The shipped stories: every story key a caller hands over has lines in the table it reads, and
// every model, motion, sprite, clip and music ID a line names exists.
#include <gtest/gtest.h>

#include <set>

#include "story/StoryScript.h"
#include "support/World.h"
#include "ui/CSVReader.h"

namespace {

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
        if (group.rfind("Stage_", 0) == 0) {
            const CSVRow* g = CSVReader::Find(groups, "ID", group);
            ASSERT_NE(g, nullptr) << group;
            table = g->Text("Dialogue_Table");
        }
        if (group == "Main_01" && row.Int("Story_Count") <= 3) table = story::kMainTable;
        if (table.empty()) continue;  // mini stories and the episodes not shipped yet
        EXPECT_FALSE(story::ReadStory(CSVReader::Read(table), key, "").lines.empty())
            << key << " in " << table;
        ++checked;
    }
    EXPECT_GT(checked, 100);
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
            if (!t.empty() && !t.ends_with("Costume_01") && !t.ends_with("Costume_02")) {
                EXPECT_NE(CSVReader::Find(textures, "ID", t), nullptr) << id << " " << t;
            }
            for (const char* column : {"Face_Ani_ID", "Body_Ani_ID"}) {
                const std::string a = row.Text(column);
                if (a.empty()) continue;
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
            if (bgm.empty()) continue;
            const CSVRow* m = CSVReader::Find(music, "ID", bgm);
            ASSERT_NE(m, nullptr) << id << " " << bgm;
            // the clip's name is its ID, or every line would crossfade
            EXPECT_EQ(story::SpriteName(m->Text("Skin_Texture")), bgm);
            EXPECT_NE(engine::LoadAudioClip(m->Text("Skin_Texture")), nullptr) << bgm;
        }
    }
    for (const char* sprite :
         {"Dialogue/TextBox_Dialogue_NameBelu", "Dialogue/TextBox_Dialogue_NamePD",
          "Dialogue/TextBox_Dialogue_NameNPC", "Dialogue/TextBox_Dialogue_Belu",
          "Dialogue/TextBox_Dialogue_PD", "Dialogue/TextBox_Dialogue_NPC"})
        EXPECT_TRUE(res.HasSprite(sprite)) << sprite;
    for (const CSVRow& r : textures) EXPECT_TRUE(engine::LoadText(r.Text("Moc_Path")));
}

}  // namespace
