/*
 * Binds a loopback socket, then serves it from a background thread that takes one connection at a
 * time: it reads up to the blank line ending the request head, records what came, sends the reply
 * or stays silent, and closes. The test's thread and the server thread share the atomic stop flag
 * and the mutex-guarded request list; the port, descriptor and reply are set before the thread
 * starts.
 */
#pragma once
// A one-thread HTTP server on 127.0.0.1 for tests: answers every connection with the same bytes.

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// A listening socket on 127.0.0.1 at a free port; throws naming `who` when none can be had.
inline int ListenOnLoopback(std::uint16_t& port, const char* who) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // The zeroed address carries port 0, so bind picks a free port and getsockname must follow it
    // to learn which.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(fd, 8) != 0 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        if (fd >= 0) ::close(fd);
        throw std::runtime_error(std::string(who) + ": cannot listen");
    }
    port = ntohs(a.sin_port);
    return fd;
}

class LocalHttpServer {
  public:
    // `reply` is sent as it stands after the request head has arrived; `hang` sends nothing.
    explicit LocalHttpServer(std::string reply, bool hang = false)
        : reply_(std::move(reply)), hang_(hang) {
        fd_ = ListenOnLoopback(port_, "test server");
        thread_ = std::thread([this] { Run(); });
    }
    // Joins before closing, so the thread never polls a closed descriptor; when idle it sees the
    // flag within one 20 ms poll.
    ~LocalHttpServer() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    static std::string Ok(const std::string& body, const std::string& type = "text/html") {
        return "HTTP/1.1 200 OK\r\nContent-Type: " + type +
               "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    }
    std::uint16_t Port() const { return port_; }
    std::string Url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    std::vector<std::string> Requests() {
        std::lock_guard<std::mutex> l(m_);
        return requests_;
    }

  private:
    void Run() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            std::string head;
            char buf[4096];
            // Searches the whole head, so a blank line split over two reads is found. A peer that
            // closes early leaves a partial, perhaps empty, head, which is still recorded.
            while (head.find("\r\n\r\n") == std::string::npos && !stop_) {
                pollfd q{c, POLLIN, 0};
                if (::poll(&q, 1, 20) <= 0) continue;
                const ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                head.append(buf, std::size_t(n));
            }
            {
                std::lock_guard<std::mutex> l(m_);
                requests_.push_back(head);
            }
            // A hung connection holds the only thread until destruction, so later ones go
            // unanswered.
            if (hang_) {
                while (!stop_) ::usleep(10000);
            } else {
                std::size_t sent = 0;
                // send may take only part of the reply; MSG_NOSIGNAL turns a closed peer into an
                // error instead of a SIGPIPE.
                while (sent < reply_.size()) {
                    const ssize_t n =
                        ::send(c, reply_.data() + sent, reply_.size() - sent, MSG_NOSIGNAL);
                    if (n <= 0) break;
                    sent += std::size_t(n);
                }
            }
            ::close(c);
        }
    }

    std::string reply_;
    bool hang_;
    int fd_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::mutex m_;
    std::vector<std::string> requests_;
    std::thread thread_;
};
