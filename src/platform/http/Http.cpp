/*
 * Parses addresses and runs HTTP requests on libcurl in three ways. A blocking GET drives one
 * transfer on the calling thread. A started request becomes a job shared with a single worker
 * thread, which steps all its transfers through one curl multi handle and publishes each result
 * through an atomic flag. POSTs bypass both and reuse one easy handle, so its connection can stay
 * open. Each path parses the address before curl sees it, and each reports failure as a response
 * with an error text instead of throwing one.
 */
#include "platform/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace http {

namespace {

using Clock = std::chrono::steady_clock;

// ASCII only and independent of the locale, which is enough for comparing schemes.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool IEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

bool HostChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_';
}

// A status of 0 says that no reply is known; callers that got a head before the failure pass its
// status along.
Response Fail(std::string error, int status = 0) {
    Response r;
    r.status = status;
    r.error = std::move(error);
    return r;
}

// The error of an address ParseUrl refused.
Response RefusedAddress(std::string_view text) {
    const auto sep = text.find("://");
    if (sep == std::string_view::npos) return Fail("Malformed URL");
    const auto scheme = text.substr(0, sep);
    return Fail(IEquals(scheme, "http") || IEquals(scheme, "https") ? "Malformed URL"
                                                                    : "Unsupported protocol");
}

// Gives stable texts for the failures callers are likely to meet; other codes fall back to curl's
// own wording.
std::string Describe(CURLcode code) {
    switch (code) {
        case CURLE_URL_MALFORMAT:
            return "Malformed URL";
        case CURLE_COULDNT_RESOLVE_HOST:
            return "Cannot resolve destination host";
        case CURLE_COULDNT_CONNECT:
            return "Cannot connect to destination host";
        case CURLE_OPERATION_TIMEDOUT:
            return "Request timeout";
        case CURLE_GOT_NOTHING:
            return "Empty reply from server";
        case CURLE_PARTIAL_FILE:
            return "Unexpected end of response";
        case CURLE_FILESIZE_EXCEEDED:
            return "Response too large";
        // The address was checked before; a protocol error now is the server's reply.
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_BAD_CONTENT_ENCODING:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM:
            return "Malformed response";
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
            return "Connection reset";
        case CURLE_PEER_FAILED_VERIFICATION:
            return "Server certificate not trusted";
        case CURLE_SSL_CONNECT_ERROR:
            return "Secure connection failed";
        default:
            return curl_easy_strerror(code);
    }
}

// The static local runs the initialisation once, even when several threads arrive together. Its
// outcome is not reported here: callers check the handle they create next.
void GlobalInit() {
    static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    (void)done;
}

// One GET on a curl handle. Its callbacks run inside the driver's step on the driver's thread.
class Transfer {
  public:
    Transfer(const Url& url, const Options& options) : options_(options) {
        GlobalInit();
        easy_ = curl_easy_init();
        // Without a handle the object stays inert; Driver::Add sees the null handle and finishes
        // it with an error.
        if (!easy_) return;
        address_ = url.scheme + "://" + url.host + ":" + std::to_string(url.port) + url.target;
        curl_easy_setopt(easy_, CURLOPT_URL, address_.c_str());
        curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
        // A redirect is not followed: a 302 comes back as the result, with no error since its
        // status is below 400.
        curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 0L);
        // Never relaxed: a store page we cannot trust is a failed request.
        curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, 1L);
        // 2 makes curl require that the certificate names the host asked for, beyond being signed
        // by a trusted authority.
        curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, 2L);
        // Keeps curl from using signals for time-outs, which does not work in a program with
        // several threads.
        curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy_, CURLOPT_USERAGENT, "bellu");
        curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS, long(options_.timeout.count()));
        // Refuses a page whose declared length is over the limit before its body is read; OnBody
        // catches pages that declare no length.
        curl_easy_setopt(easy_, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(options_.maxBody));
        curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
        curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
        curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(easy_, CURLOPT_PREREQFUNCTION, &Transfer::OnConnected);
        curl_easy_setopt(easy_, CURLOPT_PREREQDATA, this);
        // Lets Step get from the easy handle in a curl message back to this object.
        curl_easy_setopt(easy_, CURLOPT_PRIVATE, this);
        lastActivity_ = Clock::now();
    }
    ~Transfer() {
        if (easy_) curl_easy_cleanup(easy_);
    }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    CURL* Easy() const { return easy_; }
    bool Done() const { return done_; }
    const Response& Result() const { return result_; }

    // The time-out counts from the start (connecting) and from each arrival of data since.
    Clock::time_point Deadline() const { return lastActivity_ + options_.timeout; }

    // Turns curl's outcome into the response. tooLarge_ is tested first because OnBody's refusal
    // reaches here as a plain write error. On failure the partial body is left out; on a status of
    // 400 or more the body is kept and the status line, such as "HTTP/1.1 404 Not Found", becomes
    // the error.
    void Finish(CURLcode code) {
        long status = 0;
        curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
        if (tooLarge_ || code == CURLE_FILESIZE_EXCEEDED) {
            result_ = Fail("Response too large", int(status));
        } else if (code == CURLE_RECV_ERROR && !statusLine_.empty()) {
            // After the head, a receive error is a body curl could not decode (a bad chunk).
            result_ = Fail("Malformed response", int(status));
        } else if (code != CURLE_OK) {
            result_ = Fail(Describe(code), int(status));
        } else {
            result_.status = int(status);
            result_.body = std::move(body_);
            if (result_.status >= 400) result_.error = statusLine_;
        }
        done_ = true;
    }
    // For endings curl gives no code for: a request that could not start or that ran past its
    // deadline.
    void FinishWith(Response r) {
        result_ = std::move(r);
        done_ = true;
    }

  private:
    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        const std::size_t n = size * count;
        t->lastActivity_ = Clock::now();
        // A longer page is an error, not a truncated one.
        if (t->body_.size() + n > t->options_.maxBody) {
            t->tooLarge_ = true;
            return 0;
        }
        t->body_.append(data, n);
        return n;
    }
    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        const std::size_t n = size * count;
        t->lastActivity_ = Clock::now();
        const std::string_view line(data, n);
        // Control characters, including the line's CR and LF, are dropped because this text may be
        // shown as the error.
        if (line.starts_with("HTTP/")) {
            // Each head (a "100 Continue" comes before the final one) starts with its status line.
            t->statusLine_.clear();
            for (char c : line)
                if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) t->statusLine_ += c;
        }
        return n;
    }
    // Curl calls this once the connection is ready and before it sends the request, so the server
    // gets a full time-out to answer, however long connecting took.
    static int OnConnected(void* self, char*, char*, int, int) {
        static_cast<Transfer*>(self)->lastActivity_ = Clock::now();
        return CURL_PREREQFUNC_OK;
    }

    Options options_;
    CURL* easy_ = nullptr;
    std::string address_;
    std::string body_;
    std::string statusLine_;
    bool tooLarge_ = false;
    Clock::time_point lastActivity_;
    bool done_ = false;
    Response result_;
};

// Runs transfers side by side on the calling thread.
class Driver {
  public:
    Driver() {
        GlobalInit();
        multi_ = curl_multi_init();
    }
    ~Driver() {
        for (Transfer* t : active_) curl_multi_remove_handle(multi_, t->Easy());
        if (multi_) curl_multi_cleanup(multi_);
    }
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // False (and the transfer finished with an error) when it cannot start.
    bool Add(Transfer& t) {
        if (!multi_ || !t.Easy() || curl_multi_add_handle(multi_, t.Easy()) != CURLM_OK) {
            t.FinishWith(Fail("Cannot start the request"));
            return false;
        }
        active_.push_back(&t);
        return true;
    }
    // Does nothing for a transfer that is not active, so removing one twice is harmless.
    void Remove(Transfer& t) {
        const auto it = std::find(active_.begin(), active_.end(), &t);
        if (it == active_.end()) return;
        curl_multi_remove_handle(multi_, t.Easy());
        active_.erase(it);
    }
    // Any thread: ends the current wait of Step early.
    void Wake() {
        if (multi_) curl_multi_wakeup(multi_);
    }

    // Moves every transfer along, waiting for data at most `wait`; transfers that finished (done,
    // failed or timed out) are removed and returned.
    std::vector<Transfer*> Step(std::chrono::milliseconds wait) {
        std::vector<Transfer*> finished;
        if (!multi_) return finished;
        int running = 0;
        curl_multi_perform(multi_, &running);
        int left = 0;
        while (CURLMsg* m = curl_multi_info_read(multi_, &left)) {
            if (m->msg != CURLMSG_DONE) continue;
            void* p = nullptr;
            curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &p);
            auto* t = static_cast<Transfer*>(p);
            t->Finish(m->data.result);
            finished.push_back(t);
        }
        const auto now = Clock::now();
        for (Transfer* t : active_)
            if (!t->Done() && now >= t->Deadline()) {
                t->FinishWith(Fail("Request timeout"));
                finished.push_back(t);
            }
        for (Transfer* t : finished) Remove(*t);
        // The wait is cut to the nearest deadline: with a wait of 1000 ms and a transfer silent
        // for 9700 of its 10000 ms, the poll lasts at most 300 ms. Rounding up keeps a remainder
        // below 1 ms from becoming a zero wait and a busy loop.
        auto until = now + wait;
        for (Transfer* t : active_) until = std::min(until, t->Deadline());
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
        // With results in hand there is no wait, so the caller can pass them on at once.
        if (finished.empty())
            curl_multi_poll(multi_, nullptr, 0, int(std::max<long>(ms, 0)), nullptr);
        return finished;
    }

  private:
    CURLM* multi_ = nullptr;
    std::vector<Transfer*> active_;
};

// A request handed to the worker; the caller's Request and the worker share it.
struct Job {
    std::string url;
    Options options;
    Response result;
    std::atomic<bool> done{false};
    std::atomic<bool> abandoned{false};
};

// The layer's one worker: runs every started request side by side and marks each done.
class Worker {
  public:
    static Worker& Instance() {
        static Worker worker;
        return worker;
    }
    // The wake-up cuts the current poll short so that the join need not sit out its wait. Jobs
    // still queued or running are dropped without being marked done.
    ~Worker() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        driver_.Wake();
        thread_.join();
    }
    // The job is queued before the wake-up. Curl remembers a wake-up that comes between two polls
    // and ends the next one at once, so a job queued just before the worker starts to wait is not
    // held up.
    void Submit(std::shared_ptr<Job> job) {
        {
            std::lock_guard lock(mutex_);
            incoming_.push_back(std::move(job));
        }
        driver_.Wake();
    }

  private:
    struct Running {
        std::shared_ptr<Job> job;
        // On the heap, so that its address holds while the vector grows or closes gaps; curl and
        // the driver both keep that address.
        std::unique_ptr<Transfer> transfer;
    };

    Worker() : thread_([this] { Run(); }) {}

    // The release store pairs with the acquire load in Request::Done: a thread that sees the flag
    // set also sees the whole result.
    static void Complete(Job& job, Response r) {
        job.result = std::move(r);
        job.done.store(true, std::memory_order_release);
    }

    void Run() {
        std::vector<Running> running;
        for (;;) {
            std::vector<std::shared_ptr<Job>> fresh;
            {
                std::lock_guard lock(mutex_);
                if (stop_) break;
                // Takes the whole queue in one swap, so the lock is not held while requests are
                // parsed and started.
                fresh.swap(incoming_);
            }
            for (auto& job : fresh) {
                const auto url = ParseUrl(job->url);
                if (!url) {
                    Complete(*job, RefusedAddress(job->url));
                    continue;
                }
                auto t = std::make_unique<Transfer>(*url, job->options);
                if (!driver_.Add(*t)) {
                    Complete(*job, t->Result());
                    continue;
                }
                running.push_back({std::move(job), std::move(t)});
            }
            // Nobody waits for an abandoned request.
            std::erase_if(running, [this](Running& r) {
                if (!r.job->abandoned.load(std::memory_order_acquire)) return false;
                // Must come before the entry is erased, which destroys the transfer. The
                // destructor of Request does not wake the worker, so an abandoned transfer may run
                // on until the current step returns.
                driver_.Remove(*r.transfer);
                return true;
            });
            for (Transfer* t : driver_.Step(std::chrono::milliseconds(1000))) {
                const auto it = std::find_if(running.begin(), running.end(), [t](const Running& r) {
                    return r.transfer.get() == t;
                });
                if (it == running.end()) continue;
                // Copies the result out before the erase below destroys the transfer that holds
                // it.
                Complete(*it->job, t->Result());
                running.erase(it);
            }
        }
        for (auto& r : running) driver_.Remove(*r.transfer);
    }

    Driver driver_;  // before the thread, which uses it from its first moment
    std::mutex mutex_;
    bool stop_ = false;
    std::vector<std::shared_ptr<Job>> incoming_;
    // Declared last because members are built in order: Run reads the lock, the stop flag and the
    // queue as soon as the thread starts.
    std::thread thread_;
};

}  // namespace

std::optional<Url> ParseUrl(std::string_view text) {
    Url url;
    if (text.size() >= 7 && IEquals(text.substr(0, 7), "http://")) {
        text.remove_prefix(7);
    } else if (text.size() >= 8 && IEquals(text.substr(0, 8), "https://")) {
        url.scheme = "https";
        url.port = 443;
        text.remove_prefix(8);
    } else {
        return std::nullopt;
    }
    std::size_t i = 0;
    while (i < text.size() && HostChar(text[i])) ++i;
    if (i == 0) return std::nullopt;
    url.host = std::string(text.substr(0, i));
    text.remove_prefix(i);
    if (!text.empty() && text.front() == ':') {
        text.remove_prefix(1);
        std::size_t j = 0;
        unsigned long port = 0;
        // Six digits are enough to show that a port is out of range, and they cannot overflow the
        // sum; a seventh is left in the text and fails the check on the target's first character.
        while (j < text.size() && text[j] >= '0' && text[j] <= '9' && j < 6) {
            port = port * 10 + unsigned(text[j] - '0');
            ++j;
        }
        if (j == 0 || port == 0 || port > 65535) return std::nullopt;
        url.port = static_cast<std::uint16_t>(port);
        text.remove_prefix(j);
    }
    // The fragment is never sent, so it is cut off before the checks below and its characters are
    // not judged.
    if (const auto hash = text.find('#'); hash != std::string_view::npos)
        text = text.substr(0, hash);
    if (!text.empty() && text.front() != '/' && text.front() != '?') return std::nullopt;
    // No blanks or control characters: they would split the request line.
    for (char c : text)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return std::nullopt;
    // built by appending: gcc 12 at -O3 warns falsely (-Wstringop-overflow) on "/" + string
    url.target.clear();
    if (text.empty() || text.front() == '?') url.target.push_back('/');
    url.target.append(text.data(), text.size());
    return url;
}

Response Get(std::string_view urlText, const Options& options) {
    const auto url = ParseUrl(urlText);
    if (!url) return RefusedAddress(urlText);
    Transfer t(*url, options);
    // Declared after the transfer so that it is destroyed first and lets go of the handle before
    // the transfer cleans it up.
    Driver driver;
    if (!driver.Add(t)) return t.Result();
    while (!t.Done()) driver.Step(std::chrono::milliseconds(1000));
    return t.Result();
}

// The one easy handle lives as long as the Connection, because curl keeps the open connection in
// it between posts.
struct Connection::State {
    Options options;
    CURL* easy = nullptr;
};

Connection::Connection(Options options) : state_(std::make_unique<State>()) {
    GlobalInit();
    state_->options = std::move(options);
    state_->easy = curl_easy_init();
}

Connection::~Connection() {
    if (state_->easy) curl_easy_cleanup(state_->easy);
}

namespace {

std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* self) {
    auto* p = static_cast<std::pair<std::string*, std::size_t>*>(self);
    const std::size_t n = size * count;
    if (p->first->size() + n > p->second) return 0;  // too large: an error, not a cut page
    p->first->append(data, n);
    return n;
}

}  // namespace

Response Connection::Post(std::string_view urlText, std::string_view body,
                          std::string_view contentType, const std::vector<std::string>& headers) {
    const auto url = ParseUrl(urlText);
    if (!url) return RefusedAddress(urlText);
    CURL* easy = state_->easy;
    if (!easy) return Fail("Cannot start the request");
    const Options& o = state_->options;
    const std::string address =
        url->scheme + "://" + url->host + ":" + std::to_string(url->port) + url->target;
    std::string received;
    // The reply buffer and its size limit, handed to AppendBody through one pointer.
    std::pair<std::string*, std::size_t> sink{&received, o.maxBody};
    curl_slist* list = nullptr;
    const std::string type = "Content-Type: " + std::string(contentType);
    list = curl_slist_append(list, type.c_str());
    list = curl_slist_append(list, "Expect:");  // no "100 Continue" round trip
    for (const auto& h : headers) list = curl_slist_append(list, h.c_str());
    curl_easy_setopt(easy, CURLOPT_URL, address.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!o.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, o.caFile.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "bellu");
    curl_easy_setopt(easy, CURLOPT_TCP_NODELAY, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(o.timeout.count()));
    // Limits the whole exchange from start to end, unlike the GET deadline, which each arrival of
    // data pushes back.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, long(o.timeout.count()));
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
    // Curl does not copy the body, and a string_view need not end in a zero byte, so the length is
    // given explicitly; the bytes only have to last until the blocking call below returns.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &AppendBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
    const CURLcode code = curl_easy_perform(easy);
    // The handle would otherwise keep pointing at the list freed on the next line. The other
    // pointers to this call's locals are set anew by each post.
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(list);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    // AppendBody refusing a piece that exceeds the limit surfaces as a write error.
    if (code == CURLE_WRITE_ERROR) return Fail("Response too large", int(status));
    if (code != CURLE_OK) return Fail(Describe(code), int(status));
    Response r;
    r.status = int(status);
    r.body = std::move(received);
    if (r.status >= 400) r.error = "HTTP " + std::to_string(r.status);
    return r;
}

struct Request::State {
    std::shared_ptr<Job> job;
};

Request::Request() : state_(std::make_shared<State>()) {}

std::unique_ptr<Request> Request::Start(std::string url, Options options) {
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<Request> r(new Request());
    r->state_->job = std::make_shared<Job>();
    r->state_->job->url = std::move(url);
    r->state_->job->options = options;
    // The job is filled in before it is handed over, as the worker may read it at once. The first
    // call also starts the worker thread.
    Worker::Instance().Submit(r->state_->job);
    return r;
}

Request::~Request() {
    // Only raises a flag and returns; the worker's own reference keeps the job alive until it lets
    // go of it.
    if (state_ && state_->job) state_->job->abandoned.store(true, std::memory_order_release);
}

bool Request::Done() const { return state_->job->done.load(std::memory_order_acquire); }

// The reference points into the job, so it must not be used after this Request is destroyed.
const Response& Request::Result() const { return state_->job->result; }

}  // namespace http
