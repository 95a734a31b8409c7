/*
 * Splits a command line at the word service: the options before it are parsed for the data and
 * content folders, and the words from it on run as one service command there.
 */
#include "app/ServiceCli.h"

#include <ostream>

#include "app/Terminal.h"
#include "platform/backend/embedded_service.h"

namespace app {

std::optional<int> RunServiceCli(const std::vector<std::string>& args, std::ostream& out,
                                 std::ostream& err) {
    // Every option takes a value, so the command word stands after pairs of words.
    std::size_t at = 1;
    while (at < args.size() && args[at] != "service" && args[at].rfind("--", 0) == 0) at += 2;
    if (at >= args.size() || args[at] != "service") return std::nullopt;
    // The program name stays in front because ParseProgramOptions starts reading at index 1.
    std::vector<std::string> optionArgs(args.begin(), args.begin() + static_cast<long>(at));
    auto options = ParseProgramOptions(optionArgs, err);
    if (!options) return 2;
    std::vector<std::string> words(args.begin() + static_cast<long>(at), args.end());
    return backend::RunServiceCommandLine(options->dataFolder, options->contentFolder, words, out);
}

}  // namespace app
