/*
 * Tests how the engine loads texts, sprites and audio clips from a content folder, how an audio
 * source plays a clip, and how random numbers, quitting and web addresses behave. Wav builds sound
 * files in memory, and the fixture writes them with other small files into a fresh temporary
 * folder, then starts an engine on it. The loading functions take no engine argument, so the
 * fixture's engine has to be alive before a test calls them. Refused files are checked through the
 * engine's log, and playback time moves on by calls to Step, not by the wall clock.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <fstream>

#include "platform/engine.h"

using namespace engine;

namespace {
// Builds a whole PCM WAV file from samples interleaved by channel: a stereo list reads left,
// right, left, right. The arguments go into the header unchecked, so a test can ask for a depth
// the reader refuses.
std::string Wav(int channels, int bits, int rate, const std::vector<int>& values) {
    std::string data;
    for (int v : values) {
        if (bits == 8) {
            // 8-bit samples are unsigned with silence at 128, so 255 is the loudest positive value
            // and 0 the loudest negative one.
            data.push_back(static_cast<char>(v));
        } else {
            data.push_back(static_cast<char>(v & 0xFF));
            data.push_back(static_cast<char>((v >> 8) & 0xFF));
        }
    }
    // WAV numbers are little-endian whatever the host is, hence the shifts: 1000 (0x3E8) becomes
    // E8 03 00 00.
    auto u32 = [](std::uint32_t v) {
        std::string s(4, '\0');
        for (int i = 0; i < 4; ++i)
            s[static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
        return s;
    };
    auto u16 = [](std::uint16_t v) {
        return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    };
    // Format tag 1 is plain PCM. Byte rate and frame size follow from the other fields: 8000 Hz,
    // stereo, 16 bits gives 32000 bytes a second and 4 bytes a frame.
    std::string fmt = u16(1) + u16(static_cast<std::uint16_t>(channels)) +
                      u32(static_cast<std::uint32_t>(rate)) +
                      u32(static_cast<std::uint32_t>(rate * channels * bits / 8)) +
                      u16(static_cast<std::uint16_t>(channels * bits / 8)) +
                      u16(static_cast<std::uint16_t>(bits));
    std::string body = "WAVE" + std::string("fmt ") + u32(16) + fmt + "data" +
                       u32(static_cast<std::uint32_t>(data.size())) + data;
    // The RIFF size leaves out its own tag and size field: 2000 bytes of samples give 4 + 24 + 8 +
    // 2000 = 2036 in a file of 2044 bytes.
    return "RIFF" + u32(static_cast<std::uint32_t>(body.size())) + body;
}

struct Content : ::testing::Test {
    std::filesystem::path dir;
    std::unique_ptr<Engine> e;
    Content() {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/bellu-content-XXXXXX";
        dir = mkdtemp(tmpl);
        Write("TableList/DT_Text_UI.csv", "ID,Lang_Ko\nA,가\n");
        Write("Character/Motion/Auto_Breath.mtn", "# motion");
        Write("Icon/Icon_Coin_On.png", "png");
        std::vector<int> ramp;
        // 1000 equal samples at 1000 Hz last exactly one second, and the constant level makes the
        // expected output the same at every position.
        for (int i = 0; i < 1000; ++i) ramp.push_back(1000);
        Write("Sound/SE/Click.wav", Wav(1, 16, 1000, ramp));
        Write("Sound/SE/Broken.wav", "RIFF....WAVEjunk");
        // A path through this link holds no ".." and still leads out of the content folder.
        std::filesystem::create_symlink("/etc", dir / "Escape");
        EngineOptions o;
        o.contentFolder = dir;
        o.logToStderr = false;
        e = std::make_unique<Engine>(o);
    }
    ~Content() override {
        // The engine goes before the folder it reads from. remove_all then deletes the link Escape
        // itself without following it.
        e.reset();
        std::filesystem::remove_all(dir);
    }
    void Write(const std::string& rel, const std::string& bytes) {
        std::filesystem::create_directories((dir / rel).parent_path());
        // The temporary stream closes at the end of the statement, so the bytes can be read back
        // by the next load.
        std::ofstream(dir / rel, std::ios::binary) << bytes;
    }
};
using Resource = Content;
}  // namespace

TEST_F(Resource, LoadsByPathWithoutExtension) {
    EXPECT_EQ("ID,Lang_Ko\nA,가\n", LoadText("TableList/DT_Text_UI").value_or(""));
    EXPECT_EQ("# motion", LoadText("Character/Motion/Auto_Breath.mtn").value_or(""));
    EXPECT_TRUE(Resources().HasSprite("Icon/Icon_Coin_On"));
    EXPECT_EQ("Icon/Icon_Coin_On", Resources().LoadSprite("Icon/Icon_Coin_On")->path);
    auto clip = LoadAudioClip("Sound/SE/Click");
    ASSERT_TRUE(clip);
    EXPECT_EQ("Click", clip->Name());
    EXPECT_DOUBLE_EQ(1.0, clip->Length());
    EXPECT_EQ(clip, LoadAudioClip("Sound/SE/Click"));  // kept once loaded
}

// A path without extension takes the kind's extensions in their order; a text or any resource
// falls back to the first file of the name with another extension, a sprite or a clip does not.
TEST_F(Resource, ExtensionsInTheKindsOrder) {
    Write("Mix/Both.json", "json");
    Write("Mix/Both.csv", "csv");
    Write("Mix/Notes.md", "md");
    Write("Mix/Notes.zz", "zz");
    Write("Mix/Picture.txt", "not a picture");
    Write("Mix/Tone.clip.json", R"({"length": 0.5})");
    // Two frames at 1000 Hz are 0.002 s against the manifest's 0.5 s, so the frame count tells
    // which file was taken.
    Write("Mix/Tone.wav", Wav(1, 8, 1000, {128, 128}));
    // A folder whose name ends in a text extension must not be taken for a file.
    std::filesystem::create_directories(dir / "Mix/Folder.csv");
    EXPECT_EQ("csv", LoadText("Mix/Both").value_or(""));
    EXPECT_EQ("md", LoadText("Mix/Notes").value_or(""));
    EXPECT_EQ("md", Resources().LoadBytes("Mix/Notes").value_or(""));
    EXPECT_FALSE(Resources().HasSprite("Mix/Picture"));
    EXPECT_FALSE(LoadText("Mix/Folder"));
    auto clip = LoadAudioClip("Mix/Tone");
    ASSERT_TRUE(clip);
    EXPECT_EQ(2u, clip->FrameCount());  // the WAV file, not the manifest
}

TEST_F(Resource, MissingOrRejectedPathsGiveNoneAndOneLogLine) {
    const char* bad[] = {"TableList/Nope",
                         "/etc/passwd",
                         "../secret",
                         "TableList/../../x",
                         "file:TableList/DT_Text_UI",
                         "TableList\\DT_Text_UI",
                         "",
                         "Escape/passwd"};
    for (auto* p : bad) {
        // Counted for each path, since one load may try several extensions and must still log a
        // single line.
        auto before = e->Logs().size();
        EXPECT_FALSE(LoadText(p)) << p;
        EXPECT_EQ(before + 1, e->Logs().size()) << p;
    }
    // Index 2 is the third path of the list. That holds while nothing logs before the loop and the
    // paths ahead of it keep their places.
    EXPECT_EQ("resource path rejected: ../secret", e->Logs()[2]);
    EXPECT_FALSE(LoadAudioClip("Sound/SE/Broken"));
    EXPECT_EQ("audio clip Sound/SE/Broken not read: no format or data chunk", e->Logs().back());
}

TEST(AudioClip, ReadsEightAndSixteenBitMonoAndStereo) {
    struct Case {
        int channels, bits;
        std::vector<int> values;
        std::size_t frames;
        // Level of the first and last frame with the channels averaged. 16-bit values are divided
        // by 32768: the frame 16384, 0 gives 0.5 and 0, so 0.25. 8-bit values lose 128 and are
        // divided by 128: 192 and 64 give 0.5 and -0.5, so 0.
        float firstMono, lastMono;
    } cases[] = {
        {1, 16, {16384, -16384}, 2, 0.5f, -0.5f},
        {2, 16, {16384, 0, -32768, -32768}, 2, 0.25f, -1.0f},
        {1, 8, {255, 128, 0}, 3, 127 / 128.0f, -1.0f},
        {2, 8, {192, 64}, 1, 0.0f, 0.0f},
        {2, 16, {32767, -1, 5}, 1, (32767 - 1) / 65536.0f, (32767 - 1) / 65536.0f},  // half a frame
    };
    for (auto& c : cases) {
        auto clip = AudioClip::FromWav("x", Wav(c.channels, c.bits, 8000, c.values));
        ASSERT_TRUE(clip) << c.bits;
        EXPECT_EQ(c.frames, clip->FrameCount());
        EXPECT_FLOAT_EQ(c.firstMono, clip->MonoAt(0));
        EXPECT_FLOAT_EQ(c.lastMono, clip->MonoAt(c.frames - 1));
        EXPECT_EQ(0.0f, clip->MonoAt(c.frames));  // past the end: silence
    }
    std::string err;
    EXPECT_FALSE(AudioClip::FromWav("x", Wav(1, 24, 8000, {1, 2, 3}), &err));
    EXPECT_EQ("only 8 or 16 bit samples", err);
    EXPECT_FALSE(AudioClip::FromWav("x", "RIFF", &err));
}

TEST(AudioClip, ReadsTheGamesOwnSoundFiles) {
    const char* content = std::getenv("BELLU_CONTENT");
    // Needs a folder of real sounds, so it is skipped, not failed, where the variable is not set.
    if (!content) GTEST_SKIP() << "BELLU_CONTENT not set";
    for (auto& f : std::filesystem::recursive_directory_iterator(content)) {
        if (f.path().extension() != ".wav") continue;
        std::ifstream in(f.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        std::string err;
        auto clip = AudioClip::FromWav("x", bytes, &err);
        // EXPECT and not ASSERT, so that one unreadable file does not hide the others.
        EXPECT_TRUE(clip) << f.path() << ": " << err;
    }
}

TEST_F(Resource, SourcePlaysRecordsAndSamplesItsClip) {
    auto& src = e->CurrentScene().CreateObject("Voice").Add<AudioSource>();
    src.clip = LoadAudioClip("Sound/SE/Click");  // 1 s of samples at 1000/32768
    src.volume = 0.5f;
    src.Play();
    // A one-shot's scale multiplies the source's volume: 0.5 * 0.5 = 0.25.
    src.PlayOneShot(src.clip, 0.5f);
    ASSERT_EQ(2u, e->Sounds().size());
    EXPECT_EQ("Click", e->Sounds()[0].clip);
    EXPECT_FALSE(e->Sounds()[0].oneShot);
    EXPECT_FLOAT_EQ(0.25f, e->Sounds()[1].volume);
    EXPECT_TRUE(e->Sounds()[1].oneShot);
    float out[256];
    src.GetOutputData(out, 256);
    // Both sounds play at once and add up: 0.5 + 0.25 = 0.75 of the sample level.
    EXPECT_FLOAT_EQ(1000 / 32768.0f * 0.75f, out[0]);
    e->Step(0.5);
    EXPECT_NEAR(0.5, src.TimePosition(), 1e-9);
    EXPECT_EQ("Click", src.ClipName());
    // 0.5 + 0.6 = 1.1 s runs past the one-second clip, so the source stops by itself.
    e->Step(0.6);
    EXPECT_FALSE(src.IsPlaying());
    src.GetOutputData(out, 256);
    EXPECT_EQ(0.0f, out[0]);

    src.loop = true;
    src.Play();
    e->Step(0.1);
    // 0.1 + 1.2 = 1.3 s wraps round the one-second clip to 0.3.
    e->Step(1.2);
    EXPECT_TRUE(src.IsPlaying());
    EXPECT_NEAR(0.3, src.TimePosition(), 1e-9);
    src.Stop();
    EXPECT_FALSE(src.IsPlaying());
}

TEST(Random, SeededGeneratorRepeatsAndKeepsRanges) {
    Rng a(42), b(42);
    for (int i = 0; i < 1000; ++i) {
        int v = a.Range(1, 101);
        EXPECT_EQ(v, b.Range(1, 101));
        EXPECT_GE(v, 1);
        EXPECT_LT(v, 101);
        float f = a.Value();
        // The value is dropped, but the call keeps b level with a; without it the next Range
        // results would differ.
        b.Value();
        EXPECT_GE(f, 0.0f);
        EXPECT_LT(f, 1.0f);
    }
    // The upper bound is exclusive, yet an empty range gives its lower bound.
    EXPECT_EQ(5, a.Range(5, 5));
    EXPECT_NE(SecureRandomHex(16), SecureRandomHex(16));
    EXPECT_EQ(32u, SecureRandomHex(16).size());
}

TEST(Application, QuitAndAddressesAreRecordedNotRun) {
    EngineOptions o;
    o.appVersion = "1.2.3";
    o.logToStderr = false;
    // A fixed UTC clock keeps the local time check below independent of the machine.
    o.deviceClock = [] {
        return std::chrono::sys_days{std::chrono::year{2026} / 12 / 25} + std::chrono::hours{20};
    };
    Engine e(o);
    OpenURL("https://example.invalid/terms");
    EXPECT_EQ(std::vector<std::string>{"https://example.invalid/terms"}, e.OpenedURLs());
    EXPECT_EQ("1.2.3", AppVersion());
    EXPECT_FALSE(e.QuitRequested());
    Quit();
    EXPECT_TRUE(e.QuitRequested());
    auto local = e.Time().DeviceLocalNow();  // 20:00 UTC is 05:00 the next day in Korea
    EXPECT_EQ(26, local.day);
    EXPECT_EQ(5, local.hour);
}

TEST_F(Resource, ClipManifestGivesLengthAndLoudnessForLipSync) {
    // Two envelope entries a second put the values at 0, 0.5, 1.0 and 1.5 s. At 0.75 s both
    // neighbours are 1, so the output must be loud there.
    Write("Sound/Voice/Midra_01.clip.json",
          R"({"length": 2.0, "envelope": [0, 1, 1, 0], "envelopeRate": 2})");
    Write("Sound/Voice/Bad.clip.json", R"({"envelope": [0.5]})");
    auto clip = LoadAudioClip("Sound/Voice/Midra_01");
    ASSERT_TRUE(clip);
    EXPECT_DOUBLE_EQ(2.0, clip->Length());
    auto& src = e->CurrentScene().CreateObject("Voice").Add<AudioSource>();
    src.clip = clip;
    src.Play();
    // Takes the largest absolute value of a whole buffer, as a single sample may lie near a zero
    // crossing.
    auto peak = [&] {
        float out[256], m = 0;
        src.GetOutputData(out, 256);
        for (float v : out) m = std::max(m, std::abs(v));
        return m;
    };
    EXPECT_LT(peak(), 0.1f);  // near silent at the start
    src.SetTimePosition(0.75);
    EXPECT_GT(peak(), 0.9f);
    EXPECT_FALSE(LoadAudioClip("Sound/Voice/Bad"));
    EXPECT_EQ("audio clip Sound/Voice/Bad not read: no length from 0 to 600 seconds",
              e->Logs().back());
}
