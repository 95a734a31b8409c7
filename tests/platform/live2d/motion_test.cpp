/*
 * Tests motion files and the queue that plays them on a model. Motion::Load parses the text into
 * tracks, ValueAt samples a track by time, and MotionQueue::UpdateParam writes the samples to the
 * model with the fade weights. Time is passed in by the test through Frame, so nothing depends on
 * a real clock. Many checks compare the value on the model with ValueAt for the same motion, which
 * separates the queue's work from the parser's.
 */
#include <gmock/gmock.h>

#include "live2d_fixture.h"

namespace live2d::testing {
namespace {

using ::testing::HasSubstr;

// This motion has no fade-in, so its track values reach the model unblended and can be compared
// directly.
constexpr const char* kBreath = "Character/Motion/Auto_Breath.mtn";
constexpr const char* kSad = "Character/Motion/Body/Ani_Body_Sad_01.mtn";
constexpr const char* kNod = "Character/Motion/Body/Ani_Body_Nod_01.mtn";
constexpr const char* kHappy = "Character/Motion/Body/Ani_Body_Happy_01.mtn";

class MotionTest : public Live2DTest {
  protected:
    // The base SetUp goes first because it initialises the runtime and installs the log sink. If
    // the model fails to load, the fatal assertion makes GoogleTest skip the test body.
    void SetUp() override {
        Live2DTest::SetUp();
        model = LoadMember(1);
        ASSERT_NE(model, nullptr);
    }
    // Returns shared ownership, so a test can go on sampling the motion after a queue has been
    // given it.
    std::shared_ptr<Motion> Load(const char* path) {
        auto motion = Motion::Load(ReadContent(path));
        EXPECT_FALSE(motion->IsEmpty()) << path;
        return motion;
    }
    std::unique_ptr<Model> model;
};

TEST_F(MotionTest, FileHeaderGivesRateLengthAndFades) {
    auto breath = Load(kBreath);
    EXPECT_FLOAT_EQ(breath->Fps(), 30);
    EXPECT_EQ(breath->FrameCount(), 90);
    // 90 frames at 30 per second last 3000 ms.
    EXPECT_EQ(breath->DurationMSec(), 3000);
    EXPECT_EQ(breath->FadeInMSec(), 0);
    auto sad = Load(kSad);
    EXPECT_EQ(sad->DurationMSec(), 2000);
    EXPECT_EQ(sad->FadeInMSec(), 300);
    EXPECT_EQ(sad->FadeOutMSec(), 300);
    // The sad motion has no track for the eye, which is reported as no value and not as 0.
    EXPECT_EQ(sad->ValueAt("PARAM_EYE_L_OPEN", 0), std::nullopt);
    EXPECT_TRUE(logs.empty());
}

// Frames 4 and 5 of the breath (0.019, 0.03) lie at 133.3 ms and 166.7 ms.
TEST_F(MotionTest, ValueBetweenTwoFramesIsInterpolated) {
    auto breath = Load(kBreath);
    // 150 ms x 30 / 1000 is frame 4.5, so the result is (0.019 + 0.03) / 2 = 0.0245.
    EXPECT_NEAR(*breath->ValueAt("PARAM_BREATH", 150), 0.0245f, 1e-6);
    EXPECT_NEAR(*breath->ValueAt("PARAM_BREATH", 1500), 1.0f, 1e-6);  // frame 45

    MotionQueue queue;
    queue.StartMotion(breath);
    // StartMotion takes no time; the motion's clock starts at its first update. Time 10,000 is
    // therefore its 0 ms and 10,150 its 150 ms.
    Frame(*model, 10'000, {&queue});
    EXPECT_FLOAT_EQ(model->GetParamFloat("PARAM_BREATH"), 0.0f);
    Frame(*model, 10'150, {&queue});
    EXPECT_NEAR(model->GetParamFloat("PARAM_BREATH"), 0.0245f, 1e-6);
}

TEST_F(MotionTest, LoopingMotionWrapsAndNeverFinishes) {
    auto breath = Load(kBreath);
    breath->SetLoop(true);
    MotionQueue queue;
    queue.StartMotion(breath);
    Frame(*model, 5'000, {&queue});
    // The jump from lap 2 to lap 7 shows that the position is right even when whole laps pass
    // without an update.
    for (std::int64_t lap : {0, 1, 2, 7}) {
        Frame(*model, 5'000 + lap * 3000 + 150, {&queue});
        EXPECT_NEAR(model->GetParamFloat("PARAM_BREATH"), 0.0245f, 1e-6) << lap;
        Frame(*model, 5'000 + lap * 3000 + 1500, {&queue});
        EXPECT_NEAR(model->GetParamFloat("PARAM_BREATH"), 1.0f, 1e-6) << lap;
    }
    EXPECT_FALSE(queue.IsFinished());
}

TEST_F(MotionTest, ValueAfterTheEndStaysAndQueueReportsFinished) {
    auto sad = Load(kSad);
    MotionQueue queue;
    EXPECT_TRUE(queue.IsFinished());
    queue.StartMotion(sad);
    EXPECT_FALSE(queue.IsFinished());  // started, not yet applied
    for (std::int64_t t = 0; t < 2000; t += 50) {
        Frame(*model, t, {&queue});
        EXPECT_FALSE(queue.IsFinished()) << t;
    }
    // The end counts as soon as the elapsed time equals the duration, and that same update still
    // writes the last value.
    Frame(*model, 2000, {&queue});
    EXPECT_TRUE(queue.IsFinished());
    EXPECT_NEAR(model->GetParamFloat("PARAM_ANGLE_Y"), -20.0f, 1e-3);
    // False means that no motion was applied. The angle stays because the model keeps what was
    // last set.
    EXPECT_FALSE(queue.UpdateParam(*model, 2100));
    EXPECT_NEAR(model->GetParamFloat("PARAM_ANGLE_Y"), -20.0f, 1e-3);
}

TEST_F(MotionTest, FadeInBlendsFromThePreviousValue) {
    auto sad = Load(kSad);
    model->SetParamFloat("PARAM_ANGLE_Y", 10);
    model->Update();
    MotionQueue queue;
    queue.StartMotion(sad);
    Frame(*model, 1000, {&queue});
    EXPECT_FLOAT_EQ(model->GetParamFloat("PARAM_ANGLE_Y"), 10.0f);  // weight 0 at the start
    Frame(*model, 1150, {&queue});                                  // half the fade-in
    const float raw = *sad->ValueAt("PARAM_ANGLE_Y", 150);
    // At weight 0 the first frame left the model at 10, so the half-weight blend starts from
    // exactly 10.
    EXPECT_NEAR(model->GetParamFloat("PARAM_ANGLE_Y"), 10 + (raw - 10) * 0.5f, 1e-4);
    Frame(*model, 1300, {&queue});
    EXPECT_NEAR(model->GetParamFloat("PARAM_ANGLE_Y"), *sad->ValueAt("PARAM_ANGLE_Y", 300), 1e-4);
}

TEST_F(MotionTest, StartingAnotherMotionFadesTheRunningOneOut) {
    auto sad = Load(kSad);
    auto happy = Load(kHappy);
    MotionQueue queue;
    queue.StartMotion(sad);
    Frame(*model, 0, {&queue});
    Frame(*model, 1000, {&queue});
    const float before = model->GetParamFloat("PARAM_ANGLE_Y");
    queue.StartMotion(happy);
    Frame(*model, 1000, {&queue});
    // The sad motion still weighs fully at the start of its fade-out.
    EXPECT_NEAR(model->GetParamFloat("PARAM_ANGLE_Y"), before, 1e-4);
    // The fade-out began at 1000 and lasts the sad motion's 300 ms.
    Frame(*model, 1300, {&queue});  // its fade-out has ended
    // A marker value: it survives the frame at 1400 only if neither motion writes this angle any
    // more.
    model->SetParamFloat("PARAM_ANGLE_Y", 5);
    model->Update();
    Frame(*model, 1400, {&queue});
    EXPECT_FLOAT_EQ(model->GetParamFloat("PARAM_ANGLE_Y"), 5.0f);  // no longer applied
    EXPECT_FALSE(queue.IsFinished());
    // The happy motion had its first update at 1000, so its end is counted from there.
    Frame(*model, 1000 + happy->DurationMSec(), {&queue});
    EXPECT_TRUE(queue.IsFinished());
}

TEST_F(MotionTest, StopAllEndsEveryMotionAtOnce) {
    auto breath = Load(kBreath);
    breath->SetLoop(true);
    MotionQueue queue;
    queue.StartMotion(breath);
    queue.StartMotion(Load(kNod));
    Frame(*model, 0, {&queue});
    Frame(*model, 700, {&queue});
    // Stopping involves no fade: the queue is finished before any further update, and the update
    // at 900 must leave the model untouched.
    queue.StopAllMotions();
    EXPECT_TRUE(queue.IsFinished());
    const float breathNow = model->GetParamFloat("PARAM_BREATH");
    EXPECT_FALSE(queue.UpdateParam(*model, 900));
    EXPECT_FLOAT_EQ(model->GetParamFloat("PARAM_BREATH"), breathNow);
}

TEST_F(MotionTest, QueuesApplyInTheViewsOrder) {
    auto idle = Load("Character/Motion/Body/Ani_Body_Idle_02.mtn");
    MotionQueue body, other;
    body.StartMotion(idle);
    // One frame at 30 per second lasts about 33 ms. Without the loop this motion would be over by
    // 1000 and the idle motion would win.
    auto hold = Motion::Load("$fps=30\nPARAM_ANGLE_X=7\n");
    hold->SetLoop(true);
    other.StartMotion(hold);
    Frame(*model, 0, {&body, &other});
    Frame(*model, 1000, {&body, &other});
    EXPECT_FLOAT_EQ(model->GetParamFloat("PARAM_ANGLE_X"), 7.0f);  // the later queue wins
    Frame(*model, 1100, {&other, &body});
    // With the order reversed the idle motion writes last, and its clock has run since 0, so its
    // own time is 1100.
    EXPECT_NEAR(model->GetParamFloat("PARAM_ANGLE_X"), *idle->ValueAt("PARAM_ANGLE_X", 1100), 1e-4);
}

TEST_F(MotionTest, MalformedMotionLoadsEmptyWithOneLogLine) {
    // Line numbers in the reasons count from 1, and only the first fault of a file is reported.
    // Some values are real numbers but out of range: 1e39 does not fit a float, and the fade-out
    // of 1e9 is refused as well. An id needs at least one character other than white space before
    // the first '='.
    const BadInput cases[] = {
        {"", "no data"},
        {"$fps=30\nPARAM_ANGLE_X=0,1,two,3\n", "line 2: 'two' is not a number"},
        {"$fps=30\nPARAM_ANGLE_X=0,1,,3\n", "line 2: '' is not a number"},
        {"$fps=zero\nPARAM_ANGLE_X=0\n", "line 1: $fps must be a positive number"},
        {"$fps=-5\nPARAM_ANGLE_X=0\n", "$fps must be a positive number"},
        {"$fps=30\n$fadein=-1\nPARAM_ANGLE_X=0\n", "line 2: $fadein must be a number"},
        {"$fps=30\n$fadeout=1e9\nPARAM_ANGLE_X=0\n", "line 2: $fadeout must be a number"},
        {"$fps=30\nPARAM_ANGLE_X=0,1e39\n", "'1e39' is not a number"},
        {"$fps=30\nPARAM_ANGLE_X 0,1\n", "line 2: no '=' in the line"},
        {"$fps=30\nPARAM ANGLE=0,1\n", "'PARAM ANGLE' is not a parameter id"},
        {"\x01\x02\xff\xfe", "no '=' in the line"},
        // A line with nothing before its '=' (the single byte "=" once crashed the loader).
        {"=", "line 1: no parameter id before '='"},
        {"$fps=30\n=0,1\n", "line 2: no parameter id before '='"},
        {"$fps=30\n \t=\r\n", "line 2: no parameter id before '='"},
        {"PARAM_A=1\n==\n", "line 2: no parameter id before '='"},
    };
    ExpectEachRefused(cases, "live2d: motion: ", [](const char* bytes, std::string& error) {
        auto motion = Motion::Load(bytes, &error);
        // A model or an expression is null when refused, but a motion is an empty object, so
        // callers can use the result without a null check. The fatal assertion leaves only the
        // lambda, not the whole test.
        ASSERT_NE(motion, nullptr);
        EXPECT_TRUE(motion->IsEmpty());
    });
}

TEST_F(MotionTest, EmptyMotionFinishesAtItsFirstUpdate) {
    // The acting view loads every animation row as a motion, expression files too.
    auto fromExpression = Motion::Load(ReadContent("Character/Motion/Face/Smile.exp"));
    EXPECT_TRUE(fromExpression->IsEmpty());
    // Unlike malformed text, an expression file loads empty without a log line.
    EXPECT_TRUE(logs.empty());
    MotionQueue queue;
    queue.StartMotion(fromExpression);
    // Even an empty motion is queued and counts as running until its first update. A null one is
    // turned away with -1, and the queue stays finished.
    EXPECT_FALSE(queue.IsFinished());
    queue.UpdateParam(*model, 40);
    EXPECT_TRUE(queue.IsFinished());
    EXPECT_EQ(queue.StartMotion(nullptr), -1);
    EXPECT_TRUE(queue.IsFinished());
}

TEST_F(MotionTest, CommentsBlankLinesAndCrLfAreAccepted) {
    auto m = Motion::Load("# x\r\n\r\n$fps=10\r\n$other=1\r\nPARAM_A=0,10\r\nPARAM_B=4\r\n");
    ASSERT_FALSE(m->IsEmpty());
    EXPECT_EQ(m->FrameCount(), 2);
    // Two frames at 10 per second make 200 ms; the longest track sets the count. The unknown
    // $other header is ignored without a log line.
    EXPECT_EQ(m->DurationMSec(), 200);
    EXPECT_FLOAT_EQ(*m->ValueAt("PARAM_A", 50), 5.0f);
    // Past the end of the motion, ValueAt holds the last value of the track.
    EXPECT_FLOAT_EQ(*m->ValueAt("PARAM_A", 500), 10.0f);
    EXPECT_FLOAT_EQ(*m->ValueAt("PARAM_B", 150), 4.0f);  // a short track holds its last value
    EXPECT_TRUE(logs.empty());
}

TEST_F(MotionTest, ExtremeFrameRatesStayInRange) {
    // The low rate would make the motion about 3e33 ms long, more than a 64-bit integer holds, and
    // the high rate brings its length close to 0.
    for (const char* bytes :
         {"$fps=1e-30\nPARAM_ANGLE_X=1,2,3\n", "$fps=1e30\nPARAM_ANGLE_X=1,2,3\n"}) {
        auto m = Motion::Load(bytes);
        ASSERT_FALSE(m->IsEmpty()) << bytes;
        MotionQueue queue;
        queue.StartMotion(m);
        Frame(*model, 0, {&queue});
        // At the high rate this time gives a frame position far beyond any integer type, and
        // converting it unchecked is undefined in C++. The value must stay within the track's own
        // 1 to 3; a NaN would fail both comparisons.
        Frame(*model, 9'000'000'000'000, {&queue});
        const float v = model->GetParamFloat("PARAM_ANGLE_X");
        EXPECT_GE(v, 1.0f) << bytes;
        EXPECT_LE(v, 3.0f) << bytes;
    }
}

}  // namespace
}  // namespace live2d::testing
