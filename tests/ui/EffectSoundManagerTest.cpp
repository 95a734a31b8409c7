/*
 * Checks how SoundCheck turns an id into a clip and plays it on the shared effect source, and how
 * SoundStart replays a button's own clip. Both take their volume from the stored effect settings.
 * e.Sounds() records what was played, so tests that count entries depend on it being empty at the
 * start of each check.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "platform/engine.h"
#include "support/ContentFolder.h"
#include "ui/EffectSoundManager.h"
#include "ui/ShippedSoundIds.h"

using namespace engine;

namespace {

EngineOptions Options() {
    EngineOptions o;
    // The sound list and the clips are read from the content folder, so these tests depend on its
    // data.
    o.contentFolder = support::ContentFolder();
    o.logToStderr = false;
    return o;
}

struct Sounds : ::testing::Test {
    // Declaration order matters: the root is created in the engine and the manager on the root.
    Engine e{Options()};
    SceneObject& root = e.CurrentScene().CreateObject("Sound");
    EffectSoundManager& sm = root.Add<EffectSoundManager>();
    Sounds() {
        sm.effAudio = &root.AddChild("EffAudio").Add<AudioSource>();
        e.Step(1.0 / 30);
    }
};

TEST_F(Sounds, VolumeFollowsTheEffectSettings) {
    struct Case {
        // An empty optional leaves the key out of the store, which is a different case from
        // storing "false".
        std::optional<std::string> mute;
        std::optional<float> value;
        float volume;
    } cases[] = {
        {"true", 0.8f, 0.001f},  // muted effects still play, very softly
        {std::nullopt, std::nullopt, 0.0f},
        {"false", 0.5f, 0.5f},
        {"True", 0.5f, 0.5f},  // only "true" mutes
        {std::nullopt, 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        // Keys from the previous case would otherwise leak into cases that rely on a missing one.
        e.Store().DeleteAll();
        if (c.mute) e.Store().SetText("EffectMute", *c.mute);
        if (c.value) e.Store().SetFloat("EffectValue", *c.value);
        e.Sounds().clear();
        sm.SoundCheck("ConfirmPopUp");
        ASSERT_EQ(e.Sounds().size(), 1u);
        EXPECT_EQ(e.Sounds()[0].clip, "Popup_Confirm");
        EXPECT_FLOAT_EQ(e.Sounds()[0].volume, c.volume) << c.mute.value_or("-");
        EXPECT_TRUE(e.Sounds()[0].oneShot);
        EXPECT_EQ(e.Sounds()[0].source, "Sound/EffAudio");
    }
}

TEST_F(Sounds, TwoSoundsInOneFramePlayOverEachOther) {
    e.Store().SetFloat("EffectValue", 0.7f);
    sm.SoundCheck("RewardPopUp");
    sm.SoundCheck("CancelPopUp");
    ASSERT_EQ(e.Sounds().size(), 2u);
    EXPECT_EQ(e.Sounds()[0].clip, "Reward");
    EXPECT_EQ(e.Sounds()[1].clip, "Popup_Cancel");
    e.Step(1.0 / 30);
    float out[256];
    sm.effAudio->GetOutputData(out, 256);
    float peak = 0;
    for (float s : out) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.0f) << "something sounds on the effect source";
}

TEST_F(Sounds, UnknownIdPlaysNothingButSetsTheVolume) {
    e.Store().SetFloat("EffectValue", 0.4f);
    // Starts at a value the settings do not give, so 0.4 can come only from this call, even though
    // the id has no clip.
    sm.effAudio->volume = 1;
    sm.SoundCheck("NoSuchSound");
    EXPECT_TRUE(e.Sounds().empty());
    EXPECT_FLOAT_EQ(sm.effAudio->volume, 0.4f);
}

TEST_F(Sounds, EveryShippedSoundIdPlaysItsClip) {
    for (const char* id : kShippedSoundIds) {
        e.Sounds().clear();
        sm.SoundCheck(id);
        EXPECT_EQ(e.Sounds().size(), 1u) << id;
    }
    EXPECT_EQ(sm.soundListData.size(), kShippedSoundIds.size()) << "read once and kept";
}

TEST_F(Sounds, SoundStartRestartsItsOwnClip) {
    e.Store().SetText("EffectMute", "true");
    SceneObject& button = e.CurrentScene().CreateObject("StarButton");
    EffSoundManager& eff = button.Add<EffSoundManager>();
    eff.auSource = &button.Add<AudioSource>();
    eff.auSource->clip = e.Resources().LoadAudioClip("Sound/Effect/Level_Up");
    ASSERT_TRUE(eff.auSource->clip);
    eff.SoundStart();
    e.Step(0.05);
    e.Step(0.05);
    EXPECT_GT(eff.auSource->TimePosition(), 0.0);
    eff.SoundStart();
    EXPECT_EQ(eff.auSource->TimePosition(), 0.0) << "from the beginning again";
    EXPECT_TRUE(eff.auSource->IsPlaying());
    ASSERT_EQ(e.Sounds().size(), 2u);
    EXPECT_FLOAT_EQ(e.Sounds()[1].volume, 0.001f);
    // It plays as the source's own clip rather than as a one-shot, so a second start rewinds
    // instead of adding a layer.
    EXPECT_FALSE(e.Sounds()[1].oneShot);
}

}  // namespace
