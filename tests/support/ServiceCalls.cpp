/*
 * Appends calls to one static list and scans it by name for the tests.
 */
#include "support/ServiceCalls.h"

#include "platform/engine.h"

namespace support {

namespace {

std::vector<ServiceCall>& Log() {
    static std::vector<ServiceCall> calls;
    return calls;
}

// "A.B.Run" answers to its full name or "Run", not to "B.Run".
bool Names(const ServiceCall& call, const std::string& name) {
    if (call.name == name) return true;
    const auto dot = call.name.rfind('.');
    return dot != std::string::npos && call.name.compare(dot + 1, std::string::npos, name) == 0;
}

}  // namespace

// The line is built before the moves empty name and args; without a current engine only the
// logging is skipped.
void ServiceCalls::Record(std::string name, std::vector<std::string> args) {
    std::string line = "service call: " + name;
    for (const auto& a : args) line += " " + a;
    if (engine::Engine::HasCurrent()) engine::LogLine(line);
    Log().push_back({std::move(name), std::move(args)});
}

const std::vector<ServiceCall>& ServiceCalls::All() { return Log(); }

std::vector<ServiceCall> ServiceCalls::Of(const std::string& name) {
    std::vector<ServiceCall> out;
    for (const auto& c : Log())
        if (Names(c, name)) out.push_back(c);
    return out;
}

// Empty args match any arguments, so this cannot ask for a call made without them.
bool ServiceCalls::Called(const std::string& name, const std::vector<std::string>& args) {
    for (const auto& c : Log())
        if (Names(c, name) && (args.empty() || c.args == args)) return true;
    return false;
}

void ServiceCalls::Clear() { Log().clear(); }

}  // namespace support
