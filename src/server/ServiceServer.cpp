/*
 * Serves the backend over HTTP: libmicrohttpd threads collect each request's body in OnRequest,
 * then Call runs a player's operation or Admin an operator's command, and the result goes back as
 * JSON. Both borrow an EmbeddedService from the pool in State and must give it back.
 * OperatorCommand also works without the server, when RunAdminCommand opens a service of its own.
 * The pool has to be filled before the daemon starts and may go only after it has stopped.
 */
#include "server/ServiceServer.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sodium.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "platform/backend/embedded_service.h"
#include "platform/backend/hosted_service.h"

namespace server {

namespace {

using backend::Json;

backend::ServiceOptions ServiceOptionsOf(const ServerOptions& o) {
    backend::ServiceOptions s;
    s.postgres = o.postgres.empty() ? std::string(" ") : o.postgres;  // " ": libpq's defaults
    s.contentDir = o.content;
    s.idTokenSecret = o.secret;
    return s;
}

// The body of a request as it arrives.
struct Upload {
    // Grows across the several OnRequest calls of one request; the Upload is created on the first
    // and freed in OnCompleted.
    std::string body;
    bool tooLarge = false;
};

}  // namespace

// idle holds plain pointers into services, which owns them and is not changed once the daemon
// runs. There are as many services as pool threads asked for, and a request holds one at a time.
struct ServiceServer::State {
    ServerOptions options;
    std::vector<std::unique_ptr<backend::EmbeddedService>> services;
    std::vector<backend::EmbeddedService*> idle;
    std::mutex mutex;
    std::condition_variable freed;
    MHD_Daemon* daemon = nullptr;

    // Waits until a service is idle. The lock guards only the list; the caller then has the
    // service to itself until Give.
    backend::EmbeddedService& Take() {
        std::unique_lock lock(mutex);
        freed.wait(lock, [&] { return !idle.empty(); });
        auto* s = idle.back();
        idle.pop_back();
        return *s;
    }
    void Give(backend::EmbeddedService& s) {
        {
            std::lock_guard lock(mutex);
            idle.push_back(&s);
        }
        // Notifying after the lock is released lets the woken thread take the mutex at once. One
        // service came back, so one waiter is enough.
        freed.notify_one();
    }
};

namespace {

// Invalid UTF-8 is replaced rather than making dump throw. The buffer is copied because text ends
// with this function, and destroying the response drops only this reference, as the queue keeps
// its own.
MHD_Result Send(MHD_Connection* c, unsigned status, const Json& body) {
    const std::string text = body.dump(-1, ' ', false, Json::error_handler_t::replace);
    MHD_Response* r = MHD_create_response_from_buffer(text.size(), const_cast<char*>(text.data()),
                                                      MHD_RESPMEM_MUST_COPY);
    MHD_add_response_header(r, "Content-Type", "application/json");
    const MHD_Result ok = MHD_queue_response(c, status, r);
    MHD_destroy_response(r);
    return ok;
}

// A request refused at the door: nothing of it reached the service.
MHD_Result Refuse(MHD_Connection* c, unsigned status, const std::string& code,
                  const std::string& message) {
    return Send(c, status,
                {{"status", std::to_string(status)},
                 {"errorCode", code},
                 {"message", message},
                 {"body", Json::object()},
                 {"delayFrames", 0},
                 {"delaySeconds", 0}});
}

// Only three-character texts are read as numbers: "404" gives 404, while "0", "1000" and "abc"
// give 500, as does "199" for lying below 200.
unsigned HttpStatus(const std::string& status) {
    int n = 0;
    if (status.size() == 3) n = std::atoi(status.c_str());
    return n >= 200 && n <= 599 ? static_cast<unsigned>(n) : 500;
}

MHD_Result Call(ServiceServer::State& st, MHD_Connection* c, const std::string& text) {
    Json in = Json::parse(text, nullptr, false);
    if (in.is_discarded() || !in.is_object())
        return Refuse(c, 400, "BadRequest", "the request body is not a JSON object");
    backend::Request req;
    if (!in.contains("op") || !in["op"].is_string())
        return Refuse(c, 400, "BadRequest", "the request names no operation (\"op\")");
    req.op = in["op"].get<std::string>();
    // An absent token leaves the request's default; only one of the wrong type is refused. args
    // and deviceTimeMs follow the same rule.
    if (in.contains("token")) {
        if (!in["token"].is_string())
            return Refuse(c, 400, "BadRequest", "the access token (\"token\") is no text");
        req.token = in["token"].get<std::string>();
    }
    if (in.contains("args")) {
        if (!in["args"].is_object())
            return Refuse(c, 400, "BadRequest", "the arguments (\"args\") are no object");
        req.args = std::move(in["args"]);
    }
    if (in.contains("deviceTimeMs")) {
        if (!in["deviceTimeMs"].is_number_integer())
            return Refuse(c, 400, "BadRequest", "\"deviceTimeMs\" is no whole number");
        req.deviceTimeMs = in["deviceTimeMs"].get<std::int64_t>();
    }
    // Borrowed only after the request has been checked, so a malformed one does not tie up a
    // service.
    backend::EmbeddedService& service = st.Take();
    backend::Reply reply;
    // Caught here because an exception leaving the function would skip Give and shrink the pool
    // for good.
    try {
        reply = service.Handle(req);
    } catch (const std::exception& e) {
        reply = backend::Reply::Failure("500", "ServiceError", e.what());
    }
    st.Give(service);
    // A lost reply (the fault plan's): the call was applied, then the connection breaks off in
    // the middle of the reply. (A connection closed before any reply would be sent again by
    // the client's HTTP layer on its own, and the loss would never show.)
    if (reply.GetStatusCode() == "0") {
        // 64 bytes are announced, but the reader ends with an error before giving any. This branch
        // has to come before Send, where HttpStatus would turn "0" into a 500.
        MHD_Response* r = MHD_create_response_from_callback(
            64, 64,
            [](void*, uint64_t, char*, size_t) -> ssize_t {
                return MHD_CONTENT_READER_END_WITH_ERROR;
            },
            nullptr, nullptr);
        const MHD_Result ok = MHD_queue_response(c, 200, r);
        MHD_destroy_response(r);
        return ok;
    }
    return Send(c, HttpStatus(reply.GetStatusCode()), backend::ReplyToWire(reply));
}

// An empty key turns operator access off. Lengths are compared first because sodium_memcmp reads
// the same number of bytes from both sides.
bool KeyMatches(const std::string& want, const char* header) {
    if (want.empty() || !header) return false;
    const std::string got = header;
    const std::string expected = "Bearer " + want;
    return got.size() == expected.size() &&
           sodium_memcmp(got.data(), expected.data(), got.size()) == 0;
}

MHD_Result Admin(ServiceServer::State& st, MHD_Connection* c, const std::string& text) {
    if (!KeyMatches(st.options.operatorKey,
                    MHD_lookup_connection_value(c, MHD_HEADER_KIND, "Authorization")))
        return Refuse(c, 401, "NotOperator", "operator commands need the operator key");
    Json in = Json::parse(text, nullptr, false);
    if (!in.is_object() || !in.contains("words") || !in["words"].is_array())
        return Refuse(c, 400, "BadRequest", "an operator command is {\"words\": [...]}");
    std::vector<std::string> words;
    for (const auto& w : in["words"]) {
        if (!w.is_string()) return Refuse(c, 400, "BadRequest", "every word is text");
        words.push_back(w.get<std::string>());
    }
    // Unlike in Call, a time or token of the wrong type is ignored here, leaving 0 and an empty
    // session.
    std::int64_t deviceTimeMs = 0;
    if (in.contains("deviceTimeMs") && in["deviceTimeMs"].is_number_integer())
        deviceTimeMs = in["deviceTimeMs"].get<std::int64_t>();
    // The caller's own session: "the signed-in player" of the commands is the caller's player,
    // not whoever of the many players signed in last.
    std::string session;
    if (in.contains("token") && in["token"].is_string()) session = in["token"].get<std::string>();
    backend::EmbeddedService& service = st.Take();
    std::string printed;
    // 2 stays in place when the command throws; one that ran returns 0 or 1.
    int exit = 2;
    try {
        service.SetOperatorSession(session);
        exit = OperatorCommand(service, words, deviceTimeMs, printed);
    } catch (const std::exception& e) {
        printed = std::string("refused: ") + e.what() + "\n";
    }
    // Reset on both paths before the service goes back, so that no later borrower works under this
    // caller's session.
    service.SetOperatorSession("");
    st.Give(service);
    return Send(c, 200, {{"printed", printed}, {"exit", exit}});
}

// The daemon calls this repeatedly for one request: once with an empty slot after the headers,
// then for each piece of the body, and a last time with size 0, when the request is answered.
MHD_Result OnRequest(void* self, MHD_Connection* c, const char* url, const char* method,
                     const char*, const char* data, size_t* size, void** slot) {
    auto& st = *static_cast<ServiceServer::State*>(self);
    if (*slot == nullptr) {
        auto* up = new Upload();
        *slot = up;
        // A declared length over the limit is refused before the body is read. Chunked bodies
        // declare none, so the bytes are counted below as well.
        if (const char* length =
                MHD_lookup_connection_value(c, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH)) {
            if (std::strtoull(length, nullptr, 10) > st.options.maxBody) up->tooLarge = true;
        }
        if (up->tooLarge)
            return Refuse(c, 413, "TooLarge",
                          "a request is at most " + std::to_string(st.options.maxBody) + " bytes");
        return MHD_YES;
    }
    auto* up = static_cast<Upload*>(*slot);
    if (*size != 0) {
        // With a limit of 1000 and 900 stored, a piece of 100 fits and one of 101 sets tooLarge.
        // Either way size becomes 0, which tells the daemon the piece was consumed.
        if (!up->tooLarge && up->body.size() + *size <= st.options.maxBody)
            up->body.append(data, *size);
        else
            up->tooLarge = true;
        *size = 0;
        return MHD_YES;
    }
    // The refusal waits for the end of the body, because no response may be queued in the middle
    // of an upload.
    if (up->tooLarge)
        return Refuse(c, 413, "TooLarge",
                      "a request is at most " + std::to_string(st.options.maxBody) + " bytes");
    const std::string path = url ? url : "";
    if (path != "/v1/call" && path != "/v1/admin")
        return Refuse(c, 404, "NoSuchPath", "the service answers POST /v1/call and /v1/admin");
    if (std::strcmp(method, "POST") != 0)
        return Refuse(c, 405, "MethodNotAllowed", "the service answers POST only");
    return path == "/v1/call" ? Call(st, c, up->body) : Admin(st, c, up->body);
}

void OnCompleted(void*, MHD_Connection*, void** slot, MHD_RequestTerminationCode) {
    // Runs also when the client breaks off, so the upload is freed then too.
    delete static_cast<Upload*>(*slot);
    *slot = nullptr;
}

}  // namespace

int OperatorCommand(backend::EmbeddedService& service, const std::vector<std::string>& words,
                    std::int64_t deviceTimeMs, std::string& out) {
    std::vector<std::string> w = words;
    if (!w.empty() && w[0] == "service") w.erase(w.begin());
    // Set ahead of any command, so that none runs on the time left by an earlier request.
    service.SetRequestClock(deviceTimeMs);
    if (w.size() == 1 && w[0] == "signed-in-nickname") {
        out = service.SignedInNickname() + "\n";
        return 0;
    }
    if (!w.empty() && w[0] == "clock-from-client") {
        if (w.size() != 2 || (w[1] != "on" && w[1] != "off")) {
            out = "usage: service clock-from-client on|off\n";
            return 1;
        }
        service.SetClockFromClient(w[1] == "on");
        out =
            "the service clock " + std::string(w[1] == "on" ? "follows each caller's device time\n"
                                                            : "is the service's own\n");
        return 0;
    }
    out = backend::RunServiceCommand(service, w);
    // Failure is read from how the text begins: rfind with position 0 matches at the start and
    // nowhere else.
    const bool failed = out.rfind("usage:", 0) == 0 || out.rfind("unknown", 0) == 0 ||
                        out.rfind("refused:", 0) == 0;
    return failed ? 1 : 0;
}

// Opens its own service, so neither the pool nor the operator key is involved. 2 stands for an
// exception, including one from opening the service.
int RunAdminCommand(const ServerOptions& options, const std::vector<std::string>& words,
                    std::ostream& out) {
    try {
        backend::EmbeddedService service(ServiceOptionsOf(options));
        std::string printed;
        const int code = OperatorCommand(service, words, 0, printed);
        out << printed;
        return code;
    } catch (const std::exception& e) {
        out << e.what() << "\n";
        return 2;
    }
}

ServiceServer::ServiceServer(ServerOptions options) : state_(std::make_unique<State>()) {
    State& st = *state_;
    st.options = std::move(options);
    if (sodium_init() < 0) throw std::runtime_error("bellu-service: libsodium failed to start");
    const int workers = std::clamp(st.options.workers, 1, 256);
    for (int i = 0; i < workers; ++i) {
        st.services.push_back(
            std::make_unique<backend::EmbeddedService>(ServiceOptionsOf(st.options)));
        st.idle.push_back(st.services.back().get());
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(st.options.port);
    if (inet_pton(AF_INET, st.options.address.c_str(), &addr.sin_addr) != 1)
        throw std::runtime_error("bellu-service: " + st.options.address +
                                 " is no IPv4 address to listen on");
    const bool tls = !st.options.tlsCertificate.empty();
    unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL_LINUX_ONLY | MHD_USE_ERROR_LOG;
    if (tls) flags |= MHD_USE_TLS;
    // The socket address carries the port, so the port argument of MHD_start_daemon can stay 0.
    // Without OnCompleted in this list the uploads would leak.
    std::vector<MHD_OptionItem> opts = {
        {MHD_OPTION_SOCK_ADDR, 0, &addr},
        {MHD_OPTION_THREAD_POOL_SIZE, workers, nullptr},
        {MHD_OPTION_CONNECTION_TIMEOUT, st.options.clientTimeoutSeconds, nullptr},
        {MHD_OPTION_CONNECTION_LIMIT, 4096, nullptr},
        {MHD_OPTION_NOTIFY_COMPLETED, reinterpret_cast<intptr_t>(&OnCompleted), nullptr},
    };
    if (tls) {
        opts.push_back(
            {MHD_OPTION_HTTPS_MEM_CERT, 0, const_cast<char*>(st.options.tlsCertificate.c_str())});
        opts.push_back({MHD_OPTION_HTTPS_MEM_KEY, 0, const_cast<char*>(st.options.tlsKey.c_str())});
    }
    // Ends the option array and therefore has to be pushed last, after the optional TLS entries.
    opts.push_back({MHD_OPTION_END, 0, nullptr});
    // Requests may arrive before this call returns, so the pool has to be complete by now.
    st.daemon = MHD_start_daemon(flags, 0, nullptr, nullptr, &OnRequest, &st, MHD_OPTION_ARRAY,
                                 opts.data(), MHD_OPTION_END);
    if (!st.daemon)
        throw std::runtime_error("bellu-service: cannot listen on " + st.options.address + ":" +
                                 std::to_string(st.options.port) +
                                 (tls ? " (or the certificate and key do not load)" : ""));
}

ServiceServer::~ServiceServer() {
    // Stopping waits for the daemon's threads; only afterwards are state_ and its pool destroyed.
    if (state_->daemon) MHD_stop_daemon(state_->daemon);
}

std::uint16_t ServiceServer::Port() const {
    // Asks the daemon instead of the options: with port 0 the system picks a free one, and this
    // returns the one chosen.
    const MHD_DaemonInfo* info = MHD_get_daemon_info(state_->daemon, MHD_DAEMON_INFO_BIND_PORT);
    return info ? info->port : 0;
}

}  // namespace server
