// The client's side of a hosted game service (`bellu-service`): each request travels as JSON over
// HTTP(S) through the HTTP layer, on kept-alive connections, the server's certificate checked.
//
// Wire form (POST <url>/v1/call):
//   request  {"op": S, "token": S, "args": {...}, "deviceTimeMs": N (simulated time only)}
//   reply    {"status": S, "errorCode": S, "message": S, "body": {...}, "delayFrames": N,
//             "delaySeconds": N, "tokens": {"access": S, "refresh": S} (sign-in replies)}
//   The HTTP status is the reply's ("200", "400", ...). A connection that closes before the reply
//   is a lost reply: the call may have been applied, so the client re-sends its write.
// Operator commands (POST <url>/v1/admin, "Authorization: Bearer <operator key>"):
//   request  {"words": ["clock", "+1d"], "deviceTimeMs": N, "token": S}
//   reply    {"printed": S, "exit": N}
//   "token" is this device's latest access token: commands on "the signed-in player" act on
//   this device's player.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace backend {

struct HostedOptions {
    std::string url;          // "https://host:port" (or "http://" on loopback and in tests)
    std::string operatorKey;  // for operator commands; empty: none can be sent
    std::string caFile;       // trusted authorities instead of the system's; empty: the system's
    double timeoutSeconds = 15;
    // When set, each call appends "<op> <reply time in microseconds>" to this file (load runs).
    std::string replyTimesFile;
    static HostedOptions For(std::string url) {
        HostedOptions o;
        o.url = std::move(url);
        return o;
    }
};

class HostedService : public Service {
  public:
    explicit HostedService(HostedOptions options);
    ~HostedService() override;
    // Thread-safe; each thread in flight has a connection of its own.
    Reply Handle(const Request& request) override;
    // The device clock sent with each request (simulated time); unset: none is sent.
    void SetDeviceClock(std::function<std::int64_t()> ms);
    // Runs an operator command on the service; what it printed, and its exit code (0 done, 1
    // refused or usage, 2 unreachable or not allowed).
    std::string Operator(const std::vector<std::string>& words, int& exitCode);
    const std::string& Url() const { return options_.url; }

  private:
    struct Pool;
    HostedOptions options_;
    std::unique_ptr<Pool> pool_;
    std::function<std::int64_t()> deviceClock_;
    std::string session_;  // the access token of the latest call or sign-in
    std::mutex clockMutex_;
};

// The reply as it travels, and back (the server's and the client's halves of the wire form).
Json ReplyToWire(const Reply& reply);
Reply ReplyFromWire(const Json& wire);

}  // namespace backend
