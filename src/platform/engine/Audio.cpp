/*
 * Turns WAV bytes or a small JSON manifest into clips and plays them without sound output.
 * Starting a sound adds an entry to the current engine's sound list; after that a source only
 * moves playback positions forward, once per Update. GetOutputData computes samples from those
 * positions on demand, reading clips through MonoAt, which hides whether a clip holds floats or
 * raw PCM bytes. Playing needs a current engine, since both the frame count and the sound list
 * come from it.
 */
#include "platform/engine/Audio.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"

namespace engine {

// count_ is declared before samples_, so it takes the size before the vector is moved away; the
// other order would count zero samples. Frequency and channels are raised to 1 because Length and
// FrameCount divide by them.
AudioClip::AudioClip(std::string name, int frequency, int channels, std::vector<float> samples)
    : name_(std::move(name)),
      frequency_(frequency > 0 ? frequency : 1),
      channels_(channels > 0 ? channels : 1),
      count_(samples.size()),
      samples_(std::move(samples)) {}

// bits must be 8 or 16, which FromWav checks before it gets here. As above, the size is read
// before pcm is moved: 4000 bytes at 16 bits give 2000 samples.
AudioClip::AudioClip(std::string name, int frequency, int channels, std::string pcm, int bits)
    : name_(std::move(name)),
      frequency_(frequency > 0 ? frequency : 1),
      channels_(channels > 0 ? channels : 1),
      count_(pcm.size() / static_cast<std::size_t>(bits / 8)),
      pcm_(std::move(pcm)),
      bits_(bits) {}

// Takes an index into the interleaved samples and does no range check; MonoAt checks the whole
// frame first.
float AudioClip::SampleAt(std::size_t i) const {
    if (bits_ == 0) return samples_[i];
    // Unsigned bytes centre on 128: 0 gives -1, 128 gives 0 and 255 gives about 0.992.
    if (bits_ == 8) return (static_cast<unsigned char>(pcm_[i]) - 128) / 128.0f;
    const auto lo = static_cast<unsigned char>(pcm_[i * 2]),
               hi = static_cast<unsigned char>(pcm_[i * 2 + 1]);
    // The unsigned casts keep a byte of 0x80 or more from spreading its sign into the other half.
    // Bytes 00 80 join to 0x8000, which as a signed value is -32768 and so -1.0.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8))) / 32768.0f;
}

float AudioClip::MonoAt(std::size_t frame) const {
    std::size_t i = frame * static_cast<std::size_t>(channels_);
    // A frame past the end reads as silence, so callers need not know the exact length.
    if (i + static_cast<std::size_t>(channels_) > count_) return 0;
    float sum = 0;
    for (int c = 0; c < channels_; ++c) sum += SampleAt(i + static_cast<std::size_t>(c));
    return sum / static_cast<float>(channels_);
}

namespace {
// Little-endian, built from the highest byte down: bytes 10 01 00 00 (hex) give 0x110. The caller
// must have made sure that four bytes exist at the offset.
std::uint32_t U32(std::string_view b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}
std::uint16_t U16(std::string_view b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      (static_cast<unsigned char>(b[at + 1]) << 8));
}
}  // namespace

// Walks the chunks, keeping the format fields and a view of the data, and judges them after the
// walk, so the two chunks may come in either order and unknown ones are skipped. The error text is
// written on failure only.
std::optional<AudioClip> AudioClip::FromWav(std::string name, std::string_view b,
                                            std::string* error) {
    auto fail = [&](const char* why) -> std::optional<AudioClip> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE")
        return fail("not a WAV file");
    std::size_t at = 12;
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::string_view data;
    bool haveFmt = false, haveData = false;
    while (at + 8 <= b.size()) {
        auto id = b.substr(at, 4);
        std::uint32_t size = U32(b, at + 4);
        at += 8;
        // The loop condition keeps the offset within the buffer, so this subtraction cannot wrap,
        // whatever size the chunk claims.
        if (size > b.size() - at) return fail("truncated chunk");
        if (id == "fmt ") {
            if (size < 16) return fail("short format chunk");
            format = U16(b, at);
            channels = U16(b, at + 2);
            rate = static_cast<int>(U32(b, at + 4));
            bits = U16(b, at + 14);
            if (format == 0xFFFE && size >= 26) format = U16(b, at + 24);  // extensible: sub-format
            haveFmt = true;
        } else if (id == "data") {
            data = b.substr(at, size);
            haveData = true;
        }
        // Chunks are padded to an even length: one of 5 bytes moves the offset by 6. A missing
        // last pad byte only ends the loop.
        at += size + (size & 1);
    }
    if (!haveFmt || !haveData) return fail("no format or data chunk");
    if (format != 1) return fail("not PCM");
    if (channels < 1 || channels > 2) return fail("only mono and stereo");
    if (bits != 8 && bits != 16) return fail("only 8 or 16 bit samples");
    if (rate <= 0 || rate > 192000) return fail("bad sample rate");
    std::size_t width = static_cast<std::size_t>(bits / 8);
    std::size_t count = data.size() / width;
    // Drops a trailing partial frame: 10 bytes of 16-bit stereo are 5 samples, of which 4 (8
    // bytes) are kept.
    count -= count % static_cast<std::size_t>(channels);
    return AudioClip(std::move(name), rate, channels, std::string(data.substr(0, count * width)),
                     bits);
}

std::optional<AudioClip> AudioClip::FromManifest(std::string name, std::string_view json,
                                                 std::string* error) {
    auto fail = [&](const char* why) -> std::optional<AudioClip> {
        if (error) *error = why;
        return std::nullopt;
    };
    // With exceptions turned off, a syntax error gives a discarded value, which the next line
    // tests.
    auto doc = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return fail("not a JSON object");
    auto len = doc.find("length");
    // The upper bound also limits memory: 600 seconds at 8000 samples per second is 4.8 million
    // floats.
    if (len == doc.end() || !len->is_number() || len->get<double>() < 0 || len->get<double>() > 600)
        return fail("no length from 0 to 600 seconds");
    double rate = 10;
    if (auto r = doc.find("envelopeRate"); r != doc.end()) {
        if (!r->is_number() || r->get<double>() <= 0 || r->get<double>() > 1000)
            return fail("bad envelopeRate");
        rate = r->get<double>();
    }
    std::vector<float> env;
    if (auto e = doc.find("envelope"); e != doc.end()) {
        if (!e->is_array()) return fail("envelope is not a list");
        for (auto& v : *e) {
            if (!v.is_number()) return fail("envelope holds a non-number");
            env.push_back(std::clamp(v.get<float>(), 0.0f, 1.0f));
        }
    }
    constexpr int kRate = 8000;
    constexpr double kTone = 200;  // Hz
    auto frames = static_cast<std::size_t>(len->get<double>() * kRate);
    std::vector<float> samples(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        double t = static_cast<double>(i) / kRate;
        float loud = 1;
        if (!env.empty()) {
            double k = t * rate;
            auto j = static_cast<std::size_t>(k);
            // From the last entry on, its loudness holds to the end of the clip; this also keeps
            // env[j + 1] in range below.
            if (j + 1 >= env.size()) {
                loud = env.back();
            } else {
                // Blends linearly between neighbours: at 10 entries per second with envelope [0,
                // 1], t = 0.05 gives k = 0.5 and a loudness of 0.5.
                auto f = static_cast<float>(k - static_cast<double>(j));
                loud = env[j] + (env[j + 1] - env[j]) * f;
            }
        }
        samples[i] = loud * static_cast<float>(std::sin(2 * 3.14159265358979 * kTone * t));
    }
    return AudioClip(std::move(name), kRate, 1, std::move(samples));
}

// Notes the start of a sound with its volume at that moment; mute is not taken into account.
void AudioSource::Record(const AudioClip& c, float vol, bool oneShot) {
    Engine::Current().Sounds().push_back({c.Name(), vol, oneShot, Object().Path()});
}

// Without a clip this ends the main playback and records nothing. One-shots already sounding go on
// in either case.
void AudioSource::Play() {
    if (!clip) {
        playing_ = false;
        return;
    }
    playing_ = true;
    position_ = 0;
    playFrame_ = Time().FrameCount();
    Record(*clip, volume, false);
}

void AudioSource::PlayOneShot(ClipRef c, float volumeScale) {
    if (!c) return;
    // The scale is stored apart from the source's volume, so a later change of volume still
    // reaches this one-shot while it sounds.
    oneShots_.push_back({c, volumeScale, 0});
    playFrame_ = Time().FrameCount();
    Record(*c, volume * volumeScale, true);
}

void AudioSource::Stop() {
    playing_ = false;
    position_ = 0;
    oneShots_.clear();
}

void AudioSource::SetTimePosition(double s) {
    if (!clip) return;
    position_ = std::clamp(s, 0.0, clip->Length());
}

// Reads ahead from the current positions without moving them, so repeated calls in one frame give
// the same samples. Each clip is read at its own frequency, with no resampling, and the sum is not
// clamped to [-1, 1].
void AudioSource::GetOutputData(float* out, int count) const {
    std::fill(out, out + count, 0.0f);
    auto mix = [&](const AudioClip& c, double pos, float vol, bool wrap) {
        auto frames = c.FrameCount();
        if (frames == 0) return;
        auto start = static_cast<std::size_t>(pos * c.Frequency());
        for (int i = 0; i < count; ++i) {
            std::size_t f = start + static_cast<std::size_t>(i);
            if (f >= frames) {
                if (!wrap) break;
                // In a looping clip of 100 frames, frame 105 reads frame 5.
                f %= frames;
            }
            out[i] += c.MonoAt(f) * vol;
        }
    };
    const float heard = mute ? 0.0f : volume;  // a muted source plays on, unheard
    if (playing_ && clip) mix(*clip, position_, heard, loop);
    for (auto& v : oneShots_) mix(*v.clip, v.position, heard * v.volumeScale, false);
}

void AudioSource::Update() {
    auto& t = Time();
    if (t.FrameCount() <= playFrame_) return;  // started this frame
    // Unscaled time, so sounds run on at normal speed while the game is slowed or paused by its
    // time scale.
    double dt = t.UnscaledDeltaTime();
    if (playing_ && clip) {
        position_ += dt;
        double len = clip->Length();
        if (position_ >= len) {
            // An empty looping clip must not enter the loop below, which would never end.
            // Subtracting keeps the overshoot: 2.1 s in a 2 s clip continues at 0.1 s.
            if (loop && len > 0) {
                while (position_ >= len) position_ -= len;
            } else {
                playing_ = false;
                position_ = 0;
            }
        }
    }
    for (auto& v : oneShots_) v.position += dt;
    std::erase_if(oneShots_, [](const Voice& v) { return v.position >= v.clip->Length(); });
}

}  // namespace engine
