// Interface sounds by sound ID ("TableList/DT_SoundInform"), at the player's effect volume.
#pragma once

#include <string>

#include "platform/engine.h"
#include "ui/CSVReader.h"

// The effect volume: 0.001 when "EffectMute" is "true" (muted effects still play), else the
// stored "EffectValue" (0 when absent).
namespace ui {
float EffectVolume();
}  // namespace ui

class EffectSoundManager : public engine::Behaviour {
  public:
    engine::AudioSource* effAudio = nullptr;  // plays every effect of the scene
    CSVTable soundListData;                   // read on first use, kept for the manager's life

    // Plays the sound of that ID once, over whatever already plays on the source. An ID without a
    // row, or a path without a clip, plays nothing; the volume is set all the same.
    void SoundCheck(const std::string& idKey);
};

// Plays the one sound its own source carries; the scene binds SoundStart to a control or an
// animation event.
class EffSoundManager : public engine::Behaviour {
  public:
    engine::AudioSource* auSource = nullptr;
    engine::ClipRef auClip;  // set in the scene; the source's own clip is what plays

    // Restarts the source's clip from the beginning at the effect volume.
    void SoundStart();
};
