// The shipped content of the home character: dialogue lines, their motions and voices, cameras,
// music and sprites, and the home scene built on it.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/HomeWorld.h"
#include "support/Accounts.h"
#include "ui/CSVReader.h"

namespace {

using Situation = std::pair<std::string, std::string>;

// Every situation the callers set.
const std::vector<Situation> kSituations = {
    {"Main", "Start"},
    {"Main", "Touch"},
    {"Main", "Button_2"},
    {"GiveGift", "Button_1"},
    {"GiveGift", "Button_2"},
    {"GiveGift", "Button_3"},
    {"CostumeRoom", "Button_1"},
    {"CostumeShop", "Button_1"},
    {"CostumeShop", "Button_2"},
    {"TrainingRoom", "Button_1"},
    {"TrainingRoom", "Button_2"},
    {"PdSchedule", "Start"},
    {"PdFandom", "Button_1"},
};
// The values allowed in Time_Filter. Common marks a line for any time of day, so it can stand in
// where no timed line exists.
const std::set<std::string> kTimes = {"Morning", "Afternoon", "Night", "Common"};

// Gives each test a fresh world on the shipped resources, with a short way to its resource folder.
class ShippedContent : public ::testing::Test {
  protected:
    support::World world;
    engine::ResourceFolder& Res() { return world.Engine().Resources(); }
};

}  // namespace

TEST_F(ShippedContent, EveryDialogueRowNamesAnimationsAndAVoiceThatExist) {
    const CSVTable lines = CSVReader::Read("TableList/DT_Dialogue_Interaction");
    const CSVTable anims = CSVReader::Read("TableList/DT_CharacterAnimationSet");
    ASSERT_FALSE(lines.empty());
    // Checks the whole animation table, including entries that no dialogue line uses, so a wrong
    // path is found before a line starts to refer to it.
    for (const CSVRow& anim : anims)
        EXPECT_TRUE(Res().Locate(anim.Text("Path"), engine::ResourceFolder::Kind::Text))
            << anim.Text("ID");
    for (const CSVRow& row : lines) {
        SCOPED_TRACE(row.Text("Text_Dialogue_Key"));
        const CSVRow* body = CSVReader::Find(anims, "ID", row.Text("Body_Ani_ID"));
        const CSVRow* face = CSVReader::Find(anims, "ID", row.Text("Face_Ani_ID"));
        // The two ASSERTs stop the test before a missing animation would be dereferenced below.
        ASSERT_NE(body, nullptr);
        ASSERT_NE(face, nullptr);
        // Body and face IDs come from the same table, so only the file ending tells them apart. A
        // face expression entered in the body column would exist and still be wrong.
        EXPECT_TRUE(body->Text("Path").ends_with(".mtn"));
        EXPECT_TRUE(face->Text("Path").ends_with(".exp"));
        auto clip = Res().LoadAudioClip(row.Text("Character_Voice"));
        ASSERT_NE(clip, nullptr);
        // A file that loads but holds next to no sound would pass the null check; half a second is
        // the least a spoken line may have.
        EXPECT_GT(clip->Length(), 0.5);
        EXPECT_TRUE(kTimes.count(row.Text("Time_Filter")));
        const int member = row.Int("Character_ID");
        EXPECT_TRUE(member >= 1 && member <= 5);
        // An empty level means that the line has no level condition; anything else has to parse as
        // a whole number.
        EXPECT_TRUE(row.Text("Favorable_Level").empty() || row["Favorable_Level"].TryInt());
        EXPECT_FALSE(row.Text("Text_Dialogue_Key").empty());
    }
}

TEST_F(ShippedContent, EverySituationAndMemberHasLinesWithDifferentVoices) {
    const CSVTable lines = CSVReader::Read("TableList/DT_Dialogue_Interaction");
    for (const Situation& s : kSituations) {
        for (int member = 1; member <= 5; ++member) {
            SCOPED_TRACE(s.first + "/" + s.second + " member " + std::to_string(member));
            std::set<std::string> voices, times;
            for (const CSVRow& row : lines) {
                // Lines tied to a favour level are left out, so what is counted is open to every
                // player, including a new one with no favour yet.
                if (row.Text("Dialogue_Type") != s.first || row.Text("Action_Type") != s.second ||
                    row.Int("Character_ID") != member || !row.Text("Favorable_Level").empty())
                    continue;
                // A set counts each voice once, so two rows that share a clip do not pass for
                // variety.
                voices.insert(row.Text("Character_Voice"));
                times.insert(row.Text("Time_Filter"));
            }
            EXPECT_GE(voices.size(), 2u);
            EXPECT_TRUE(times.count("Common")) << "a line at every time of day";
            if (s.first == "Main" && (s.second == "Start" || s.second == "Touch")) {
                // The greeting and the touch need a line for each time of day, so the set must
                // match exactly: a missing time fails and so does an unknown one.
                EXPECT_EQ(times, kTimes);
            }
        }
    }
}

TEST_F(ShippedContent, CamerasMusicAndSprites) {
    const CSVTable cameras = CSVReader::Read("TableList/DT_ContentCamera");
    const CSVRow* main = CSVReader::Find(cameras, "ContentType", "Main_Tab");
    ASSERT_NE(main, nullptr);
    // The main view is pinned to exact values, while the other cameras need only a row with a
    // positive size.
    EXPECT_FLOAT_EQ(main->Float("Camera_Size"), 6.4f);
    EXPECT_FLOAT_EQ(main->Float("Camera_Y"), -26);
    for (const char* key : {"PdTraining", "PdSchedule", "PdGift"}) {
        const CSVRow* row = CSVReader::Find(cameras, "ContentType", key);
        ASSERT_NE(row, nullptr) << key;
        EXPECT_GT(row->Float("Camera_Size"), 0) << key;
    }
    const CSVTable music = CSVReader::Read("TableList/DT_SoundBGM");
    for (const char* id :
         {"BGM_Schedule_Map2", "BGM_Story_Bright1", "BGM_Story_Bright2", "BGM_Event_1"}) {
        const CSVRow* row = CSVReader::Find(music, "ID", id);
        ASSERT_NE(row, nullptr) << id;
        // In this table the path of the music clip stands in the column named Skin_Texture.
        EXPECT_NE(Res().LoadAudioClip(row->Text("Skin_Texture")), nullptr) << id;
    }
    EXPECT_TRUE(Res().HasSprite("Dialogue/TextBox_Dialogue_Belu"));
    EXPECT_TRUE(Res().HasSprite("Dialogue/TextBox_Dialogue_NPC"));
}

// The game's own "Scene_Main" on the shipped content, with a new player's worn costumes: the
// centre member greets, a touch answers, and nothing is missing.
TEST(HomeScene, BuildsOnTheShippedContentWithoutMissingResources) {
    support::World w;
    ASSERT_TRUE(support::NewPlayer(w));
    // In member order, so member m is names[m - 1]; the names are also part of the skin and hair
    // IDs built below.
    const char* names[] = {"Midra", "Tovel", "Peyra", "Osku", "Fenfen"};
    for (int m = 1; m <= 5; ++m) {
        const std::string name = names[m - 1];
        for (int set = 1; set <= 2; ++set) {
            const std::string suffix = std::to_string(m) + std::to_string(set);
            w.Store().SetText("Skin" + suffix, "CC_" + name + "_Skin_Basic_01");
            w.Store().SetText("Hair" + suffix, "CC_" + name + "_Hair_Basic_01");
            // Member 3, for example, gets CC_Common_Body_Basic_03 under "Body31" and the shared
            // school body under "Body32". Skin and hair are the same in both sets.
            w.Store().SetText("Body" + suffix, set == 1
                                                   ? "CC_Common_Body_Basic_0" + std::to_string(m)
                                                   : "CC_Common_Body_SchoolC_01");
        }
    }
    w.Store().SetText("LoginTimeData", "Night");
    w.Store().SetFloat("VoiceValue", 1.0f);
    // A centre other than member 1 shows that the scene reads this setting and does not just start
    // at the first member.
    w.Store().SetInt("CenterCh", 3);
    w.Store().SetInt("TutoStep", 4);  // past the tutorial's panel on the member
    w.Load("Scene_Main");
    w.Frames(2);
    EXPECT_EQ(w.Store().GetInt("CurrentCharacter"), 3);
    EXPECT_FALSE(w.Store().GetText("BodyKey").empty());
    EXPECT_EQ(w.TextOf("Canvas/Live2DView/DialogueBG/ChNameTx"), "페이라");
    // Only the start of the status is compared, because the motion after it depends on the line
    // that was picked.
    EXPECT_TRUE(w.TextOf("Canvas/Live2DView/Live2DStatus").starts_with("캐릭터: 페이라 | 동작: "));
    ASSERT_TRUE(w.Tap("Canvas/Live2DView/SpeechTarget"));
    EXPECT_EQ(w.Store().GetText("SpeechActionType"), "Touch");
    // Gives the answer to the touch time to load its motion and voice, so that a missing one is in
    // the log before it is searched.
    w.Seconds(3);
    // Other rooms' tables may be missing still; none of the home character's.
    const std::vector<std::string> ours = {"Character/",
                                           "Sound/Voice/",
                                           "Sound/BGM/",
                                           "Dialogue/",
                                           "TableList/DT_Character",
                                           "TableList/DT_Dialogue_Interaction",
                                           "TableList/DT_ContentCamera",
                                           "TableList/DT_SoundBGM",
                                           "TableList/DT_Text_UI"};
    // Goes through the log of the whole run. The entries of `ours` are matched anywhere in a line,
    // so "TableList/DT_Character" also covers DT_CharacterAnimationSet, and a harmless message
    // that mentions one of these paths would fail the test too.
    for (const std::string& line : w.Engine().Logs()) {
        for (const std::string& path : ours) EXPECT_EQ(line.find(path), std::string::npos) << line;
        EXPECT_EQ(line.find("home character"), std::string::npos) << line;
    }
}
