// The `bellu` program: terminal play, or a script on simulated time (--script FILE).
#include <iostream>

#include "app/GameRun.h"
#include "app/Program.h"
#include "app/ServiceCli.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    if (auto status = app::RunServiceCli(args, std::cout, std::cerr)) return *status;
    const int status =
        app::RunProgram(args, app::SetUpProgram, std::cout, std::cerr, app::AtExit::LeaveStanding);
    return app::FinishRun(status, std::cout);
}
