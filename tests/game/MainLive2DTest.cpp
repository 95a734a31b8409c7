/*
 * Drives the character view of the home screen through a real scene and checks what comes out:
 * slot textures, model, status text, voices, mouth, hair and camera. Most tests prepare the local
 * store, let ViewSetting and CharacterChange act on it, and step frames before they look; those
 * with the scene start on get the first reaction from Load. The store is the shared state: it
 * carries the worn costume, the motion and voice keys and the start check between the calls. The
 * order therefore matters, because a key set after the call that reads it has no effect until the
 * next one.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "game/HomeWorld.h"
#include "game/MainLive2D.h"
#include "support/Accounts.h"

using home_test::Fixture;
using home_test::HomeOptions;
using home_test::HomeWorld;
using home_test::kFrame;

namespace {

// Without the scene start the view is left idle after Load, and the test itself has to call
// ViewSetting and CharacterChange, at the moment it chooses.
HomeOptions OnFixture(bool sceneStart = false) {
    HomeOptions o;
    o.content = Fixture();
    o.sceneStart = sceneStart;
    return o;
}

void Wear(engine::LocalStore& s, int member, int set, const std::string& skin,
          const std::string& hair, const std::string& body) {
    // The member comes before the set, so member 2 in set 1 uses "Skin21".
    const std::string suffix = std::to_string(member) + std::to_string(set);
    s.SetText("Skin" + suffix, skin);
    s.SetText("Hair" + suffix, hair);
    s.SetText("Body" + suffix, body);
}

// The text for a missing model makes a failed comparison readable and avoids going through a null
// pointer.
std::array<std::string, 3> Slots(const live2d::Model* model) {
    if (!model) return {"<no model>", "", ""};
    return {model->TexturePath(0), model->TexturePath(1), model->TexturePath(2)};
}

// storedSet may be out of range on purpose; setAfter is what the store has to hold once the change
// is done.
struct CostumeCase {
    const char* name;
    int member;
    int storedSet;
    std::array<std::string, 3> worn;  // skin, hair, body of the set shown
    std::array<std::string, 3> slots;
    int setAfter;
};

}  // namespace

TEST(CostumeResolution, WornKeysGiveTheSlotTextures) {
    const std::vector<CostumeCase> cases = {
        {"own costume",
         1,
         1,
         {"Skin_A1", "Hair_A1", "Body_A1"},
         {"Tex/Skin_A1", "Tex/Hair_A1", "Tex/Body_A1"},
         1},
        {"another member's body is accepted",
         1,
         1,
         {"Skin_A1", "Hair_A1", "Body_B2"},
         {"Tex/Skin_A1", "Tex/Hair_A1", "Tex/Body_B2"},
         1},
        {"another member's skin and hair are not",
         1,
         1,
         {"Skin_B2", "Hair_B2", "Body_A1"},
         {"", "", "Tex/Body_A1"},
         1},
        {"body: the first row of that ID, any member",
         1,
         1,
         {"Skin_A1", "Hair_A1", "Body_Dup"},
         {"Tex/Skin_A1", "Tex/Hair_A1", "Tex/Body_Dup2"},
         1},
        {"unknown IDs leave their slots empty",
         1,
         1,
         {"CC_Nothing", "", "../Tex/Body_A1"},
         {"", "", ""},
         1},
        {"set 0 reads and stores 1",
         1,
         0,
         {"Skin_A1", "Hair_A1", "Body_A1"},
         {"Tex/Skin_A1", "Tex/Hair_A1", "Tex/Body_A1"},
         1},
        {"set 3 reads and stores 1",
         1,
         3,
         {"Skin_A1", "Hair_A1", "Body_A1"},
         {"Tex/Skin_A1", "Tex/Hair_A1", "Tex/Body_A1"},
         1},
        {"set 2",
         2,
         2,
         {"Skin_B2", "Hair_B2", "Body_A1b"},
         {"Tex/Skin_B2", "Tex/Hair_B2", "Tex/Body_A1b"},
         2},
    };
    for (const CostumeCase& c : cases) {
        SCOPED_TRACE(c.name);
        HomeWorld h(OnFixture());
        h.Load();
        // Mirrors the rule under test: only 2 selects the second set, while 0, 1 and 3 all read
        // the first.
        const int readSet = c.storedSet == 2 ? 2 : 1;
        Wear(h.Store(), c.member, readSet, c.worn[0], c.worn[1], c.worn[2]);
        // The unused set gets different clothes, so reading the wrong set changes the slots and is
        // noticed.
        Wear(h.Store(), c.member, 3 - readSet, "Skin_A2", "Hair_A1", "Body_A1b");  // the other set
        h.Store().SetInt("SetNum", c.storedSet);
        h.View().ViewSetting();
        h.View().CharacterChange(c.member);
        EXPECT_EQ(Slots(h.Model()), c.slots);
        EXPECT_EQ(h.Store().GetInt("SetNum"), c.setAfter);
        EXPECT_EQ(h.Store().GetInt("CurrentCharacter"), c.member);
        // The flag blocks further changes while a rebuild runs, so it has to be down again after
        // each finished change.
        EXPECT_FALSE(h.View().costumeCountCheck);
    }
}

TEST(CostumeResolution, TheMemberShownIsRebuiltWithTheWornTextures) {
    HomeWorld h(OnFixture());
    h.Load();
    Wear(h.Store(), 1, 1, "Skin_A1", "Hair_A1", "Body_A1");
    h.View().ViewSetting();
    h.View().CharacterChange(1);
    // The serial tells two models apart even when they belong to the same member.
    const std::uint64_t first = h.Model()->Serial();

    h.Store().SetText("Body11", "Body_B2");
    h.Store().SetInt("SetNum", 3);
    // Asking for the member already shown still has to rebuild. It reads the worn keys afresh, so
    // the new body appears without another ViewSetting, and the stored set 3 is corrected to 1.
    h.View().CharacterChange(1);
    ASSERT_NE(h.Model(), nullptr);
    EXPECT_NE(h.Model()->Serial(), first) << "a new model";
    EXPECT_EQ(Slots(h.Model()),
              (std::array<std::string, 3>{"Tex/Skin_A1", "Tex/Hair_A1", "Tex/Body_B2"}));
    EXPECT_EQ(h.Store().GetInt("SetNum"), 1);
    EXPECT_EQ(h.Store().GetText("BodyTTPath"), "Tex/Body_B2");
}

TEST(CostumeResolution, AMemberChangeWhileARebuildRunsIsIgnored) {
    HomeWorld h(OnFixture());
    h.Load();
    h.View().ViewSetting();
    h.View().CharacterChange(1);
    const std::uint64_t shown = h.Model()->Serial();
    // Raised by hand to stand for a rebuild in progress. The change must then leave both the store
    // and the model alone, and the same call must work once the flag is down.
    h.View().costumeCountCheck = true;
    h.View().CharacterChange(2);
    EXPECT_EQ(h.Store().GetInt("CurrentCharacter"), 1);
    EXPECT_EQ(h.Model()->Serial(), shown);
    h.View().costumeCountCheck = false;
    h.View().CharacterChange(2);
    EXPECT_EQ(h.Store().GetInt("CurrentCharacter"), 2);
}

TEST(TextureCache, EveryEntryKeepsItsIndexWhenAKeyHasNoCostume) {
    HomeWorld h(OnFixture());
    h.Load();
    // Fills all ten slots first, with another body for member 2, so that entries shifted by a gap
    // would show a wrong path.
    for (int member = 1; member <= 5; ++member)
        for (int set = 1; set <= 2; ++set)
            Wear(h.Store(), member, set, "Skin_A1", "Hair_A1", member == 2 ? "Body_B2" : "Body_A1");
    // Slot 3 (member 2, set 2): no skin key at all, hair and body keys without a costume row.
    Wear(h.Store(), 2, 2, "", "CC_Nothing", "CC_Nothing");
    // Covers a key that does not exist, besides the hair and body keys that exist but name no
    // costume.
    h.Store().DeleteKey("Skin22");
    h.View().ViewSetting();
    MainLive2D& v = h.View();
    ASSERT_EQ(v.skin2dList.size(), 10u);
    ASSERT_EQ(v.hair2dList.size(), 10u);
    ASSERT_EQ(v.body2dList.size(), 10u);
    // Two entries per member, with set 1 first: member 2 has the indexes 2 and 3.
    ASSERT_EQ(MainLive2D::CacheIndex(2, 2), 3);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const bool empty = i == 3;
        EXPECT_EQ(v.skin2dList[i].path, empty ? "" : "Tex/Skin_A1");
        EXPECT_EQ(v.hair2dList[i].path, empty ? "" : "Tex/Hair_A1");
        // Only entry 3 is empty. Entry 2, just before the gap, still has member 2's body, and
        // entry 4 starts member 3 as it would without a gap.
        EXPECT_EQ(v.body2dList[i].path, empty ? "" : i == 2 ? "Tex/Body_B2" : "Tex/Body_A1");
    }
    // The model list has one entry per member and keeps its length too: member 4's entry is empty,
    // not left out.
    ASSERT_EQ(v.chTxAssetList.size(), 5u);
    EXPECT_FALSE(v.chTxAssetList[0].empty());
    EXPECT_TRUE(v.chTxAssetList[3].empty()) << "member 4's model file is missing";
}

TEST(CharacterModel, AModelThatDoesNotLoadLeavesNoModelAndNoGuard) {
    for (int member : {3, 4}) {  // malformed, missing
        SCOPED_TRACE(member);
        HomeWorld h(OnFixture());
        h.Load();
        h.View().ViewSetting();
        h.View().CharacterChange(1);
        h.View().CharacterChange(member);
        // The model of member 1 must not stay on screen under another member's name.
        EXPECT_EQ(h.Model(), nullptr);
        EXPECT_FALSE(h.View().costumeCountCheck);
        // Frames have to run without a model too, and the status then names no character.
        h.W().Frames(3);
        EXPECT_EQ(h.Status(), "캐릭터: 없음 | 동작: 없음 | 표정: 없음");
        h.View().CharacterChange(1);
        ASSERT_NE(h.Model(), nullptr) << "the next change still rebuilds";
        EXPECT_EQ(h.Store().GetInt("CurrentCharacter"), 1);
    }
}

TEST(CharacterModel, UpdatesAndDrawsOnlyWithAModelAndTheDrawFlag) {
    HomeWorld h(OnFixture(true));
    h.Load();
    ASSERT_NE(h.Model(), nullptr);
    const int updates = h.Model()->UpdateCount();
    const int draws = h.Model()->DrawCount();
    h.W().Frames(4);
    EXPECT_EQ(h.Model()->UpdateCount(), updates + 4);
    EXPECT_EQ(h.Model()->DrawCount(), draws + 4);
    // The flag stops only the drawing. Updates go on, so after 4 + 2 frames they stand at 6 while
    // the draws stay at 4.
    h.View().isDrawModel = false;
    h.W().Frames(2);
    EXPECT_EQ(h.Model()->UpdateCount(), updates + 6);
    EXPECT_EQ(h.Model()->DrawCount(), draws + 4);
    h.View().ScheduleModelSet();
    // The model is gone within two frames of the request.
    h.W().Frames(2);
    EXPECT_EQ(h.Model(), nullptr);
}

TEST(CharacterModel, ModelMatrixScalesByTheCanvasWidthAndFlipsY) {
    HomeWorld h(OnFixture(true));
    h.Load();
    ASSERT_NE(h.Model(), nullptr);
    const live2d::ModelMatrix& m = h.Model()->Matrix();
    // For a canvas 1000 units wide this is 0.0074. X 500, half the width, lands on 0, so the model
    // is centred. Y 750 contributes -5.55 through the flipped scale, and the remaining -21.45 is
    // the vertical shift.
    const float scale = 2.0f / 1000.0f * 3.7f;
    EXPECT_FLOAT_EQ(m.ScaleX(), scale);
    EXPECT_FLOAT_EQ(m.ScaleY(), -scale);
    EXPECT_NEAR(m.TransformX(500), 0, 1e-5);
    EXPECT_NEAR(m.TransformY(750), -27, 1e-4);
}

// ---- Reactions -------------------------------------------------------------------------------

TEST(Reaction, TheStartWithoutAHandedOverLineStartsNothing) {
    HomeWorld h(OnFixture(true));
    // Has to be stored before Load, because the scene start in its first frame reads the centre
    // member.
    h.Store().SetInt("CenterCh", 2);  // member 2 has no "Main"/"Start" line
    h.Load();
    ASSERT_NE(h.Model(), nullptr);
    EXPECT_EQ(h.Store().GetInt("MainStartCheck"), 0);
    EXPECT_EQ(h.Store().GetInt("CurrentCharacter"), 2);
    // A full second passes so that a reaction starting late would be caught as well.
    h.W().Seconds(1);
    EXPECT_EQ(h.Status(), "캐릭터: 둘 | 동작: 없음 | 표정: 없음");
    EXPECT_EQ(h.VoicesPlayed(), 0);
    EXPECT_EQ(h.View().eyeBlink, nullptr);
}

TEST(Reaction, TheSceneStartGreetsWithTheCentreMember) {
    HomeWorld h(OnFixture(true));
    h.Load();
    // The greeting leaves its choice in the store, and later reactions can replay it from there.
    EXPECT_EQ(h.Store().GetText("CameraKey"), "Main_Tab");
    EXPECT_EQ(h.Store().GetInt("CurrentCharacter"), 1) << "CenterCh 0 counts as 1";
    EXPECT_EQ(h.Store().GetInt("MainStartCheck"), 1);
    EXPECT_EQ(h.Store().GetText("BodyKey"), "Motion/Wave.mtn");
    EXPECT_EQ(h.W().TextOf("Canvas/Live2DView/DialogueBG/DialogueTx"), "인사 줄");
    EXPECT_EQ(h.W().TextOf("Canvas/Live2DView/DialogueBG/ChNameTx"), "하나");
    EXPECT_EQ(h.Status(), "캐릭터: 하나 | 동작: Wave | 표정: Smile");
    EXPECT_EQ(h.VoicesPlayed(), 1);
}

// status is the complete status line and voices the number of new voices that the replay starts.
struct ReplayCase {
    const char* name;
    std::string body, face, voice, speechAction;
    int firstLogin;
    std::string status;
    int voices;
};

// With the fandom group shown no line is picked: the stored keys play again.
TEST(Reaction, PlaysTheStoredKeysWithTheirDefaults) {
    const std::vector<ReplayCase> cases = {
        {"all keys", "Motion/Wave.mtn", "Motion/Smile.exp", "Voice/Hello", "Touch", 0,
         "캐릭터: 하나 | 동작: Wave | 표정: Smile", 1},
        {"empty keys: first row's idle and the normal face", "", "", "Voice/Hello", "Touch", 0,
         "캐릭터: 하나 | 동작: Idle | 표정: Normal", 1},
        {"first login: no voice", "Motion/Wave.mtn", "Motion/Smile.exp", "Voice/Hello", "Touch", 1,
         "캐릭터: 하나 | 동작: Wave | 표정: Smile", 0},
        {"empty speech action: no voice", "Motion/Wave.mtn", "", "Voice/Hello", "", 0,
         "캐릭터: 하나 | 동작: Wave | 표정: Normal", 0},
        {"paths that load nothing leave the motions empty", "../Motion/Wave.mtn",
         "Motion/Nothing.exp", "/Voice/Hello", "Touch", 0, "캐릭터: 하나 | 동작: 없음 | 표정: 없음",
         0},
    };
    for (const ReplayCase& c : cases) {
        SCOPED_TRACE(c.name);
        HomeOptions o = OnFixture();
        o.fandomGroup = true;
        HomeWorld h(o);
        h.Load();
        h.View().ViewSetting();
        h.View().CharacterChange(1);
        h.W().Seconds(2);  // the first reaction has ended
        // The setup above may have played voices of its own, so only the difference counts.
        const int before = h.VoicesPlayed();
        h.Store().SetText("BodyKey", c.body);
        h.Store().SetText("FaceKey", c.face);
        h.Store().SetText("VoiceKey", c.voice);
        h.Store().SetText("SpeechType", "Main");
        h.Store().SetText("SpeechActionType", c.speechAction);
        // Without a start check of 1 the reaction starts nothing, and the stored keys would go
        // untested.
        h.Store().SetInt("MainStartCheck", 1);
        h.Store().SetInt("FirstLogin", c.firstLogin);
        h.View().LiveInformSetting();
        h.W().Frames(1);
        EXPECT_EQ(h.Status(), c.status);
        EXPECT_EQ(h.VoicesPlayed() - before, c.voices);
        // The stored key stays as the test left it. In the case of empty keys this also shows that
        // the default idle motion is used but not written back.
        EXPECT_EQ(h.Store().GetText("BodyKey"), c.body) << "no pick";
    }
}

TEST(Reaction, EyeBlinkComesBackHalfASecondLaterWithItsInterval) {
    HomeWorld h(OnFixture(true));
    h.Load();
    // Pins the blink's random draw near its upper end, so the waiting time can be bounded. The
    // source is shared by all models, hence the reset at the end of the test.
    live2d::SetRandomSource([] { return 0.99; });
    h.View().LiveInformSetting();
    // A new reaction takes the blink away at once; it comes back only after the delay.
    EXPECT_EQ(h.View().eyeBlink, nullptr);
    // 15 frames are 0.46875 s and the 16th reaches exactly 0.5 s.
    h.W().Frames(15);
    EXPECT_EQ(h.View().eyeBlink, nullptr) << "one frame before 0.5 s";
    h.W().Frames(1);
    ASSERT_NE(h.View().eyeBlink, nullptr) << "at 0.5 s";

    // After the body motion the face stops; the blink then runs at 2000 ms.
    h.W().Seconds(1.5);
    EXPECT_TRUE(h.View().motionMgr.IsFinished());
    EXPECT_TRUE(h.View().faceMotionMgr.IsFinished());
    EXPECT_EQ(h.Status(), "캐릭터: 하나 | 동작: 없음 | 표정: 없음");
    // The largest wait is about 0.99 x 4000 = 3960 ms, and part of it may have passed since it was
    // drawn. The limits leave room for that, yet a much shorter interval would fail.
    const std::int64_t wait = h.View().eyeBlink->NextBlinkMSec() - MainLive2D::NowMs();
    EXPECT_GT(wait, 1500);
    EXPECT_LE(wait, 3999) << "random 0.99 of twice 2000 ms, less the time since";
    // Puts the default source back, so that later tests do not inherit the fixed number.
    live2d::SetRandomSource(nullptr);
}

TEST(Reaction, AfterTheBodyMotionTheMouthFollowsTheLipValue) {
    HomeWorld h(OnFixture(true));
    h.Load();
    h.W().Seconds(2);
    // With a voice still playing, lip sync would overwrite the value set by hand in the next line.
    h.View().auSource->Stop();
    h.View().libValue = 0.37f;
    h.W().Frames(1);
    EXPECT_FLOAT_EQ(h.Model()->GetParamFloat("PARAM_MOUTH_OPEN_Y"), 0.37f);
}

// ---- Lip sync --------------------------------------------------------------------------------

TEST(LipSync, TheVoiceSettingPicksTheGain) {
    struct Case {
        float voiceValue;
        float gain;
    };
    const float loudness = 0.0002f;  // the clip "Voice/Quiet"
    // Each voice setting lies in another gain band; a lower setting gets a higher gain, which
    // makes up for the quieter source.
    for (const Case& c : {Case{0.2f, 10000}, Case{0.3f, 1000}, Case{0.6f, 100}}) {
        SCOPED_TRACE(c.voiceValue);
        HomeWorld h(OnFixture());
        h.Load();
        h.Store().SetFloat("VoiceValue", c.voiceValue);
        h.View().ViewSetting();
        h.View().CharacterChange(1);
        // Lets the reaction of the member change end first, so its voice and face do not mix with
        // the clip.
        h.W().Seconds(2);
        MainLive2D& v = h.View();
        v.auSource->clip = engine::LoadAudioClip("Voice/Quiet");
        v.auSource->Play();
        // A tone of that loudness at the source's volume: its root mean square times the gain.
        const float expected = loudness * c.voiceValue / std::sqrt(2.0f) * c.gain;
        float previous = v.libValue;
        // One second, frame by frame: the value may dip by 3% of the target between frames, but
        // otherwise it has to climb without passing the target by more than 5%.
        for (int i = 0; i < 32; ++i) {
            h.W().Frames(1);
            EXPECT_GE(v.libValue, previous - expected * 0.03f);
            EXPECT_LE(v.libValue, expected * 1.05f) << "no overshoot";
            previous = v.libValue;
        }
        EXPECT_NEAR(v.libValue, expected, expected * 0.05f);
        EXPECT_FLOAT_EQ(h.Model()->GetParamFloat("PARAM_MOUTH_OPEN_Y"), v.libValue);

        h.W().Seconds(1);  // the clip has ended
        // If the clip were still running, an unchanged value below would prove nothing.
        ASSERT_FALSE(v.auSource->IsPlaying());
        const float last = v.libValue;
        h.W().Seconds(1);
        EXPECT_EQ(v.libValue, last) << "the value stays after the clip";
    }
}

TEST(LipSync, AnAllZeroBufferKeepsTheMouthValue) {
    HomeWorld h(OnFixture());
    h.Load();
    h.Store().SetFloat("VoiceValue", 1.0f);
    h.View().ViewSetting();
    // A long body motion keeps the face expression playing, so the mouth is lip sync's alone.
    h.Store().SetText("BodyKey", "Motion/Long.mtn");
    h.Store().SetText("FaceKey", "Motion/Smile.exp");
    h.View().CharacterChange(1);
    MainLive2D& v = h.View();
    auto play = [&](const char* clip) {
        v.auSource->clip = engine::LoadAudioClip(clip);
        v.auSource->Play();
        // 0.75 s are 24 frames, enough for the loud clip to bring the mouth to fully open.
        h.W().Seconds(0.75);
    };
    play("Voice/Silent");
    EXPECT_EQ(v.libValue, 0.0f) << "closed stays closed";
    play("Voice/Loud");
    EXPECT_NEAR(v.libValue, 1.0f, 1e-3);
    // The first silent clip began at 0 and cannot tell holding from closing. This one begins at 1,
    // so only a value that is really kept passes.
    play("Voice/Silent");
    // An ended face motion would let something other than lip sync set the mouth, so the test
    // makes sure it is still playing.
    ASSERT_FALSE(v.faceMotionMgr.IsFinished());
    EXPECT_NEAR(v.libValue, 1.0f, 1e-3) << "open stays open";
}

// ---- Hair and camera -------------------------------------------------------------------------

TEST(Hair, AHeadTurnDeflectsTheFrontHairWhichSettlesAndTheBackSwingsSlower) {
    HomeWorld h(OnFixture(true));
    h.Store().SetInt("CenterCh", 2);  // no line: nothing but breath moves the model
    h.Load();
    h.W().Seconds(1);
    live2d::Model& m = *h.Model();
    EXPECT_NEAR(m.GetParamFloat("PARAM_HAIR_FRONT"), 0, 1e-4) << "at rest";
    // Set once and left there; the hair's movement in the following frames is the answer to this
    // single turn.
    m.SetParamFloat("PARAM_ANGLE_X", 30);

    std::vector<float> front, back;
    // Six seconds in all: the first ones hold the swing, the last one shows whether it has died
    // down.
    for (int i = 0; i < 32 * 6; ++i) {
        h.W().Frames(1);
        front.push_back(m.GetParamFloat("PARAM_HAIR_FRONT"));
        back.push_back(m.GetParamFloat("PARAM_HAIR_BACK"));
    }
    // Searches the first two seconds only. The strict comparison keeps the earliest frame if two
    // are equal, so the result is the time of the first peak.
    auto peakFrame = [](const std::vector<float>& v) {
        std::size_t best = 0;
        for (std::size_t i = 0; i < 64; ++i)
            if (std::abs(v[i]) > std::abs(v[best])) best = i;
        return best;
    };
    // Highest less lowest value in the range, with the end excluded. It measures movement, so hair
    // that rests away from zero still counts as settled.
    auto swing = [](const std::vector<float>& v, std::size_t from, std::size_t to) {
        float lo = v[from], hi = v[from];
        for (std::size_t i = from; i < to; ++i) {
            lo = std::min(lo, v[i]);
            hi = std::max(hi, v[i]);
        }
        return hi - lo;
    };
    EXPECT_GT(std::abs(front[peakFrame(front)]), 0.05f) << "deflected";
    // Compares the sixth second with the first: the movement has to shrink to less than a quarter.
    EXPECT_LT(swing(front, 160, 192), swing(front, 0, 32) / 4) << "settles";
    EXPECT_GT(peakFrame(back), peakFrame(front)) << "the longer back hair swings slower";
}

TEST(Camera, TheCameraKeyPicksItsRow) {
    struct Case {
        const char* key;
        float size, y;
    };
    // An empty key uses the same row as "Main_Tab", while an unknown key has no row and leaves the
    // camera as it was.
    for (const Case& c : {Case{"", 6.4f, -26}, Case{"Main_Tab", 6.4f, -26},
                          Case{"PdGift", 5.6f, -25.5f}, Case{"Nowhere", 9, 3}}) {
        SCOPED_TRACE(c.key);
        HomeWorld h(OnFixture());
        h.Load();
        h.View().ViewSetting();
        engine::Camera& cam = *h.View().liveCamera;
        // Size 9 and height 3 occur in no expected row, so an untouched camera can be told from
        // one that was set.
        cam.orthographicSize = 9;
        cam.y = 3;
        h.Store().SetText("CameraKey", c.key);
        h.View().CharacterChange(1);
        EXPECT_FLOAT_EQ(cam.orthographicSize, c.size);
        EXPECT_FLOAT_EQ(cam.y, c.y);
    }
}

// ---- Story-key bonus -------------------------------------------------------------------------

namespace {

// A seed whose first draw from 1 to 100 is (or is not) at most 30.
std::uint64_t SeedDrawing(bool bonus) {
    // Tries seeds in order until one fits, so the result is the same in each run. Range excludes
    // its upper end, hence 101 for draws up to 100.
    for (std::uint64_t s = 1;; ++s) {
        engine::Rng probe(s);
        if ((probe.Range(1, 101) <= 30) == bonus) return s;
    }
}

}  // namespace

// Over the fandom panel the meeting's own write pays the key: the view draws and pays none, so no
// key goes out as a write of its own beside the meeting.
TEST(StoryKeyBonus, WithTheFandomGroupShownTheViewPaysNoKey) {
    // Both outcomes of the draw are tried, since a key paid only on a lucky draw would slip past a
    // single seed.
    for (bool bonus : {true, false}) {
        SCOPED_TRACE(bonus ? "draw at most 30" : "draw above 30");
        HomeOptions o;
        o.sceneStart = false;
        o.fandomGroup = true;
        HomeWorld h(o);
        ASSERT_TRUE(support::NewPlayer(h.W()));
        h.Load();
        h.View().ViewSetting();
        h.View().CharacterChange(1);
        h.W().Seconds(2);
        auto rows = h.W().Rows("ContentInform");
        ASSERT_EQ(rows.size(), 1u);
        // With the row's inDate in the store a key payment would have a target, so an unchanged
        // row means that none was made.
        h.Store().SetText("ContentIndate", backend::InDateOf(rows[0]));
        const std::string keysBefore = support::Cell(rows[0], "StoryKey");
        h.Store().SetInt("StoryKeyCount", 4);
        h.Store().SetText("BodyKey", "Character/Motion/Body/Ani_Body_Happy_01.mtn");
        h.Store().SetText("FaceKey", "Character/Motion/Face/Smile.exp");
        const std::string line = h.W().TextOf("Canvas/Live2DView/DialogueBG/DialogueTx");

        // Seeded right before the reaction, after the setup has used whatever numbers it needs, so
        // the chosen draw would be the next one.
        h.W().Engine().Random().Seed(SeedDrawing(bonus));
        h.View().LiveInformSetting();
        h.W().Frames(3);
        // A payment could show in three places, the local count, the server row and the banner,
        // and each is checked by itself.
        EXPECT_EQ(h.Store().GetInt("StoryKeyCount"), 4);
        EXPECT_EQ(support::Cell(h.W().Rows("ContentInform")[0], "StoryKey"), keysBefore);
        EXPECT_FALSE(h.W().IsActive("Canvas/KeyHeadLineBG"));
        EXPECT_EQ(h.Store().GetText("BodyKey"), "Character/Motion/Body/Ani_Body_Happy_01.mtn")
            << "no pick: the last keys replay";
        EXPECT_EQ(h.W().TextOf("Canvas/Live2DView/DialogueBG/DialogueTx"), line);
        EXPECT_EQ(h.Status(), "캐릭터: 미드라 | 동작: Ani_Body_Happy_01 | 표정: Smile");
    }
}

// ---- Result reaction -------------------------------------------------------------------------

TEST(ResultReaction, PicksAResultLineShowsTheLargeBoxAndArmsTheResultDialog) {
    // startCheck 0 selects the road on which no line is found; typeCheck tells whether the result
    // dialog is expected to be armed.
    struct Case {
        const char* name;
        const char* diffType;
        int startCheck;
        bool typeCheck;
        std::string status;
    };
    const std::vector<Case> cases = {
        {"gift result", "GiftCheck", 1, true, "캐릭터: 하나 | 동작: Wave | 표정: Smile"},
        {"task result", "Task", 1, true, "캐릭터: 하나 | 동작: Wave | 표정: Smile"},
        {"no result kind", "", 1, false, "캐릭터: 하나 | 동작: Wave | 표정: Smile"},
        {"a gift before any line was handed over starts nothing", "GiftCheck", 0, true,
         "캐릭터: 하나 | 동작: 없음 | 표정: 없음"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HomeWorld h(OnFixture());
        h.Load();
        h.View().ViewSetting();
        h.View().CharacterChange(1);
        h.W().Seconds(2);
        h.Store().SetText("SpeechType", "GiveGift");
        h.Store().SetText("SpeechActionType", "Button_1");
        h.Store().SetText("VoiceKey", "Voice/Gift2");  // the last voice: the other line is picked
        h.Store().SetText("DiffTypeCheck", c.diffType);
        // Lowered first, so a raised flag can only come from the call under test.
        h.View().typeCheck = false;
        h.View().motionMgr.StopAllMotions();
        // The picker sets the start check; a gift situation without lines keeps it as stored.
        if (c.startCheck == 0) {
            // Both motion keys name files that load, and "Button_9" has no lines. An empty status
            // therefore comes from the start check staying at 0 and not from missing motions.
            h.Store().SetInt("MainStartCheck", 0);
            h.Store().SetText("BodyKey", "Motion/Wave.mtn");
            h.Store().SetText("FaceKey", "Motion/Smile.exp");
            h.Store().SetText("SpeechActionType", "Button_9");
        }
        h.View().GiftLiveInformSetting();
        h.W().Frames(1);
        // Arming depends on the result kind alone: "GiftCheck" raises the flag even when no
        // reaction starts, and an empty kind leaves it down although a line plays.
        EXPECT_EQ(h.View().typeCheck, c.typeCheck);
        // The large box opens in all four cases, including the one without a result kind.
        EXPECT_TRUE(h.W().IsActive("Canvas/Live2DView/BigDialogueBG"));
        EXPECT_EQ(h.Status(), c.status);
        if (c.startCheck == 1) {
            EXPECT_EQ(h.W().TextOf("Canvas/Live2DView/BigDialogueBG/BigDialogueTx"),
                      "선물 줄 하나");
            // The stored last voice was Gift2, so the picker has to avoid it and store the other
            // line's voice.
            EXPECT_EQ(h.Store().GetText("VoiceKey"), "Voice/Gift1");
        }
    }
}

TEST(ResultReaction, TrainingAfterARebuildTakesTheResultRoad) {
    HomeWorld h(OnFixture());
    h.Load();
    h.View().ViewSetting();
    h.Store().SetText("DiffTypeCheck", "Training");
    h.Store().SetText("SpeechType", "GiveGift");
    h.Store().SetText("SpeechActionType", "Button_1");
    // Makes member 2 the stored one, so the next call is a change of member.
    h.Store().SetInt("CurrentCharacter", 2);
    // Nothing here calls GiftLiveInformSetting: the member change itself has to see "Training" and
    // take the result reaction, with its large box and armed dialog, in place of the ordinary one.
    h.View().CharacterChange(1);
    EXPECT_TRUE(h.View().typeCheck);
    EXPECT_TRUE(h.W().IsActive("Canvas/Live2DView/BigDialogueBG"));
    // The rebuild has to finish on this road too, or the next member change would be ignored.
    EXPECT_FALSE(h.View().costumeCountCheck);
}
