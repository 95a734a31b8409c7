// The costume room of the home scene on the shipped content: equip, preview, set toggles, the
// costume shop's member arrows, and what reaches the player's `CostumeInform` rows.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "collection/CostumeTBList.h"
#include "home/HomeSceneWorld.h"

namespace {

using home_test::HomeScene;

// The store key is the part, member and set run together without a separator: "Body", 1, 1 reads
// "Body11", and the skin of set 2 reads "Skin12".
std::string Worn(HomeScene& s, const std::string& part, int member, int set) {
    return s.Store().GetText(part + std::to_string(member) + std::to_string(set));
}

// Each case gets its own HomeScene, so whatever one writes to the store or the rows cannot reach
// the next. The cases lean on the same starting point, checked before each run: member 1 wears
// CC_Common_Body_Basic_01 in set 1.
TEST(CostumeRoom, CasesOfEquipPreviewAndSets) {
    struct Case {
        const char* name;
        std::function<void(HomeScene&)> run;
    } cases[] = {
        {"the worn ID writes nothing and keeps the model",
         [](HomeScene& s) {
             const std::string worn = Worn(s, "Body", 1, 1);
             // Only the address matters here: the same pointer after three frames means the model
             // was not rebuilt.
             const live2d::Model* model = s.View().live2DModel.get();
             // The row's date key is taken before the call, so the later lookup checks the very
             // row that was current when the worn ID was chosen.
             const std::string indate = s.Store().GetText("CostumeIndate11");
             s.Store().SetText("PartKey", "Body");
             s.View().ShopChois(worn);
             s.W().Frames(3);
             EXPECT_EQ(s.View().live2DModel.get(), model);
             EXPECT_EQ(s.CellOf("CostumeInform", indate, "BodyTxId"), worn);
             // A real equip leaves the chosen ID in CostumeKey, as the case of another member's
             // body shows, so the missing key proves that the call stopped before equipping.
             EXPECT_FALSE(s.Store().HasKey("CostumeKey"));
         }},
        {"the stage toggle shows set 1 and keeps the scroll",
         [](HomeScene& s) {
             s.View().CostumeListView();
             s.W().Frames(3);
             // Starting from set 2 makes the switch to set 1 visible; from set 1 the check of
             // SetNum would pass even if the toggle did nothing.
             s.Store().SetInt("SetNum", 2);
             auto* scroll =
                 s.W().Find("Canvas/CostumeListBar/CostumeScroll")->Get<engine::ScrollView>();
             auto* list = s.W().Find("Canvas/CostumeListBar/CostumeScroll")->Get<CostumeTBList>();
             // Halfway down is neither end of the list, so a kept position (0.5) can be told from
             // a return to the top (1.0), which the daily toggle makes further down.
             scroll->SetNormalizedPosition({0, 0.5f});
             ASSERT_TRUE(s.W().Tap("Canvas/CostumeListBar/StageToggle"));
             s.W().Frames(3);
             EXPECT_EQ(s.Store().GetInt("SetNum"), 1);
             EXPECT_FLOAT_EQ(scroll->NormalizedPosition().y, 0.5f);
             // The toggle dresses the model too: the texture path follows the body worn in set 1.
             EXPECT_EQ(s.Store().GetText("BodyTTPath"),
                       "Character/Texture/Common/CC_Common_Body_Basic_01");
             // the daily toggle goes to set 2 and back to the top of the list
             ASSERT_TRUE(s.W().Tap("Canvas/CostumeListBar/DailyToggle"));
             s.W().Frames(3);
             EXPECT_EQ(s.Store().GetInt("SetNum"), 2);
             EXPECT_FLOAT_EQ(scroll->NormalizedPosition().y, 1.0f);
             // Stops the case before the index below could read an empty list.
             ASSERT_FALSE(list->tableData.empty());
             EXPECT_EQ(list->tableData[0].costumeIDKey[0], "CC_Common_Body_SchoolC_01");
         }},
        {"empty speech keys only hide the box",
         [](HomeScene& s) {
             s.Store().SetText("SpeechType", "");
             const live2d::Model* model = s.View().live2DModel.get();
             // The box is switched on by hand first, or finding it hidden afterwards would prove
             // nothing.
             s.View().dialogueBackground->SetActive(true);
             s.View().CostumeChois("CC_Common_Body_SchoolC_01");
             EXPECT_FALSE(s.Active("Canvas/Live2DView/DialogueBG"));
             EXPECT_EQ(s.View().live2DModel.get(), model);
         }},
        {"a preview changes the model only",
         [](HomeScene& s) {
             // PartKey names the part that the chosen ID is for, and has to be set before the
             // choice.
             s.Store().SetText("PartKey", "Body");
             s.View().CostumeChois("CC_Common_Body_SchoolC_01");
             EXPECT_EQ(s.Store().GetText("BodyTTPath"),
                       "Character/Texture/Common/CC_Common_Body_SchoolC_01");
             // CostumeChois moves only the texture path. The worn key still holds the old body,
             // whereas ShopChois with the same kind of ID would change both.
             EXPECT_EQ(Worn(s, "Body", 1, 1), "CC_Common_Body_Basic_01");
         }},
        {"another member's body row equips",
         [](HomeScene& s) {
             s.Store().SetText("PartKey", "Body");
             // In the new player's outfits this body belongs to member 4; here member 1 puts it
             // on, so the common bodies are not tied to one member.
             s.View().ShopChois("CC_Common_Body_Basic_04");
             s.W().Frames(3);
             EXPECT_EQ(Worn(s, "Body", 1, 1), "CC_Common_Body_Basic_04");
             EXPECT_EQ(s.Store().GetText("CostumeKey"), "CC_Common_Body_Basic_04");
             EXPECT_EQ(s.Store().GetText("BodyTTPath"),
                       "Character/Texture/Common/CC_Common_Body_Basic_04");
             // The model's own texture list has to agree with the path in the store, otherwise the
             // equip would be recorded but not seen.
             EXPECT_EQ(s.View().body2dList[0].path,
                       "Character/Texture/Common/CC_Common_Body_Basic_04");
             // The store and the service row are written separately, so both are checked. The
             // frames stepped above give the row time to arrive.
             EXPECT_EQ(s.CellOf("CostumeInform", s.Store().GetText("CostumeIndate11"), "BodyTxId"),
                       "CC_Common_Body_Basic_04");
         }},
        {"the shop arrow from 5 gives 1 and clears the selection",
         [](HomeScene& s) {
             // Member 5 is the last one, so one step right has to wrap: 5 gives 1, and the step
             // left below takes 1 back to 5.
             s.View().CharacterChange(5);
             s.Store().SetText("SelCostume", "CC_Common_Body_SchoolC_01");
             s.View().ShopRightBu();
             EXPECT_EQ(s.Store().GetInt("CurrentCharacter"), 1);
             // The current member is held twice, in the store and in the view, and an arrow must
             // move both together.
             EXPECT_EQ(s.View().currentCharacter, 1);
             EXPECT_EQ(s.Store().GetText("SelCostume"), "");
             s.View().ShopLeftBu();
             EXPECT_EQ(s.Store().GetInt("CurrentCharacter"), 5);
         }},
        {"an empty part key equips the body",
         [](HomeScene& s) {
             // With no key at all the equip falls back to the body and writes "Body" back, so
             // later steps find a valid part.
             s.Store().DeleteKey("PartKey");
             s.View().ShopChois("CC_Common_Body_SchoolC_01");
             s.W().Frames(3);
             EXPECT_EQ(s.Store().GetText("PartKey"), "Body");
             EXPECT_EQ(Worn(s, "Body", 1, 1), "CC_Common_Body_SchoolC_01");
             EXPECT_EQ(s.CellOf("CostumeInform", s.Store().GetText("CostumeIndate11"), "BodyTxId"),
                       "CC_Common_Body_SchoolC_01");
         }},
        {"the skin of set 2 goes to its own row",
         [](HomeScene& s) {
             // SetNum decides both targets of the equip: set 2 of member 1 is the key "Skin12" and
             // the row whose date is in CostumeIndate12.
             s.Store().SetInt("SetNum", 2);
             s.Store().SetText("PartKey", "Skin");
             s.View().ShopChois("CC_Midra_Skin_Basic_01_X");  // no costume row
             s.W().Frames(3);
             EXPECT_EQ(Worn(s, "Skin", 1, 2), "CC_Midra_Skin_Basic_01_X");
             EXPECT_EQ(s.CellOf("CostumeInform", s.Store().GetText("CostumeIndate12"), "SkinTxId"),
                       "CC_Midra_Skin_Basic_01_X");
             // Set 1 must keep its skin; a write that ignored SetNum would show up here.
             EXPECT_EQ(Worn(s, "Skin", 1, 1), "CC_Midra_Skin_Basic_01");
         }},
    };
    // A failed ASSERT inside a case's lambda only leaves that lambda and the next case still runs.
    // A failed ASSERT in this loop body ends the whole test.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HomeScene s;
        ASSERT_TRUE(s.Load());
        ASSERT_EQ(Worn(s, "Body", 1, 1), "CC_Common_Body_Basic_01");
        c.run(s);
    }
}

TEST(CostumeRoom, OpensOverTheHomeViewAndClosesBackToIt) {
    HomeScene s;
    ASSERT_TRUE(s.Load());
    // the room closes an open quest panel (which covers the menu: the button is pressed by code)
    s.W().Find("Canvas/QuestListPanel")->SetActive(true);
    s.W().Find("Canvas/HomeMenu/CostumeBu")->Get<engine::Button>()->OnClick().Invoke();
    s.W().Frames(1);
    EXPECT_FALSE(s.Active("Canvas/QuestListPanel"));
    // These two keys form the situation by which a dialogue line is picked; the pair CostumeRoom
    // and Button_1 is one that the shipped dialogue table must have lines for.
    EXPECT_EQ(s.Store().GetText("SpeechType"), "CostumeRoom");
    EXPECT_EQ(s.Store().GetText("SpeechActionType"), "Button_1");
    for (const char* shown : {"Canvas/CostumeListBar", "Canvas/CostumeInfo",
                              "Canvas/CostumeRightBu", "Canvas/CostumeLeftBu", "Canvas/FullViewBu"})
        EXPECT_TRUE(s.Active(shown)) << shown;
    for (const char* hidden : {"Canvas/HomeMenu", "Canvas/ToggleMenuBar",
                               "Canvas/Live2DView/SpeechTarget", "Canvas/FullViewOffBu"})
        EXPECT_FALSE(s.Active(hidden)) << hidden;

    // the member arrows browse with wrap-around
    ASSERT_TRUE(s.W().Tap("Canvas/CostumeLeftBu"));
    // The scene starts on member 1, so the first step left already crosses the end of the range.
    EXPECT_EQ(s.Store().GetInt("CurrentCharacter"), 5);
    EXPECT_EQ(s.Text("Canvas/ProfilGroup/ChProfilGroup/ChProfil1"), "생일: 5월 30일");
    ASSERT_TRUE(s.W().Tap("Canvas/CostumeRightBu"));
    EXPECT_EQ(s.Store().GetInt("CurrentCharacter"), 1);

    // an owned costume of the list equips: the hoodie, fourteenth of member 1's first set
    s.Store().SetText("CostumeLock1CC_Common_Body_Room_Hoodie", "Y");
    s.W().Find("Canvas/CostumeListBar/CostumeScroll")->Get<CostumeTBList>()->LoadDataSetting();
    // the fourth row at the top of the view (the shop's costumes of the member follow the room's)
    const float scrollable =
        s.W().Find("Canvas/CostumeListBar/CostumeScroll/Content")->Get<engine::Rect>()->size.y -
        s.W().Find("Canvas/CostumeListBar/CostumeScroll")->Get<engine::Rect>()->size.y;
    // Position 1 is the top and 0 the bottom of the scrollable height, which is content minus
    // view. Three rows of 226 lie above the fourth, so the position drops by 678 / scrollable;
    // with a scrollable height of 1356 it would be 0.5.
    s.W()
        .Find("Canvas/CostumeListBar/CostumeScroll")
        ->Get<engine::ScrollView>()
        ->SetNormalizedPosition({0, 1.0f - 3 * 226.0f / scrollable});
    // The new scroll position needs a frame before the tap looks for the button on screen.
    s.W().Frames(1);
    // Rows hold four costumes: the fourteenth comes after three full rows (12), so it is the
    // second one in row 4.
    ASSERT_TRUE(
        s.W().Tap("Canvas/CostumeListBar/CostumeScroll/Content/CostumeRow4/CostumeBuyCheck2"));
    s.W().Frames(3);
    EXPECT_EQ(Worn(s, "Body", 1, 1), "CC_Common_Body_Room_Hoodie");

    ASSERT_TRUE(s.W().Tap("Canvas/FullViewBu"));
    EXPECT_FALSE(s.Active("Canvas/CostumeListBar"));
    ASSERT_TRUE(s.W().Tap("Canvas/FullViewOffBu"));
    EXPECT_TRUE(s.Active("Canvas/CostumeListBar"));

    ASSERT_TRUE(s.W().Tap("Canvas/CostumeListBar/CostumeBackBu")) << s.W().Engine().InputError();
    EXPECT_FALSE(s.Active("Canvas/CostumeListBar"));
    EXPECT_TRUE(s.Active("Canvas/HomeMenu"));
    EXPECT_TRUE(s.Active("Canvas/Live2DView/DialogueBG"));
    EXPECT_EQ(s.View().dialogueBackground->Get<engine::Rect>()->position.y, -245);
    // Closing does not leave the hoodie on the model, although set 1 now wears it: the home view
    // shows the school body again.
    EXPECT_EQ(s.Store().GetText("BodyTTPath"),
              "Character/Texture/Common/CC_Common_Body_SchoolC_01");
}

TEST(CostumeRoom, TheFeatureLocksOfTheTutorial) {
    HomeScene s;
    ASSERT_TRUE(s.Load());
    s.View().ProduceLockCheck();
    s.View().ChProduceLockCheck();
    s.W().Frames(2);
    // The lock checks must leave the producer group itself showing while its features are locked.
    EXPECT_TRUE(s.Active("Canvas/ProducerGroup"));
    // a new player has every one of them locked
    for (const char* lock : {"ProduceLock", "PostLock", "MissionLock", "ShopLock", "GiftShopLock",
                             "GiftLock", "PdTaskLock", "PdFandomLock"})
        EXPECT_TRUE(s.Active(std::string("Canvas/HomeMenu/") + lock)) << lock;
}

}  // namespace
