// The `bellu` program: terminal play, or a script on simulated time (--script FILE).
#include <malloc.h>

#include <iostream>

#include "app/GameRun.h"
#include "app/Program.h"
#include "app/ServiceCli.h"

int main(int argc, char** argv) {
    // One heap for every thread: the few helpers (send queue, sign-in, HTTP) allocate little,
    // and an arena of their own would hold pages the main heap could have reused.
    mallopt(M_ARENA_MAX, 1);
    std::vector<std::string> args(argv, argv + argc);
    if (auto status = app::RunServiceCli(args, std::cout, std::cerr)) return *status;
    const int status =
        app::RunProgram(args, app::SetUpProgram, std::cout, std::cerr, app::AtExit::LeaveStanding);
    return app::FinishRun(status, std::cout);
}
