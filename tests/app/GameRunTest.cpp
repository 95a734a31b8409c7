// The whole `bellu` program on the shipped content: what a run finds in its data folder, and the
// words the game adds to the terminal.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "support/TempDir.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

struct Ran {
    int status;
    std::string out;
};

// This test program sits in <build>/tests/app; the program in <build>/src/app.
std::filesystem::path Bellu() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "../../src/app/bellu";
}

Ran Bellu(const std::string& args) {
    std::string cmd = Bellu().string() + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return {-1, ""};
    char buf[512];
    std::string text;
    while (fgets(buf, sizeof buf, p)) text += buf;
    int status = pclose(p);
    return {WEXITSTATUS(status), text};
}

Ran Script(const support::TempDir& dir, const std::string& script) {
    std::ofstream(dir.path / "script.txt") << script;
    return Bellu("--script " + (dir.path / "script.txt").string() + " --data " +
                 (dir.path / "data").string() + " --clock 2026-12-26T01:00:00Z");
}

}  // namespace

TEST(GameRun, AFaultPlanLeftInTheDataFolderIsNamedAtStart) {
    if (!std::filesystem::exists(Bellu())) GTEST_SKIP() << Bellu();
    support::TempDir dir{"bellu-run"};
    const std::string data = "--data " + (dir.path / "data").string() + " ";
    EXPECT_EQ(0, Script(dir, "quit\n").status);
    EXPECT_THAT(Script(dir, "quit\n").out, Not(HasSubstr("service faults active")));

    ASSERT_EQ(0, Bellu(data + "service fail login 2 403").status);
    ASSERT_EQ(0, Bellu(data + "service delay 5").status);
    Ran r = Script(dir, "quit\n");
    // one line, before the first screen: the plan as the service describes it
    EXPECT_THAT(r.out, StartsWith("service faults active: fail next 2 login with 403; "));
    EXPECT_THAT(r.out, HasSubstr(" 5 frames\n== LoginStart ==\n"));
    ASSERT_EQ(0, Bellu(data + "service clear").status);
    EXPECT_THAT(Script(dir, "quit\n").out, Not(HasSubstr("service faults active")));
}

TEST(GameRun, BadTextAndFailedChecksSayOnlyWhatIsWrong) {
    if (!std::filesystem::exists(Bellu())) GTEST_SKIP() << Bellu();
    support::TempDir dir{"bellu-run"};
    Ran r = Script(dir,
                   "games account g-1 \xff\xfe\n"
                   "games\n"
                   "expect scene Nowhere\n"
                   "service sing\n"
                   "quit\n");
    EXPECT_EQ(1, r.status) << r.out;
    EXPECT_THAT(r.out, HasSubstr("> games account g-1 ??\n"
                                 "this line is not valid UTF-8 text; nothing was done\n"
                                 "> games\nno Play Games account\n"));
    EXPECT_THAT(r.out, HasSubstr("> expect scene Nowhere\n"
                                 "check failed: scene is LoginStart, not Nowhere\n> "));
    EXPECT_THAT(r.out, HasSubstr("unknown service command \"sing\""));
    EXPECT_THAT(r.out, Not(HasSubstr("usage: expect")));
}

TEST(GameRun, ADataFolderItMakesIsTheOwnersAlone) {
    if (!std::filesystem::exists(Bellu())) GTEST_SKIP() << Bellu();
    namespace fs = std::filesystem;
    // the game itself and the service command each make the folder on a first run
    for (const std::string way : {"game", "service"}) {
        support::TempDir dir{"bellu-run"};
        const fs::path data = dir.path / "data";
        if (way == "game") {
            ASSERT_EQ(0, Script(dir, "quit\n").status);
        } else {
            ASSERT_EQ(0, Bellu("--data " + data.string() + " service clock").status);
        }
        EXPECT_EQ(fs::perms::owner_all, fs::status(data).permissions() & fs::perms::all) << way;
    }
}

// A session that ends with a planned fault still in the plan never tested what it meant to: it
// fails and names the fault; one whose faults fired, or that clears them, passes.
TEST(GameRun, AScriptEndingWithAPlannedFaultThatNeverFiredFails) {
    if (!std::filesystem::exists(Bellu())) GTEST_SKIP() << Bellu();
    const struct {
        const char* script;
        int status;
        const char* says;
    } cases[] = {
        {"service fail Coupon 1 500\nquit\n", 1,
         "check failed: a planned fault never fired: fail next 1 Coupon with 500\n"},
        {"service lose Transaction 2 ResourceInform\n", 1,
         "check failed: a planned fault never fired: lose the reply of the next 2 Transaction on "
         "ResourceInform\n"},
        {"service delay 5 1 Charts\nquit\n", 1,
         "check failed: a planned fault never fired: hold back the next 1 Charts by 5 frames\n"},
        {"service fail Coupon 1 500\nservice clear\nquit\n", 0, ""},
        // the first reply after the consent is held back
        {"service delay 5\nwait 1\ntap Canvas/PolicyGroup/AllAgreeButton\n"
         "tap Canvas/PolicyGroup/AgreeButton\nwait 1\ntap Canvas/TouchStart\nwait 2\nquit\n",
         0, ""},
    };
    for (const auto& c : cases) {
        support::TempDir dir{"bellu-run"};
        Ran r = Script(dir, c.script);
        EXPECT_EQ(c.status, r.status) << c.script << r.out;
        if (*c.says) {
            EXPECT_THAT(r.out, HasSubstr(c.says)) << c.script;
        } else {
            EXPECT_THAT(r.out, Not(HasSubstr("never fired"))) << c.script << r.out;
        }
    }
}
