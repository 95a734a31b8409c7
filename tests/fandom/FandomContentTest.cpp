// Everything the fandom panel names ships in content/: its texts, sounds, sprites, reward rows,
// chart rows and story rows for every member, and its templates with the parts it addresses.
#include <gtest/gtest.h>

#include <map>

#include "fandom/FandomScene.h"
#include "platform/backend/embedded_service.h"
#include "support/ContentChecks.h"
#include "support/ContentFolder.h"
#include "ui/CSVReader.h"
#include "ui/TextLookup.h"
#include "ui/UiKit.h"

namespace {

using Content = support::ContentEngine;

TEST(FandomContent, TextsSoundsSpritesAndRewardsNamedExist) {
    Content c;
    const CSVTable texts = CSVReader::Read("TableList/DT_Text_UI");
    for (const char* id : {"System_Dialogue_PdFandom_01_01_Text", "System_Deco_PdFandom_01_Text",
                           "System_Deco_PdFandom_02_Text", "System_Deco_PdFandom_03_Text",
                           "System_Deco_PdFandom_04_Text", "System_Deco_PdFandom_05_Text",
                           "System_Deco_PdFandom_06_Text", "System_MSS_5"}) {
        const auto text = TextLookup::Find(texts, id);
        // Stops the whole test on a missing id, because the next line dereferences the optional.
        // An empty text is only an EXPECT, so the loop goes on to the ids after it.
        ASSERT_TRUE(text.has_value()) << id;
        EXPECT_FALSE(text->empty()) << id;
    }
    auto& res = c.engine->Resources();
    const CSVTable sounds = CSVReader::Read("TableList/DT_SoundInform");
    for (const char* id : {"RewardPopUp", "FandomLvUpPopUp", "PopIncreasePopUp"}) {
        const CSVRow* row = CSVReader::Find(sounds, "ID", id);
        ASSERT_NE(row, nullptr) << id;
        // The clip path is read from the row, so this fails both when the table points at a wrong
        // path and when the clip itself is gone.
        EXPECT_NE(res.LoadAudioClip(row->Text("SoundPath")), nullptr) << id;
    }
    for (const char* sprite :
         {"Icon/Icon_Character_Midra", "Icon/Icon_Character_Tovel", "Icon/Icon_Character_Peyra",
          "Icon/Icon_Character_Osku", "Icon/Icon_Character_Fenfen", "UI/Fandom/Touch_BG",
          "UI/Fandom/Touch_Deco", "Icon/Reward/Icon_Fandom1", "Icon/Reward/Icon_Fandom4"})
        EXPECT_TRUE(res.HasSprite(sprite)) << sprite;
    const CSVTable rewards = CSVReader::Read("TableList/DT_Reward_Resource");
    for (const char* id :
         {"Item_Fandom_1", "Item_Fandom_2", "Item_Fandom_3", "Item_Fandom_4", "Item_CostumeTr_P"}) {
        const CSVRow* row = CSVReader::Find(rewards, "Reward_ID", id);
        ASSERT_NE(row, nullptr) << id;
        // The icon is looked up by the path the reward row holds, so renaming a sprite without
        // changing the table fails here.
        EXPECT_TRUE(res.HasSprite(row->Text("Reward_Icon"))) << id;
        EXPECT_FALSE(row->Text("Reward_Name_Text").empty()) << id;
    }
    // The table is not kept in a variable, so the row pointer is only compared with null inside
    // this statement and must not be stored.
    ASSERT_NE(
        CSVReader::Find(CSVReader::Read("TableList/DT_ContentCamera"), "ContentType", "PdFandom"),
        nullptr);
}

// Asks for one usable story at each of three levels for members 1 to 5, fifteen pairs in all, and
// for one interaction line per member.
TEST(FandomContent, EveryMemberHasMeetingStoriesAndLines) {
    Content c;
    const CSVTable stories = CSVReader::Read("TableList/DT_Story");
    const CSVTable lines = CSVReader::Read("TableList/DT_Dialogue_Interaction");
    for (int n = 1; n <= 5; ++n) {
        for (const char* level : {"1", "3", "5"}) {
            bool found = false;
            // The flag stays true once a row matches. A row counts only if all three unlock
            // columns match and it names a dialogue, so a row with an empty DialogueKey does not
            // satisfy the check.
            for (const CSVRow& row : stories)
                found =
                    found || (row["UnlockCondition"].Equals("Meet") &&
                              row["UnlockID"].Equals(std::to_string(n)) &&
                              row["UnlockLevel"].Equals(level) && !row.Text("DialogueKey").empty());
            // An EXPECT, so one run reports each missing pair; member 2 at level 3 prints as "2
            // 3".
            EXPECT_TRUE(found) << n << " " << level;
        }
        bool line = false;
        for (const CSVRow& row : lines)
            line = line || (row["Dialogue_Type"].Equals("PdFandom") &&
                            row["Action_Type"].Equals("Button_1") &&
                            row["Character_ID"].Equals(std::to_string(n)));
        EXPECT_TRUE(line) << n;
    }
}

TEST(FandomContent, ChartsHoldTheFandomRows) {
    backend::EmbeddedService service(backend::ServiceOptions::ForTests(support::ContentFolder()));
    // The client is built on the service and declared after it, so it is destroyed first.
    backend::Client client(service);
    ASSERT_TRUE(client.LoadAllChartsSync().IsSuccess());
    const backend::Chart* growth = client.GetChart("LevelGrowth");
    ASSERT_NE(growth, nullptr);
    std::map<std::string, std::string> need;
    // Indexes the column by level. If two rows share a level the later one wins, and a level with
    // no row reads below as an empty text, which fails its comparison instead of crashing.
    for (const backend::ChartRow& row : growth->rows) need[row.Get("Lv")] = row.Get("FandomExp");
    EXPECT_EQ(need["1"], "100");
    EXPECT_EQ(need["2"], "250");
    EXPECT_EQ(need["0"], "0");  // the row before level 1: its bar's base is 0
    const backend::Chart* times = client.GetChart("ContentTime");
    ASSERT_NE(times, nullptr);
    bool found = false;
    for (const backend::ChartRow& row : times->rows) {
        // Each PdFandom row is compared, so a second row with other values fails too; the flag
        // catches a chart with no such row.
        if (row.Get("ContentType") != "PdFandom") continue;
        found = true;
        // One visit per 3600 seconds, three at most and one more with premium. The catch-up cases
        // in FandomScreenTest.cpp count on these numbers: 95 minutes give one visit, and premium
        // fills to 4.
        EXPECT_EQ(row.Get("ChargingTime"), "3600");
        EXPECT_EQ(row.Get("ChargingMax"), "3");
        EXPECT_EQ(row.Get("PremiumMax"), "1");
    }
    EXPECT_TRUE(found);
}

TEST(FandomContent, TemplatesHoldThePartsAddressed) {
    Content c;
    engine::Scene& scene = c.engine->CurrentScene();
    (void)scene;
    struct Made {
        engine::Template t;
        // Lower limits, not exact counts: a template may gain parts without failing, but may not
        // lose any below these numbers.
        std::size_t texts, images, buttons;
    } made[] = {{fandom::RewardPopupTemplate(), 2, 4, 2},
                {fandom::StoryOfferTemplate(), 2, 0, 1},
                {fandom::PromotionTemplate(), 2, 11, 1},
                {fandom::LevelUpPopupTemplate(), 3, 0, 2},
                {fandom::PopIncreasePopupTemplate(), 4, 4, 0},
                {fandom::RewardInfoPopupTemplate(), 0, 0, 1}};
    for (const Made& m : made) {
        engine::SceneObject& o = engine::Instantiate(m.t, nullptr);
        // The template's name is printed because the loop would otherwise not tell which of the
        // six came up short.
        EXPECT_GE(ui::TextsOf(&o).size(), m.texts) << m.t.name;
        EXPECT_GE(ui::ImagesOf(&o).size(), m.images) << m.t.name;
        EXPECT_GE(ui::ButtonsOf(&o).size(), m.buttons) << m.t.name;
    }
    // the promotion's tap area is its first button, its gauge the third image
    engine::SceneObject& p = engine::Instantiate(fandom::PromotionTemplate(), nullptr);
    // Parts addressed by index are compared with the same parts found by name. Putting another
    // button or image ahead of one of them shifts its index and fails here, even though the counts
    // above still hold.
    EXPECT_EQ(&ui::NthButton(&p, 0)->Object(), p.Find("TouchBu"));
    EXPECT_EQ(&ui::ImagesOf(&p)[2]->Object(), p.Find("Gauge"));
    EXPECT_EQ(&ui::ImagesOf(&p)[7]->Object(), p.Find("TouchBg"));
    // Index 10 is the eleventh image, which is why the table above asks for at least 11 images in
    // this template.
    EXPECT_EQ(&ui::ImagesOf(&p)[10]->Object(), p.Find("ChIcon"));
    engine::SceneObject& r = engine::Instantiate(fandom::RewardPopupTemplate(), nullptr);
    // The fourth image, the last one the minimum of 4 guarantees for the reward popup.
    EXPECT_EQ(&ui::ImagesOf(&r)[3]->Object(), r.Find("Window/Icon"));
}

}  // namespace

namespace {

// Checks members and chat lines in both directions: each of the five members has at least one
// line, and each line belongs to a character that exists.
TEST(FanVisitContent, ChatLinesForEveryMemberEventsIconsAndMedals) {
    support::ContentEngine c;
    auto& res = c.engine->Resources();
    const CSVTable characters = CSVReader::Read("TableList/DT_Character");
    const CSVTable chats = CSVReader::Read("TableList/DT_FandomChat");
    for (int n = 1; n <= 5; ++n) {
        const CSVRow* member = CSVReader::Find(characters, "CharacterID", std::to_string(n));
        // The row is dereferenced on the next line, so a missing member ends the test here.
        ASSERT_NE(member, nullptr) << n;
        EXPECT_TRUE(res.HasSprite(member->Text("CharacterOutLine_Icon"))) << n;
        EXPECT_NE(CSVReader::Find(chats, "FanChat_Category", std::to_string(n)), nullptr) << n;
    }
    for (const CSVRow& chat : chats) {
        EXPECT_FALSE(chat.Text("Chat_Text").empty());
        // The category holds a character's id as text, so a line filed under an unknown id would
        // belong to nobody.
        EXPECT_NE(CSVReader::Find(characters, "CharacterID", chat.Text("FanChat_Category")),
                  nullptr);
    }
    const CSVTable events = CSVReader::Read("TableList/DT_FandomEvent");
    // An empty table would pass the loop below without a single check.
    ASSERT_FALSE(events.empty());
    for (const CSVRow& row : events) {
        // Only tells that the cell parses as a whole number; its range is not checked, so 0
        // passes.
        EXPECT_TRUE(row["AppearProb"].TryInt().has_value());
        EXPECT_TRUE(row["FanEvent_Grade"].TryInt().has_value());
    }
    for (const char* sprite : {"UI/Ranking/Medal_1", "UI/Ranking/Medal_2", "UI/Ranking/Medal_3",
                               "UI/Ranking/Icon_Bellu"})
        EXPECT_TRUE(res.HasSprite(sprite)) << sprite;
}

}  // namespace
