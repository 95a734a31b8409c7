// The `bellu` program's front end: prints the visible screen and reads a player's commands,
// in real time at the terminal or on simulated time from a script.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace app {

class Terminal {
  public:
    static constexpr double kFrame = 1.0 / 30;

    Terminal(engine::Engine& engine, std::ostream& out);

    // A command word: its handler gets the words after it (for "type", the rest of the line as
    // one word) and writes its replies to `out`; false means the arguments were wrong (usage is
    // printed).
    using Handler = std::function<bool(const std::vector<std::string>& args, std::ostream& out)>;
    // `wordsBeforeRest` >= 0: after that many words, the rest of the line is one last word.
    void AddCommand(std::string word, std::string usage, Handler handler, int wordsBeforeRest = -1);
    // Runs one frame after a command that gave input, so it is dispatched before the next line.
    void AfterInput();

    // Runs one command line; false once the program should end. Blank lines and lines starting
    // with '#' do nothing.
    bool Execute(const std::string& line);
    // Commands from a script on simulated time (fixed steps of kFrame); returns the exit status.
    int RunScript(std::istream& in);
    // Commands from the terminal while frames run in real time.
    int RunInteractive(int inputFd);

    // The visible screen: scene name, then popups on top, texts, buttons, toggles, sliders and
    // input fields by name.
    std::string Screen() const;
    // Prints the screen when it differs from the last one printed.
    void PrintIfChanged();
    // One frame of kFrame, then a print if the screen changed.
    void Frame();

    bool Ended() const { return ended_; }
    // Commands that failed (unknown word or name, wrong arguments); a script with any exits 1.
    int Failures() const { return failures_; }
    bool simulated = true;  // wait runs frames without sleeping

  private:
    struct Command {
        std::string usage;
        Handler handler;
        int wordsBeforeRest;
    };
    void AddBuiltins();
    void Wait(double seconds);
    engine::Engine& engine_;
    std::ostream& out_;
    std::map<std::string, Command> commands_;
    std::string lastScreen_;
    bool ended_ = false;
    int failures_ = 0;
};

// Settings of one run of the program, from its command line.
struct ProgramOptions {
    std::string script;      // empty: interactive
    std::string dataFolder;  // the local store and the embedded service's database
    std::string contentFolder;
    std::string startScene = "LoginStart";
    std::optional<std::uint64_t> seed;
    std::optional<std::chrono::system_clock::time_point> clockStart;  // script mode only
};

// Parses the command line; none (and a message on `err`) for a bad one.
std::optional<ProgramOptions> ParseProgramOptions(const std::vector<std::string>& args,
                                                  std::ostream& err);

// What a part of the game adds to a run: scenes on the engine, command words on the terminal.
using ProgramSetup = std::function<void(engine::Engine&, Terminal&, const ProgramOptions&)>;

// The whole program: parse, make the engine, set up, start the first scene, run.
int RunProgram(const std::vector<std::string>& args, const ProgramSetup& setup, std::ostream& out,
               std::ostream& err);

}  // namespace app
