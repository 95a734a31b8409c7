#include <cmath>

#include "live2d_fixture.h"

namespace live2d::testing {
namespace {

// The home view's pendulums: front 0.17 m, back 0.34 m; "PARAM_ANGLE_X" moves the base (0.005),
// "PARAM_ANGLE_Z" tilts gravity (0.8), the angle drives the hair parameter (0.025).
void SetUpHair(PhysicsHair& hair, float length, float mass, const char* target) {
    hair.Setup(length, 0.5f, mass);
    hair.AddSrcParam(PhysicsHair::Src::X, "PARAM_ANGLE_X", 0.005f, 1);
    hair.AddSrcParam(PhysicsHair::Src::GravityAngle, "PARAM_ANGLE_Z", 0.8f, 1);
    hair.AddTargetParam(PhysicsHair::Target::Angle, target, 0.025f, 1);
}

struct Swing {
    float peak = 0;                 // largest deflection
    std::int64_t firstZeroMs = -1;  // first return through rest after the step
    float last = 0;                 // value at the end
};

// Steps "PARAM_ANGLE_X" from 0 to `angle` at 1 s and follows `param` for 6 s at 60 frames/s.
Swing StepAndWatch(Model& model, float angle, const char* param) {
    PhysicsHair front, back;
    SetUpHair(front, 0.17f, 0.1f, "PARAM_HAIR_FRONT");
    SetUpHair(back, 0.34f, 0.2f, "PARAM_HAIR_BACK");
    Swing swing;
    float previous = 0;
    for (int frame = 0; frame <= 60 * 7; ++frame) {
        const std::int64_t ms = frame * 1000 / 60;
        model.SetParamFloat("PARAM_ANGLE_X", ms >= 1000 ? angle : 0.0f);
        front.Update(model, ms);
        back.Update(model, ms);
        model.Update();
        const float v = model.GetParamFloat(param);
        if (ms < 1000) {
            EXPECT_NEAR(v, 0.0f, 1e-6) << ms;  // at rest until the step
        } else {
            swing.peak = std::max(swing.peak, std::abs(v));
            if (swing.firstZeroMs < 0 && ms > 1000 && previous != 0 &&
                std::signbit(v) != std::signbit(previous)) {
                swing.firstZeroMs = ms - 1000;
            }
        }
        previous = v;
        swing.last = v;
    }
    return swing;
}

TEST(PhysicsHairTest, StepInHeadAngleDeflectsHairThenDecays) {
    auto model = LoadMember(1);
    ASSERT_NE(model, nullptr);
    Swing front = StepAndWatch(*model, 10, "PARAM_HAIR_FRONT");
    EXPECT_GT(front.peak, 0.2f);  // about 16 degrees of lag x 0.025
    EXPECT_LT(std::abs(front.last), 0.01f);
    ASSERT_GT(front.firstZeroMs, 0);

    model = LoadMember(1);
    Swing back = StepAndWatch(*model, 10, "PARAM_HAIR_BACK");
    EXPECT_GT(back.peak, 0.1f);
    EXPECT_LT(std::abs(back.last), 0.02f);
    ASSERT_GT(back.firstZeroMs, 0);

    // The longer back pendulum swings slower: back through rest after about 0.27 s against 0.35 s.
    EXPECT_GT(back.firstZeroMs, front.firstZeroMs);
    EXPECT_NEAR(front.firstZeroMs, 265, 60);
    EXPECT_NEAR(back.firstZeroMs, 345, 80);
}

TEST(PhysicsHairTest, TiltedGravityGivesANewRestAngle) {
    auto model = LoadMember(2);
    ASSERT_NE(model, nullptr);
    PhysicsHair front;
    SetUpHair(front, 0.17f, 0.1f, "PARAM_HAIR_FRONT");
    model->SetParamFloat("PARAM_ANGLE_Z", 20);  // gravity tilted by 16 degrees
    for (std::int64_t ms = 0; ms <= 8000; ms += 16) {
        front.Update(*model, ms);
        model->Update();
    }
    EXPECT_NEAR(front.AngleDeg(), 16.0f, 0.05f);
    EXPECT_NEAR(model->GetParamFloat("PARAM_HAIR_FRONT"), 0.4f, 0.002f);
}

TEST(PhysicsHairTest, SetupAgainDoesNotDoubleTheSources) {
    auto model = LoadMember(3);
    ASSERT_NE(model, nullptr);
    PhysicsHair once, twice;
    SetUpHair(once, 0.17f, 0.1f, "PARAM_HAIR_FRONT");
    SetUpHair(twice, 0.17f, 0.1f, "PARAM_HAIR_SIDE");
    SetUpHair(twice, 0.17f, 0.1f, "PARAM_HAIR_SIDE");  // each placement sets them up again
    twice.AddSrcParam(PhysicsHair::Src::X, "PARAM_ANGLE_X", 0.005f, 1);  // and again
    for (int frame = 0; frame < 90; ++frame) {
        const std::int64_t ms = frame * 16;
        model->SetParamFloat("PARAM_ANGLE_X", frame >= 10 ? 20.0f : 0.0f);
        once.Update(*model, ms);
        twice.Update(*model, ms);
        model->Update();
        EXPECT_FLOAT_EQ(model->GetParamFloat("PARAM_HAIR_SIDE"),
                        model->GetParamFloat("PARAM_HAIR_FRONT"))
            << frame;
    }
}

TEST(PhysicsHairTest, LongGapOrSameTimeStaysCalm) {
    auto model = LoadMember(4);
    ASSERT_NE(model, nullptr);
    PhysicsHair front;
    SetUpHair(front, 0.17f, 0.1f, "PARAM_HAIR_FRONT");
    front.Update(*model, 0);
    model->SetParamFloat("PARAM_ANGLE_X", 30);
    front.Update(*model, 0);  // no time: nothing moves
    EXPECT_NEAR(model->GetParamFloat("PARAM_HAIR_FRONT"), 0.0f, 1e-6);
    front.Update(*model, 60'000);  // a minute hidden counts as a short step
    const float v = model->GetParamFloat("PARAM_HAIR_FRONT");
    EXPECT_TRUE(std::isfinite(v));
    EXPECT_LE(std::abs(v), 1.0f);
    EXPECT_TRUE(std::isfinite(front.AngleDeg()));
    EXPECT_LT(std::abs(front.AngleDeg()), 90.0f);
}

}  // namespace
}  // namespace live2d::testing
