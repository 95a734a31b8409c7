#include <condition_variable>
#include <deque>
#include <exception>
#include <thread>

#include "platform/backend.h"

namespace backend {

namespace {

// An empty token means "no owner"; an expired one means the owner is gone.
bool HasOwner(const Owner& owner) {
    const Owner none;
    return owner.owner_before(none) || none.owner_before(owner);
}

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
        }
        j["table"] = s.table;
        if (s.kind != WriteStep::Kind::Insert) j["inDate"] = s.inDate;
        if (s.kind != WriteStep::Kind::Delete) j["columns"] = s.columns;
        list.push_back(std::move(j));
    }
    return list;
}

// The arguments of a change to one row: "Update" and "UpdateAdd" (columns) or "Delete" (none).
Json RowArgs(std::string table, std::string inDate) {
    return Json{{"table", std::move(table)}, {"inDate", std::move(inDate)}};
}
Json RowArgs(std::string table, std::string inDate, Json columns) {
    Json args = RowArgs(std::move(table), std::move(inDate));
    args["columns"] = std::move(columns);
    return args;
}

}  // namespace

struct Client::Pending {
    std::uint64_t due = 0;
    Owner owner;
    bool owned = false;
    Callback cb;
    Reply reply;
};

struct Client::QueueState {
    struct Job {
        Request request;
        Owner owner;
        bool owned = false;
        Callback cb;
    };
    struct Done {
        Owner owner;
        bool owned = false;
        Callback cb;
        Reply reply;
    };

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    std::vector<Done> done;
    std::vector<std::string> exceptions;
    std::size_t unprocessed = 0;
    bool stopping = false;
    bool logging = false;
    ExceptionHandler onException;
    std::thread thread;

    void Run(Service& service) {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return stopping || !jobs.empty(); });
                if (jobs.empty()) return;  // stopping and drained
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            Reply reply;
            std::string error;
            try {
                reply = service.Handle(job.request);
            } catch (const std::exception& e) {
                error = e.what();
                reply = Reply::Failure("500", "QueueException", error);
            } catch (...) {
                error = "unknown exception";
                reply = Reply::Failure("500", "QueueException", error);
            }
            if (logging)
                Log("send queue: " + job.request.op + " " + job.request.args.value("table", "") +
                    " -> " + reply.Describe());
            std::lock_guard lock(mutex);
            --unprocessed;
            if (!error.empty()) exceptions.push_back(error);
            done.push_back({std::move(job.owner), job.owned, std::move(job.cb), std::move(reply)});
        }
    }
};

Client::Client(Service& service) : service_(service), queue_(std::make_unique<QueueState>()) {}

Client::~Client() { StopSendQueue(); }

// ---- Delivery ---------------------------------------------------------------------------------

void Client::Schedule(Owner owner, Callback cb, Reply reply, std::uint64_t extraFrames) {
    auto p = std::make_unique<Pending>();
    p->owned = HasOwner(owner);
    p->owner = std::move(owner);
    p->cb = std::move(cb);
    const int delay = reply.DelayFrames() > 0 ? reply.DelayFrames() : 0;
    p->due = frame_ + 1 + extraFrames + static_cast<std::uint64_t>(delay);
    p->reply = std::move(reply);
    pending_.push_back(std::move(p));
}

void Client::DeliverDue() {
    if (delivering_) return;  // a callback calling DeliverDue runs nothing more
    delivering_ = true;
    ++frame_;
    // Completed send-queue writes join the pending list in the order they were performed.
    std::vector<QueueState::Done> done;
    std::vector<std::string> exceptions;
    ExceptionHandler onException;
    {
        std::lock_guard lock(queue_->mutex);
        done.swap(queue_->done);
        exceptions.swap(queue_->exceptions);
        onException = queue_->onException;
    }
    std::vector<std::unique_ptr<Pending>> due;
    std::vector<std::unique_ptr<Pending>> later;
    for (auto& p : pending_) (p->due <= frame_ ? due : later).push_back(std::move(p));
    pending_ = std::move(later);
    for (auto& d : done) {
        auto p = std::make_unique<Pending>();
        p->owner = std::move(d.owner);
        p->owned = d.owned;
        p->cb = std::move(d.cb);
        p->reply = std::move(d.reply);
        due.push_back(std::move(p));
    }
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
        for (std::size_t i = next + 1; i < due.size(); ++i) rest.push_back(std::move(due[i]));
        for (auto& p : pending_) rest.push_back(std::move(p));
        pending_ = std::move(rest);
        delivering_ = false;
        throw;
    }
    delivering_ = false;
}

std::size_t Client::PendingCallbacks() const {
    std::lock_guard lock(queue_->mutex);
    return pending_.size() + queue_->done.size();
}

// ---- Plumbing ---------------------------------------------------------------------------------

Reply Client::Call(const std::string& op, Json args) {
    Request req{op, access_, std::move(args)};
    try {
        return service_.Handle(req);
    } catch (const std::exception& e) {
        return Reply::Failure("500", "ServiceException", e.what());
    }
}

void Client::Async(Owner owner, const std::string& op, Json args, Callback cb) {
    Reply reply = Call(op, std::move(args));
    Schedule(std::move(owner), std::move(cb), std::move(reply), 0);
}

void Client::TakeTokens(const Reply& reply) {
    if (reply.IsSuccess() && reply.SessionTokens()) {
        access_ = reply.SessionTokens()->access;
        refresh_ = reply.SessionTokens()->refresh;
    }
}

// ---- Start-up ---------------------------------------------------------------------------------

void Client::Initialize(const Callback& done) {
    Reply reply = Call("Initialize", Json::object());
    if (reply.IsSuccess()) initialized_ = true;
    if (done) done(reply);
}

void Client::GetServerStatus(Owner owner, Callback cb) {
    Async(std::move(owner), "ServerStatus", Json::object(), std::move(cb));
}
Reply Client::GetServerStatusSync() { return Call("ServerStatus", Json::object()); }
void Client::GetLatestVersion(Owner owner, Callback cb) {
    Async(std::move(owner), "LatestVersion", Json::object(), std::move(cb));
}
void Client::GetPolicy(Owner owner, Callback cb) {
    Async(std::move(owner), "Policy", Json::object(), std::move(cb));
}

// ---- Accounts ---------------------------------------------------------------------------------

void Client::SignUp(Owner owner, std::string id, std::string password, std::string extra,
                    Callback cb) {
    Reply reply = Call(
        "SignUp",
        {{"id", std::move(id)}, {"password", std::move(password)}, {"extra", std::move(extra)}});
    TakeTokens(reply);
    Schedule(std::move(owner), std::move(cb), std::move(reply), 0);
}

void Client::Login(Owner owner, std::string id, std::string password, Callback cb) {
    Reply reply = Call("Login", {{"id", std::move(id)}, {"password", std::move(password)}});
    TakeTokens(reply);
    Schedule(std::move(owner), std::move(cb), std::move(reply), 0);
}

void Client::FederationSignIn(Owner owner, std::string idToken, std::string federationType,
                              std::string extra, Callback cb) {
    Reply reply = Call("Federation", {{"idToken", std::move(idToken)},
                                      {"federationType", std::move(federationType)},
                                      {"extra", std::move(extra)}});
    TakeTokens(reply);
    Schedule(std::move(owner), std::move(cb), std::move(reply), 0);
}

Reply Client::SaveTokens(const Reply& signInReply) {
    if (!signInReply.IsSuccess() || !signInReply.SessionTokens())
        return Reply::Failure("400", "NoTokens", "the reply carries no session tokens");
    TakeTokens(signInReply);
    return Reply::Success();
}

void Client::TokenLogin(Owner owner, Callback cb) {
    Async(std::move(owner), "TokenLogin", Json::object(), std::move(cb));
}

void Client::RefreshToken(Owner owner, Callback cb) {
    Reply reply = Call("RefreshToken", {{"refreshToken", refresh_}});
    TakeTokens(reply);
    Schedule(std::move(owner), std::move(cb), std::move(reply), 0);
}

void Client::CheckToken(Owner owner, Callback cb) {
    Async(std::move(owner), "TokenCheck", Json::object(), std::move(cb));
}

void Client::SignOut() {
    access_.clear();
    refresh_.clear();
}

void Client::CreateNickname(Owner owner, std::string name, Callback cb) {
    Async(std::move(owner), "CreateNickname", {{"nickname", std::move(name)}}, std::move(cb));
}
void Client::UpdateNickname(Owner owner, std::string name, Callback cb) {
    Async(std::move(owner), "UpdateNickname", {{"nickname", std::move(name)}}, std::move(cb));
}
Reply Client::RegisterPushToken(std::string pushToken) {
    return Call("PushToken", {{"pushToken", std::move(pushToken)}});
}

// ---- Player tables ----------------------------------------------------------------------------

void Client::GetRows(Owner owner, std::string table, Callback cb) {
    GetRows(std::move(owner), std::move(table), 0, std::move(cb));
}
void Client::GetRows(Owner owner, std::string table, int limit, Callback cb) {
    Async(std::move(owner), "GetRows", {{"table", std::move(table)}, {"limit", limit}},
          std::move(cb));
}
Reply Client::GetRowsSync(std::string table, int limit) {
    return Call("GetRows", {{"table", std::move(table)}, {"limit", limit}});
}
void Client::Insert(Owner owner, std::string table, Json columns, Callback cb) {
    Async(std::move(owner), "Insert",
          {{"table", std::move(table)}, {"columns", std::move(columns)}}, std::move(cb));
}
Reply Client::InsertSync(std::string table, Json columns) {
    return Call("Insert", {{"table", std::move(table)}, {"columns", std::move(columns)}});
}
void Client::Update(Owner owner, std::string table, std::string inDate, Json columns, Callback cb) {
    Async(std::move(owner), "Update",
          RowArgs(std::move(table), std::move(inDate), std::move(columns)), std::move(cb));
}
Reply Client::UpdateSync(std::string table, std::string inDate, Json columns) {
    return Call("Update", RowArgs(std::move(table), std::move(inDate), std::move(columns)));
}
void Client::UpdateAdd(Owner owner, std::string table, std::string inDate, Json amounts,
                       Callback cb) {
    Async(std::move(owner), "UpdateAdd",
          RowArgs(std::move(table), std::move(inDate), std::move(amounts)), std::move(cb));
}
Reply Client::UpdateAddSync(std::string table, std::string inDate, Json amounts) {
    return Call("UpdateAdd", RowArgs(std::move(table), std::move(inDate), std::move(amounts)));
}
void Client::Delete(Owner owner, std::string table, std::string inDate, Callback cb) {
    Async(std::move(owner), "Delete", RowArgs(std::move(table), std::move(inDate)), std::move(cb));
}
Reply Client::DeleteSync(std::string table, std::string inDate) {
    return Call("Delete", RowArgs(std::move(table), std::move(inDate)));
}
void Client::TransactionWrite(Owner owner, std::vector<WriteStep> steps, Callback cb) {
    Async(std::move(owner), "Transaction", {{"steps", StepsToJson(steps)}}, std::move(cb));
}
Reply Client::TransactionWriteSync(std::vector<WriteStep> steps) {
    return Call("Transaction", {{"steps", StepsToJson(steps)}});
}
void Client::InsertLog(Owner owner, std::string logType, Json columns, Callback cb) {
    Async(std::move(owner), "InsertLog",
          {{"logType", std::move(logType)}, {"columns", std::move(columns)}}, std::move(cb));
}

// ---- Charts -----------------------------------------------------------------------------------

void Client::FillChartCache(const Reply& reply) {
    if (!reply.IsSuccess()) return;
    const Json& list = reply.GetBody().contains("charts") ? reply.GetBody()["charts"] : Json();
    if (!list.is_array()) return;
    std::vector<Chart> charts;
    for (const auto& c : list) {
        if (!c.is_object() || !c.contains("name") || !c["name"].is_string()) continue;
        Chart chart;
        chart.name = c["name"].get<std::string>();
        if (c.contains("columns") && c["columns"].is_array())
            for (const auto& col : c["columns"])
                if (col.is_string()) chart.columns.push_back(col.get<std::string>());
        if (c.contains("rows") && c["rows"].is_array())
            for (const auto& r : c["rows"]) {
                if (!r.is_array()) continue;
                ChartRow row;
                for (std::size_t i = 0; i < r.size() && i < chart.columns.size(); ++i)
                    row.cells.emplace_back(chart.columns[i], ReadText(r[i]).value_or(""));
                chart.rows.push_back(std::move(row));
            }
        charts.push_back(std::move(chart));
    }
    charts_ = std::move(charts);
}

void Client::LoadAllCharts(Owner owner, Callback cb) {
    Reply reply = Call("Charts", Json::object());
    FillChartCache(reply);
    Schedule(std::move(owner), std::move(cb), std::move(reply), 0);
}

Reply Client::LoadAllChartsSync() {
    Reply reply = Call("Charts", Json::object());
    FillChartCache(reply);
    return reply;
}

const Chart* Client::GetChart(std::string_view name) const {
    for (const auto& c : charts_)
        if (c.name == name) return &c;
    return nullptr;
}

std::vector<std::string> Client::ChartNames() const {
    std::vector<std::string> names;
    for (const auto& c : charts_) names.push_back(c.name);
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
Reply Client::GetPostListSync() { return Call("PostList", Json::object()); }
void Client::ReceiveAdminPost(Owner owner, std::string inDate, Callback cb) {
    Async(std::move(owner), "ReceivePost", {{"inDate", std::move(inDate)}}, std::move(cb));
}
void Client::ReceiveAllAdminPosts(Owner owner, Callback cb) {
    Async(std::move(owner), "ReceiveAllPosts", Json::object(), std::move(cb));
}
void Client::GetNotices(Owner owner, Callback cb) {
    Async(std::move(owner), "Notices", Json::object(), std::move(cb));
}
Reply Client::GetNoticesSync() { return Call("Notices", Json::object()); }
void Client::UseCoupon(Owner owner, std::string code, Callback cb) {
    Async(std::move(owner), "Coupon", {{"code", std::move(code)}}, std::move(cb));
}
void Client::GetProbabilityCardList(Owner owner, Callback cb) {
    Async(std::move(owner), "ProbabilityList", Json::object(), std::move(cb));
}
void Client::DrawProbability(Owner owner, std::string fileId, Callback cb) {
    Async(std::move(owner), "ProbabilityDraw", {{"fileId", std::move(fileId)}}, std::move(cb));
}
void Client::GetServerTime(Owner owner, Callback cb) {
    Async(std::move(owner), "ServerTime", Json::object(), std::move(cb));
}
Reply Client::GetServerTimeSync() { return Call("ServerTime", Json::object()); }

// ---- Send queue -------------------------------------------------------------------------------

void Client::StartSendQueue(bool logging, ExceptionHandler onException) {
    std::lock_guard lock(queue_->mutex);
    if (queue_->thread.joinable()) return;
    queue_->stopping = false;
    queue_->logging = logging;
    queue_->onException = std::move(onException);
    queue_->thread = std::thread([this] { queue_->Run(service_); });
}

bool Client::IsSendQueueRunning() const {
    std::lock_guard lock(queue_->mutex);
    return queue_->thread.joinable() && !queue_->stopping;
}

void Client::Enqueue(Owner owner, const std::string& op, Json args, Callback cb) {
    QueueState::Job job{Request{op, access_, std::move(args)}, {}, HasOwner(owner), std::move(cb)};
    job.owner = std::move(owner);
    {
        std::lock_guard lock(queue_->mutex);
        ++queue_->unprocessed;
        queue_->jobs.push_back(std::move(job));
    }
    queue_->wake.notify_one();
}

void Client::QueueUpdate(Owner owner, std::string table, std::string inDate, Json columns,
                         Callback cb) {
    Enqueue(std::move(owner), "Update",
            RowArgs(std::move(table), std::move(inDate), std::move(columns)), std::move(cb));
}
void Client::QueueUpdateAdd(Owner owner, std::string table, std::string inDate, Json amounts,
                            Callback cb) {
    Enqueue(std::move(owner), "UpdateAdd",
            RowArgs(std::move(table), std::move(inDate), std::move(amounts)), std::move(cb));
}
void Client::QueueInsert(Owner owner, std::string table, Json columns, Callback cb) {
    Enqueue(std::move(owner), "Insert",
            {{"table", std::move(table)}, {"columns", std::move(columns)}}, std::move(cb));
}
void Client::QueueDelete(Owner owner, std::string table, std::string inDate, Callback cb) {
    Enqueue(std::move(owner), "Delete", RowArgs(std::move(table), std::move(inDate)),
            std::move(cb));
}

std::size_t Client::UnprocessedCount() const {
    std::lock_guard lock(queue_->mutex);
    return queue_->unprocessed;
}

void Client::StopSendQueue() {
    std::thread t;
    {
        std::lock_guard lock(queue_->mutex);
        if (!queue_->thread.joinable()) return;
        queue_->stopping = true;
        t = std::move(queue_->thread);
    }
    queue_->wake.notify_all();
    t.join();
}

}  // namespace backend
