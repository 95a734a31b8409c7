#pragma once
// What the content tests share: an engine on the shipped content folder, and the log lines that
// mean something the game names is missing or broken.

#include <memory>
#include <string>

#include "platform/engine.h"
#include "support/ContentFolder.h"

namespace support {

// An engine over the shipped content, so data tables and resources resolve as in the game.
struct ContentEngine {
    ContentEngine() {
        engine::EngineOptions o;
        o.contentFolder = ContentFolder();
        o.logToStderr = false;
        engine = std::make_unique<engine::Engine>(o);
    }
    std::unique_ptr<engine::Engine> engine;
};

inline bool FaultyLogLine(const std::string& line) {
    for (const char* mark :
         {"resource missing", "error", "Error", "failed", "no readable", "no sprite"})
        if (line.find(mark) != std::string::npos) return true;
    return false;
}

}  // namespace support
