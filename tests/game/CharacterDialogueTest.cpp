/*
 * Builds a home scene on fixture content, describes a situation through store keys and checks
 * which dialogue line comes out. The picker tests write the keys after Load, call one of three
 * pickers through RunPicker, then read the text boxes and the keys that the pick has written. The
 * tap tests run with the scene start on and count played voices to tell an accepted tap from an
 * ignored one. VoiceKey is both result and input: a pick stores its voice there, and the reaction
 * pickers read it as the line to avoid.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/CharacterDialogue.h"
#include "game/HomeWorld.h"

using home_test::Fixture;
using home_test::HomeOptions;
using home_test::HomeWorld;

namespace {

// The home picker fills the small box, the result and fandom pickers the big one, so a test must
// read the pair that belongs to its picker.
constexpr const char* kSmallText = "Canvas/Live2DView/DialogueBG/DialogueTx";
constexpr const char* kSmallName = "Canvas/Live2DView/DialogueBG/ChNameTx";
constexpr const char* kBigText = "Canvas/Live2DView/BigDialogueBG/BigDialogueTx";
constexpr const char* kBigName = "Canvas/Live2DView/BigDialogueBG/BigChNameTx";

enum class Picker { Home, Result, Fandom };

// The fandom picker takes its member as an argument. The other two find theirs through the store,
// so fandomMember has no effect on them.
void RunPicker(HomeWorld& h, Picker p, int fandomMember = 1) {
    switch (p) {
        case Picker::Home:
            h.Dialogue().IniSetting();
            break;
        case Picker::Result:
            h.Dialogue().IniSetting2();
            break;
        case Picker::Fandom:
            h.Dialogue().FandomIniSetting(fandomMember);
            break;
    }
}

// With sceneStart off, a test can write its keys after Load and then run just the pick it wants to
// look at.
HomeOptions OnFixture() {
    HomeOptions o;
    o.content = Fixture();
    o.sceneStart = false;
    return o;
}

// `lines` is the exact set expected over the draws: a missing line fails the case as much as an
// extra one. The two flags become world options, so they have to be known before the world is
// built.
struct FilterCase {
    const char* name;
    Picker picker;
    std::function<void(engine::LocalStore&)> setup;
    std::set<std::string> lines;
    std::string speaker;
    bool training = false;
    bool schedule = false;
};

}  // namespace

// The lines a picker can show, over many draws, for the situation the store describes.
TEST(DialoguePicker, FiltersPickTheCandidateLines) {
    // Captures by value because the returned function outlives this call. A null favor leaves
    // ChFavorLvCh1 unwritten, which is how the missing-level case is made.
    auto touch = [](const char* time, const char* favor) {
        return [time, favor](engine::LocalStore& s) {
            s.SetText("SpeechType", "Main");
            s.SetText("SpeechActionType", "Touch");
            s.SetInt("CurrentCharacter", 1);
            s.SetText("LoginTimeData", time);
            if (favor) s.SetText("ChFavorLvCh1", favor);
        };
    };
    const std::vector<FilterCase> cases = {
        {"home: Night and Common rows at night",
         Picker::Home,
         touch("Night", "1"),
         {"밤 줄", "공통 줄"},
         "하나"},
        {"result: the time of day is not read",
         Picker::Result,
         [](engine::LocalStore& s) {
             s.SetText("SpeechType", "GiveGift");
             s.SetText("SpeechActionType", "Button_1");
             s.SetInt("CurrentCharacter", 1);
             // Set to Night although the expected lines do not depend on it; the home picker would
             // filter on this key.
             s.SetText("LoginTimeData", "Night");
         },
         {"선물 줄 하나", "선물 줄 둘"},
         "하나"},
        {"favor 3 row at favor 3",
         Picker::Home,
         touch("Morning", "3"),
         {"아침 줄", "공통 줄", "호감 줄"},
         "하나"},
        {"favor 3 row not at favor 2",
         Picker::Home,
         touch("Morning", "2"),
         {"아침 줄", "공통 줄"},
         "하나"},
        {"a missing favor level counts as 0",
         Picker::Home,
         touch("Morning", nullptr),
         {"아침 줄", "공통 줄"},
         "하나"},
        {"a non-integer favor level counts as 0",
         Picker::Home,
         touch("Morning", "3a"),
         {"아침 줄", "공통 줄"},
         "하나"},
        {"another member",
         Picker::Home,
         [](engine::LocalStore& s) {
             s.SetText("SpeechType", "Main");
             s.SetText("SpeechActionType", "Touch");
             s.SetInt("CurrentCharacter", 2);
         },
         {"둘의 줄"},
         "둘"},
        {"training panel shown: its member, 0 becoming 1",
         Picker::Home,
         [](engine::LocalStore& s) {
             s.SetText("SpeechType", "Main");
             s.SetText("SpeechActionType", "Touch");
             s.SetInt("CurrentCharacter", 2);
             // The shown panel overrides CurrentCharacter 2. The selection 0 is read as member 1,
             // and the loop below checks that the 1 is also written back to the store.
             s.SetInt("TrainingSelNum", 0);
             s.SetText("LoginTimeData", "Morning");
         },
         {"아침 줄", "공통 줄"},
         "하나",
         true},
        {"TV schedule panel shown: its member",
         Picker::Home,
         [](engine::LocalStore& s) {
             s.SetText("SpeechType", "Main");
             s.SetText("SpeechActionType", "Touch");
             s.SetInt("CurrentCharacter", 2);
             // With the schedule panel shown, this 3 wins over CurrentCharacter 2.
             s.SetInt("PdTvChNum", 3);
         },
         {"셋의 줄"},
         "셋",
         false,
         true},
        {"fandom: Button_1 of the given member, favor not read",
         Picker::Fandom,
         [](engine::LocalStore& s) {
             s.SetText("SpeechType", "PdFandom");
             s.SetText("SpeechActionType", "Start");
             // Differs from the member 1 that RunPicker passes by default, so the speaker shows
             // that the argument decides. The action "Start" is likewise passed over in favour of
             // the Button_1 lines.
             s.SetInt("CurrentCharacter", 2);
         },
         {"팬 줄 하나", "팬 줄 둘"},
         "하나"},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.name);
        HomeOptions o = OnFixture();
        o.trainingObj = c.training;
        o.scheduleObj = c.schedule;
        HomeWorld h(o);
        h.Load();
        c.setup(h.Store());
        const bool big = c.picker != Picker::Home;
        std::set<std::string> shown;
        // One draw per seed, gathered into a set. Fixed seeds make the outcome repeatable, and 40
        // draws are plenty to meet each of at most three candidates.
        for (std::uint64_t seed = 1; seed <= 40; ++seed) {
            // The previous draw left its voice here, and a reaction picker would skip that line.
            // Clearing it lets each seed draw from the full candidate set.
            h.Store().SetText("VoiceKey", "");
            h.W().Engine().Random().Seed(seed);
            RunPicker(h, c.picker);
            shown.insert(h.W().TextOf(big ? kBigText : kSmallText));
        }
        EXPECT_EQ(shown, c.lines);
        EXPECT_EQ(h.W().TextOf(big ? kBigName : kSmallName), c.speaker);
        EXPECT_TRUE(h.W().IsActive(big ? "Canvas/Live2DView/BigDialogueBG"
                                       : "Canvas/Live2DView/DialogueBG"));
        if (c.training) {
            EXPECT_EQ(h.Store().GetInt("TrainingSelNum"), 1);
        }
    }
}

TEST(DialoguePicker, APickHandsOverTheLinesPaths) {
    // A startCheck of 1 means the pick raised MainStartCheck from the 0 written below; 0 means it
    // left the key alone.
    struct Case {
        const char* name;
        Picker picker;
        const char* type;
        const char* action;
        std::string body, face, voice;
        int startCheck;
    };
    const std::vector<Case> cases = {
        {"home", Picker::Home, "Main", "Start", "Motion/Wave.mtn", "Motion/Smile.exp",
         "Voice/Start1", 1},
        {"a body ID without an animation row leaves the voice empty", Picker::Home, "Main",
         "NoBody", "", "Motion/Smile.exp", "", 1},
        {"fandom leaves the start check", Picker::Fandom, "PdFandom", "", "", "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HomeWorld h(OnFixture());
        h.Load();
        h.Store().SetText("SpeechType", c.type);
        h.Store().SetText("SpeechActionType", c.action);
        h.Store().SetInt("MainStartCheck", 0);
        RunPicker(h, c.picker);
        // Two fandom lines fit and no seed is set, so the exact voice is open; a filled VoiceKey
        // is enough to show that a pick took place.
        if (c.picker == Picker::Fandom) {
            EXPECT_FALSE(h.Store().GetText("VoiceKey").empty());
        } else {
            EXPECT_EQ(h.Store().GetText("BodyKey"), c.body);
            EXPECT_EQ(h.Store().GetText("FaceKey"), c.face);
            EXPECT_EQ(h.Store().GetText("VoiceKey"), c.voice);
        }
        EXPECT_EQ(h.Store().GetInt("MainStartCheck"), c.startCheck);
    }
}

TEST(DialoguePicker, TheLargeBoxTakesTheMemberSprite) {
    HomeWorld h(OnFixture());
    h.Load();
    // Starts from a different sprite, so the expected one can only be there because the pick
    // replaced it.
    h.Dialogue().dialBG->sprite = "Dialogue/TextBox_Dialogue_NPC";
    h.Store().SetText("SpeechType", "GiveGift");
    h.Store().SetText("SpeechActionType", "Button_1");
    h.Store().SetInt("CurrentCharacter", 1);
    h.Dialogue().IniSetting2();
    EXPECT_EQ(h.Dialogue().dialBG->sprite, "Dialogue/TextBox_Dialogue_Belu");
}

// Each type has two Button_1 lines for this member, so leaving out the last voice makes the picks
// alternate. If repeats were allowed, twelve even draws would pass by luck about once in 2048
// runs.
TEST(DialoguePicker, ReactionPickersNeverRepeatTheLastVoice) {
    struct Case {
        Picker picker;
        const char* type;
    };
    for (const Case& c : {Case{Picker::Result, "GiveGift"}, Case{Picker::Fandom, "PdFandom"}}) {
        SCOPED_TRACE(c.type);
        HomeWorld h(OnFixture());
        h.Load();
        h.Store().SetText("SpeechType", c.type);
        h.Store().SetText("SpeechActionType", "Button_1");
        h.Store().SetInt("CurrentCharacter", 1);
        std::string last;
        for (int i = 0; i < 12; ++i) {
            RunPicker(h, c.picker);
            // VoiceKey is deliberately not cleared between picks, since the picker takes the voice
            // to avoid from it.
            const std::string voice = h.Store().GetText("VoiceKey");
            ASSERT_FALSE(voice.empty());
            EXPECT_NE(voice, last) << "pick " << i;
            last = voice;
        }
    }
}

// No pick at all: an empty situation, or no line that fits (the only line's voice was the last).
TEST(DialoguePicker, WithoutACandidateNothingChanges) {
    struct Case {
        const char* name;
        Picker picker;
        const char* type;
        const char* action;
        const char* voice;
    };
    const std::vector<Case> cases = {
        {"empty SpeechType", Picker::Home, "", "Touch", "V"},
        {"empty SpeechType, result", Picker::Result, "", "Touch", "V"},
        {"a situation without lines", Picker::Home, "Nowhere", "Touch", "V"},
        {"the only line was the last voice", Picker::Result, "Main", "Lonely", "Voice/Lonely1"},
        {"fandom member out of range", Picker::Fandom, "PdFandom", "", "V"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HomeWorld h(OnFixture());
        h.Load();
        auto& s = h.Store();
        s.SetText("SpeechType", c.type);
        s.SetText("SpeechActionType", c.action);
        s.SetInt("CurrentCharacter", 1);
        // Marker values: any key or text that a pick touched would no longer match them
        // afterwards.
        s.SetText("BodyKey", "B");
        s.SetText("FaceKey", "F");
        s.SetText("VoiceKey", c.voice);
        s.SetInt("MainStartCheck", 0);
        h.Dialogue().dialogueText->text = "이전 줄";
        h.Dialogue().bigDialTx->text = "이전 큰 줄";
        // Member 9 is the out-of-range value for the fandom case; the other pickers ignore it.
        RunPicker(h, c.picker, 9);
        EXPECT_EQ(s.GetText("BodyKey"), "B");
        EXPECT_EQ(s.GetText("FaceKey"), "F");
        EXPECT_EQ(s.GetText("VoiceKey"), c.voice);
        EXPECT_EQ(s.GetInt("MainStartCheck"), 0);
        EXPECT_EQ(h.Dialogue().dialogueText->text, "이전 줄");
        EXPECT_EQ(h.Dialogue().bigDialTx->text, "이전 큰 줄");
        EXPECT_FALSE(h.W().IsActive("Canvas/Live2DView/DialogueBG"));
    }
}

// ---- Touches and the cool-down ---------------------------------------------------------------

namespace {

constexpr const char* kTarget = "Canvas/Live2DView/SpeechTarget";

// Writes the time of day before Load so that it is already in place when the scene starts. Returns
// the same world it was given.
HomeWorld& Started(HomeWorld& h) {
    h.Store().SetText("LoginTimeData", "Morning");
    h.Load();
    return h;
}

HomeOptions StartedOnFixture() {
    HomeOptions o = OnFixture();
    o.sceneStart = true;
    return o;
}

}  // namespace

TEST(Touch, ATapShowsATouchLineOfTheMember) {
    HomeWorld h(StartedOnFixture());
    Started(h);
    // Counted after Load, so voices played while the scene started do not enter the comparison.
    const int voices = h.VoicesPlayed();
    ASSERT_TRUE(h.W().Tap(kTarget));
    EXPECT_EQ(h.Store().GetText("SpeechType"), "Main");
    EXPECT_EQ(h.Store().GetText("SpeechActionType"), "Touch");
    const std::string line = h.W().TextOf(kSmallText);
    // Either line is right because the draw is not seeded. The favor 3 line cannot appear, as no
    // favor level was written and a missing one counts as 0.
    EXPECT_TRUE(line == "아침 줄" || line == "공통 줄") << line;
    EXPECT_EQ(h.W().TextOf(kSmallName), "하나");
    EXPECT_EQ(h.VoicesPlayed(), voices + 1);
}

TEST(Touch, ASecondTouchInsideTheCoolDownIsIgnored) {
    HomeWorld h(StartedOnFixture());
    Started(h);
    ASSERT_TRUE(h.W().Tap(kTarget));
    const int voices = h.VoicesPlayed();

    // The shop reaction shares the cool-down with taps: had it been accepted, SpeechActionType
    // would no longer be "Touch".
    h.Dialogue().ShopGiftSpeech();
    EXPECT_EQ(h.Store().GetText("SpeechActionType"), "Touch") << "a shop reaction too";
    h.W().Frames(33);
    ASSERT_TRUE(h.W().Tap(kTarget));  // one second and two frames after the first
    EXPECT_EQ(h.VoicesPlayed(), voices);
    // Accepted straight after an ignored tap, which shows that an ignored tap does not start the
    // wait again.
    ASSERT_TRUE(h.W().Tap(kTarget));
    EXPECT_EQ(h.VoicesPlayed(), voices + 1);
}

TEST(Touch, TheCoolDownStandsStillAtTimeScaleZero) {
    HomeWorld h(StartedOnFixture());
    Started(h);
    ASSERT_TRUE(h.W().Tap(kTarget));
    const int voices = h.VoicesPlayed();
    h.W().Engine().Time().SetTimeScale(0);
    // Three seconds' worth of frames, far beyond the cool-down if it ran on unscaled time.
    h.W().Frames(32 * 3);
    ASSERT_TRUE(h.W().Tap(kTarget));
    EXPECT_EQ(h.VoicesPlayed(), voices);
    h.W().Engine().Time().SetTimeScale(1);
    h.W().Frames(34);
    ASSERT_TRUE(h.W().Tap(kTarget));
    EXPECT_EQ(h.VoicesPlayed(), voices + 1);
}

TEST(Touch, TheLineFadesInOverASecond) {
    struct Case {
        Picker picker;
        const char* text;
    };
    for (const Case& c : {Case{Picker::Home, kSmallText}, Case{Picker::Result, kBigText}}) {
        SCOPED_TRACE(c.text);
        HomeWorld h(OnFixture());
        h.Load();
        h.Store().SetText("SpeechType", "Main");
        h.Store().SetText("SpeechActionType", "Touch");
        h.Store().SetInt("CurrentCharacter", 1);
        h.W().Frames(3);
        RunPicker(h, c.picker);
        // The same component is watched through the whole fade, so the reference is taken once.
        engine::Text& text = *h.W().Find(c.text)->Get<engine::Text>();
        EXPECT_EQ(text.color, engine::Color::Clear());
        // At 32 frames a second each frame adds 1/32 of alpha: 1 frame gives 0.031, 16 give 0.5
        // and 32 give 1. The last check is exact, so the fade has to end on full black and not
        // just close to it.
        h.W().Frames(1);
        EXPECT_NEAR(text.color.a, 1.0 / 32, 1e-3);
        h.W().Frames(15);
        EXPECT_NEAR(text.color.a, 0.5, 0.02) << "halfway";
        h.W().Frames(16);
        EXPECT_EQ(text.color, engine::Color::Black(1));
    }
}
