// The result dialogs on the real home scene: one tap per step through the narrator's texts, the
// level-up and favor popups, the favor bar, the white fade, the closing call and the story offer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "home/HomeSceneWorld.h"
#include "support/ServiceCalls.h"

namespace {

using home_test::HomeScene;
using support::ServiceCalls;

constexpr const char* kBig = "Canvas/Live2DView/BigDialogueBG/BigDialogueTx";

// Presses and releases at one fixed point, which makes one tap, then runs a frame so the chain has
// taken its step before the caller reads the screen.
void Press(HomeScene& s) {
    auto& e = s.W().Engine();
    e.PressAt({40, 1250});
    e.ReleaseAt({40, 1250});
    s.W().Frames(1);
}

// Stores what a finished gift leaves behind, for character 1. The Temp keys hold level and points
// before the gift, the others those after it. The state after is fixed, so tempExp and gain must
// add up to it: 10 + 20 gives level 1 with 30 points, and 30 + 100 gives level 3 with 40, once the
// 40 and 50 points of levels 1 and 2 are spent.
void Gift(HomeScene& s, const char* grade, bool levelUp, const char* tempExp, int gain) {
    auto& st = s.Store();
    st.SetText("DiffTypeCheck", "GiftCheck");
    st.SetInt("CurrentCharacter", 1);
    st.SetText("GiftGradeKey", grade);
    st.SetText("ChValueKey", "Character_1_Value");
    st.SetInt("FavorLvUpCheck", levelUp ? 1 : 0);
    st.SetInt("FavorUpExp", gain);
    st.SetText("TempChFavorLvCh1", "1");
    st.SetText("TempChFavorExpCh1", tempExp);
    st.SetText("ChFavorLvCh1", levelUp ? "3" : "1");
    st.SetText("ChFavorExpCh1", levelUp ? "40" : "30");
    st.SetInt("EndDragCheck", 1);
}

// One run of the chain with what it must show. A null offer makes the test check that neither
// story popup opened, while a null popup is simply not checked. A null closingCall means that
// further taps must leave the last text standing.
struct Case {
    const char* name;
    std::function<void(HomeScene&)> setup;
    std::vector<std::string> texts;  // the big box after each tap
    int barTaps;                     // taps that run the favor bar (0 or 1)
    const char* popup;               // open once the steps are done
    const char* closingCall;         // none: the chain ended early
    const char* offer;               // the story offer after the fade
    const char* storyKey;            // "MiniStoryKey" or "StoryKey" stored with it
};

// Runs each kind through the same order: a tap per text, the bar if there is one, the popup, the
// closing tap, the white cover and at last the offer. The closing is recognised by its effect on
// the scene or the store.
TEST(ResultChain, EachKindRunsItsStepsPopupsClosingAndOffer) {
    const Case cases[] = {
        {"training with a level-up",
         [](HomeScene& s) {
             auto& st = s.Store();
             st.SetText("DiffTypeCheck", "Training");
             st.SetInt("ChargingChNum", 2);
             st.SetInt("PowerStepCh2", -1);
             // The text shows 30 times this value: 7 gives 210 here, and 3 gives 90 in the next
             // case.
             st.SetInt("TrainingUpExp", 7);
             st.SetInt("ChLvUpCheck", 1);
             st.SetInt("ChLvCh2", 4);
             // A count of 1 brings the first meeting story of character 2, whose number is part of
             // the story key.
             st.SetInt("MeetCountCh2", 1);
         },
         {"토벨의 컨디션이 좋지 않아 훈련이 조금 아쉬웠어요.", "토벨의 경험치가 210 올랐어요.",
          "축하해요!\r\n토벨의 레벨이 올랐어요!"},
         0,
         "ChLvUpPopUp",
         "ProduceTrainingManager.TrainingDBSet",
         "MiniStoryPopUp",
         "Dialogue_Meet_Ch2_01"},
        {"training without one",
         [](HomeScene& s) {
             auto& st = s.Store();
             st.SetText("DiffTypeCheck", "Training");
             st.SetInt("ChargingChNum", 1);
             st.SetInt("PowerStepCh1", 2);
             st.SetInt("TrainingUpExp", 3);
             st.SetInt("MeetCountCh1", 2);  // no meeting story at 2
         },
         {"미드라이(가) 최고의 컨디션으로 훈련을 완벽하게 끝냈어요!",
          "미드라의 경험치가 90 올랐어요."},
         0,
         nullptr,
         "ProduceTrainingManager.TrainingDBSet",
         nullptr,
         nullptr},
        {"task",
         [](HomeScene& s) {
             auto& st = s.Store();
             st.SetText("DiffTypeCheck", "Task");
             st.SetInt("TaskChNum", 3);
             st.SetInt("PowerStepCh3", 2);
             st.SetInt("TaskTotalPoint", 5);
             // the task panel the chain reopens reads the total from the row
             ASSERT_TRUE(s.W()
                             .Client()
                             .UpdateSync("ContentInform", st.GetText("ContentIndate"),
                                         {{"TaskTotalPoint", 5}})
                             .IsSuccess());
         },
         {"페이라와(과) 함께한 업무가 대성공이었어요!",
          "페이라이(가) 신이 났어요!\r\n팬들의 반응도 뜨거워요."},
         0,
         nullptr,
         "PDTaskManager.DefaultSet",
         "MiniStoryPopUp",
         "Dialogue_PdTask_02"},
        {"gift without a favor level-up",
         [](HomeScene& s) { Gift(s, "2", false, "10", 20); },
         {"미드라에게 정성이 담긴 선물을 건넸어요.", "미드라의 마음에 쏙 드는 선물이었어요!",
          "미드라의 호감도가 올랐어요."},
         1,
         nullptr,
         "GiftTBList.LoadData",
         nullptr,
         nullptr},
        {"gift with two favor level-ups",
         [](HomeScene& s) { Gift(s, "3", true, "30", 100); },
         {"미드라에게 특별한 선물을 건넸어요!", "미드라의 마음에 쏙 드는 선물이었어요!",
          "미드라의 호감도가 올랐어요.", "축하해요!\r\n미드라의 호감도 레벨이 올랐어요!"},
         1,
         "FavorLvUpPopUp",
         "GiftTBList.LoadData",
         "FavorStoryPopUp",
         "Dialogue_Favor_Ch1_02"},
        {"gift grade 4 ends at once",
         [](HomeScene& s) { Gift(s, "4", false, "10", 20); },
         {},
         0,
         nullptr,
         nullptr,
         nullptr,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HomeScene s;
        ASSERT_TRUE(s.Load());
        // Kept for the case without texts, where the box must still hold what it held before the
        // taps.
        const std::string before = s.Text(kBig);
        c.setup(s);
        s.View().typeCheck = true;
        for (const std::string& text : c.texts) {
            Press(s);
            EXPECT_EQ(s.Text(kBig), text);
            EXPECT_EQ(s.Text("Canvas/Live2DView/BigDialogueBG/BigChNameTx"), "시스템");
        }
        // Without texts no step has shown the box, so its sprite is checked only when there was at
        // least one.
        if (!c.texts.empty()) {
            EXPECT_EQ(s.View().characterDialogue->dialBG->sprite, "Dialogue/TextBox_Dialogue_NPC");
        }
        for (int i = 0; i < c.barTaps; ++i) {
            Press(s);
            // The bar needs this time to reach its end; the level-up popup is looked for only
            // after that.
            s.W().Seconds(1);
        }
        if (c.popup) {
            // The popup's button is not tapped in this loop, so the closing tap below has to work
            // without an answer to it.
            EXPECT_NE(s.W().Find(std::string("Canvas/PopupParent/") + c.popup), nullptr);
        }
        if (!c.closingCall) {
            // Two spare taps show that the chain does not go on; the closing checks below are then
            // skipped.
            Press(s);
            Press(s);
            s.W().Seconds(2);
            EXPECT_EQ(s.Text(kBig), c.texts.empty() ? before : c.texts.back());
            EXPECT_FALSE(s.Active("Canvas/WhiteBG"));
            continue;
        }
        // The task, training and gift panels are built: the first two show again, the gift
        // panel reads the gifts held, instead of a recorded call.
        const std::string closing = c.closingCall;
        // Removed so that the key can only be back if the gift list was read after the closing
        // tap.
        if (closing == "GiftTBList.LoadData") s.Store().DeleteKey("GiftTotalCount");
        auto closed = [&s, closing] {
            if (closing == "PDTaskManager.DefaultSet") return s.Active("Canvas/TaskGroup");
            if (closing == "ProduceTrainingManager.TrainingDBSet")
                return s.Active("Canvas/TrainingGroup");
            if (closing == "GiftTBList.LoadData") return s.Store().HasKey("GiftTotalCount");
            return ServiceCalls::Called(closing);
        };
        // Must be false before the tap, otherwise the check after it would prove nothing.
        EXPECT_FALSE(closed());
        Press(s);  // the closing
        s.W().Frames(3);
        EXPECT_TRUE(closed());
        EXPECT_TRUE(s.Active("Canvas/WhiteBG"));
        EXPECT_FALSE(s.Active("Canvas/Live2DView/BigDialogueBG"));
        s.W().Seconds(0.9);
        // The cover lasts about a second: it is still there after three frames and 0.9 seconds,
        // and gone 0.2 seconds later. The story offer may open only once it has gone.
        EXPECT_TRUE(s.Active("Canvas/WhiteBG"));
        EXPECT_EQ(s.W().Find("Canvas/PopupParent/MiniStoryPopUp"), nullptr);
        s.W().Seconds(0.2);
        EXPECT_FALSE(s.Active("Canvas/WhiteBG"));
        if (c.offer) {
            EXPECT_NE(s.W().Find(std::string("Canvas/PopupParent/") + c.offer), nullptr);
            // The favor offer keeps its story under a different key from the meeting and task
            // offers.
            const std::string key = std::string(c.offer) == "FavorStoryPopUp"
                                        ? s.Store().GetText("StoryKey")
                                        : s.Store().GetText("MiniStoryKey");
            EXPECT_EQ(key, c.storyKey);
        } else {
            EXPECT_EQ(s.W().Find("Canvas/PopupParent/MiniStoryPopUp"), nullptr);
            EXPECT_EQ(s.W().Find("Canvas/PopupParent/FavorStoryPopUp"), nullptr);
        }
    }
}

TEST(ResultChain, TheFavorBarRunsFromTheOldFractionToTheNew) {
    HomeScene s;
    ASSERT_TRUE(s.Load());
    Gift(s, "1", false, "10", 20);  // level 1 needs 40: 10/40 to 30/40
    s.View().typeCheck = true;
    // Three taps for the texts and a fourth that starts the bar.
    for (int i = 0; i < 4; ++i) Press(s);
    // The bar has to start at the old fraction, 10 / 40, before it moves.
    EXPECT_FLOAT_EQ(s.View().favorBar->fillAmount, 0.25f);
    EXPECT_EQ(s.Text("Canvas/GiftLists/FavorGroup/FavorPercentTx"), "25%");
    EXPECT_EQ(s.Text("Canvas/GiftLists/FavorGroup/FavorLvTx"), "Lv.1");
    s.W().Frames(5);
    // A value strictly between the two ends proves that the bar moves over several frames and does
    // not jump.
    EXPECT_GT(s.View().favorBar->fillAmount, 0.25f);
    EXPECT_LT(s.View().favorBar->fillAmount, 0.75f);
    s.W().Seconds(1);
    EXPECT_FLOAT_EQ(s.View().favorBar->fillAmount, 0.75f);
    EXPECT_EQ(s.Text("Canvas/GiftLists/FavorGroup/FavorPercentTx"), "75%");
    // No level was gained, so the level-up mark must not be left in the store.
    EXPECT_FALSE(s.Store().HasKey("FavorLvCheck"));
    Press(s);
    s.W().Seconds(1.5);
    // The chain clears the key that Gift set once the closing and its fade are over, which 1.5
    // seconds covers.
    EXPECT_FALSE(s.Store().HasKey("EndDragCheck"));
}

TEST(ResultChain, TwoFavorLevelUpsShowTheLevelReachedAndOfferTheFirstNewLevel) {
    HomeScene s;
    ASSERT_TRUE(s.Load());
    Gift(s, "3", true, "30", 100);  // 130: level 1 (40), level 2 (50), 40 of level 3's 60
    s.View().typeCheck = true;
    // The level-up adds a fourth text, so the bar starts on the fifth tap.
    for (int i = 0; i < 5; ++i) Press(s);
    EXPECT_EQ(s.Text("Canvas/GiftLists/FavorGroup/FavorLvTx"), "Lv.3");
    // The mark is set while the level-up is being shown and is gone again once the story has been
    // offered.
    EXPECT_EQ(s.Store().GetInt("FavorLvCheck"), 1);
    s.W().Seconds(1);
    const std::string popup = "Canvas/PopupParent/FavorLvUpPopUp/Window/";
    // The popup shows the level reached, then the old and the new level, so the level 2 passed on
    // the way does not appear.
    EXPECT_EQ(s.Text(popup + "Text1"), "3");
    EXPECT_EQ(s.Text(popup + "Text2"), "1");
    EXPECT_EQ(s.Text(popup + "Text3"), "3");
    EXPECT_EQ(s.Text(popup + "Text4"), "호감도가 오르면\r\n새로운 이야기가 열려요.");
    // 40 of 60 points is 0.6667, and the bar holds it rounded to two decimals; the float
    // comparison is tight enough to tell the two apart.
    EXPECT_FLOAT_EQ(s.View().favorBar->fillAmount, 0.67f);
    ASSERT_TRUE(s.W().Tap(popup + "OkButton"));
    s.W().Frames(1);
    EXPECT_EQ(s.W().Find("Canvas/PopupParent/FavorLvUpPopUp"), nullptr);
    Press(s);
    s.W().Seconds(1.5);
    ASSERT_NE(s.W().Find("Canvas/PopupParent/FavorStoryPopUp"), nullptr);
    // Levels 2 and 3 were both gained, and the offer is for the lower one. Its story is number 1,
    // since level 2 is the first that brings one.
    EXPECT_EQ(s.Text("Canvas/PopupParent/FavorStoryPopUp/Window/TitleTx"), "미드라의 속마음 1");
    EXPECT_FALSE(s.Store().HasKey("FavorLvCheck"));
    ASSERT_TRUE(s.W().Tap("Canvas/PopupParent/FavorStoryPopUp/Window/PlayButton"));
    // the favor story plays from its table, with the skip button
    EXPECT_FALSE(s.Store().HasKey("StoryTableKey"));
    // Starting the story uses up the keys that launched it, so none is left to affect a later one.
    EXPECT_FALSE(s.Store().HasKey("SkipCheck"));
    EXPECT_EQ(s.Store().GetText("ReCallCheck"), "Favor");
    EXPECT_FALSE(s.Store().HasKey("EndDragCheck"));
    EXPECT_TRUE(s.Active("Canvas/StoryGroup"));
    EXPECT_TRUE(s.Active("Canvas/StoryGroup/SkipBu"));
    // Gives the story time to bring up its first line.
    s.W().Seconds(1.5);
    EXPECT_EQ(s.Text("Canvas/StoryGroup/OnlyStoryObj/OnlyStoryTx"), "미드라와 보내는 조용한 시간.");
}

// Opens the gift panel directly, without a result chain, and checks the fraction it draws from the
// stored level and points.
TEST(ResultChain, TheGiftPanelsFavorBarGuardsALevelWithoutARow) {
    HomeScene s;
    ASSERT_TRUE(s.Load());
    struct Case {
        const char* level;
        const char* exp;
        float fill;
        // 20 of 40 points fills half and 50 of 50 fills the bar. Level 999 has no row, so its
        // maximum is 0 and the bar must stay empty instead of dividing by it.
        float maxExp;
    } cases[] = {{"1", "20", 0.5f, 40}, {"2", "50", 1.0f, 50}, {"999", "20", 0.0f, 0}};
    for (const Case& c : cases) {
        s.Store().SetText("ChFavorLvCh1", c.level);
        s.Store().SetText("ChFavorExpCh1", c.exp);
        s.View().MainGiftBu();
        EXPECT_FLOAT_EQ(s.View().favorBar->fillAmount, c.fill) << c.level;
        EXPECT_FLOAT_EQ(s.Store().GetFloat("FavorMaxExp"), c.maxExp) << c.level;
        EXPECT_FLOAT_EQ(s.View().nextFavorBar->fillAmount, 0) << c.level;
        // Closes the panel so that the next case opens it afresh with its own level and points.
        s.View().GiftBack();
    }
}

}  // namespace
