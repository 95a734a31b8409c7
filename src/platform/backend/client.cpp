/*
 * Turns game requests into operations on a Service and brings their replies back as callbacks.
 * Asynchronous calls and queued writes each go to a worker thread of their own as jobs, while a
 * Pending entry holds the callback; DeliverDue, meant to be called once a frame, collects finished
 * replies, applies delays and time-outs, and runs the callbacks. Both workers attach the token
 * from the shared Session and renew it when a call comes back with "401". The pending list, frame
 * counter and chart cache have no lock, so calls that touch them, DeliverDue included, belong on
 * one thread.
 */
#include <sodium.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <limits>
#include <thread>

#include "platform/backend.h"

namespace backend {

namespace {

// An empty token means "no owner"; an expired one means the owner is gone.
bool HasOwner(const Owner& owner) {
    // A default-constructed token has no control block, while an expired one still refers to its
    // old block. Ownership order tells the two apart, which expired() can't, as it is true for
    // both.
    const Owner none;
    return owner.owner_before(none) || none.owner_before(owner);
}

// These names go into the request as they are, so they are part of the format the service reads
// and can't be changed on this side alone.
const char* TestName(WriteStep::Condition::Test t) {
    switch (t) {
        case WriteStep::Condition::Test::Equal:
            return "equal";
        case WriteStep::Condition::Test::AtLeast:
            return "atLeast";
        case WriteStep::Condition::Test::Below:
            return "below";
    }
    return "equal";
}

// Writes the steps in their given order, each with just the fields its kind uses. An update of
// table "items" with no conditions becomes kind, table, inDate and columns; an insert has no
// inDate, and a delete no columns.
Json StepsToJson(const std::vector<WriteStep>& steps) {
    Json list = Json::array();
    for (const auto& s : steps) {
        Json j;
        switch (s.kind) {
            case WriteStep::Kind::Insert:
                j["kind"] = "insert";
                break;
            case WriteStep::Kind::Update:
                j["kind"] = "update";
                break;
            case WriteStep::Kind::Delete:
                j["kind"] = "delete";
                break;
            case WriteStep::Kind::Add:
                j["kind"] = "add";
                break;
        }
        j["table"] = s.table;
        if (s.kind != WriteStep::Kind::Insert) j["inDate"] = s.inDate;
        if (s.kind != WriteStep::Kind::Delete) j["columns"] = s.columns;
        // The column name is sent for Add steps alone; set on a step of another kind, it is left
        // out of the request.
        if (s.kind == WriteStep::Kind::Add && !s.deleteAtZero.empty())
            j["deleteAtZero"] = s.deleteAtZero;
        if (!s.conditions.empty()) {
            Json conditions = Json::array();
            for (const auto& c : s.conditions)
                conditions.push_back(
                    {{"column", c.column}, {"test", TestName(c.test)}, {"value", c.value}});
            j["conditions"] = std::move(conditions);
        }
        list.push_back(std::move(j));
    }
    return list;
}

// Infinity serves as "no deadline yet": no finite time reaches it, and it can be tested with ==
// because it is assigned, not computed. Its negative marks a reply that is ready at whatever time
// the clock shows.
constexpr double kNever = std::numeric_limits<double>::infinity();

Reply TimedOut() { return Reply::Failure("0", "Timeout", "no reply within the time-out"); }

// The arguments of a change to one row: "Update" and "UpdateAdd" (columns) or "Delete" (none).
Json RowArgs(std::string table, std::string inDate) {
    return Json{{"table", std::move(table)}, {"inDate", std::move(inDate)}};
}
// Extends the two-argument form, so a delete has no "columns" key at all instead of an empty one.
Json RowArgs(std::string table, std::string inDate, Json columns) {
    Json args = RowArgs(std::move(table), std::move(inDate));
    args["columns"] = std::move(columns);
    return args;
}

}  // namespace

// ---- Writes -----------------------------------------------------------------------------------

namespace {
// Leaves conditions and deleteAtZero empty; the If... methods and DeleteAtZero fill them in
// afterwards.
WriteStep MakeStep(WriteStep::Kind kind, std::string table, std::string inDate, Json columns) {
    WriteStep s;
    s.kind = kind;
    s.table = std::move(table);
    s.inDate = std::move(inDate);
    s.columns = std::move(columns);
    return s;
}
}  // namespace

WriteStep WriteStep::Insert(std::string table, Json columns) {
    return MakeStep(Kind::Insert, std::move(table), {}, std::move(columns));
}
WriteStep WriteStep::Update(std::string table, std::string inDate, Json columns) {
    return MakeStep(Kind::Update, std::move(table), std::move(inDate), std::move(columns));
}
WriteStep WriteStep::Delete(std::string table, std::string inDate) {
    return MakeStep(Kind::Delete, std::move(table), std::move(inDate), Json::object());
}
WriteStep WriteStep::Add(std::string table, std::string inDate, Json amounts) {
    return MakeStep(Kind::Add, std::move(table), std::move(inDate), std::move(amounts));
}
// Appends instead of replacing, so chained calls add up: IfAtLeast("gold", 10) followed by
// IfBelow("gold", 100) sends two conditions, in that order. The returned reference is to this same
// step.
WriteStep& WriteStep::IfEqual(std::string column, Json value) {
    conditions.push_back({std::move(column), Condition::Test::Equal, std::move(value)});
    return *this;
}
WriteStep& WriteStep::IfAtLeast(std::string column, Json value) {
    conditions.push_back({std::move(column), Condition::Test::AtLeast, std::move(value)});
    return *this;
}
WriteStep& WriteStep::IfBelow(std::string column, Json value) {
    conditions.push_back({std::move(column), Condition::Test::Below, std::move(value)});
    return *this;
}
WriteStep& WriteStep::DeleteAtZero(std::string column) {
    deleteAtZero = std::move(column);
    return *this;
}

namespace {
// The operation id is drawn when the write is built, not when it is sent. Sending the same Write
// object twice therefore repeats one id, while building it anew gives another.
Write MakeWrite(const char* op, Json args) {
    return Write{op, std::move(args), Client::NewOperationId()};
}
}  // namespace

Write Write::Insert(std::string table, Json columns) {
    return MakeWrite("Insert", {{"table", std::move(table)}, {"columns", std::move(columns)}});
}
Write Write::Update(std::string table, std::string inDate, Json columns) {
    return MakeWrite("Update", RowArgs(std::move(table), std::move(inDate), std::move(columns)));
}
Write Write::UpdateAdd(std::string table, std::string inDate, Json amounts) {
    return MakeWrite("UpdateAdd", RowArgs(std::move(table), std::move(inDate), std::move(amounts)));
}
Write Write::Delete(std::string table, std::string inDate) {
    return MakeWrite("Delete", RowArgs(std::move(table), std::move(inDate)));
}
Write Write::Transaction(const std::vector<WriteStep>& steps) {
    return MakeWrite("Transaction", {{"steps", StepsToJson(steps)}});
}
Write Write::DeletePlayerData() { return MakeWrite("DeletePlayerData", Json::object()); }
// The receipt's own id replaces the random one, so two writes built for the same receipt carry the
// same operation id, even when they are built in different runs of the game.
Write Write::Redeem(const std::string& receipt, const std::string& receiptId,
                    const std::vector<WriteStep>& steps) {
    Write w = MakeWrite("RedeemReceipt", {{"receipt", receipt}, {"steps", StepsToJson(steps)}});
    w.operationId = receiptId;
    return w;
}
Write Write::ReceivePost(std::string inDate, const std::vector<WriteStep>& steps) {
    return MakeWrite("ReceivePost", {{"inDate", std::move(inDate)}, {"steps", StepsToJson(steps)}});
}
Write Write::ReceivePosts(const std::vector<std::string>& inDates,
                          const std::vector<WriteStep>& steps) {
    return MakeWrite("ReceiveAllPosts", {{"posts", inDates}, {"steps", StepsToJson(steps)}});
}
Write Write::Coupon(std::string code, Json mail) {
    return MakeWrite("Coupon", {{"code", std::move(code)}, {"mail", std::move(mail)}});
}
// Works on a copy, so the Write can be sent again unchanged. Arguments that aren't an object count
// as empty, because the id needs an object to go into; an empty id adds no key.
Json Write::RequestArgs() const {
    Json a = args.is_object() ? args : Json::object();
    if (!operationId.empty()) a["operationId"] = operationId;
    return a;
}

// Makes 16 random bytes into 32 lower-case hex digits; bytes 0x0a 0xff, for instance, give "0aff".
// A failed libsodium start throws, and since every Write gets its id here, that exception comes
// out of the Write factories on the caller's thread.
std::string Client::NewOperationId() {
    // sodium_init returns 1 when it has already run, so calling it for each id is fine; a negative
    // result alone means failure.
    if (sodium_init() < 0) throw std::runtime_error("backend: libsodium failed to initialise");
    unsigned char b[16];
    randombytes_buf(b, sizeof b);
    // Two digits for each byte and one place for the terminating NUL, 33 in all. The conversion to
    // std::string on return relies on that NUL.
    char hex[sizeof b * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, b, sizeof b);
    return hex;
}

// ---- Session ----------------------------------------------------------------------------------

// The tokens, shared by the main thread and the send queue's thread.
struct Client::Session {
    mutable std::mutex mutex;  // guards the fields below
    std::string access;
    std::string refresh;
    // Tells a caller whether the session it sent with is still the current one. It is raised under
    // the same lock as the token change, so a token and its number read together belong together.
    std::uint64_t generation = 0;  // bumps whenever the tokens change
    // The custom sign-in the session came from; empty after a federation sign-in.
    std::string id;
    std::string password;
    // Held for a whole renewal, service calls included, and taken before `mutex`. The short lock
    // stays separate so that other threads can still read the tokens meanwhile.
    std::mutex renewing;  // one renewal at a time
    bool down = false;    // the last failure said the service is down

    // Copies token and generation under one lock. Read separately, a renewal in between could pair
    // an old token with a new number, and Renew would then take the stale session for the current
    // one.
    std::pair<std::string, std::uint64_t> Snapshot() const {
        std::lock_guard lock(mutex);
        return {access, generation};
    }
};

namespace {
// Calls whose "401" is their own answer, never a sign that the session has expired.
bool SignsIn(const std::string& op) {
    return op == "SignUp" || op == "Login" || op == "Federation" || op == "RefreshToken";
}
}  // namespace

// ---- Pending replies --------------------------------------------------------------------------

// A call waiting for its callback: its reply (once it arrived), when that reply is due, and the
// time-out after which the callback gets a transport failure instead.
struct Client::Pending {
    std::uint64_t id = 0;
    Owner owner;
    bool owned = false;
    Callback cb;
    // An asynchronous call gets its deadline at once. A queued write keeps kNever until DeliverDue
    // sees it in flight or its reply arrives, so waiting in the queue can't time it out.
    double deadline = kNever;
    bool arrived = false;
    std::uint64_t dueFrame = 0;
    double readyAt = 0;
    Reply reply;
    // An asynchronous call's frame and time: its reply is due one frame later at the earliest,
    // and a delay in seconds counts from when it was made. (A queued write's counts from when its
    // reply arrives.)
    bool call = false;
    std::uint64_t callFrame = 0;
    double callTime = 0;
    // Runs on the delivering thread when the reply is collected, ahead of the callback and
    // whatever delay the reply carries. A call that has already timed out has no entry left, so
    // its hook doesn't run.
    Performed arrivedHook;
};

// One worker's jobs and results; the client has two, `calls_` and `queue_`. Jobs leave from the
// front and are performed one at a time, so the service sees each worker's requests in the order
// they were added, but there is no order between the two.
struct Client::QueueState {
    struct Job {
        std::uint64_t id = 0;
        Request request;
        // Runs on the worker thread right after the request and before the next job is taken.
        // Sign-ins store their tokens here, so a call queued just behind a login is sent with the
        // new session.
        Performed performed;
    };
    struct Done {
        std::uint64_t id = 0;
        Reply reply;
    };

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;  // a job was performed
    std::deque<Job> jobs;
    std::vector<Done> done;
    std::vector<std::string> exceptions;
    // Counts the waiting jobs and the one being performed. It falls only once the reply is in
    // `done`, so whoever sees zero under the lock finds all the replies there.
    std::size_t unprocessed = 0;
    std::uint64_t inFlight = 0;  // the job the thread performs now (0: none)
    bool stopping = false;
    bool logging = false;
    ExceptionHandler onException;
    std::thread thread;

    // `perform` sends one request with the session current when it is sent.
    void Run(const std::function<Reply(const std::string&, const Json&)>& perform) {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return stopping || !jobs.empty(); });
                // An empty list here means `stopping` is set. While jobs remain the loop goes on
                // even when stopping, so a stop sends what was already queued.
                if (jobs.empty()) return;  // stopping and drained
                job = std::move(jobs.front());
                jobs.pop_front();
                inFlight = job.id;
            }
            Reply reply;
            std::string error;
            try {
                // An exception from the service or from the hook becomes a "500" reply, so the
                // waiting callback still gets an answer and the thread goes on to the next job.
                reply = perform(job.request.op, job.request.args);
                if (job.performed) job.performed(reply);
            } catch (const std::exception& e) {
                error = e.what();
                reply = Reply::Failure("500", "QueueException", error);
            } catch (...) {
                error = "unknown exception";
                reply = Reply::Failure("500", "QueueException", error);
            }
            // Read without the lock; StartSendQueue sets it before it creates the thread.
            if (logging)
                Log("send queue: " + job.request.op + " " + job.request.args.value("table", "") +
                    " -> " + reply.Describe());
            // Count, in-flight id, exception and reply change under one lock. A waiter in
            // WaitForCalls or DeliverDue can't wake to a zero count with the reply still to come.
            std::lock_guard lock(mutex);
            --unprocessed;
            inFlight = 0;
            if (!error.empty()) exceptions.push_back(error);
            done.push_back({job.id, std::move(reply)});
            idle.notify_all();
        }
    }
};

Client::Client(Service& service)
    : service_(service),
      session_(std::make_unique<Session>()),
      queue_(std::make_unique<QueueState>()),
      calls_(std::make_unique<QueueState>()) {
    // Time starts at zero with the client and comes from the steady clock, so changing the
    // system's date or time moves no deadline.
    const auto start = std::chrono::steady_clock::now();
    clock_ = [start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
}

// Both workers use this object, so they are joined before its members go. That can take as long as
// the jobs still waiting need. Their replies are collected no more, so callbacks still pending
// don't run.
Client::~Client() {
    StopSendQueue();
    // What was asked is still performed: a write the game made reaches the service.
    std::thread t;
    {
        // The thread is moved out under the lock but joined after it is released: the worker needs
        // this mutex to finish, and joining while holding it would deadlock.
        std::lock_guard lock(calls_->mutex);
        calls_->stopping = true;
        t = std::move(calls_->thread);
    }
    calls_->wake.notify_all();
    if (t.joinable()) t.join();
}

// An empty function is ignored, since Now() calls the clock unchecked. Deadlines of calls already
// made were taken from the old clock, so set a new one before making calls.
void Client::SetClock(std::function<double()> seconds) {
    if (seconds) clock_ = std::move(seconds);
}

// Zero and negative values are ignored. Calls already made keep the deadline they were given.
void Client::SetTimeout(double seconds) {
    if (seconds > 0) timeout_ = seconds;
}

double Client::Now() const { return clock_(); }

// ---- Delivery ---------------------------------------------------------------------------------

void Client::DeliverDue() {
    if (delivering_) return;  // a callback calling DeliverDue runs nothing more
    delivering_ = true;
    ++frame_;
    const double now = Now();
    // Completed calls and send-queue writes hand their replies to their waiting calls.
    std::vector<std::string> exceptions;
    ExceptionHandler onException;
    std::uint64_t inFlight = 0;
    {
        std::unique_lock lock(queue_->mutex);
        // With simulated_ set, the round first lets the send queue drain, so that queued replies
        // don't depend on thread timing. Without a running thread the count couldn't fall, hence
        // the check before waiting.
        if (simulated_ && queue_->thread.joinable())
            queue_->idle.wait(lock, [&] { return queue_->unprocessed == 0 || queue_->stopping; });
        // Exceptions are taken out under the lock and reported after it is released, so that the
        // handler may call back into the client, UnprocessedCount for instance, without locking
        // the mutex twice.
        exceptions.swap(queue_->exceptions);
        onException = queue_->onException;
        inFlight = queue_->inFlight;
    }
    TakeArrivals(*calls_, now);
    TakeArrivals(*queue_, now);
    // A queued write's time-out runs from when the queue sends it.
    for (auto& p : pending_)
        if (p->id == inFlight && p->deadline == kNever) p->deadline = now + timeout_;

    std::vector<std::unique_ptr<Pending>> due;
    std::vector<std::unique_ptr<Pending>> later;
    for (auto& p : pending_) {
        // The deadline is tested first and wins over a reply that has arrived. With a 10 second
        // time-out, a call made at 3.0 has its deadline at 13.0; at 13.0 its callback gets the
        // time-out even if the reply is ready in that same round.
        if (now >= p->deadline) {
            p->reply = TimedOut();  // a reply arriving after this is dropped
            due.push_back(std::move(p));
        } else if (p->arrived && p->dueFrame <= frame_ && now >= p->readyAt) {
            due.push_back(std::move(p));
        } else {
            later.push_back(std::move(p));
        }
    }
    // Stored before any callback runs. A callback may start new calls, which append to pending_;
    // the loop below goes through the local `due` list and is not disturbed by that.
    pending_ = std::move(later);
    std::size_t next = 0;
    try {
        for (const auto& e : exceptions)
            if (onException) onException(e);
        for (; next < due.size(); ++next) {
            auto& p = due[next];
            if (p->owned && p->owner.expired()) continue;  // its owner is gone: dropped
            if (p->cb) {
                Callback cb = std::move(p->cb);
                cb(p->reply);
            }
        }
    } catch (...) {
        // A throwing callback loses nothing else: the rest are due again at the next frame.
        std::vector<std::unique_ptr<Pending>> rest;
        for (std::size_t i = next + 1; i < due.size(); ++i) {
            // Satisfies every test of the next round: arrived, frame 0 already past, ready at
            // minus infinity. The deadline is lifted too, or a good reply held back by this
            // exception could turn into a time-out.
            due[i]->arrived = true;
            due[i]->dueFrame = 0;
            due[i]->readyAt = -kNever;
            due[i]->deadline = kNever;
            rest.push_back(std::move(due[i]));
        }
        // The postponed callbacks go in front, so they still run before calls made later,
        // including those that callbacks started in this round.
        for (auto& p : pending_) rest.push_back(std::move(p));
        pending_ = std::move(rest);
        delivering_ = false;
        // Passed on to whoever called DeliverDue, after the guard flag is cleared; with the flag
        // left set, later rounds would return at once.
        throw;
    }
    delivering_ = false;
}

// Matches finished jobs to their pending calls and works out when each reply is due; the callbacks
// themselves are left to DeliverDue. The results are swapped out under the lock, so the worker
// waits no longer than the swap takes.
void Client::TakeArrivals(QueueState& worker, double now) {
    std::vector<QueueState::Done> done;
    {
        std::lock_guard lock(worker.mutex);
        done.swap(worker.done);
    }
    for (auto& d : done) {
        auto it = std::find_if(pending_.begin(), pending_.end(),
                               [&](const auto& p) { return p->id == d.id; });
        if (it == pending_.end()) continue;  // timed out already: the late reply is dropped
        Pending& p = **it;
        // Reached by a queued write that was sent and answered between two rounds, so that no
        // round saw it in flight.
        if (p.deadline == kNever) p.deadline = now + timeout_;
        p.arrived = true;
        // Negative delays become zero before the cast; as an unsigned number, -1 would be a frame
        // that is practically out of reach.
        const auto delay = static_cast<std::uint64_t>(std::max(0, d.reply.DelayFrames()));
        const double seconds = std::max(0.0, d.reply.DelaySeconds());
        if (p.call) {
            // A call made in frame 5 and collected in frame 5 or 6 is due in frame 6, and in frame
            // 8 with a delay of 2 frames. One collected in frame 9 without a delay is due in frame
            // 9.
            p.dueFrame = std::max(frame_, p.callFrame + 1) + delay;
            p.readyAt = p.callTime + seconds;
        } else {
            p.dueFrame = frame_ + delay;
            p.readyAt = now + seconds;
        }
        p.reply = std::move(d.reply);
        if (p.arrivedHook) {
            // Called after the reply is stored and before the callback's turn, so what the hook
            // prepares, such as the chart cache, is there when the callback runs.
            Performed hook = std::move(p.arrivedHook);
            hook(p.reply);
        }
    }
}

std::size_t Client::PendingCallbacks() const { return pending_.size(); }

// ---- Plumbing ---------------------------------------------------------------------------------

Reply Client::HandleWith(const std::string& op, const std::string& token, const Json& args) {
    return service_.Handle(Request{op, token, args});
}

// Sends one request with the current token and, after a "401", once more with a renewed one. The
// second try uses the same arguments, so a write keeps its operation id. It doesn't catch what the
// service throws; Call does that for its callers, and Run for the send queue.
Reply Client::Perform(const std::string& op, Json args) {
    auto [token, generation] = session_->Snapshot();
    const bool hadToken = !token.empty();
    // one request, sent again as it is (with the renewed token) after an expired session
    Request req{op, std::move(token), std::move(args)};
    Reply reply = service_.Handle(req);
    // Without a token there is no session that could have expired, and a sign-in's "401" is its
    // answer. The generation seen before sending lets Renew notice that another thread has already
    // replaced the session.
    if (reply.GetStatusCode() == "401" && hadToken && !SignsIn(op) && Renew(generation)) {
        req.token = session_->Snapshot().first;
        reply = service_.Handle(req);
    }
    // Only a success or a "503" says anything about the service being up. Other failures, such as
    // a refused request, leave the flag as it was.
    if (reply.IsSuccess() || reply.GetStatusCode() == "503") {
        std::lock_guard lock(session_->mutex);
        session_->down = !reply.IsSuccess();
    }
    return reply;
}

bool Client::IsServiceDown() const {
    std::lock_guard lock(session_->mutex);
    return session_->down;
}

// Tries the refresh token first, then the stored id and password, and returns whether sending
// again makes sense. It calls the service through HandleWith, not Perform, so a refused renewal
// can't start another one.
bool Client::Renew(std::uint64_t seenGeneration) {
    Session& s = *session_;
    std::lock_guard one(s.renewing);
    std::string refresh, id, password;
    {
        std::lock_guard lock(s.mutex);
        // Renewed (or signed in afresh) while this call waited: send again with that session.
        if (s.generation != seenGeneration) return !s.access.empty();
        // Copied so that the lock is free again before the service is called; TakeTokens locks the
        // same mutex further down.
        refresh = s.refresh;
        id = s.id;
        password = s.password;
    }
    Reply last = Reply::Failure("401", "NoSession", "nothing to renew the session with");
    if (!refresh.empty()) {
        last = HandleWith("RefreshToken", "", {{"refreshToken", refresh}});
        if (last.IsSuccess() && last.SessionTokens()) {
            // Id and password are handed back in because TakeTokens overwrites both; left out, the
            // fallback to a login would be gone after the first refresh.
            TakeTokens(last, id, password);
            Log("the access token had expired and was renewed");
            return true;
        }
    }
    if (!id.empty() && !password.empty()) {
        last = HandleWith("Login", "", {{"id", id}, {"password", password}});
        if (last.IsSuccess() && last.SessionTokens()) {
            TakeTokens(last, id, password);
            Log("the session had expired; signed in again");
            return true;
        }
    }
    Log("the expired session could not be renewed: " + last.Describe());
    return false;
}

// Turns a standard exception into a "500" reply, so the synchronous and asynchronous calls have
// one way of reporting failure.
Reply Client::Call(const std::string& op, Json args) {
    try {
        return Perform(op, std::move(args));
    } catch (const std::exception& e) {
        return Reply::Failure("500", "ServiceException", e.what());
    }
}

// Runs the request on the calling thread, after the asynchronous calls made before it, so a read
// sees their writes. Writes still in the send queue are not waited for.
Reply Client::CallSync(const std::string& op, Json args) {
    // The service's clock and status are no player's data: they need not wait for the calls
    // before them (a write among them may be syncing the disk).
    if (op != "ServerTime" && op != "ServerStatus") WaitForCalls();
    Reply reply = Call(op, std::move(args));
    // A reply's delay is compared, not slept through. A delay of at least the time-out gives the
    // caller a time-out although the operation has been performed.
    if (reply.DelaySeconds() >= timeout_) return TimedOut();
    return reply;
}

// Records the callback as pending and hands the request to the `calls_` worker. `performed` runs
// on that worker, `arrived` on the delivering thread; anything that touches unlocked client state
// belongs in `arrived`.
void Client::Async(Owner owner, const std::string& op, Json args, Callback cb, Performed performed,
                   Performed arrived) {
    auto p = std::make_unique<Pending>();
    p->id = nextPending_++;
    p->owned = HasOwner(owner);
    p->owner = std::move(owner);
    p->cb = std::move(cb);
    p->call = true;
    p->callFrame = frame_;
    p->callTime = Now();
    p->deadline = p->callTime + timeout_;
    p->arrivedHook = std::move(arrived);
    // The token is left empty here. Perform fills it in when the job is sent, so a call queued
    // behind a login uses the session that login creates.
    QueueState::Job job{p->id, Request{op, {}, std::move(args)}, std::move(performed)};
    pending_.push_back(std::move(p));
    {
        std::lock_guard lock(calls_->mutex);
        // The worker starts with the first call, so a client that makes no asynchronous call has
        // no such thread.
        if (!calls_->thread.joinable()) {
            calls_->stopping = false;
            calls_->thread = std::thread([this] {
                calls_->Run([this](const std::string& o, const Json& a) { return Call(o, a); });
            });
        }
        ++calls_->unprocessed;
        calls_->jobs.push_back(std::move(job));
    }
    calls_->wake.notify_one();
    // Even in this mode the callback doesn't run inside the call: the reply is collected now but
    // is due in the next frame at the earliest, so it still takes a DeliverDue.
    if (waitForReplies_) {
        WaitForCalls();
        TakeArrivals(*calls_, Now());
    }
}

// Returns at once when nothing is outstanding. A `performed` hook must not call it: the hook's own
// job is still counted, so the wait couldn't end.
void Client::WaitForCalls() {
    std::unique_lock lock(calls_->mutex);
    calls_->idle.wait(lock, [&] { return calls_->unprocessed == 0; });
}

// Replaces the whole session at once and raises the generation. A failed reply or one without
// tokens changes nothing, so a refused login leaves the earlier session in place. Id and password
// are replaced too, so a caller that wants to keep them must pass them in.
void Client::TakeTokens(const Reply& reply, std::string id, std::string password) {
    if (!reply.IsSuccess() || !reply.SessionTokens()) return;
    std::lock_guard lock(session_->mutex);
    session_->access = reply.SessionTokens()->access;
    session_->refresh = reply.SessionTokens()->refresh;
    session_->id = std::move(id);
    session_->password = std::move(password);
    ++session_->generation;
}

bool Client::IsSignedIn() const {
    std::lock_guard lock(session_->mutex);
    return !session_->access.empty();
}

// ---- Start-up ---------------------------------------------------------------------------------

void Client::Initialize(const Callback& done) {
    WaitForCalls();
    Reply reply = Call("Initialize", Json::object());
    if (reply.IsSuccess()) initialized_ = true;
    if (done) done(reply);
}

void Client::GetServerStatus(Owner owner, Callback cb) {
    Async(std::move(owner), "ServerStatus", Json::object(), std::move(cb));
}
Reply Client::GetServerStatusSync() { return CallSync("ServerStatus", Json::object()); }
void Client::GetLatestVersion(Owner owner, Callback cb) {
    Async(std::move(owner), "LatestVersion", Json::object(), std::move(cb));
}
void Client::GetPolicy(Owner owner, Callback cb) {
    Async(std::move(owner), "Policy", Json::object(), std::move(cb));
}

// ---- Accounts ---------------------------------------------------------------------------------

void Client::SignUp(Owner owner, std::string id, std::string password, std::string extra,
                    Callback cb) {
    // Built in a statement of its own, because the hook below moves id and password away, and the
    // order in which one call's arguments are evaluated is not fixed.
    Json args{{"id", id}, {"password", password}, {"extra", std::move(extra)}};
    Async(std::move(owner), "SignUp", std::move(args), std::move(cb),
          [this, id = std::move(id), password = std::move(password)](const Reply& reply) {
              TakeTokens(reply, id, password);
          });
}

void Client::Login(Owner owner, std::string id, std::string password, Callback cb) {
    Json args{{"id", id}, {"password", password}};
    Async(std::move(owner), "Login", std::move(args), std::move(cb),
          [this, id = std::move(id), password = std::move(password)](const Reply& reply) {
              TakeTokens(reply, id, password);
          });
}

void Client::FederationSignIn(Owner owner, std::string idToken, std::string federationType,
                              std::string extra, Callback cb) {
    Async(std::move(owner), "Federation",
          {{"idToken", std::move(idToken)},
           {"federationType", std::move(federationType)},
           {"extra", std::move(extra)}},
          std::move(cb), [this](const Reply& reply) { TakeTokens(reply); });
}

// Adopts the tokens of a sign-in reply the game already holds; no request is sent. A successful
// reply without tokens is refused with "400", since storing nothing while reporting success would
// mislead the caller.
Reply Client::SaveTokens(const Reply& signInReply) {
    if (!signInReply.IsSuccess() || !signInReply.SessionTokens())
        return Reply::Failure("400", "NoTokens", "the reply carries no session tokens");
    TakeTokens(signInReply);
    return Reply::Success();
}

void Client::TokenLogin(Owner owner, Callback cb) {
    Async(std::move(owner), "TokenLogin", Json::object(), std::move(cb));
}

// Id and password are copied along with the refresh token and given back to TakeTokens with the
// reply, so that Renew can still fall back to a login afterwards.
void Client::RefreshToken(Owner owner, Callback cb) {
    std::string refresh, id, password;
    {
        std::lock_guard lock(session_->mutex);
        refresh = session_->refresh;
        id = session_->id;
        password = session_->password;
    }
    Async(std::move(owner), "RefreshToken", {{"refreshToken", std::move(refresh)}}, std::move(cb),
          [this, id = std::move(id), password = std::move(password)](const Reply& reply) {
              TakeTokens(reply, id, password);
          });
}

void Client::CheckToken(Owner owner, Callback cb) {
    Async(std::move(owner), "TokenCheck", Json::object(), std::move(cb));
}

// Local only: the service isn't told. The raised generation makes a call still under way from the
// old session fail its renewal check, so its "401" doesn't start a new sign-in.
void Client::SignOut() {
    std::lock_guard lock(session_->mutex);
    session_->access.clear();
    session_->refresh.clear();
    session_->id.clear();
    session_->password.clear();
    ++session_->generation;
}

void Client::CreateNickname(Owner owner, std::string name, Callback cb) {
    Async(std::move(owner), "CreateNickname", {{"nickname", std::move(name)}}, std::move(cb));
}
void Client::UpdateNickname(Owner owner, std::string name, Callback cb) {
    Async(std::move(owner), "UpdateNickname", {{"nickname", std::move(name)}}, std::move(cb));
}
Reply Client::RegisterPushToken(std::string pushToken) {
    return CallSync("PushToken", {{"pushToken", std::move(pushToken)}});
}

// ---- Player tables ----------------------------------------------------------------------------

void Client::GetRows(Owner owner, std::string table, Callback cb) {
    GetRows(std::move(owner), std::move(table), 0, std::move(cb));
}
namespace {
// Built member by member: an initializer list makes each pair a list first.
Json RowsArgs(std::string table, int limit) {
    Json args(Json::value_t::object);
    args.emplace("table", std::move(table));
    args.emplace("limit", limit);
    return args;
}
}  // namespace

void Client::GetRows(Owner owner, std::string table, int limit, Callback cb) {
    Async(std::move(owner), "GetRows", RowsArgs(std::move(table), limit), std::move(cb));
}
Reply Client::GetRowsSync(std::string table, int limit) {
    return CallSync("GetRows", RowsArgs(std::move(table), limit));
}
void Client::Insert(Owner owner, std::string table, Json columns, Callback cb) {
    Send(std::move(owner), Write::Insert(std::move(table), std::move(columns)), std::move(cb));
}
Reply Client::InsertSync(std::string table, Json columns) {
    return SendSync(Write::Insert(std::move(table), std::move(columns)));
}
void Client::Update(Owner owner, std::string table, std::string inDate, Json columns, Callback cb) {
    Send(std::move(owner), Write::Update(std::move(table), std::move(inDate), std::move(columns)),
         std::move(cb));
}
Reply Client::UpdateSync(std::string table, std::string inDate, Json columns) {
    return SendSync(Write::Update(std::move(table), std::move(inDate), std::move(columns)));
}
void Client::UpdateAdd(Owner owner, std::string table, std::string inDate, Json amounts,
                       Callback cb) {
    Send(std::move(owner),
         Write::UpdateAdd(std::move(table), std::move(inDate), std::move(amounts)), std::move(cb));
}
Reply Client::UpdateAddSync(std::string table, std::string inDate, Json amounts) {
    return SendSync(Write::UpdateAdd(std::move(table), std::move(inDate), std::move(amounts)));
}
void Client::Delete(Owner owner, std::string table, std::string inDate, Callback cb) {
    Send(std::move(owner), Write::Delete(std::move(table), std::move(inDate)), std::move(cb));
}
Reply Client::DeleteSync(std::string table, std::string inDate) {
    return SendSync(Write::Delete(std::move(table), std::move(inDate)));
}
void Client::TransactionWrite(Owner owner, std::vector<WriteStep> steps, Callback cb) {
    Send(std::move(owner), Write::Transaction(steps), std::move(cb));
}
Reply Client::TransactionWriteSync(std::vector<WriteStep> steps) {
    return SendSync(Write::Transaction(steps));
}
// The common path for the asynchronous table writes; the operation id travels in the arguments.
void Client::Send(Owner owner, const Write& write, Callback cb) {
    Async(std::move(owner), write.op, write.RequestArgs(), std::move(cb));
}
Reply Client::SendSync(const Write& write) { return CallSync(write.op, write.RequestArgs()); }
void Client::InsertLog(Owner owner, std::string logType, Json columns, Callback cb) {
    Async(std::move(owner), "InsertLog",
          {{"logType", std::move(logType)}, {"columns", std::move(columns)}}, std::move(cb));
}

// ---- Charts -----------------------------------------------------------------------------------

void Client::FillChartCache(const Reply& reply) {
    if (!reply.IsSuccess()) return;
    // A service in this process hands over its own charts: nothing to parse or copy.
    if (reply.SharedCharts()) {
        charts_ = reply.SharedCharts();
        return;
    }
    // Read in place: a conditional with a temporary on one side would copy the whole list.
    const Json& body = reply.GetBody();
    const auto found = body.is_object() ? body.find("charts") : body.end();
    if (found == body.end() || !found->is_array()) return;
    const Json& list = *found;
    std::vector<Chart> charts;
    for (const auto& c : list) {
        if (!c.is_object() || !c.contains("name") || !c["name"].is_string()) continue;
        Chart chart;
        chart.name = c["name"].get<std::string>();
        if (c.contains("columns") && c["columns"].is_array())
            for (const auto& col : c["columns"])
                if (col.is_string()) chart.columns.push_back(col.get<std::string>());
        if (c.contains("rows") && c["rows"].is_array()) {
            chart.rows.reserve(c["rows"].size());
            for (const auto& r : c["rows"]) {
                if (!r.is_array()) continue;
                ChartRow row;
                row.cells.reserve(std::min(r.size(), chart.columns.size()));
                // Cells are paired with columns by position, up to the shorter of the two. With
                // columns "id" and "name", a row of three values yields two cells and a row of one
                // value yields one; a value with no text becomes an empty cell.
                for (std::size_t i = 0; i < r.size() && i < chart.columns.size(); ++i)
                    row.cells.emplace_back(chart.columns[i], ReadText(r[i]).value_or(""));
                chart.rows.push_back(std::move(row));
            }
        }
        charts.push_back(std::move(chart));
    }
    charts_ = std::make_shared<const std::vector<Chart>>(std::move(charts));
}

void Client::LoadAllCharts(Owner owner, Callback cb) {
    // Passed as the `arrived` hook, with `performed` left empty, because charts_ has no lock and
    // must change on the thread that reads it.
    Async(std::move(owner), "Charts", Json::object(), std::move(cb), {},
          [this](const Reply& reply) { FillChartCache(reply); });
}

Reply Client::LoadAllChartsSync() {
    Reply reply = CallSync("Charts", Json::object());
    FillChartCache(reply);
    return reply;
}

// Null when nothing is loaded or the name is unknown; with duplicate names the first chart wins.
// The pointer refers into the cached list, so don't keep it across a reload, which may free that
// list.
const Chart* Client::GetChart(std::string_view name) const {
    if (!charts_) return nullptr;
    for (const auto& c : *charts_)
        if (c.name == name) return &c;
    return nullptr;
}

std::vector<std::string> Client::ChartNames() const {
    std::vector<std::string> names;
    if (charts_)
        for (const auto& c : *charts_) names.push_back(c.name);
    return names;
}

// ---- Ranks, mail, notices, coupons, draws, time -----------------------------------------------

void Client::GetRankTop(Owner owner, std::string board, int limit, Callback cb) {
    Async(std::move(owner), "RankTop", {{"board", std::move(board)}, {"limit", limit}},
          std::move(cb));
}
void Client::GetMyRank(Owner owner, std::string board, Callback cb) {
    Async(std::move(owner), "MyRank", {{"board", std::move(board)}}, std::move(cb));
}
void Client::GetPostList(Owner owner, Callback cb) {
    Async(std::move(owner), "PostList", Json::object(), std::move(cb));
}
Reply Client::GetPostListSync() { return CallSync("PostList", Json::object()); }
void Client::GetNotices(Owner owner, Callback cb) {
    Async(std::move(owner), "Notices", Json::object(), std::move(cb));
}
Reply Client::GetNoticesSync() { return CallSync("Notices", Json::object()); }
void Client::GetProbabilityCardList(Owner owner, Callback cb) {
    Async(std::move(owner), "ProbabilityList", Json::object(), std::move(cb));
}
void Client::DrawProbability(Owner owner, std::string fileId, Callback cb) {
    Async(std::move(owner), "ProbabilityDraw", {{"fileId", std::move(fileId)}}, std::move(cb));
}
void Client::GetServerTime(Owner owner, Callback cb) {
    Async(std::move(owner), "ServerTime", Json::object(), std::move(cb));
}
Reply Client::GetServerTimeSync() { return CallSync("ServerTime", Json::object()); }

// ---- Send queue -------------------------------------------------------------------------------

void Client::StartSendQueue(bool logging, ExceptionHandler onException) {
    std::lock_guard lock(queue_->mutex);
    if (queue_->thread.joinable()) return;
    queue_->stopping = false;
    queue_->logging = logging;
    queue_->onException = std::move(onException);
    queue_->thread = std::thread([this] {
        // Uses Perform instead of Call so that a service exception reaches Run, which records it
        // for onException; Call would have turned it into an ordinary reply.
        queue_->Run([this](const std::string& op, const Json& args) { return Perform(op, args); });
    });
}

bool Client::IsSendQueueRunning() const {
    std::lock_guard lock(queue_->mutex);
    return queue_->thread.joinable() && !queue_->stopping;
}

// Accepts writes whether or not the queue runs. The entry keeps its infinite deadline and its
// `call` flag off, so time-out and delays count from sending and from the reply's arrival, not
// from here.
void Client::Enqueue(Owner owner, const std::string& op, Json args, Callback cb) {
    auto p = std::make_unique<Pending>();
    p->id = nextPending_++;
    p->owned = HasOwner(owner);
    p->owner = std::move(owner);
    p->cb = std::move(cb);
    QueueState::Job job{p->id, Request{op, {}, std::move(args)}, {}};
    pending_.push_back(std::move(p));
    {
        std::lock_guard lock(queue_->mutex);
        ++queue_->unprocessed;
        queue_->jobs.push_back(std::move(job));
    }
    queue_->wake.notify_one();
}

void Client::QueueUpdate(Owner owner, std::string table, std::string inDate, Json columns,
                         Callback cb) {
    QueueSend(std::move(owner),
              Write::Update(std::move(table), std::move(inDate), std::move(columns)),
              std::move(cb));
}
void Client::QueueUpdateAdd(Owner owner, std::string table, std::string inDate, Json amounts,
                            Callback cb) {
    QueueSend(std::move(owner),
              Write::UpdateAdd(std::move(table), std::move(inDate), std::move(amounts)),
              std::move(cb));
}
void Client::QueueInsert(Owner owner, std::string table, Json columns, Callback cb) {
    QueueSend(std::move(owner), Write::Insert(std::move(table), std::move(columns)), std::move(cb));
}
void Client::QueueDelete(Owner owner, std::string table, std::string inDate, Callback cb) {
    QueueSend(std::move(owner), Write::Delete(std::move(table), std::move(inDate)), std::move(cb));
}
void Client::QueueSend(Owner owner, const Write& write, Callback cb) {
    Enqueue(std::move(owner), write.op, write.RequestArgs(), std::move(cb));
}

// Includes the write being sent now, so zero means that each queued write has its reply filed,
// though its callback may still be waiting for DeliverDue.
std::size_t Client::UnprocessedCount() const {
    std::lock_guard lock(queue_->mutex);
    return queue_->unprocessed;
}

// Blocks until the writes already queued have been sent. Their replies stay filed for the next
// DeliverDue. If the thread isn't running this returns at once and leaves waiting writes where
// they are.
void Client::StopSendQueue() {
    std::thread t;
    {
        std::lock_guard lock(queue_->mutex);
        if (!queue_->thread.joinable()) return;
        queue_->stopping = true;
        // Taking the thread out under the lock makes the queue count as not running from here on,
        // and leaves the join to be done without the mutex the worker needs.
        t = std::move(queue_->thread);
    }
    queue_->wake.notify_all();
    t.join();
}

}  // namespace backend
