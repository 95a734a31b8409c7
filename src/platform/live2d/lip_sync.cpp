/*
 * Turns voice samples into a mouth opening and eases values over time. LipSyncTarget takes the RMS
 * of the samples, multiplies it by the gain LipSyncGain picks, and clamps to 0..1. SmoothDamp
 * moves a value towards a goal and keeps its velocity in the caller's variable between calls.
 */
#include <algorithm>
#include <cmath>

#include "platform/live2d.h"

namespace live2d {

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    if (deltaTime <= 0) return current;
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Approximates exp(-x), the decay of a critically damped spring, and stays below 1 for a
    // positive step.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float goal = target;
    const float maxChange = maxSpeed * smoothTime;
    change = std::clamp(change, -maxChange, maxChange);
    // The limited distance caps the speed; goal keeps the real target for the overshoot test.
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // Never overshoot the goal.
    if ((goal - current > 0.0f) == (out > goal)) {
        out = goal;
        velocity = (out - goal) / deltaTime;
    }
    return out;
}

float LipSyncGain(float voiceValue) {
    if (voiceValue < 0.3f) return 10000.0f;
    if (voiceValue < 0.6f) return 1000.0f;
    return 100.0f;
}

float LipSyncTarget(std::span<const float> samples, float voiceValue,
                    std::optional<float> zeroSampleAs) {
    if (samples.empty()) return 0.0f;
    double sum = 0;
    for (float s : samples) {
        const double v = (s == 0.0f && zeroSampleAs) ? *zeroSampleAs : s;
        sum += v * v;
    }
    const double rms = std::sqrt(sum / static_cast<double>(samples.size()));
    // With voiceValue 0.5 the gain is 1000, so an RMS of 0.0004 gives 0.4.
    return std::clamp(static_cast<float>(rms * LipSyncGain(voiceValue)), 0.0f, 1.0f);
}

}  // namespace live2d
