// Audio clips and sources. Nothing is heard: the null platform records what was played.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Object.h"

namespace engine {

class AudioClip {
  public:
    AudioClip(std::string name, int frequency, int channels, std::vector<float> samples);
    // A PCM WAV file's bytes (8 or 16 bit, mono or stereo); none when malformed.
    static std::optional<AudioClip> FromWav(std::string name, std::string_view bytes,
                                            std::string* error = nullptr);
    // A clip manifest (JSON): {"length": seconds, "envelope": [loudness 0..1, ...],
    // "envelopeRate": entries per second (10 when absent)}. The clip is a tone whose loudness
    // follows the envelope, so lip sync has something to read.
    static std::optional<AudioClip> FromManifest(std::string name, std::string_view json,
                                                 std::string* error = nullptr);

    const std::string& Name() const { return name_; }
    int Frequency() const { return frequency_; }
    int Channels() const { return channels_; }
    std::size_t FrameCount() const { return count_ / static_cast<std::size_t>(channels_); }
    double Length() const { return static_cast<double>(FrameCount()) / frequency_; }
    // The channels of one frame mixed to one sample in [-1, 1].
    float MonoAt(std::size_t frame) const;

  private:
    // A WAV clip keeps its PCM bytes as they are: most clips are never read sample by sample.
    AudioClip(std::string name, int frequency, int channels, std::string pcm, int bits);
    float SampleAt(std::size_t i) const;
    std::string name_;
    int frequency_;
    int channels_;
    std::size_t count_;           // interleaved samples
    std::vector<float> samples_;  // interleaved, in [-1, 1]; or else
    std::string pcm_;             // interleaved 8-bit unsigned or 16-bit little-endian samples
    int bits_ = 0;                // of pcm_; 0 when the clip holds samples_
};

using ClipRef = std::shared_ptr<const AudioClip>;

class AudioSource : public Behaviour {
  public:
    ClipRef clip;
    float volume = 1;   // muted sources keep playing at a tiny volume
    bool mute = false;  // plays on without being heard (output data reads silence)
    bool loop = false;

    // Plays `clip` from its start (a clip already playing restarts).
    void Play();
    // Plays a clip once beside the main clip, at volume × volumeScale.
    void PlayOneShot(ClipRef oneShot, float volumeScale = 1);
    // Stops the main clip and every one-shot.
    void Stop();
    bool IsPlaying() const { return playing_; }
    // Name of the main clip, empty without one.
    std::string ClipName() const { return clip ? clip->Name() : std::string(); }
    // Position of the main clip in seconds.
    double TimePosition() const { return position_; }
    void SetTimePosition(double seconds);
    // The next `count` samples of what plays now (main clip and one-shots mixed, volume applied);
    // zeros where nothing plays. Lip sync reads loudness from it.
    void GetOutputData(float* out, int count = 256) const;

    void Update() override;

  private:
    struct Voice {
        ClipRef clip;
        float volumeScale;
        double position;
    };
    void Record(const AudioClip& c, float vol, bool oneShot);
    bool playing_ = false;
    double position_ = 0;
    std::uint64_t playFrame_ = 0;
    std::vector<Voice> oneShots_;
};

}  // namespace engine
