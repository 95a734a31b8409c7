#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "DemoScene.h"
#include "app/Terminal.h"
#include "support/TempDir.h"

namespace {
struct TempDir : support::TempDir {
    TempDir() : support::TempDir("bellu-app") {}
};

struct ScriptRun {
    int status;
    std::string out, err;
};

ScriptRun RunScript(const TempDir& dir, const std::string& script, app::ProgramSetup extra = {}) {
    auto file = dir.path / "script.txt";
    std::ofstream(file) << script;
    std::ostringstream out, err;
    auto setup = [&](engine::Engine& e, app::Terminal& t, const app::ProgramOptions& o) {
        e.RegisterScene("Demo", demo::BuildDemoScene);
        if (extra) extra(e, t, o);
    };
    int status =
        app::RunProgram({"bellu", "--script", file.string(), "--data", (dir.path / "data").string(),
                         "--scene", "Demo", "--clock", "2026-01-01T00:00:00Z"},
                        setup, out, err);
    return {status, out.str(), err.str()};
}

// One screen of the demo scene as the terminal prints it; a popup's lines stand above the page.
std::string DemoScreen(int count, const std::string& status, const std::string& slider,
                       const std::string& nick, const std::string& popup = "") {
    return "== Demo ==\n" + popup + "벨루 데모\n눌린 횟수 " + std::to_string(count) + "\n" +
           status +
           "\n[CountButton] 누르기\n[OpenButton] 공지 열기\n[QuitButton] 종료\n"
           "[x] SoundToggle 소리\n<BgmSlider " +
           slider + ">\n{NickInput: " + nick + "}\n";
}
}  // namespace

TEST(Terminal, ScriptPlaysTheDemoSceneDeterministically) {
    TempDir dir;
    const char* script = R"(# taps, typing, a slider, a popup closed by back, a timed text
tap CountButton
type NickInput 벨루 프로듀서
drag BgmSlider 260 540
tap OpenButton
tap CountButton
back
wait 1
quit
)";
    ScriptRun r = RunScript(dir, script);
    EXPECT_EQ(1, r.status) << "the covered tap is a failed command";
    const std::string waiting = "기다리는 중", ready = "준비 완료", nick = "벨루 프로듀서";
    const std::string popup = "공지 / 뒤로 가기로 닫습니다\n[OkButton] 확인\n--\n";
    EXPECT_EQ(DemoScreen(0, waiting, "1.00", "") + "> tap CountButton\n" +
                  DemoScreen(1, waiting, "1.00", "") + "> type NickInput 벨루 프로듀서\n" +
                  DemoScreen(1, waiting, "1.00", nick) + "> drag BgmSlider 260 540\n" +
                  DemoScreen(1, waiting, "0.25", nick) + "> tap OpenButton\n" +
                  DemoScreen(1, waiting, "0.25", nick, popup) + "> tap CountButton\n" +
                  "cannot tap CountButton: \"Canvas/Page/CountButton\" is covered by "
                  "\"Canvas/NoticePopUp\"\n"
                  "> back\n" +
                  DemoScreen(1, waiting, "0.25", nick) + "> wait 1\n" +
                  DemoScreen(1, ready, "0.25", nick) + "> quit\n",
              r.out);
    // The same script gives the same screens again, from the store the first run left.
    ScriptRun again = RunScript(dir, script);
    EXPECT_NE(std::string::npos, again.out.find("눌린 횟수 2"));
}

TEST(Terminal, UnknownCommandsNamesAndBadArgumentsSayWhatIsWrong) {
    TempDir dir;
    ScriptRun r = RunScript(dir, "dance\ntap Nobody\ndrag CountButton x 1\nfocus sideways\nlook\n");
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos,
              r.out.find("unknown command \"dance\"; type help for the commands"));
    EXPECT_NE(std::string::npos, r.out.find("cannot tap Nobody: no object named \"Nobody\""));
    EXPECT_NE(std::string::npos, r.out.find("usage: drag NAME X Y"));
    EXPECT_NE(std::string::npos, r.out.find("usage: focus off|on"));
}

TEST(Terminal, GameQuitEndsTheScriptAndLaterPartsAddCommandWords) {
    TempDir dir;
    std::vector<std::string> seen;
    ScriptRun r =
        RunScript(dir, "service fail login 2\ntap QuitButton\ntap CountButton\n",
                  [&](engine::Engine&, app::Terminal& t, const app::ProgramOptions&) {
                      t.AddCommand("service", "service ...",
                                   [&](const std::vector<std::string>& a, std::ostream& out) {
                                       seen = a;
                                       out << "service: ok\n";
                                       return true;
                                   });
                  });
    EXPECT_EQ(0, r.status);
    EXPECT_EQ((std::vector<std::string>{"fail", "login", "2"}), seen);
    EXPECT_NE(std::string::npos, r.out.find("service: ok"));
    EXPECT_NE(std::string::npos, r.out.find("(the game quit)"));
    EXPECT_EQ(std::string::npos, r.out.find("> tap CountButton"));
}

TEST(Terminal, ProgramOptionsAndMissingScene) {
    std::ostringstream err;
    EXPECT_FALSE(app::ParseProgramOptions({"bellu", "--bogus"}, err));
    EXPECT_FALSE(app::ParseProgramOptions({"bellu", "--clock", "tomorrow"}, err));
    auto o = app::ParseProgramOptions({"bellu", "--data", "/tmp/x", "--content", "/tmp/c"}, err);
    ASSERT_TRUE(o);
    EXPECT_EQ("LoginStart", o->startScene);
    EXPECT_EQ("/tmp/x", o->dataFolder);
    EXPECT_TRUE(o->script.empty());

    // The real program starts at "LoginStart"; without it registered it says so.
    // This test program sits in <build>/tests/app; the program in <build>/src/app.
    auto bellu =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "../../src/app/bellu";
    if (!std::filesystem::exists(bellu)) GTEST_SKIP() << bellu;
    TempDir dir;
    std::string cmd = bellu.string() + " --script /dev/null --data " + dir.path.string() +
                      " --scene NoSuchScene 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_TRUE(p);
    char buf[256] = {};
    std::string text;
    while (fgets(buf, sizeof buf, p)) text += buf;
    int status = pclose(p);
    EXPECT_EQ(2, WEXITSTATUS(status));
    EXPECT_EQ("bellu: no scene \"NoSuchScene\" is registered\n", text);
}

TEST(Terminal, InteractiveRunsRealTimeFramesAndReadsCommandLines) {
    engine::EngineOptions o;
    o.logToStderr = false;
    engine::Engine e(o);
    e.RegisterScene("Demo", demo::BuildDemoScene);
    e.StartScene("Demo");
    std::ostringstream out;
    app::Terminal t(e, out);
    int fds[2];
    ASSERT_EQ(0, pipe(fds));
    std::string input = "tap CountButton\nquit\n";  // the tap lands before the quit
    ASSERT_EQ(static_cast<ssize_t>(input.size()), write(fds[1], input.data(), input.size()));
    close(fds[1]);
    EXPECT_EQ(0, t.RunInteractive(fds[0]));
    close(fds[0]);
    EXPECT_NE(std::string::npos, out.str().find("눌린 횟수 1"));
    EXPECT_TRUE(t.Ended());
}
