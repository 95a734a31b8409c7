#pragma once
// The record of calls into the doubles the tests hand a room: each stand-in appends a line per
// call (the operation's name and its arguments), and the tests read it.
#include <string>
#include <vector>

namespace support {

struct ServiceCall {
    std::string name;               // "QuestListManager.MainQuestUpdateSet"
    std::vector<std::string> args;  // in parameter order, as text
    bool operator==(const ServiceCall&) const = default;
};

class ServiceCalls {
  public:
    static void Record(std::string name, std::vector<std::string> args = {});
    static const std::vector<ServiceCall>& All();
    // Calls of one operation (by its full name or its last word), in order.
    static std::vector<ServiceCall> Of(const std::string& name);
    static bool Called(const std::string& name, const std::vector<std::string>& args = {});
    static void Clear();
};

}  // namespace support
