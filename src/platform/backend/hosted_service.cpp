/*
 * Carries each backend::Service call to a remote service as a JSON POST and turns whatever comes
 * back into a Reply, so callers handle a served error, a timeout and a dropped connection in one
 * form. Handle and Operator both borrow a connection from the pool, post, and give it back before
 * they look at the response. Handle also remembers the latest access token, which Operator later
 * sends along with its command. One mutex guards that token, the device clock and the appends to
 * the reply times file.
 */
#include "platform/backend/hosted_service.h"

#include <chrono>
#include <fstream>

#include "platform/http.h"

namespace backend {

Json ReplyToWire(const Reply& reply) {
    Json w = {{"status", reply.GetStatusCode()},    {"errorCode", reply.GetErrorCode()},
              {"message", reply.GetMessage()},      {"body", reply.GetBody()},
              {"delayFrames", reply.DelayFrames()}, {"delaySeconds", reply.DelaySeconds()}};
    // The key is left out when there are no tokens, and ReplyFromWire then leaves the rebuilt
    // reply without any.
    if (const auto& t = reply.SessionTokens())
        w["tokens"] = {{"access", t->access}, {"refresh", t->refresh}};
    return w;
}

Reply ReplyFromWire(const Json& w) {
    if (!w.is_object() || !w.contains("status") || !w["status"].is_string())
        return Reply::Failure("500", "BadReply", "the service's reply is malformed");
    const std::string status = w["status"].get<std::string>();
    // Only a three-character status starting with 2 counts as success: "204" does, "0" and "2000"
    // do not. A success drops the error code and message, a failure drops the body.
    Reply r =
        status.size() == 3 && status[0] == '2'
            ? Reply::Success(
                  w.contains("body") && w["body"].is_object() ? w["body"] : Json::object(), status)
            : Reply::Failure(status, TextOf(w, "errorCode"), TextOf(w, "message"));
    // Clamped while still 64-bit, so the narrowing cannot overflow: 5000000000 becomes 1000000000
    // and -3 becomes 0.
    r.SetDelayFrames(
        static_cast<int>(std::clamp<std::int64_t>(IntOf(w, "delayFrames"), 0, 1'000'000'000)));
    r.SetDelaySeconds(std::max(0.0, FloatOf(w, "delaySeconds")));
    if (w.contains("tokens") && w["tokens"].is_object())
        r.SetSessionTokens({TextOf(w["tokens"], "access"), TextOf(w["tokens"], "refresh")});
    return r;
}

// Connections not in use, taken by the thread that sends next.
struct HostedService::Pool {
    http::Options options;
    std::mutex mutex;
    std::vector<std::unique_ptr<http::Connection>> idle;
    // Holds the lock only to pick a connection, never during a post, so a slow call does not hold
    // up other threads. The list grows to the largest number of calls that were in flight
    // together.
    std::unique_ptr<http::Connection> Take() {
        std::lock_guard lock(mutex);
        if (idle.empty()) return std::make_unique<http::Connection>(options);
        auto c = std::move(idle.back());
        idle.pop_back();
        return c;
    }
    void Give(std::unique_ptr<http::Connection> c) {
        std::lock_guard lock(mutex);
        idle.push_back(std::move(c));
    }
};

HostedService::HostedService(HostedOptions options)
    : options_(std::move(options)), pool_(std::make_unique<Pool>()) {
    while (!options_.url.empty() && options_.url.back() == '/') options_.url.pop_back();
    pool_->options.caFile = options_.caFile;
    // Anything under 0.1 seconds, zero and negatives included, becomes 100 ms; the default 15
    // becomes 15000 ms.
    pool_->options.timeout = std::chrono::milliseconds(
        static_cast<std::int64_t>(std::max(0.1, options_.timeoutSeconds) * 1000));
    pool_->options.maxBody = 16 * 1024 * 1024;
}

HostedService::~HostedService() = default;

void HostedService::SetDeviceClock(std::function<std::int64_t()> ms) {
    std::lock_guard lock(clockMutex_);
    deviceClock_ = std::move(ms);
}

Reply HostedService::Handle(const Request& req) {
    Json body = {{"op", req.op}, {"token", req.token}, {"args", req.args}};
    {
        // The clock function runs under this lock, so it must not call back into this object. Once
        // set, it wins over the request's own device time.
        std::lock_guard lock(clockMutex_);
        if (deviceClock_)
            body["deviceTimeMs"] = deviceClock_();
        else if (req.deviceTimeMs != 0)
            body["deviceTimeMs"] = req.deviceTimeMs;
        // Stored before the call is answered; a request without a token leaves the earlier one in
        // place.
        if (!req.token.empty()) session_ = req.token;
    }
    auto connection = pool_->Take();
    const auto sent = std::chrono::steady_clock::now();
    const http::Response got =
        connection->Post(options_.url + "/v1/call", body.dump(), "application/json");
    pool_->Give(std::move(connection));
    if (!options_.replyTimesFile.empty()) {
        const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::steady_clock::now() - sent)
                            .count();
        // Shares the lock so that lines from calls finishing together do not mix.
        std::lock_guard lock(clockMutex_);
        std::ofstream(options_.replyTimesFile, std::ios::app) << req.op << ' ' << us << '\n';
    }
    // Both failures carry status "0"; the error code tells them apart, and that rests on the exact
    // timeout text of the HTTP layer.
    if (got.status == 0) {
        // Nothing came back: the service may have taken the call.
        if (got.error == "Request timeout")
            return Reply::Failure("0", "Timeout", "the service did not answer in time");
        return Reply::Failure("0", "ReplyLost", "no reply from the service: " + got.error);
    }
    Json wire = Json::parse(got.body, nullptr, false);
    // An HTML page sent with HTTP 502 gives status "500"; one sent with 404 gives "0".
    if (wire.is_discarded())
        return Reply::Failure(
            got.status >= 500 ? "500" : "0", "BadReply",
            "the service's reply is not JSON (HTTP " + std::to_string(got.status) + ")");
    Reply reply = ReplyFromWire(wire);
    // A sign-in or refresh brings a new access token, which replaces the one the request was sent
    // with.
    if (const auto& t = reply.SessionTokens(); t && !t->access.empty()) {
        std::lock_guard lock(clockMutex_);
        session_ = t->access;
    }
    return reply;
}

std::string HostedService::Operator(const std::vector<std::string>& words, int& exitCode) {
    // Set first, so each early return below reports 2 without setting it again.
    exitCode = 2;
    if (options_.operatorKey.empty())
        return "refused: no operator key for the hosted service (give --service-key FILE)\n";
    Json body = {{"words", words}};
    {
        std::lock_guard lock(clockMutex_);
        if (deviceClock_) body["deviceTimeMs"] = deviceClock_();
        if (!session_.empty()) body["token"] = session_;
    }
    auto connection = pool_->Take();
    const http::Response got =
        connection->Post(options_.url + "/v1/admin", body.dump(), "application/json",
                         {"Authorization: Bearer " + options_.operatorKey});
    pool_->Give(std::move(connection));
    Json wire = Json::parse(got.body, nullptr, false);
    if (got.status == 0 || !wire.is_object())
        return "the hosted service did not answer: " +
               (got.error.empty() ? std::string("malformed reply") : got.error) + "\n";
    if (got.status != 200)  // the key refused, or the command malformed
        return "refused by the hosted service: " + TextOf(wire, "message") + "\n";
    // An answer without an exit code also counts as 2.
    exitCode = static_cast<int>(IntOf(wire, "exit", 2));
    return TextOf(wire, "printed");
}

}  // namespace backend
