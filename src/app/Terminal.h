// The `bellu` program's front end: prints the visible screen and reads a player's commands,
// in real time at the terminal or on simulated time from a script.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/ScreenLabels.h"
#include "platform/engine.h"

namespace app {

// The program's log: one time-stamped line at a time, appended to a file in the data folder.
// Lines may come from any thread (the backend client logs from its send queue).
class LogFile {
  public:
    // Opens for appending; a file grown past a few megabytes is moved aside to "<path>.old" first.
    explicit LogFile(std::filesystem::path path);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    bool IsOpen() const { return file_ != nullptr; }
    const std::filesystem::path& Path() const { return path_; }
    int Descriptor() const;
    void Write(const std::string& line);
    // The last `count` lines of the file.
    std::vector<std::string> Last(std::size_t count);

  private:
    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    std::mutex mutex_;
};

enum class CommandGroup { Player, Service, Check };

class Terminal {
  public:
    static constexpr double kFrame = 1.0 / 30;
    // A change is printed once the screen has been still this long (real time), or at the latest
    // this long after the first change while it keeps changing.
    static constexpr double kSettleSeconds = 0.25;
    static constexpr double kHoldSeconds = 1.0;
    // Past this long after a command the game is idle: a line that keeps changing is printed
    // once until the next command.
    static constexpr double kIdleSeconds = 2.0;

    Terminal(engine::Engine& engine, std::ostream& out);
    ~Terminal();

    // A command word: its handler gets the words after it (for "type", the rest of the line as
    // one word) and writes its replies to `out`; false means the arguments were wrong (usage is
    // printed).
    using Handler = std::function<bool(const std::vector<std::string>& args, std::ostream& out)>;
    // `wordsBeforeRest` >= 0: after that many words, the rest of the line is one last word.
    void AddCommand(std::string word, std::string usage, Handler handler, int wordsBeforeRest = -1);
    // Where `help` lists a word, and its lines there (none: its usage).
    void Describe(const std::string& word, CommandGroup group, std::vector<std::string> lines = {});
    // A handler that printed why it failed (a check that did not hold) counts the failure here
    // and returns true, so no usage line follows.
    void CountFailure() { ++failures_; }
    // Runs one frame after a command that gave input, so it is dispatched before the next line.
    void AfterInput();
    std::ostream& Out() { return out_; }
    void SetLog(std::shared_ptr<LogFile> log) { log_ = std::move(log); }

    // Runs one command line; false once the program should end. Blank lines and lines starting
    // with '#' do nothing.
    bool Execute(const std::string& line);
    // Commands from a script on simulated time (fixed steps of kFrame); returns the exit status.
    int RunScript(std::istream& in);
    // Commands from the terminal while frames run in real time.
    int RunInteractive(int inputFd);

    // The visible screen, built now: scene name, then the layers from the top (popups) down to
    // the first full-screen panel, texts and every control with its handle and visible label.
    // The handles it gives are the ones commands take until the next build.
    std::string Screen();
    // Prints a change that has not been printed yet: the whole screen when the scene or the
    // panel or popup on top changed, else only the lines that changed. While no command comes,
    // a line that keeps changing is printed once; the next command prints it as it is then.
    void Flush();
    // One frame of kFrame, then a print once a change has settled.
    void Frame();

    bool Ended() const { return ended_; }
    // Commands that failed (unknown word or name, wrong arguments); a script with any exits 1.
    int Failures() const { return failures_; }
    // Times the screen text was built (rebuilt only after a change).
    std::uint64_t Builds() const { return builds_; }
    bool simulated = true;  // wait runs frames without sleeping
    // A control printed under its internal name (no caption, no row in the label table) counts
    // as a failure, once for each name.
    bool checkLabels = false;
    // The network popup is confirmed as soon as it shows, as a player answers it (fault sweeps).
    bool confirmPopups = false;
    // True while the game waits on a call to the service; a confirming player waits with it
    // before touching the screen.
    std::function<bool()> waiting;

  private:
    struct Command {
        std::string usage;
        Handler handler;
        int wordsBeforeRest;
        CommandGroup group = CommandGroup::Player;
        std::vector<std::string> help;
    };
    // A control as the last screen showed it.
    struct Shown {
        engine::Handle<engine::SceneObject> object;
        std::string handle;              // "b3"
        std::string label;               // the visible label, without marks
        std::vector<std::string> parts;  // its caption lines
        std::string named;               // its label from the label table, when it has one
        std::string over;  // an overlay without a line of its own: the handle it lies over
        engine::Handle<engine::SceneObject> under;  // what lies on top of it, when named
        engine::Vec2 point;                         // where a finger touches it
    };
    // A line as the player last saw it; `key` names what it shows (an object and the line's
    // place among its lines), so that a change prints only that line.
    struct Line {
        const void* key = nullptr;
        int part = 0;
        std::string text;
        bool control = false;
    };
    struct Built;
    void AddBuiltins();
    void Wait(double seconds);
    void PrintScreen(bool whole = false);
    void PrintHelp(std::ostream& out) const;
    // The screen as it is now, in layers; handles are given afterwards.
    Built Build();
    // A build done with: its rooms serve the next one.
    void Recycle(Built&& b);
    // Handles for the built controls: afresh in printing order, or keeping those given before.
    void GiveHandles(Built& b, bool afresh);
    // The lines to print into `lines`, whose strings keep their room.
    void Render(Built& b, std::vector<Line>& lines);
    // Texts shown since the last print that are gone again.
    void SampleTexts();
    void BeginCommand();
    void LoadLabels();
    // The object a command names: a handle, a name path or name, or a visible label; none with
    // a message on `out`.
    engine::SceneObject* Target(const std::string& name, std::ostream& out);
    // The label of the control that holds `o`, or the name of its layer.
    std::string Receiver(engine::SceneObject* o) const;
    // A point of the screen where the finger meets no control; none when controls cover it all.
    std::optional<engine::Vec2> FreeSpot() const;
    // Where a finger touches `o`: the point the screen showed, or its centre.
    engine::Vec2 TouchPoint(engine::SceneObject& o) const;
    // A finger: down at `from`, through `path` (a frame for every few points), up at its end.
    void Stroke(engine::Vec2 from, const std::vector<engine::Vec2>& path);
    bool Finger(const std::string& name, std::ostream& out, std::optional<engine::Vec2> to);
    // The network popup's confirm button, when a finger reaches it now.
    engine::SceneObject* ReachablePopup();
    void ConfirmPopup();
    void AnswerPopups();
    // The longest a touch waits for the network popup to stay away.
    static constexpr double kAnswerSeconds = 30.0;
    bool DragCommand(const std::vector<std::string>& args);

    engine::Engine& engine_;
    std::ostream& out_;
    std::map<std::string, Command> commands_;
    std::vector<Shown> shown_, shownSpare_;
    std::string lastScreen_;
    std::vector<Line> seen_;       // what the player has been shown, after the changes printed
    std::vector<Line> lineSpare_;  // lines of an earlier print, kept for their room
    const void* seenCover_ = nullptr;
    const engine::Scene* printedScene_ = nullptr;
    bool printedOnce_ = false;
    // handles given since the last whole screen, and the last number of each kind
    std::vector<std::pair<engine::Handle<engine::SceneObject>, std::string>> handleOf_;
    std::map<char, int> handleCount_;
    std::vector<std::pair<const engine::SceneObject*, std::size_t>> known_;  // kept for its room
    // lines printed while no command came, and whether changes were held back since
    std::set<std::pair<const void*, int>> idlePrinted_;
    bool held_ = false;
    double lastCommand_ = 0;
    std::vector<std::string> checks_;  // label checks that failed in the last render
    // texts seen on the last changed frame, and those that came since the last print
    std::vector<std::pair<const engine::Text*, std::string>> sampled_;  // by address
    std::vector<const engine::Text*> sampling_, drawnTexts_, freshTexts_;
    std::vector<std::pair<engine::Handle<engine::SceneObject>, std::string>> passing_;
    std::unique_ptr<ScreenLabels> labels_;
    std::unique_ptr<Built> spare_;
    std::set<std::string> reportedNames_;
    std::uint64_t seenVersion_ = 0;
    const engine::Scene* seenScene_ = nullptr;
    bool pending_ = true;
    bool confirming_ = false;
    bool popupMaybe_ = true;
    double firstChange_ = 0, lastChange_ = 0;
    std::uint64_t builds_ = 0;
    std::shared_ptr<LogFile> log_;
    bool ended_ = false;
    int failures_ = 0;
};

// Settings of one run of the program, from its command line.
struct ProgramOptions {
    std::string script;      // empty: interactive
    std::string dataFolder;  // the local store, the embedded service's database and the log
    std::string contentFolder;
    std::string startScene = "LoginStart";
    std::optional<std::uint64_t> seed;
    std::optional<std::chrono::system_clock::time_point> clockStart;  // script mode only
    bool checkLabels = false;                                         // --check-labels
    // A hosted service (`bellu-service`) instead of the embedded one: its address, the file of
    // its operator key (`service ...` commands), and a certificate authority file to trust.
    std::string serviceUrl;
    std::string serviceKeyFile;
    std::string serviceCaFile;
    std::string serviceReplyTimes;  // a file each call's reply time is appended to (load runs)
    bool confirmPopups = false;     // --confirm-popups
    bool help = false;
};

// Parses the command line; none (and a message on `err`) for a bad one.
std::optional<ProgramOptions> ParseProgramOptions(const std::vector<std::string>& args,
                                                  std::ostream& err);
// What `bellu --help` prints.
std::string ProgramHelp();

// What a part of the game adds to a run: scenes on the engine, command words on the terminal.
using ProgramSetup = std::function<void(engine::Engine&, Terminal&, const ProgramOptions&)>;

// What becomes of the scene when a run ends: taken apart object by object (a run inside a longer
// process), or left standing because the process ends next (the program: its local store is
// committed and closed first; under a leak checker or a sanitizer it is taken apart all the same,
// so that what it would leak stays visible).
enum class AtExit { TearDown, LeaveStanding };

// The whole program: parse, make the engine, set up, start the first scene, run.
int RunProgram(const std::vector<std::string>& args, const ProgramSetup& setup, std::ostream& out,
               std::ostream& err, AtExit atExit = AtExit::TearDown);
// Whether a run left its scene standing for the process's end (no leak checker watches).
bool LeftStanding();

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsUtf8(const std::string& text);

}  // namespace app
