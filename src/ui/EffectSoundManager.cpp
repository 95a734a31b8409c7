/*
 * Both managers ask ui::EffectVolume for the volume at the moment they play, so a changed setting
 * applies from the next sound on. One finds its clip through the sound table, the other replays
 * what its source already holds.
 */
#include "ui/EffectSoundManager.h"

#include "ui/UiKeys.h"

namespace ui {

float EffectVolume() {
    if (keys::EffectMute.Get() == "true") return 0.001f;
    return keys::EffectValue.Get();
}

}  // namespace ui

void EffectSoundManager::SoundCheck(const std::string& idKey) {
    if (soundListData.empty()) soundListData = CSVReader::Read("TableList/DT_SoundInform");
    std::string path;
    if (const CSVRow* row = CSVReader::Find(soundListData, "ID", idKey))
        path = row->Text("SoundPath");
    engine::ClipRef clip = path.empty() ? nullptr : engine::LoadAudioClip(path);
    if (path.empty()) engine::Log("EffectSoundManager: no sound \"", idKey, "\"");
    // Checked after the lookup, so an unknown ID is logged even without a source.
    if (!effAudio) return;
    effAudio->volume = ui::EffectVolume();
    if (clip) effAudio->PlayOneShot(clip);
}

void EffSoundManager::SoundStart() {
    if (!auSource) return;
    float volume = ui::EffectVolume();
    auSource->Stop();
    auSource->volume = volume;
    auSource->Play();
}
