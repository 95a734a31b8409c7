// `bellu [--data DIR] [--content DIR] service WORDS...`: one service command on the data folder's
// embedded service, without starting the game.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace app {

// The exit status, or none when the command line is no service command.
std::optional<int> RunServiceCli(const std::vector<std::string>& args, std::ostream& out,
                                 std::ostream& err);

}  // namespace app
