// The embedded service: construction on its database, clock and settings, and the one entry
// point that runs a request through the fault plan and the table of operations. The operations
// live by concern in service_accounts.cpp, service_tables.cpp, service_mail.cpp and
// service_charts.cpp; the fault plan in service_faults.cpp.
#include "platform/backend/embedded_service.h"

#include "platform/backend/service_impl.h"

namespace backend {

namespace {

const char* const kSchema = R"sql(
CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS accounts(
  id INTEGER PRIMARY KEY, login_id TEXT UNIQUE, pw_hash TEXT, federation TEXT UNIQUE,
  nickname TEXT UNIQUE, push_token TEXT, extra TEXT, created TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS tokens(
  hash BLOB PRIMARY KEY, account_id INTEGER NOT NULL, kind INTEGER NOT NULL,
  expires_ms INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS rows(
  seq INTEGER PRIMARY KEY, player INTEGER NOT NULL, tbl TEXT NOT NULL,
  in_date TEXT NOT NULL UNIQUE, doc TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS rows_by_player ON rows(player, tbl, seq);
CREATE TABLE IF NOT EXISTS logs(
  seq INTEGER PRIMARY KEY, player INTEGER NOT NULL, log_type TEXT NOT NULL,
  in_date TEXT NOT NULL, doc TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS admin_posts(
  seq INTEGER PRIMARY KEY, key TEXT NOT NULL UNIQUE, in_date TEXT NOT NULL UNIQUE,
  title TEXT NOT NULL, content TEXT NOT NULL, item_type TEXT NOT NULL, item_id TEXT NOT NULL,
  item_count INTEGER NOT NULL, expires TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS post_receipts(
  player INTEGER NOT NULL, post_key TEXT NOT NULL, PRIMARY KEY(player, post_key));
CREATE TABLE IF NOT EXISTS notices(
  seq INTEGER PRIMARY KEY, key TEXT NOT NULL UNIQUE, in_date TEXT NOT NULL UNIQUE,
  title TEXT NOT NULL, content TEXT NOT NULL, posting_date TEXT NOT NULL, image_key TEXT);
CREATE TABLE IF NOT EXISTS coupons(
  code TEXT PRIMARY KEY, item_type TEXT NOT NULL, item_id TEXT NOT NULL,
  item_count INTEGER NOT NULL, expires TEXT);
CREATE TABLE IF NOT EXISTS coupon_uses(
  code TEXT NOT NULL, player INTEGER NOT NULL, PRIMARY KEY(code, player));
CREATE TABLE IF NOT EXISTS operations(
  player INTEGER NOT NULL, op_id TEXT NOT NULL, reply TEXT NOT NULL, created_ms INTEGER NOT NULL,
  PRIMARY KEY(player, op_id));
CREATE INDEX IF NOT EXISTS operations_by_age ON operations(created_ms);
CREATE TABLE IF NOT EXISTS receipts(
  id TEXT PRIMARY KEY, player INTEGER NOT NULL, product TEXT NOT NULL, created_ms INTEGER NOT NULL);
)sql";

}  // namespace

// ---- Options ----------------------------------------------------------------------------------

ServiceOptions ServiceOptions::ForTests(std::filesystem::path contentDir) {
    ServiceOptions o;
    o.databasePath = ":memory:";
    o.contentDir = std::move(contentDir);
    return o;
}

ServiceOptions ServiceOptions::ForDataFolder(const std::filesystem::path& dataDir,
                                             std::filesystem::path contentDir) {
    ServiceOptions o;
    std::error_code ec;
    if (std::filesystem::create_directories(dataDir, ec))
        std::filesystem::permissions(dataDir, std::filesystem::perms::owner_all, ec);
    o.databasePath = (dataDir / "service.db").string();
    o.contentDir = std::move(contentDir);
    o.idTokenSecret = LoadOrCreateInstallSecret(dataDir);
    return o;
}

// Status, version and clock as another process (a service command) may have stored them.
void EmbeddedService::Impl::RefreshSettings() {
    if (HasSetting("serverStatus")) status = std::atoi(Setting("serverStatus").c_str());
    if (HasSetting("version")) version = Setting("version");
    if (HasSetting("clockOffsetMs"))
        offsetMs = std::strtoll(Setting("clockOffsetMs").c_str(), nullptr, 10);
}

void EmbeddedService::Impl::MarkDamaged(const std::string& why) {
    if (damaged) return;
    damaged = true;
    Log("service: the database " + path + " is damaged (" + why +
        "); the service is down until the file is repaired or replaced");
}

// ---- Construction -----------------------------------------------------------------------------

EmbeddedService::EmbeddedService(ServiceOptions options)
    : impl_(std::make_unique<Impl>()), options_(std::move(options)) {
    if (sodium_init() < 0) throw ServiceError("backend: libsodium failed to initialise");
    secret_ = options_.idTokenSecret.empty() ? NewSecret() : options_.idTokenSecret;
    Impl& d = *impl_;
    d.secret = &secret_;
    d.path = options_.databasePath;
    d.rng.seed(randombytes_random() | (static_cast<std::uint64_t>(randombytes_random()) << 32));

    const std::string& path = options_.databasePath;
    // Every use of the connection holds the service's mutex: SQLite need not lock again.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &d.db, flags, nullptr) != SQLITE_OK) {
        std::string msg = d.db ? sqlite3_errmsg(d.db) : "cannot open";
        throw ServiceError("backend: cannot open the service database " + path + ": " + msg);
    }
    try {
        sqlite3_busy_timeout(d.db, 5000);
        if (path != ":memory:") {
            d.Exec("PRAGMA journal_mode = WAL");
            d.Exec("PRAGMA synchronous = FULL");
        }
        d.Exec("BEGIN IMMEDIATE");
        d.Exec(kSchema);
        d.Exec("COMMIT");
        // A database of another program may hold tables of the same names: check the columns.
        d.Exec(
            "SELECT seq, player, tbl, in_date, doc FROM rows LIMIT 0;"
            "SELECT id, login_id, pw_hash, federation, nickname, push_token, extra, created FROM "
            "accounts "
            "LIMIT 0;"
            "SELECT hash, account_id, kind, expires_ms FROM tokens LIMIT 0;"
            "SELECT seq, player, log_type, in_date, doc FROM logs LIMIT 0;"
            "SELECT seq, key, in_date, title, content, item_type, item_id, item_count, expires "
            "FROM admin_posts LIMIT 0;"
            "SELECT player, post_key FROM post_receipts LIMIT 0;"
            "SELECT seq, key, in_date, title, content, posting_date, image_key FROM notices LIMIT "
            "0;"
            "SELECT code, item_type, item_id, item_count, expires FROM coupons LIMIT 0;"
            "SELECT code, player FROM coupon_uses LIMIT 0;"
            "SELECT player, op_id, reply, created_ms FROM operations LIMIT 0;"
            "SELECT id, player, product, created_ms FROM receipts LIMIT 0;"
            "SELECT key, value FROM settings LIMIT 0;");
        d.Exec("BEGIN IMMEDIATE");
        try {
            d.LoadPasswordKeys();
            d.Exec("COMMIT");
        } catch (...) {
            d.Exec("ROLLBACK");
            throw;
        }
        {
            auto q = d.Q("SELECT COALESCE(MAX(seq), 0) FROM rows");
            if (q.Step()) d.nextSeq = std::max(d.nextSeq, q.Int(0) + 1);
        }
        for (const char* sql : {"SELECT COALESCE(MAX(seq), 0) FROM logs",
                                "SELECT COALESCE(MAX(seq), 0) FROM admin_posts",
                                "SELECT COALESCE(MAX(seq), 0) FROM notices"}) {
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(d.db, sql, -1, &s, nullptr);
            if (s && sqlite3_step(s) == SQLITE_ROW)
                d.nextSeq = std::max<std::int64_t>(d.nextSeq, sqlite3_column_int64(s, 0) + 1);
            sqlite3_finalize(s);
        }
    } catch (const ServiceError& e) {
        throw ServiceError("backend: the service database " + path + " is not usable (" + e.what() +
                           "); it was left as it is");
    }

    // A damaged page anywhere: the service starts, and says it is down.
    try {
        auto check = d.Q("PRAGMA quick_check(1)");
        if (check.Step() && check.Text(0) != "ok") d.MarkDamaged(check.Text(0));
    } catch (const DatabaseDamaged& e) {
        d.MarkDamaged(e.what());
    }

    d.content = LoadServiceContent(options_.contentDir);
    const Json& st = d.content.settings;
    d.status = static_cast<int>(IntOf(st, "serverStatus", 0));
    d.version = TextOf(st, "version", "1.0.0");
    d.pageSize =
        static_cast<int>(std::clamp<std::int64_t>(IntOf(st, "defaultPageSize", 10), 1, 100));
    d.accessSeconds = std::max<std::int64_t>(1, IntOf(st, "accessTokenSeconds", 86400));
    d.refreshSeconds = std::max<std::int64_t>(1, IntOf(st, "refreshTokenSeconds", 90 * 86400));
    try {
        if (!d.damaged) {
            d.RefreshSettings();
            d.LoadFaults();
            d.Exec("BEGIN IMMEDIATE");
            try {
                d.SyncContent();
                d.Exec("COMMIT");
            } catch (...) {
                d.Exec("ROLLBACK");
                throw;
            }
        }
    } catch (const DatabaseDamaged& e) {
        d.MarkDamaged(e.what());
    }
    d.BuildChartsBody();
}

EmbeddedService::~EmbeddedService() = default;

// ---- Clock and settings -----------------------------------------------------------------------

void EmbeddedService::SetClock(Clock clock) {
    std::lock_guard lock(impl_->mutex);
    impl_->clock = std::move(clock);
}

void EmbeddedService::SetTime(std::chrono::system_clock::time_point t) {
    std::lock_guard lock(impl_->mutex);
    TimePoint base = impl_->clock ? impl_->clock() : std::chrono::system_clock::now();
    impl_->offsetMs = ToMs(t) - ToMs(base);
    impl_->PutSetting("clockOffsetMs", std::to_string(impl_->offsetMs));
}

void EmbeddedService::MoveClock(std::chrono::milliseconds by) {
    std::lock_guard lock(impl_->mutex);
    impl_->offsetMs += by.count();
    impl_->PutSetting("clockOffsetMs", std::to_string(impl_->offsetMs));
}

std::chrono::system_clock::time_point EmbeddedService::Now() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->Now();
}

void EmbeddedService::SetServerStatus(int status) {
    std::lock_guard lock(impl_->mutex);
    impl_->status = status;
    impl_->PutSetting("serverStatus", std::to_string(status));
}

int EmbeddedService::ServerStatus() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->status;
}

void EmbeddedService::SetLatestVersion(const std::string& version) {
    std::lock_guard lock(impl_->mutex);
    impl_->version = version;
    impl_->PutSetting("version", version);
}

std::string EmbeddedService::LatestVersion() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->version;
}

std::vector<Json> EmbeddedService::LogRows(const std::string& logType) const {
    std::lock_guard lock(impl_->mutex);
    auto s = impl_->Q("SELECT log_type, doc FROM logs ORDER BY seq");
    std::vector<Json> out;
    while (s.Step()) {
        std::string type = s.Text(0);
        if (!logType.empty() && type != logType) continue;
        Json row = Json::parse(s.TextView(1), nullptr, false);
        if (!row.is_object()) row = Json::object();
        row["logType"] = type;
        out.push_back(std::move(row));
    }
    return out;
}

void EmbeddedService::SeedDraws(std::uint64_t seed) {
    std::lock_guard lock(impl_->mutex);
    impl_->rng.seed(seed);
}

// ---- Requests ---------------------------------------------------------------------------------

namespace {

Reply Initialize(EmbeddedService::Impl&, const Call&) { return Reply::Success(); }
Reply ServerStatus(EmbeddedService::Impl& d, const Call&) {
    d.RefreshSettings();
    return Reply::Success({{"serverStatus", d.status}});
}
Reply LatestVersion(EmbeddedService::Impl& d, const Call&) {
    d.RefreshSettings();
    return Reply::Success({{"version", d.version}});
}
Reply Policy(EmbeddedService::Impl& d, const Call&) { return Reply::Success(d.content.policy); }
Reply ServerTime(EmbeddedService::Impl& d, const Call&) {
    d.RefreshSettings();
    return Reply::Success({{"utcTime", FormatUtc(d.Now())}});
}

const Operations& AllOperations() {
    static const Operations ops = [] {
        Operations o;
        o["Initialize"] = {Initialize, Operation::Access::Open};
        o["ServerStatus"] = {ServerStatus, Operation::Access::Open};
        o["LatestVersion"] = {LatestVersion, Operation::Access::Open};
        o["Policy"] = {Policy, Operation::Access::Open};
        o["ServerTime"] = {ServerTime, Operation::Access::Open};
        AddAccountOperations(o);
        AddTableOperations(o);
        AddMailOperations(o);
        AddChartOperations(o);
        AddStoreOperations(o);
        return o;
    }();
    return ops;
}

}  // namespace

Reply EmbeddedService::Handle(const Request& req) {
    std::lock_guard lock(impl_->mutex);
    Impl& d = *impl_;
    Reply reply;
    // The client still starts up on a service that is down, and then asks for its status.
    const bool down = d.damaged && req.op != "Initialize";
    Impl::Planned plan = down ? Impl::Planned{} : d.PlannedFaults(req);
    if (!down) d.RecordWrite(req);
    if (down) {
        reply = req.op == "ServerStatus"
                    ? Reply::Success({{"serverStatus", 2}})
                    : Reply::Failure("503", "ServiceDown", "the service database is damaged");
    } else if (plan.failure) {
        reply = std::move(*plan.failure);
    } else {
        try {
            reply = [&]() -> Reply {
                const auto& ops = AllOperations();
                auto it = ops.find(req.op);
                if (it == ops.end())
                    return Bad("UnknownOperation",
                               "unknown operation \"" + req.op.substr(0, 64) + "\"");
                const Operation& op = it->second;
                Call call{req, req.args};
                if (op.access != Operation::Access::Open) {
                    auto player = d.TokenAccount(req.token, 1);
                    if (player) {
                        call.player = *player;
                        call.signedIn = true;
                    } else if (op.access == Operation::Access::Player) {
                        return Reply::Failure("401", "NotSignedIn", "no valid session");
                    }
                }
                return op.handle(d, call);
            }();
        } catch (const DatabaseDamaged& e) {
            d.MarkDamaged(e.what());
            reply = Reply::Failure("503", "ServiceDown", "the service database is damaged");
        } catch (const std::exception& e) {
            Log(std::string("service: ") + req.op + " failed: " + e.what());
            reply = Reply::Failure("500", "ServiceError", e.what());
        }
    }
    if (plan.lose) reply = Reply::Failure("0", "ReplyLost", "the reply of " + req.op + " was lost");
    reply.SetDelayFrames(d.replyDelay + plan.delayFrames);
    reply.SetDelaySeconds(plan.delaySeconds);
    return reply;
}

}  // namespace backend
