/*
 * Follows the lip sync from sound samples to the mouth parameter. LipSyncTarget turns samples into
 * a level from 0 to 1 using the gain for the voice setting, SmoothDamp moves the mouth toward it,
 * and the last test runs both against a real model. These are plain tests without the Live2DTest
 * fixture, so log lines are not captured.
 */
#include <cmath>
#include <vector>

#include "live2d_fixture.h"

namespace live2d::testing {
namespace {

TEST(LipSyncTest, GainByVoiceSetting) {
    struct Case {
        float voice;
        float gain;
    };
    // The lower the voice setting, the higher the gain. 0.59 and 0.6 sit on either side of a step,
    // from 1000 to 100.
    for (Case c : {Case{0.0f, 10000}, Case{0.2f, 10000}, Case{0.3f, 1000}, Case{0.59f, 1000},
                   Case{0.6f, 100}, Case{1.0f, 100}}) {
        EXPECT_FLOAT_EQ(LipSyncGain(c.voice), c.gain) << c.voice;
    }
}

TEST(LipSyncTest, TargetIsRootMeanSquareTimesGainClamped) {
    std::vector<float> samples(256, 0.002f);
    EXPECT_NEAR(LipSyncTarget(samples, 1.0f), 0.2f, 1e-5);  // 0.002 x 100
    EXPECT_FLOAT_EQ(LipSyncTarget(samples, 0.2f), 1.0f);    // 20, clamped
    // With alternating signs the plain mean is 0, but the squares keep the level: 0.002 x 1000 = 2
    // before the clamp.
    for (std::size_t i = 0; i < samples.size(); i += 2) samples[i] = -0.002f;
    EXPECT_NEAR(LipSyncTarget(samples, 0.5f), 1.0f, 1e-5);  // 2, clamped

    // Silence: plain RMS gives 0; the home view counts a 0 sample as the current mouth value.
    std::vector<float> silence(256, 0.0f);
    EXPECT_FLOAT_EQ(LipSyncTarget(silence, 1.0f), 0.0f);
    // Each zero sample counts as 0.004, so the level is 0.004 x 100 = 0.4.
    EXPECT_NEAR(LipSyncTarget(silence, 1.0f, 0.004f), 0.4f, 1e-5);
    std::vector<float> half(256, 0.0f);
    for (std::size_t i = 0; i < half.size(); i += 2) half[i] = 0.006f;
    // mean of squares: (0.006^2 + 0.002^2) / 2
    EXPECT_NEAR(LipSyncTarget(half, 1.0f, 0.002f), std::sqrt(0.00002f) * 100, 1e-4);
    // No samples must give 0, not the NaN of a division by a zero count.
    EXPECT_FLOAT_EQ(LipSyncTarget({}, 1.0f), 0.0f);
}

TEST(LipSyncTest, SmoothDampApproachesWithoutOvershoot) {
    // SmoothDamp updates velocity through the reference, so the same variable has to be passed on
    // from frame to frame.
    float value = 0, velocity = 0;
    float previous = 0;
    for (int frame = 1; frame <= 60; ++frame) {
        value = SmoothDamp(value, 1.0f, velocity, 0.1f, 1.0f / 60);
        EXPECT_GE(value, previous) << frame;
        EXPECT_LE(value, 1.0f) << frame;
        previous = value;
        if (frame == 6) {
            // Six frames of 1/60 s make 0.1 s, exactly the smooth time.
            EXPECT_NEAR(value, 0.59f, 0.03f);  // after one smooth time
        }
    }
    EXPECT_NEAR(value, 1.0f, 1e-3);

    // Toward 0 from 1 as the voice falls silent; the velocity carries over.
    for (int frame = 0; frame < 60; ++frame)
        value = SmoothDamp(value, 0.0f, velocity, 0.1f, 0.016f);
    EXPECT_NEAR(value, 0.0f, 1e-3);
    EXPECT_FLOAT_EQ(SmoothDamp(0.3f, 1.0f, velocity, 0.1f, 0.0f), 0.3f);  // no time, no move
}

TEST(LipSyncTest, MouthFollowsTheSmoothedLevelOnTheModel) {
    auto model = LoadMember(1);
    ASSERT_NE(model, nullptr);
    float lib = 0, last = 0, ref = 0;
    std::vector<float> loud(256, 0.01f);
    for (int frame = 0; frame < 30; ++frame) {
        // The samples hold no zeros, so the mouth value passed in has no effect: the target is
        // 0.01 x 100 = 1 in every frame.
        const float target = LipSyncTarget(loud, 1.0f, model->GetParamFloat(kMouthOpenY));
        lib = SmoothDamp(last, target, ref, 0.1f, 1.0f / 30);
        last = lib;
        model->SetParamFloat(kMouthOpenY, lib);
        model->Update();
    }
    EXPECT_NEAR(model->GetParamFloat(kMouthOpenY), 1.0f, 1e-2);
}

}  // namespace
}  // namespace live2d::testing
