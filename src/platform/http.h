#pragma once
// HTTP(S) GET on libcurl, with a time-out and a size cap, blocking or on the layer's one worker
// thread whose result the main thread polls. Server certificates are always verified. Used for the
// store page and notice images.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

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
};

struct Response {
    int status = 0;     // 0 when no reply arrived
    std::string error;  // empty on success; set for transport errors and statuses >= 400
    std::string body;
    bool Ok() const { return error.empty(); }
};

// Blocking GET.
Response Get(std::string_view url, const Options& options = {});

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
