#include "platform/http.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

namespace http {

namespace {

constexpr std::size_t kMaxHeader = 64 * 1024;

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool IEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

bool HostChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_';
}

Response Fail(std::string error, int status = 0) {
    Response r;
    r.status = status;
    r.error = std::move(error);
    return r;
}

class Socket {
  public:
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

  private:
    int fd_;
};

// Waits for the socket; false on timeout or error.
bool WaitFor(int fd, short events, std::chrono::milliseconds timeout) {
    pollfd p{fd, events, 0};
    for (;;) {
        const int n = ::poll(&p, 1, static_cast<int>(timeout.count()));
        if (n < 0 && errno == EINTR) continue;
        return n > 0;
    }
}

int Connect(const Url& url, std::chrono::milliseconds timeout, std::string& error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(url.port);
    if (::getaddrinfo(url.host.c_str(), port.c_str(), &hints, &found) != 0 || !found) {
        error = "Cannot resolve destination host";
        return -1;
    }
    error = "Cannot connect to destination host";
    int result = -1;
    for (addrinfo* a = found; a && result < 0; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        const int flags = ::fcntl(fd, F_GETFL, 0);
        ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
        int rc = ::connect(fd, a->ai_addr, a->ai_addrlen);
        if (rc < 0 && errno == EINPROGRESS) {
            if (WaitFor(fd, POLLOUT, timeout)) {
                int soError = 0;
                socklen_t len = sizeof soError;
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len);
                rc = soError == 0 ? 0 : -1;
            } else {
                error = "Request timeout";
            }
        }
        if (rc == 0) {
            result = fd;
        } else {
            ::close(fd);
        }
    }
    ::freeaddrinfo(found);
    return result;
}

bool SendAll(int fd, std::string_view data, std::chrono::milliseconds timeout) {
    while (!data.empty()) {
        const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n > 0) {
            data.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            if (!WaitFor(fd, POLLOUT, timeout)) return false;
        } else {
            return false;
        }
    }
    return true;
}

struct Head {
    int status = 0;
    std::string statusLine;
    std::optional<std::size_t> contentLength;
    bool chunked = false;
};

bool ParseHead(std::string_view text, Head& head) {
    const auto lineEnd = text.find("\r\n");
    std::string_view line = text.substr(0, lineEnd);
    if (!line.starts_with("HTTP/1.") || line.size() < 12 || line[8] != ' ') return false;
    for (int i = 9; i < 12; ++i)
        if (line[i] < '0' || line[i] > '9') return false;
    head.status = (line[9] - '0') * 100 + (line[10] - '0') * 10 + (line[11] - '0');
    for (char c : line)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) head.statusLine += c;
    std::string_view rest = lineEnd == std::string_view::npos ? "" : text.substr(lineEnd + 2);
    while (!rest.empty()) {
        const auto end = rest.find("\r\n");
        const std::string_view h = rest.substr(0, end);
        rest = end == std::string_view::npos ? "" : rest.substr(end + 2);
        const auto colon = h.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string_view name = Trim(h.substr(0, colon));
        const std::string_view value = Trim(h.substr(colon + 1));
        if (IEquals(name, "Content-Length")) {
            if (value.empty() || value.size() > 18) return false;
            std::size_t n = 0;
            for (char c : value) {
                if (c < '0' || c > '9') return false;
                n = n * 10 + std::size_t(c - '0');
            }
            head.contentLength = n;
        } else if (IEquals(name, "Transfer-Encoding")) {
            head.chunked = value.find("chunked") != std::string_view::npos ||
                           value.find("Chunked") != std::string_view::npos;
        }
    }
    return true;
}

// Decodes a chunked body; none when it is malformed or incomplete.
std::optional<std::string> Dechunk(std::string_view in, std::size_t maxBody, bool& tooLarge) {
    std::string out;
    for (;;) {
        const auto lineEnd = in.find("\r\n");
        if (lineEnd == std::string_view::npos) return std::nullopt;
        std::string_view sizeText = in.substr(0, lineEnd);
        if (const auto semi = sizeText.find(';'); semi != std::string_view::npos)
            sizeText = sizeText.substr(0, semi);
        sizeText = Trim(sizeText);
        if (sizeText.empty() || sizeText.size() > 15) return std::nullopt;
        std::size_t size = 0;
        for (char c : sizeText) {
            const char l = Lower(c);
            int d;
            if (l >= '0' && l <= '9')
                d = l - '0';
            else if (l >= 'a' && l <= 'f')
                d = l - 'a' + 10;
            else
                return std::nullopt;
            size = size * 16 + std::size_t(d);
        }
        in.remove_prefix(lineEnd + 2);
        if (size == 0) return out;
        if (in.size() < size + 2 || in.substr(size, 2) != "\r\n") return std::nullopt;
        if (out.size() + size > maxBody) {
            tooLarge = true;
            return std::nullopt;
        }
        out.append(in.substr(0, size));
        in.remove_prefix(size + 2);
    }
}

}  // namespace

std::optional<Url> ParseUrl(std::string_view text) {
    constexpr std::string_view scheme = "http://";
    if (text.size() < scheme.size() || !IEquals(text.substr(0, scheme.size()), scheme))
        return std::nullopt;
    text.remove_prefix(scheme.size());
    Url url;
    std::size_t i = 0;
    while (i < text.size() && HostChar(text[i])) ++i;
    if (i == 0) return std::nullopt;
    url.host = std::string(text.substr(0, i));
    text.remove_prefix(i);
    if (!text.empty() && text.front() == ':') {
        text.remove_prefix(1);
        std::size_t j = 0;
        unsigned long port = 0;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9' && j < 6) {
            port = port * 10 + unsigned(text[j] - '0');
            ++j;
        }
        if (j == 0 || port == 0 || port > 65535) return std::nullopt;
        url.port = static_cast<std::uint16_t>(port);
        text.remove_prefix(j);
    }
    if (const auto hash = text.find('#'); hash != std::string_view::npos)
        text = text.substr(0, hash);
    if (!text.empty() && text.front() != '/' && text.front() != '?') return std::nullopt;
    // No blanks or control characters: they would split the request line.
    for (char c : text)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return std::nullopt;
    url.target =
        text.empty() ? "/" : (text.front() == '?' ? "/" + std::string(text) : std::string(text));
    return url;
}

Response Get(std::string_view urlText, const Options& options) {
    const bool httpScheme = urlText.size() >= 7 && IEquals(urlText.substr(0, 7), "http://");
    const auto url = ParseUrl(urlText);
    if (!url)
        return Fail(httpScheme || urlText.find("://") == std::string_view::npos
                        ? "Malformed URL"
                        : "Unsupported protocol");
    std::string error;
    const int fd = Connect(*url, options.timeout, error);
    if (fd < 0) return Fail(error);
    Socket socket(fd);

    std::string hostHeader = url->host;
    if (url->port != 80) hostHeader += ":" + std::to_string(url->port);
    const std::string request = "GET " + url->target + " HTTP/1.1\r\nHost: " + hostHeader +
                                "\r\nUser-Agent: bellu\r\nAccept: */*\r\nConnection: close\r\n\r\n";
    if (!SendAll(fd, request, options.timeout)) return Fail("Cannot connect to destination host");

    std::string data;
    std::optional<std::size_t> bodyStart;
    Head head;
    char buf[16 * 1024];
    for (;;) {
        if (bodyStart && head.contentLength && data.size() - *bodyStart >= *head.contentLength)
            break;
        if (!WaitFor(fd, POLLIN, options.timeout)) return Fail("Request timeout");
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            return Fail("Connection reset");
        }
        if (n == 0) break;
        data.append(buf, static_cast<std::size_t>(n));
        if (!bodyStart) {
            const auto end = data.find("\r\n\r\n");
            if (end == std::string::npos) {
                if (data.size() > kMaxHeader) return Fail("Malformed response");
                continue;
            }
            if (!ParseHead(std::string_view(data).substr(0, end), head))
                return Fail("Malformed response");
            bodyStart = end + 4;
            if (head.contentLength && *head.contentLength > options.maxBody)
                return Fail("Response too large", head.status);
        }
        // Chunk framing costs a little beyond the body itself.
        if (data.size() - *bodyStart > options.maxBody + options.maxBody / 8 + 1024)
            return Fail("Response too large", head.status);
    }
    if (!bodyStart) return Fail(data.empty() ? "Empty reply from server" : "Malformed response");

    Response r;
    r.status = head.status;
    std::string_view raw = std::string_view(data).substr(*bodyStart);
    if (head.chunked) {
        bool tooLarge = false;
        auto body = Dechunk(raw, options.maxBody, tooLarge);
        if (!body) return Fail(tooLarge ? "Response too large" : "Malformed response", head.status);
        r.body = std::move(*body);
    } else if (head.contentLength) {
        if (raw.size() < *head.contentLength)
            return Fail("Unexpected end of response", head.status);
        r.body = std::string(raw.substr(0, *head.contentLength));
    } else {
        if (raw.size() > options.maxBody) return Fail("Response too large", head.status);
        r.body = std::string(raw);
    }
    if (r.status >= 400) r.error = head.statusLine;
    return r;
}

struct Request::State {
    std::string url;
    Options options;
    Response result;
    std::atomic<bool> done{false};
    std::thread worker;
};

Request::Request() : state_(std::make_shared<State>()) {}

std::unique_ptr<Request> Request::Start(std::string url, Options options) {
    std::unique_ptr<Request> r(new Request());
    r->state_->url = std::move(url);
    r->state_->options = options;
    State* s = r->state_.get();
    s->worker = std::thread([s] {
        s->result = Get(s->url, s->options);
        s->done.store(true, std::memory_order_release);
    });
    return r;
}

Request::~Request() {
    if (state_ && state_->worker.joinable()) state_->worker.join();
}

bool Request::Done() const { return state_->done.load(std::memory_order_acquire); }

const Response& Request::Result() const { return state_->result; }

}  // namespace http
