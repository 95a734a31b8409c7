// The words a player types: the program's options, or lines of operator commands (`service ...`)
// on an embedded service with a signed-in player. Options parse or are refused with a message;
// every command prints what it did or why not, and the service still answers the player after.
#include <sstream>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "app/Terminal.h"
#include "platform/backend.h"
#include "platform/backend/embedded_service.h"

namespace {

// Words split at spaces, lines at line breaks.
std::vector<std::vector<std::string>> Lines(std::string_view text) {
    std::vector<std::vector<std::string>> lines(1);
    std::string word;
    auto end = [&] {
        if (!word.empty()) lines.back().push_back(std::move(word));
        word.clear();
    };
    for (char c : text) {
        if (c == ' ') {
            end();
        } else if (c == '\n') {
            end();
            lines.emplace_back();
        } else {
            word += c;
        }
    }
    end();
    return lines;
}

void Options(std::vector<std::string> words) {
    words.insert(words.begin(), "bellu");
    if (words.size() == 1) words.push_back("--help");
    std::ostringstream err;
    const auto options = app::ParseProgramOptions(words, err);
    fuzz::Require(options.has_value() || !err.str().empty(), "a refused command line says why");
}

void Commands(const std::vector<std::vector<std::string>>& lines) {
    backend::EmbeddedService service(backend::ServiceOptions::ForTests());
    backend::Client client(service);
    bool in = false;
    client.SignUp(backend::NoOwner, "fuzzguest", "pw-fuzzguest-for-the-command-fuzzer", "",
                  [&](const backend::Reply& r) { in = r.IsSuccess(); });
    client.DeliverDue();
    fuzz::Require(in, "the guest signs up");
    (void)client.InsertSync("ResourceInform", {{"Coin", 100}, {"Name", "fuzz"}, {"Rate", 0.5}});
    for (const auto& words : lines) {
        if (words.empty()) continue;
        const std::string printed = backend::RunServiceCommand(service, words);
        fuzz::Require(!printed.empty(), "a command prints what it did or why not");
    }
    service.ClearFaults();
    service.ClearDelays();
    service.SetServerStatus(0);
    const backend::Reply rows = client.GetRowsSync("ResourceInform");
    fuzz::Require(!rows.GetStatusCode().empty(), "the service answers the player after");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > 4096) return 0;
    const auto lines = Lines(fuzz::Bytes(data + 1, size - 1));
    if (data[0] & 1) {
        Options(lines.front());
    } else {
        Commands(lines);
    }
    return 0;
}
