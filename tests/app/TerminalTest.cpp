#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

#include "DemoScene.h"
#include "app/Terminal.h"
#include "platform/backend.h"
#include "support/TempDir.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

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

// The demo scene at the terminal, frame by frame, on an in-memory store.
struct DemoTerminal {
    static engine::EngineOptions Options() {
        engine::EngineOptions o;
        o.logToStderr = false;
        return o;
    }
    engine::Engine engine{Options()};
    std::ostringstream out;
    app::Terminal terminal{engine, out};

    DemoTerminal() {
        engine.RegisterScene("Demo", demo::BuildDemoScene);
        engine.StartScene("Demo");
        Frames(40);  // past the timed text
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) terminal.Frame();
    }
    // What one command line printed.
    std::string Run(const std::string& line) {
        out.str("");
        terminal.Execute(line);
        return out.str();
    }
    std::string Printed() {
        std::string s = out.str();
        out.str("");
        return s;
    }
    int Store(const char* key) { return engine.Store().GetInt(key); }
    std::string TextOf(const char* path) {
        return engine.CurrentScene().Find(path)->Get<engine::Text>()->text;
    }
};

// The demo's page as the terminal prints it; a popup's lines stand above it.
std::string DemoScreen(int count, const std::string& status, const std::string& slider,
                       const std::string& nick, const std::string& lock = "",
                       const std::string& popup = "") {
    int b = popup.empty() ? 1 : 2;
    auto h = [&b] { return "[b" + std::to_string(b++) + "] "; };
    std::string s = "== Demo ==\n" + popup + "벨루 데모\n눌린 횟수 " + std::to_string(count) +
                    "\n" + status + "\n";
    s += h() + "누르기\n";
    s += h() + "공지 열기\n";
    s += h() + "종료\n";
    s += "[t1] [x] 소리\n[s1] BgmSlider " + slider + "\n[i1] NickInput" +
         (nick.empty() ? " (empty)" : ": " + nick) + "\n";
    s += h() + "우편 ● (under 잠김)\n" + lock;
    s += h() + "보기\n";
    s += h() + "보기\n알림\n오늘은 공연 날\n";
    s += h() + "연속\n";
    return s;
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
    EXPECT_EQ(0, r.status) << r.out;
    const std::string waiting = "기다리는 중", ready = "준비 완료", nick = "벨루 프로듀서";
    const std::string popup = "공지\n뒤로 가기로 닫습니다\n[b1] 확인\n--\n";
    // A change prints the lines it changed; a popup that opens or closes, the whole screen.
    EXPECT_EQ(DemoScreen(0, waiting, "1.00", "") +
                  "> tap CountButton\n"
                  "눌린 횟수 1\n"
                  "> type NickInput 벨루 프로듀서\n"
                  "[i1] NickInput: 벨루 프로듀서\n"
                  "> drag BgmSlider 260 540\n"
                  "[s1] BgmSlider 0.25\n"
                  "> tap OpenButton\n" +
                  DemoScreen(1, waiting, "0.25", nick, "", popup) + "> tap CountButton\n" +
                  "(NoticePopUp lies on top and took it)\n"
                  "> back\n" +
                  DemoScreen(1, waiting, "0.25", nick) + "> wait 1\n" + ready + "\n> quit\n",
              r.out);
    EXPECT_EQ("", r.err);
    // The same script gives the same screens again, from the store the first run left.
    ScriptRun again = RunScript(dir, script);
    EXPECT_THAT(again.out, HasSubstr("눌린 횟수 2"));
}

TEST(Terminal, TapTakesAHandleALabelOrANamePathInEitherCase) {
    const char* names[] = {"b1",
                           "B1",
                           "누르기",
                           "CountButton",
                           "countbutton",
                           "Page/CountButton",
                           "canvas/page/COUNTBUTTON"};
    for (const char* name : names) {
        DemoTerminal d;
        EXPECT_EQ("", d.Run(std::string("tap ") + name)) << name;
        EXPECT_EQ(1, d.Store("DemoCount")) << name;
    }
    // A label of two words, and a handle of another kind.
    DemoTerminal d;
    EXPECT_EQ("", d.Run("tap 공지 열기"));
    EXPECT_NE(nullptr, d.engine.CurrentScene().Find("Canvas/NoticePopUp"));
    d.Run("tap t1");
    EXPECT_TRUE(
        d.engine.CurrentScene().Find("Canvas/Page/SoundToggle")->Get<engine::Toggle>()->IsOn())
        << "the popup lies over the toggle";
    d.Run("back");
    d.Frames(15);
    d.Run("tap t1");
    EXPECT_FALSE(
        d.engine.CurrentScene().Find("Canvas/Page/SoundToggle")->Get<engine::Toggle>()->IsOn());
}

TEST(Terminal, ATapReachesWhatLiesOnTop) {
    DemoTerminal d;
    // The menu button under its lock overlay: the overlay takes the tap, as under a finger, and
    // its line says what lies over it.
    EXPECT_THAT(d.Printed(), HasSubstr("[b4] 우편 ● (under 잠김)\n"));
    for (const char* name : {"우편", "b4", "MailButton", "잠김"}) {
        d.Run(std::string("tap ") + name);
        EXPECT_EQ(0, d.Store("MailCount")) << name;
        EXPECT_EQ("우편은 잠겨 있습니다", d.TextOf("Canvas/Page/LockTx")) << name;
    }
    // An open popup takes a tap meant for the page below it; the terminal says so.
    d.Run("tap 공지 열기");
    d.Frames(15);
    EXPECT_EQ("(NoticePopUp lies on top and took it)\n", d.Run("tap 누르기"));
    EXPECT_EQ(0, d.Store("DemoCount"));
    EXPECT_THAT(d.Run("tap 확인"), Not(HasSubstr("cannot")));
    d.Frames(1);
    EXPECT_EQ(nullptr, d.engine.CurrentScene().Find("Canvas/NoticePopUp"));
    EXPECT_EQ(0, d.terminal.Failures());
}

TEST(Terminal, NamesThatMissOrMatchSeveralSaySoAndTapNothing) {
    struct Case {
        const char* line;
        const char* says;
    };
    const Case cases[] = {
        {"tap 보기",
         "cannot tap 보기: \"보기\" is on 2 controls: [b5], [b6]; tap one by its handle\n"},
        {"tap Caption", "cannot tap Caption: \"Caption\" names"},
        {"tap b99", "cannot tap b99: nothing on the screen is called \"b99\""},
        {"tap Nobody", "cannot tap Nobody: nothing on the screen is called \"Nobody\""},
        {"wait -1", "usage: wait SECONDS"},
        {"drag 꽃다발 sideways 3", "usage: drag NAME"},
        {"drag CountButton x 1", "usage: drag NAME X Y"},
        {"focus sideways", "usage: focus off|on"},
        {"dance", "unknown command \"dance\"; type help for the commands"},
    };
    for (const Case& c : cases) {
        DemoTerminal d;
        EXPECT_THAT(d.Run(c.line), HasSubstr(c.says)) << c.line;
        EXPECT_EQ(1, d.terminal.Failures()) << c.line;
        EXPECT_EQ(0, d.Store("DemoCount") + d.Store("MailCount")) << c.line;
    }
}

TEST(Terminal, HandlesFollowTheScreenLastPrinted) {
    DemoTerminal d;
    d.Run("tap 공지 열기");
    d.Frames(15);
    EXPECT_THAT(d.Printed(), HasSubstr("[b1] 확인\n--\n"));
    d.Run("tap b1");  // the popup's OK button closes it
    d.Frames(15);
    EXPECT_THAT(d.Printed(), HasSubstr("\n[b1] 누르기\n"));
    d.Run("tap b1");
    EXPECT_EQ(1, d.Store("DemoCount"));
}

TEST(Terminal, TheScreenIsBuiltAndPrintedOnceAfterAChange) {
    DemoTerminal d;
    d.Printed();
    const auto builds = d.terminal.Builds();
    // Nothing changes: the screen text is not built again.
    d.Frames(60);
    EXPECT_EQ(builds, d.terminal.Builds());
    EXPECT_EQ("", d.Printed());
    // A text that changes on four frames running is printed once, as it ends.
    d.Run("tap 연속");
    d.Frames(30);
    EXPECT_EQ("단계 4\n", d.Printed());
    EXPECT_LE(d.terminal.Builds(), builds + 2);
    // A change that leaves the screen as it was prints nothing.
    d.engine.CurrentScene().Find("Canvas/Page/LockTx")->SetActive(true);
    d.Frames(30);
    EXPECT_EQ("", d.Printed());
}

TEST(Terminal, RichTextReadsAsText) {
    struct Case {
        const char* markup;
        const char* shown;
    };
    const Case cases[] = {
        {"<color=#ff0000>빨강</color> 글자", "빨강 글자\n"},
        {"첫 줄<br>둘째 줄", "첫 줄\n둘째 줄\n"},
        {"<size=30>크게</size> <b>굵게</b> <i>기울게</i>", "크게 굵게 기울게\n"},
        {"CR LF\r\n다음", "CR LF\n다음\n"},
        {"LF CR\n\r다음", "LF CR\n다음\n"},
        {"1 < 2 > 0 <unknown>", "1 < 2 > 0 <unknown>\n"},
    };
    for (const Case& c : cases) {
        DemoTerminal d;
        d.engine.CurrentScene().Find("Canvas/Page/TitleTx")->Get<engine::Text>()->text = c.markup;
        EXPECT_THAT(d.Run("look"), HasSubstr(std::string("== Demo ==\n") + c.shown + "눌린 횟수"))
            << c.markup;
    }
    // a plain text (another player's name) prints its markup as typed
    DemoTerminal d;
    auto* title = d.engine.CurrentScene().Find("Canvas/Page/TitleTx")->Get<engine::Text>();
    title->text = "<b>x</b><br>";
    title->plain = true;
    EXPECT_THAT(d.Run("look"), HasSubstr("== Demo ==\n<b>x</b><br>\n눌린 횟수"));
}

TEST(Terminal, LinesThatAreNotUtf8ChangeNothing) {
    const char* lines[] = {"type NickInput \xff\xfe", "tap \xc3", "tap b1 \xed\xa0\x80",
                           "\xe0\x80\xaf", "type NickInput \xf4\x90\x80\x80"};
    for (const char* line : lines) {
        DemoTerminal d;
        EXPECT_EQ("this line is not valid UTF-8 text; nothing was done\n", d.Run(line));
        EXPECT_EQ(1, d.terminal.Failures());
        d.Frames(1);
        EXPECT_EQ(0, d.Store("DemoCount"));
        EXPECT_EQ("", d.engine.CurrentScene()
                          .Find("Canvas/Page/NickInput")
                          ->Get<engine::InputField>()
                          ->Text());
    }
    EXPECT_TRUE(app::IsUtf8("벨루 ● abc"));
}

TEST(Terminal, LogLinesGoToTheLogFileAndLogShowsTheLast) {
    TempDir dir;
    ScriptRun r = RunScript(dir, "tap CountButton\nlog 2\n",
                            [](engine::Engine& e, app::Terminal&, const app::ProgramOptions&) {
                                e.AddLog("engine line");
                                backend::Log("service line");
                                engine::LoadText("TableList/DT_Nothing");
                            });
    EXPECT_EQ(0, r.status) << r.out;
    EXPECT_EQ("", r.err);
    std::ifstream in(dir.path / "data/bellu.log");
    std::stringstream file;
    file << in.rdbuf();
    EXPECT_THAT(file.str(), HasSubstr(" engine line\n"));
    EXPECT_THAT(file.str(), HasSubstr(" backend: service line\n"));
    EXPECT_THAT(file.str(), HasSubstr("TableList/DT_Nothing"));
    // On the screen only through the log command, after the command line.
    auto logAt = r.out.find("> log 2\n");
    ASSERT_NE(std::string::npos, logAt);
    EXPECT_EQ(std::string::npos, r.out.substr(0, logAt).find("engine line"));
    EXPECT_THAT(r.out.substr(logAt), HasSubstr("backend: service line\n"));
    EXPECT_THAT(r.out.substr(logAt), HasSubstr("TableList/DT_Nothing\n"));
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
    EXPECT_THAT(r.out, HasSubstr("service: ok"));
    EXPECT_THAT(r.out, HasSubstr("(the game quit)"));
    EXPECT_THAT(r.out, Not(HasSubstr("> tap CountButton")));
}

TEST(Terminal, HelpGroupsTheWordsOneALine) {
    DemoTerminal d;
    d.terminal.AddCommand("service", "service ...", [](auto&, auto&) { return true; });
    d.terminal.Describe("service", app::CommandGroup::Service,
                        {"service status N   server status", "service clear      no faults"});
    d.terminal.AddCommand("expect", "expect ...", [](auto&, auto&) { return true; });
    d.terminal.Describe("expect", app::CommandGroup::Check, {"expect scene NAME"});
    std::string help = d.Run("help");
    auto player = help.find("player commands:\n"), service = help.find("service commands"),
         checks = help.find("script checks");
    ASSERT_NE(std::string::npos, player);
    ASSERT_NE(std::string::npos, service);
    ASSERT_NE(std::string::npos, checks);
    EXPECT_LT(player, service);
    EXPECT_LT(service, checks);
    for (const char* line : {"\n  tap NAME ", "\n  drag NAME X Y ", "\n  log [N] ", "\n  quit ",
                             "\n  service status N   server status\n",
                             "\n  service clear      no faults\n", "\n  expect scene NAME\n"})
        EXPECT_THAT(help, HasSubstr(line));
}

TEST(Terminal, ProgramOptionsHelpAndMissingScene) {
    std::ostringstream err;
    EXPECT_FALSE(app::ParseProgramOptions({"bellu", "--bogus"}, err));
    EXPECT_FALSE(app::ParseProgramOptions({"bellu", "--clock", "tomorrow"}, err));
    EXPECT_FALSE(app::ParseProgramOptions({"bellu", "--seed", "-3"}, err));
    auto o = app::ParseProgramOptions({"bellu", "--data", "/tmp/x", "--content", "/tmp/c"}, err);
    ASSERT_TRUE(o);
    EXPECT_EQ("LoginStart", o->startScene);
    EXPECT_EQ("/tmp/x", o->dataFolder);
    EXPECT_TRUE(o->script.empty());

    std::ostringstream out;
    EXPECT_EQ(0, app::RunProgram({"bellu", "--help"}, {}, out, err));
    for (const char* part :
         {"--data DIR", "--content DIR", "--scene NAME", "--seed N", "--script FILE", "--clock",
          "bellu service", "bellu.log", "start over as a new player", "rm -r"})
        EXPECT_THAT(out.str(), HasSubstr(part));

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
    EXPECT_EQ(1, e.Store().GetInt("DemoCount"));
    EXPECT_TRUE(t.Ended());
}

namespace {

// The play scene at the terminal, read with its label table from a content folder of its own.
struct PlayTerminal {
    TempDir content;
    std::unique_ptr<engine::Engine> engine;
    std::ostringstream out;
    std::unique_ptr<app::Terminal> terminal;

    PlayTerminal() {
        std::filesystem::create_directories(content.path / "Terminal");
        std::ofstream(content.path / "Terminal/Labels.csv") << demo::kPlayLabels;
        engine::EngineOptions o;
        o.logToStderr = false;
        o.contentFolder = content.path;
        engine = std::make_unique<engine::Engine>(o);
        terminal = std::make_unique<app::Terminal>(*engine, out);
        engine->RegisterScene("Play", demo::BuildPlayScene);
        engine->StartScene("Play");
        Frames(10);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) terminal->Frame();
    }
    std::string Run(const std::string& line) {
        out.str("");
        terminal->Execute(line);
        return out.str();
    }
    std::string Printed() {
        std::string s = out.str();
        out.str("");
        return s;
    }
    int Store(const char* key) { return engine->Store().GetInt(key); }
};

}  // namespace

TEST(Terminal, WhatAFingerReachesIsListedWithItsLabel) {
    PlayTerminal p;
    const std::string screen = p.Run("look");
    for (const char* line : {
             "[b1] 항목 목록 (list)\n",         // a list, scrolled by dragging
             "[b2] 항목 1\n", "[b5] 항목 4\n",  // the rows in view
             "[b7] 항목 6 (out of reach)\n",    // and below it
             "꽃다발 / ×3 (drag it)\n",         // a draggable, with its label table's count
             "바구니 (drop here)\n",            // a drop target without words: its table label
             "놓는 곳 (drag it)\n",             // takes only swipes
             "☞ [b",                            // the guide's hand marks its button
             "] 안내\n",                        //
             "코인 1,200 · 골드 5 · 별 7\n",    // an amount after its icon; labelled numbers
             "] MysteryBu (잠김)\n",            // no words, no label: its name, and its mark
             "] 보관함\n",                      // a label taken from a text of the tree
         })
        EXPECT_THAT(screen, HasSubstr(line)) << screen;
    // covered all over by an image: not the topmost anywhere, so not listed
    EXPECT_THAT(screen, Not(HasSubstr("HiddenPad")));
    EXPECT_EQ(0, p.terminal->Failures());
}

// Controls that share a caption are named apart by their label rows, and that name reaches them.
TEST(Terminal, ControlsOfOneCaptionAreNamedApartAndTappedByThatName) {
    PlayTerminal p;
    const std::string screen = p.Run("look");
    for (const char* line : {
             "] 장미: 고르기\n",  // the caption after the name its row takes from the card
             "] 백합: 고르기\n",  //
             "] 주간 순위\n",     // a name that already says the caption stands alone
             "] 스테이지를 깨면 쌓이는 성장 패스\n",  // the caption says its picture's name
             "상자\n코인 300\n"  // the icon names the amount past the reward's name
         })
        EXPECT_THAT(screen, HasSubstr(line)) << screen;
    struct Case {
        const char* tap;
        const char* counted;
    } cases[] = {{"tap 백합", "PickedCard2"},
                 {"tap 장미", "PickedCard1"},
                 {"tap 주간 순위", "Week"},
                 {"tap 성장 패스", "Pass"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tap);
        EXPECT_THAT(p.Run(c.tap), Not(HasSubstr("cannot")));
        p.Frames(2);
        EXPECT_EQ(p.Store(c.counted), 1);
    }
    EXPECT_EQ(0, p.terminal->Failures());
    // the shared caption alone is still ambiguous
    EXPECT_THAT(p.Run("tap 고르기"), HasSubstr("is on 2 controls"));
}

TEST(Terminal, ALabelCheckFailsOnceForEachInternalName) {
    PlayTerminal p;
    p.terminal->checkLabels = true;
    EXPECT_THAT(
        p.Run("look"),
        HasSubstr("check failed: [b13] Canvas/Page/MysteryBu is shown by its internal name"));
    EXPECT_EQ(1, p.terminal->Failures());
    EXPECT_THAT(p.Run("look"), Not(HasSubstr("check failed")));
    EXPECT_EQ(1, p.terminal->Failures());
}

TEST(Terminal, DragsGoThroughThePointerDispatch) {
    struct Case {
        const char* line;
        int given, dropped, released, picked;
    };
    const Case cases[] = {
        {"drag 꽃다발 up", 1, 0, 0, 0},         // lifted above the middle
        {"drag 꽃다발 바구니", 1, 1, 0, 0},     // onto a drop target, by labels
        {"drag 꽃다발 left", 0, 0, 0, 0},       // sideways gives nothing
        {"drag 꽃다발 up 100", 0, 0, 0, 0},     // not high enough
        {"drag 놓는 곳 right 50", 0, 0, 1, 0},  // a release after a move
        {"drag 항목 2 항목 목록", 0, 0, 0, 0},  // a drag is not a tap
    };
    for (const Case& c : cases) {
        PlayTerminal p;
        p.Run("look");
        EXPECT_EQ("", p.Run(c.line)) << c.line;
        p.Frames(5);
        EXPECT_EQ(c.given, p.Store("Given")) << c.line;
        EXPECT_EQ(c.dropped, p.Store("Dropped")) << c.line;
        EXPECT_EQ(c.released, p.Store("Released")) << c.line;
        EXPECT_EQ(c.picked, p.Store("Picked")) << c.line;
        EXPECT_EQ(0, p.terminal->Failures()) << c.line;
    }
    // a list scrolls with the finger: the rows below come into reach, the first goes out
    PlayTerminal p;
    p.Run("look");
    p.Run("tap 항목 6");
    EXPECT_EQ(0, p.Store("Picked"));
    p.Run("drag b2 up");
    p.Frames(15);
    const std::string scrolled = p.Printed();
    EXPECT_THAT(scrolled, HasSubstr("[b2] 항목 1 (out of reach)\n"));
    EXPECT_THAT(scrolled, HasSubstr("[b7] 항목 6\n"));
    p.Run("tap 항목 6");
    EXPECT_EQ(1, p.Store("Picked"));
}

TEST(Terminal, TapAloneTouchesASpotNoControlTakes) {
    PlayTerminal p;
    p.Run("drag 꽃다발 up");
    p.Frames(10);
    EXPECT_THAT(p.Printed(), HasSubstr("고마워요!"));
    p.Run("tap");
    p.Frames(10);
    EXPECT_EQ(1, p.Store("Touched"));
    EXPECT_EQ(0, p.Store("Picked") + p.Store("Released") + p.Store("PageOk"));
    EXPECT_EQ(0, p.terminal->Failures());
}

TEST(Terminal, OfControlsWithOneLabelATapTakesTheOneAFingerReaches) {
    PlayTerminal p;
    p.Run("tap 확인");
    EXPECT_EQ(1, p.Store("PageOk"));
    p.Run("tap 안내");
    p.Frames(10);
    // the popup's OK lies over the page and its own: the popup's is the one in reach
    EXPECT_THAT(p.Run("tap 확인"), Not(HasSubstr("cannot")));
    p.Frames(2);
    EXPECT_EQ(1, p.Store("AskOk"));
    EXPECT_EQ(1, p.Store("PageOk"));
}

TEST(Terminal, AFullScreenPanelHidesWhatLiesUnderIt) {
    PlayTerminal p;
    p.Run("look");
    p.Printed();
    p.Run("tap 보관함");
    p.Frames(15);
    // the whole screen, as the panel on top changed: only the panel
    EXPECT_EQ("== Play ==\n보관함\n[b1] 닫기\n", p.Printed());
    p.Run("tap 닫기");
    p.Frames(15);
    EXPECT_THAT(p.Printed(), HasSubstr("\n[b1] 항목 목록 (list)\n"));
}

// A label that takes a text of the tree follows the tree and the text as they change between
// screens: renamed away, emptied, or said by another object of that name.
TEST(Terminal, ALabelTakenFromTheTreeFollowsItsChanges) {
    PlayTerminal p;
    engine::Scene& scene = p.engine->CurrentScene();
    engine::SceneObject* name = scene.Find("Canvas/Panel/PanelNameTx");
    ASSERT_NE(nullptr, name);
    engine::Text& text = *name->Get<engine::Text>();
    engine::SceneObject& later = scene.Find("Canvas/Page")->AddChild("Later");
    later.Add<engine::Text>("");
    const struct {
        const char* what;
        std::function<void()> change;
        const char* shown;
    } cases[] = {
        {"as built", [] {}, "] 보관함\n"},
        {"the text renamed away", [&] { name->SetName("OtherTx"); }, "] 판넬\n"},
        {"its name back", [&] { name->SetName("PanelNameTx"); }, "] 보관함\n"},
        {"the text emptied", [&] { text.text = ""; }, "] 판넬\n"},
        {"another text of that name",
         [&] {
             later.SetName("PanelNameTx");
             later.Get<engine::Text>()->text = "사물함";
         },
         "] 사물함\n"},
        {"the first one says something again", [&] { text.text = "보관함"; }, "] 사물함\n"},
        {"the other one gone", [&] { later.Destroy(); }, "] 보관함\n"},
    };
    for (const auto& c : cases) {
        c.change();
        p.Frames(2);
        EXPECT_THAT(p.Run("look"), HasSubstr(c.shown)) << c.what;
    }
}

// The terminal keeps each screen's layers, items and words for the next build: a screen built
// after others reads as one built afresh, however the screen changed under it.
TEST(Terminal, AScreenBuiltAfterOthersReadsAsOneBuiltAfresh) {
    PlayTerminal p;
    engine::Scene& scene = p.engine->CurrentScene();
    auto at = [&scene](const char* path) {
        engine::SceneObject* o = scene.Find(path);
        if (!o) throw std::runtime_error(std::string("no ") + path);
        return o;
    };
    auto say = [&at](const char* path, const char* text) {
        at(path)->Get<engine::Text>()->text = text;
    };
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"as built", [] {}},
        {"a full-screen panel over it all", [&] { at("Canvas/Panel")->SetActive(true); }},
        {"the panel gone again", [&] { at("Canvas/Panel")->SetActive(false); }},
        {"a control hidden, the lines after it moving up",
         [&] { at("Canvas/Page/WeekBu")->SetActive(false); }},
        {"a caption of several lines",
         [&] { say("Canvas/Page/Card1/TitleTx", "붉은<br>장미\n한 송이"); }},
        {"a text longer than before",
         [&] { say("Canvas/Page/ToastTx", "오늘 고른 것을 모두 빠짐없이 저장했습니다"); }},
        {"the text emptied", [&] { say("Canvas/Page/ToastTx", ""); }},
        {"the caption as it was", [&] { say("Canvas/Page/Card1/TitleTx", "장미"); }},
        {"the control back", [&] { at("Canvas/Page/WeekBu")->SetActive(true); }},
        {"a popup above the page", [&] { at("Canvas/AskPopUp")->SetActive(true); }},
        {"the popup gone", [&] { at("Canvas/AskPopUp")->SetActive(false); }},
    };
    for (const auto& c : cases) {
        c.change();
        p.Frames(2);
        std::ostringstream quiet;
        app::Terminal fresh(*p.engine, quiet);
        EXPECT_EQ(fresh.Screen(), p.terminal->Screen()) << c.what;
    }
}

TEST(Terminal, WhileIdleALineThatKeepsChangingPrintsOnce) {
    PlayTerminal p;
    p.Run("look");
    p.Printed();
    // twenty seconds: the ticker changes ten times; printed once just after the command, and
    // once more while idle
    p.Frames(20 * 30);
    const std::string idle = p.Printed();
    EXPECT_EQ("소식 1\n소식 2\n", idle);
    // the next command prints it as it is now
    EXPECT_EQ("소식 10\n", p.Run("wait 0"));
}

TEST(Terminal, ATextShownForAMomentIsPrinted) {
    PlayTerminal p;
    p.Run("look");
    p.Printed();
    p.Run("tap 저장");
    p.Frames(15);
    EXPECT_EQ("(for a moment) 저장했어요\n", p.Printed());
}

TEST(Terminal, TextsShownForAMomentArePrintedInDrawingOrder) {
    PlayTerminal p;
    p.Run("look");
    engine::SceneObject& canvas = *p.engine->CurrentScene().Find("Canvas");
    // made in one order, drawn in the other
    std::vector<engine::Text*> notes;
    for (int i = 1; i <= 6; ++i)
        notes.push_back(&canvas.AddChild("Note" + std::to_string(i)).Add<engine::Text>());
    for (std::size_t i = notes.size(); i-- > 0;) notes[i]->Object().SetAsLastSibling();
    p.Frames(15);
    p.Printed();
    for (std::size_t i = 0; i < notes.size(); ++i) notes[i]->text = "알림 " + std::to_string(i + 1);
    p.Frames(1);
    for (engine::Text* t : notes) t->text = "";
    p.Frames(15);
    EXPECT_EQ(
        "(for a moment) 알림 6\n(for a moment) 알림 5\n(for a moment) 알림 4\n"
        "(for a moment) 알림 3\n(for a moment) 알림 2\n(for a moment) 알림 1\n",
        p.Printed());
}

namespace {

// A write the game waits on for `waitFrames` frames, then fails: the network popup over the whole
// screen; each confirm re-sends it, and the re-send fails again `again` more times, 5 frames later.
class FlakyWrite : public engine::Behaviour {
  public:
    engine::SceneObject* canvas = nullptr;
    int waitFrames = 0;
    int again = 0;
    int confirms = 0;
    bool waiting = false;

    void Start() override { sending_ = StartTask(Send(waitFrames)); }

  private:
    engine::TaskHandle sending_;

    engine::Task Send(int frames) {
        waiting = true;
        for (int i = 0; i < frames; ++i) co_await engine::NextFrame();
        waiting = false;
        Show();
    }
    void Show() {
        engine::Template t{"InfoPopUp", [](engine::SceneObject& root) {
                               root.Add<engine::Rect>(
                                   engine::Vec2{0, 0},
                                   engine::Vec2{engine::kScreenWidth, engine::kScreenHeight});
                               root.Add<engine::Image>();
                               auto& w = root.AddChild("Window");
                               w.Add<engine::Rect>(engine::Vec2{0, 0}, engine::Vec2{600, 400});
                               auto& b = w.AddChild("ConfirmButton");
                               b.Add<engine::Rect>(engine::Vec2{0, -100}, engine::Vec2{240, 80});
                               b.Add<engine::Image>("UI/Btn");
                               b.Add<engine::Button>();
                           }};
        engine::SceneObject& p = engine::Instantiate(t, canvas);
        engine::Handle<engine::SceneObject> popup = &p;
        p.Find("Window/ConfirmButton")->Get<engine::Button>()->OnClick().Add([this, popup] {
            ++confirms;
            if (popup) popup->Destroy();
            if (again-- > 0) sending_ = StartTask(Send(5));
        });
    }
};

}  // namespace

// A player who answers the network popup touches nothing under it: the tap comes once the game
// no longer waits on the service and the popup has stayed away, and lands where it was meant.
TEST(Terminal, AConfirmingPlayerTapsOnlyOnceTheNetworkPopupStaysAway) {
    struct Case {
        const char* what;
        bool confirm;
        int waitFrames, again;
        int count, confirms;
    };
    const Case cases[] = {
        {"a popup that a re-send brings back twice", true, 0, 2, 1, 3},
        {"a call that holds the screen, then fails once", true, 20, 0, 1, 1},
        {"a call that holds the screen, then fails three times", true, 20, 2, 1, 3},
        {"without confirming, the popup takes the tap", false, 0, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DemoTerminal d;
        d.terminal.confirmPopups = c.confirm;
        engine::SceneObject* canvas = d.engine.CurrentScene().Find("Canvas");
        ASSERT_TRUE(canvas);
        auto& write = canvas->AddChild("Write").Add<FlakyWrite>();
        write.canvas = canvas;
        write.waitFrames = c.waitFrames;
        write.again = c.again;
        d.terminal.waiting = [&write] { return write.waiting; };
        d.Frames(1);
        d.Run("tap CountButton");
        d.Frames(10);
        EXPECT_EQ(c.count, d.Store("DemoCount"));
        EXPECT_EQ(c.confirms, write.confirms);
    }
}
