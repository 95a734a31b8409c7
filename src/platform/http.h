#pragma once
// HTTP(S) GET on libcurl, with a time-out and a size cap, blocking or on the layer's one worker
// thread whose result the main thread polls; and POSTs over one kept-alive connection. Server
// certificates are always verified. Used for the store page, notice images and the hosted
// game service.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace http {

struct Url {
    std::string scheme = "http";  // "http" or "https", lower case
    std::string host;
    std::uint16_t port = 80;   // the scheme's own port when none is given
    std::string target = "/";  // path and query
};
// None for anything but a well-formed "http://host[:port][/path]" or "https://...": no user
// part, no blanks or control characters.
std::optional<Url> ParseUrl(std::string_view text);

struct Options {
    std::chrono::milliseconds timeout{10000};  // connect, and each wait for data
    std::size_t maxBody = 4 * 1024 * 1024;     // a longer page is an error, not a truncated one
    // The certificate authorities to trust instead of the system's (a private service's own);
    // empty: the system's. Verification is never turned off.
    std::string caFile;
};

struct Response {
    int status = 0;     // 0 when no reply arrived
    std::string error;  // empty on success; set for transport errors and statuses >= 400
    std::string body;
    bool Ok() const { return error.empty(); }
};

// Blocking GET.
Response Get(std::string_view url, const Options& options = {});

// POSTs to one server, blocking, over a connection kept open between them (HTTP/1.1
// keep-alive; a connection the server closed is opened again). One thread at a time.
class Connection {
  public:
    explicit Connection(Options options = {});
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    // `headers` are whole header lines ("Authorization: Bearer ..."); never logged.
    Response Post(std::string_view url, std::string_view body, std::string_view contentType,
                  const std::vector<std::string>& headers = {});

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// A GET running on the layer's worker thread; poll Done() each frame, then read Result().
class Request {
  public:
    static std::unique_ptr<Request> Start(std::string url, Options options = {});
    ~Request();  // abandons an unfinished request; the worker drops it without waiting
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

    bool Done() const;
    const Response& Result() const;  // valid once Done()

  private:
    Request();
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace http
