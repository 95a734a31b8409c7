// The reaction view's task result on the shipped home scene: the member's texts by her power
// step over three taps (a line break only in the second), the flash back to the task panel, the
// mini-story offer at its task total, and a result without text that closes at the first tap.
#include <gtest/gtest.h>

#include "gifts/GiftLive2D.h"
#include "produce/ProduceWorld.h"

namespace {

struct Reaction : produce_test::ProduceWorld {
    GiftLive2D& V() { return *W().Find("GiftLive2D")->Get<GiftLive2D>(); }
    std::string Big() { return W().TextOf("Canvas/Live2DView/BigDialogueBG/BigDialogueTx"); }
    void Begin(int member, int step, int total) {
        ASSERT_TRUE(Start());
        Store().SetInt("TaskChNum", member);
        Store().SetInt("PowerStepCh" + std::to_string(member), step);
        Set("ContentInform", "TaskTotalPoint", total);
        Store().SetText("DiffTypeCheck", "Task");
        W().Find("Canvas/TaskGroup")->SetActive(false);
        V().Live2DSet();
        W().Frames(1);
    }
    void TapAnywhere() {
        ASSERT_TRUE(W().Tap("Canvas/ReactionTouchArea"));
        W().Frames(1);
    }
};

TEST(ReactionView, TheTaskResultIsToldOverThreeTapsThenThePanelReturns) {
    Reaction t;
    t.Begin(3, 1, 10);
    EXPECT_TRUE(t.V().model != nullptr);
    t.TapAnywhere();
    EXPECT_EQ(t.Big(), "페이라와(과) 함께 업무를 꽤 잘 해냈어요.");
    EXPECT_EQ(t.W().TextOf("Canvas/Live2DView/BigDialogueBG/BigChNameTx"), "시스템");
    t.TapAnywhere();
    EXPECT_EQ(t.Big(), "페이라이(가) 뿌듯해하고 있어요.\r\n프로듀서님 덕분이래요.");
    EXPECT_FALSE(t.Active("Canvas/TaskGroup"));
    t.TapAnywhere();
    t.W().Seconds(0.25);
    EXPECT_FALSE(t.Active("Canvas/TaskGroup"));
    t.W().Seconds(0.1);
    EXPECT_TRUE(t.Active("Canvas/TaskGroup"));
    // taps during the flash tell nothing more
    EXPECT_FALSE(t.W().Tap("Canvas/ReactionTouchArea"));
    t.W().Seconds(1.2);
    EXPECT_FALSE(t.Active("Canvas/WhiteBG"));
    // the task total of 10 opens the third task story
    EXPECT_EQ(t.Store().GetText("MiniStoryKey"), "Dialogue_PdTask_03");
    ASSERT_NE(t.W().Find("Canvas/PopupParent/MiniStoryPopUp"), nullptr);
    t.W().Engine().Back();
    t.W().Frames(2);
    EXPECT_EQ(t.W().Find("Canvas/PopupParent/MiniStoryPopUp"), nullptr);
    EXPECT_EQ(t.Store().GetText("MiniStoryKey"), "Dialogue_PdTask_03");
}

TEST(ReactionView, WithoutATextOrAMemberTheFirstTapBringsThePanelBack) {
    struct Case {
        int member, step;
        bool model;
    } cases[] = {{2, 5, true}, {6, 5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        Reaction t;
        t.Begin(c.member, c.step, 2);
        EXPECT_EQ(t.V().model != nullptr, c.model);
        t.TapAnywhere();
        t.W().Seconds(0.5);
        EXPECT_TRUE(t.Active("Canvas/TaskGroup"));
        EXPECT_EQ(t.W().Find("Canvas/PopupParent/MiniStoryPopUp"), nullptr);
    }
}

}  // namespace

namespace {

TEST(ReactionView, TheFavorHeaderSwitchesMembersAroundAndShowsHerLineAndModel) {
    Reaction t;
    ASSERT_TRUE(t.Start());
    t.Store().SetInt("SetNum", 3);
    t.Store().SetInt("CurrentCharacter", 5);
    t.Store().SetText("ChFavorLvCh1", "1");
    t.Store().SetText("ChFavorExpCh1", "20");
    t.Store().SetInt("ChLvCh1", 2);
    t.V().FavorRightBu();
    EXPECT_EQ(t.Store().GetInt("CurrentCharacter"), 1);
    EXPECT_EQ(t.Store().GetInt("SetNum"), 1);
    // level 1 needs 40: half the bar
    EXPECT_FLOAT_EQ(t.Store().GetFloat("FavorMaxExp"), 40);
    EXPECT_EQ(t.W().TextOf("Canvas/ReactionFavorGroup/FavorPercentTx"), "50%");
    EXPECT_EQ(t.W().TextOf("Canvas/ReactionFavorGroup/LevelTx"), "Lv.2");
    EXPECT_EQ(t.W().TextOf("Canvas/ReactionFavorGroup/FavorLineTx"),
              "프로듀서님이 주신 선물은 전부 소중히 간직하고 있어요.");
    EXPECT_TRUE(t.V().model != nullptr);
    EXPECT_TRUE(t.Active("Canvas/ReactionFavorGroup"));
    t.V().FavorLeftBu();
    EXPECT_EQ(t.Store().GetInt("CurrentCharacter"), 5);
    EXPECT_EQ(t.W().TextOf("Canvas/ReactionFavorGroup/NameTx"), "라보");
}

TEST(ReactionView, TheFavorHeaderShowsTheMembersLevelAndHowFarSheIs) {
    Reaction t;
    ASSERT_TRUE(t.Start());
    t.Store().SetInt("CurrentCharacter", 5);
    t.Store().SetText("ChFavorLvCh1", "1");
    // as the loading and the training store them: numbers
    t.Store().SetInt("ChLvCh1", 3);
    t.Store().SetInt("ChExpCh1", 70);
    t.V().FavorRightBu();
    // level 3 needs 140
    EXPECT_EQ(t.W().TextOf("Canvas/ReactionFavorGroup/LevelTx"), "Lv.3");
    EXPECT_EQ(t.W().TextOf("Canvas/ReactionFavorGroup/LevelPercentTx"), "50%");
}

}  // namespace
