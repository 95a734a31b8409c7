// The terminal's character debug command on the real content.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "DemoScene.h"
#include "app/Live2DCommand.h"
#include "platform/live2d.h"
#include "support/TempDir.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The exit status and the normal output of one run; what goes to the error stream is dropped.
struct CommandRun {
    int status;
    std::string out;
};

// Plays a script in a fresh temporary folder, so neither stored clothes nor settings carry over
// from one call to the next.
CommandRun RunScript(const std::string& script) {
    support::TempDir dir{"bellu-live2d"};
    auto file = dir.path / "script.txt";
    std::ofstream(file) << script;
    std::ostringstream out, err;
    auto setup = [](engine::Engine& e, app::Terminal& t, const app::ProgramOptions&) {
        e.RegisterScene("Demo", demo::BuildDemoScene);
        app::AddLive2DCommand(e, t);
        // Member 2 wears set 2: own skin, no hair, a body of another member's row.
        e.Store().SetInt("SetNum", 2);
        e.Store().SetText("Skin22", "CC_Tovel_Skin_Basic_01");
        // A Midra piece on member 2, Tovel, is what gives the "(empty)" hair texture expected
        // below, while the Common body is shown.
        e.Store().SetText("Hair22", "CC_Midra_Hair_Basic_01");
        e.Store().SetText("Body22", "CC_Common_Body_SchoolC_01");
    };
    int status = app::RunProgram({"bellu", "--script", file.string(), "--data",
                                  (dir.path / "data").string(), "--scene", "Demo"},
                                 setup, out, err);
    // These two are set in the live2d namespace and not on the engine that has just ended, so they
    // are reset here to keep one run from affecting the next.
    live2d::SetLogSink(nullptr);
    live2d::SetRandomSource(nullptr);
    return {status, out.str()};
}

// Follows one command from the files it picks, through the model and its three textures, to the
// parameter lines printed over time.
TEST(Live2DCommand, ShowsAMemberAndPrintsParametersOverTime) {
    CommandRun r = RunScript("live2d 2 Body_Nod_01 1.2 Face_Smile\nquit\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_THAT(r.out, HasSubstr("member 2 토벨: Character/Model/Tovel.moc, "
                                 "Character/Motion/Body/Ani_Body_Nod_01.mtn, "
                                 "Character/Motion/Face/Smile.exp\n"));
    EXPECT_THAT(r.out, HasSubstr("model Tovel canvas 1000x1450"));
    EXPECT_THAT(r.out, HasSubstr("texture 0 skin: Character/Texture/Tovel/CC_Tovel_Skin_Basic_01"));
    EXPECT_THAT(r.out, HasSubstr("texture 1 hair: (empty)"));  // another member's hair
    EXPECT_THAT(r.out,
                HasSubstr("texture 2 body: Character/Texture/Common/CC_Common_Body_SchoolC_01"));
    EXPECT_THAT(r.out, HasSubstr("\nt=0.500 PARAM_ANGLE_X="));
    // The command asks for 1.2 seconds: the sample at 1.100 lies inside and must appear, the one
    // at 1.300 lies past the end and must not.
    EXPECT_THAT(r.out, HasSubstr("\nt=1.100 "));
    EXPECT_THAT(r.out, HasSubstr("(motion ended)\n"));
    EXPECT_THAT(r.out, Not(HasSubstr("t=1.300")));
}

// One good command and three bad ones in a single script. The message about Body_Nope comes from
// the last of them, so a failed command does not stop the lines after it, yet the run still ends
// with status 1.
TEST(Live2DCommand, IdleMotionAndBadArguments) {
    CommandRun r =
        RunScript("live2d 5 idle 0.2\nlive2d 6 idle\nlive2d 1\nlive2d 1 Body_Nope 1\nquit\n");
    EXPECT_EQ(r.status, 1) << "wrong arguments are failed commands";
    // The word idle stands for a motion file of its own, here Ani_Body_Idle_01.mtn.
    EXPECT_THAT(r.out, HasSubstr("member 5 라보: Character/Model/Lavo.moc, "
                                 "Character/Motion/Body/Ani_Body_Idle_01.mtn"));
    EXPECT_THAT(r.out, HasSubstr("\nt=0.200 "));
    EXPECT_THAT(r.out, HasSubstr("usage: live2d MEMBER MOTION [SECONDS] [FACE]"));
    EXPECT_THAT(r.out, HasSubstr("live2d: cannot load Body_Nope"));
}

// A member can be given by name instead of number, in upper or lower case or in Korean.
TEST(Live2DCommand, AMemberByName) {
    struct Case {
        const char* word;
        const char* shows;
    };
    // Member 5 answers to three words: Lavo, fenfen and the Korean name that the output shows.
    const Case cases[] = {{"Midra", "member 1 미드라"}, {"tovel", "member 2 토벨"},
                          {"PEYRA", "member 3 페이라"}, {"Osku", "member 4 오스쿠"},
                          {"Lavo", "member 5 라보"},    {"fenfen", "member 5 라보"},
                          {"라보", "member 5 라보"}};
    for (const Case& c : cases) {
        CommandRun r = RunScript(std::string("live2d ") + c.word + " idle 0.1\nquit\n");
        EXPECT_EQ(r.status, 0) << c.word << "\n" << r.out;
        EXPECT_THAT(r.out, HasSubstr(c.shows)) << c.word;
    }
    // An unknown name fails the run, and the message says what would be accepted.
    CommandRun r = RunScript("live2d Nobody idle\nquit\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.out, HasSubstr("live2d: no member \"Nobody\"; give 1-5 or a name"));
}

}  // namespace
