// The producer panels' character view: the costume set, the reaction's timing and the fandom
// screen's silence.
#include <gtest/gtest.h>

#include "produce/ProduceLive2DManager.h"
#include "produce/ProduceWorld.h"

namespace {

using produce_test::ProduceWorld;

// Both tests call this before TextureSet, so the stored situation is already in place when the
// view picks its reaction.
void Situation(ProduceWorld& t) {
    t.Store().SetText("SpeechType", "TrainingRoom");
    t.Store().SetText("SpeechActionType", "Button_1");
    t.Store().SetInt("MainStartCheck", 1);
}

TEST(ProducerView, LoadsTheMemberInHerSetAndPlaysTheReactionOnTime) {
    ProduceWorld t;
    ASSERT_TRUE(t.Start());
    ProduceLive2DManager& v = t.Live();
    Situation(t);
    // Starts at 3 so that the 1 expected below can only come from TextureSet writing it.
    t.Store().SetInt("SetNum", 3);
    v.TextureSet(2);
    ASSERT_NE(v.model, nullptr);
    EXPECT_TRUE(v.drawModel);
    EXPECT_EQ(t.Store().GetInt("SetNum"), 1);
    // the set keys of member 2, set 1, picked the textures
    const std::string skin = t.Store().GetText("SkinTTPath");
    EXPECT_FALSE(skin.empty());
    // Skin21 holds a costume ID, so the stored path is checked against that costume's own table
    // row.
    for (const CSVRow& row : CSVReader::Read("TableList/DT_CharacterCostume"))
        if (row.Text("CostumeID") == t.Store().GetText("Skin21")) {
            EXPECT_EQ(row.Text("Skin_Texture"), skin);
        }
    EXPECT_FALSE(v.breathQueue.IsFinished());
    EXPECT_FALSE(v.bodyQueue.IsFinished());
    // Expression and voice 1.1 s after: not one frame before (frames of 1/32 s).
    t.W().Frames(35);
    // 35 frames make 35/32 = 1.094 s, just short of 1.1; the 36th makes 1.125 s.
    EXPECT_TRUE(v.faceQueue.IsFinished());
    EXPECT_FALSE(v.voiceSource->IsPlaying());
    t.W().Frames(1);
    EXPECT_FALSE(v.faceQueue.IsFinished());
    EXPECT_TRUE(v.voiceSource->IsPlaying());
    EXPECT_EQ(v.voiceSource->ClipName().empty(), false);
    // a new eye blink half a second later
    EXPECT_EQ(v.eyeBlink, nullptr);
    // Counted from the frame the reaction began: 15 frames are 0.469 s, the 16th reaches 0.5 s.
    t.W().Frames(15);
    EXPECT_EQ(v.eyeBlink, nullptr);
    t.W().Frames(1);
    EXPECT_NE(v.eyeBlink, nullptr);

    v.Live2DDown();
    EXPECT_EQ(v.model, nullptr);
}

TEST(ProducerView, NoLineWhileTheFandomScreenShowsAndNoMemberOutsideOneToFive) {
    ProduceWorld t;
    ASSERT_TRUE(t.Start());
    ProduceLive2DManager& v = t.Live();
    Situation(t);
    t.W().Find("Canvas/FanGroup")->SetActive(true);
    // A marker value: any line picked by TextureSet would overwrite it.
    t.Store().SetText("VoiceKey", "unchanged");
    t.Store().SetText("BodyKey", "");
    v.TextureSet(1);
    ASSERT_NE(v.model, nullptr);
    EXPECT_EQ(t.Store().GetText("VoiceKey"), "unchanged");
    t.W().Find("Canvas/FanGroup")->SetActive(false);
    // Same member and situation with only the screen hidden, which pins the earlier silence on the
    // screen.
    v.TextureSet(1);
    EXPECT_NE(t.Store().GetText("VoiceKey"), "unchanged");

    for (int member : {0, 6}) {
        // Drops the model left by the previous load, so a null afterwards means TextureSet loaded
        // nothing for 0 or 6.
        v.Live2DDown();
        v.TextureSet(member);
        EXPECT_EQ(v.model, nullptr) << member;
        EXPECT_FALSE(v.drawModel) << member;
    }
}

}  // namespace
