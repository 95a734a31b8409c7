#include <gmock/gmock.h>

#include "live2d_fixture.h"

namespace live2d::testing {
namespace {

using ::testing::HasSubstr;

class ExpressionTest : public Live2DTest {};

// Smile: eye smile +1 (add), eye open x0.8 (mult), mouth form 1 (set); fades over 300 ms.
TEST_F(ExpressionTest, AddMultiplyAndSetOnTheFaceQueue) {
    auto model = LoadMember(2);
    ASSERT_NE(model, nullptr);
    auto smile = Expression::Load(ReadContent("Character/Motion/Face/Smile.exp"));
    ASSERT_NE(smile, nullptr);
    EXPECT_EQ(smile->FadeInMSec(), 300);
    EXPECT_EQ(smile->DurationMSec(), -1);

    MotionQueue face;
    face.StartMotion(smile);
    Frame(*model, 0, {&face});
    EXPECT_FLOAT_EQ(model->GetParamFloat("PARAM_EYE_L_SMILE"), 0.0f);
    Frame(*model, 150, {&face});  // weight 0.5
    EXPECT_NEAR(model->GetParamFloat("PARAM_EYE_L_SMILE"), 0.5f, 1e-5);
    EXPECT_NEAR(model->GetParamFloat("PARAM_EYE_L_OPEN"), 0.9f, 1e-5);
    EXPECT_NEAR(model->GetParamFloat("PARAM_MOUTH_FORM"), 0.5f, 1e-5);

    // Full weight, applied every frame without piling up.
    for (std::int64_t t = 300; t <= 1300; t += 100) {
        Frame(*model, t, {&face});
        EXPECT_NEAR(model->GetParamFloat("PARAM_EYE_L_SMILE"), 1.0f, 1e-5) << t;
        EXPECT_NEAR(model->GetParamFloat("PARAM_EYE_R_OPEN"), 0.8f, 1e-5) << t;
        EXPECT_NEAR(model->GetParamFloat("PARAM_MOUTH_FORM"), 1.0f, 1e-5) << t;
    }
    EXPECT_FALSE(face.IsFinished());  // an expression plays until stopped

    // The multiply acts on what the frame set before it (an eye blink writing 0.5).
    model->SetParamFloat("PARAM_EYE_L_OPEN", 0.5f);
    face.UpdateParam(*model, 1400);
    model->Update();
    EXPECT_NEAR(model->GetParamFloat("PARAM_EYE_L_OPEN"), 0.4f, 1e-5);

    // Stopped: the relative layers go with the next frame, the set value stays.
    face.StopAllMotions();
    EXPECT_TRUE(face.IsFinished());
    model->SetParamFloat("PARAM_EYE_L_OPEN", 1.0f);
    Frame(*model, 1500, {&face});
    EXPECT_FLOAT_EQ(model->GetParamFloat("PARAM_EYE_L_SMILE"), 0.0f);
    EXPECT_FLOAT_EQ(model->GetParamFloat("PARAM_EYE_L_OPEN"), 1.0f);
    EXPECT_FLOAT_EQ(model->GetParamFloat("PARAM_MOUTH_FORM"), 1.0f);
}

TEST_F(ExpressionTest, ReplacingAnExpressionCrossFades) {
    auto model = LoadMember(2);
    ASSERT_NE(model, nullptr);
    auto smile = Expression::Load(ReadContent("Character/Motion/Face/Smile.exp"));
    auto normal = Expression::Load(ReadContent("Character/Motion/Face/Normal.exp"));
    ASSERT_NE(smile, nullptr);
    ASSERT_NE(normal, nullptr);
    MotionQueue face;
    face.StartMotion(smile);
    Frame(*model, 0, {&face});
    Frame(*model, 500, {&face});
    face.StartMotion(normal);
    Frame(*model, 500, {&face});
    Frame(*model, 650, {&face});  // smile at weight 0.5 going, normal at 0.5 coming
    EXPECT_NEAR(model->GetParamFloat("PARAM_EYE_L_SMILE"), 0.5f, 1e-5);
    Frame(*model, 800, {&face});
    EXPECT_FLOAT_EQ(model->GetParamFloat("PARAM_EYE_L_SMILE"), 0.0f);
    EXPECT_NEAR(model->GetParamFloat("PARAM_MOUTH_FORM"), 0.0f, 1e-5);
}

TEST_F(ExpressionTest, MalformedExpressionFailsClearly) {
    const BadInput cases[] = {
        {"", "not a JSON document"},
        {"$fps=30\nPARAM_A=1\n", "not a JSON document"},
        {"\"smile\"", "not an object"},
        {"{\"fade_in\": -5}", "fade_in and fade_out"},
        {"{\"fade_out\": \"slow\"}", "fade_in and fade_out"},
        {"{\"params\": {}}", "params is not a list"},
        {"{\"params\": [3]}", "a param is not an object"},
        {"{\"params\": [{\"val\": 1}]}", "a param has no id"},
        {"{\"params\": [{\"id\": \"PARAM_A\"}]}", "param PARAM_A has no number val"},
        {"{\"params\": [{\"id\": \"PARAM_A\", \"val\": 1, \"calc\": \"divide\"}]}", "unknown calc"},
    };
    ExpectEachRefused(cases, "live2d: expression: ", [](const char* bytes, std::string& error) {
        EXPECT_EQ(Expression::Load(bytes, &error), nullptr);
    });
    // A null expression is ignored by a queue.
    MotionQueue face;
    EXPECT_EQ(face.StartMotion(Expression::Load("oops")), -1);
    EXPECT_TRUE(face.IsFinished());
}

}  // namespace
}  // namespace live2d::testing
