#pragma once
// Lip sync of a character view: the mouth follows the loudness of the voice line now playing,
// smoothed over 0.1 s.
#include <array>

#include "game/SharedKeys.h"
#include "platform/engine.h"
#include "platform/live2d.h"

namespace game {

struct LipSync {
    float value = 0, last = 0, velocity = 0;
    static constexpr const char* kMouth = "PARAM_MOUTH_OPEN_Y";

    // A new value while the voice plays; false (nothing changes) while it is silent.
    bool Update(engine::AudioSource* voice, const live2d::Model& model) {
        if (!voice || !voice->IsPlaying()) return false;
        std::array<float, 256> samples{};
        voice->GetOutputData(samples.data(), int(samples.size()));
        const float target =
            live2d::LipSyncTarget(samples, keys::VoiceValue.Get(), model.GetParamFloat(kMouth));
        value = live2d::SmoothDamp(last, target, velocity, 0.1f, float(engine::Time().DeltaTime()));
        last = value;
        return true;
    }
};

}  // namespace game
