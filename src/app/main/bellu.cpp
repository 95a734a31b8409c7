// The `bellu` program: terminal play, or a script on simulated time (--script FILE).
#include <iostream>

#include "app/Program.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  return app::RunProgram(args, app::SetUpProgram, std::cout, std::cerr);
}
