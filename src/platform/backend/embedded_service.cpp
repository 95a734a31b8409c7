// The embedded service: construction on its database, clock and settings, and the one entry
// point that runs a request through the fault plan and the table of operations. The operations
// live by concern in service_accounts.cpp, service_tables.cpp, service_mail.cpp and
// service_charts.cpp; the fault plan in service_faults.cpp.
#include "platform/backend/embedded_service.h"

#include "platform/backend/service_impl.h"

namespace backend {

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

namespace {

bool IsClockSetting(std::string_view key) {
    return key == "serverStatus" || key == "version" || key == "clockOffsetMs" ||
           key == "clockFromClient";
}

// A row of the settings table that a status, version or clock reply reads; false for others.
bool ReadClockSetting(std::string_view key, const std::string& value, int& status,
                      std::string& version, std::int64_t& offsetMs, bool& fromClient) {
    if (key == "serverStatus")
        status = std::atoi(value.c_str());
    else if (key == "version")
        version = value;
    else if (key == "clockOffsetMs")
        offsetMs = std::strtoll(value.c_str(), nullptr, 10);
    else if (key == "clockFromClient")
        fromClient = value == "1";
    else
        return false;
    return true;
}

}  // namespace

// Status, version and clock as another process (a service command) may have stored them.
// Where several processes serve the database, also the fault plan and the draws' generator.
void EmbeddedService::Impl::RefreshSettings() {
    // The whole table, a handful of rows: a list of keys to look up would cost a table of its own
    // made and dropped at each read.
    static const char* sql = "SELECT key, value FROM settings";
    const bool shared = store->Shared();
    std::optional<std::string> plan, draws;
    {
        auto s = Q(sql);
        while (s.Step()) {
            const std::string_view key = s.TextView(0);
            if (key == "faultPlan") {
                plan = s.Text(1);
            } else if (key == "drawState") {
                draws = s.Text(1);
            } else if (IsClockSetting(key)) {
                ReadClockSetting(key, s.Text(1), status, version, offsetMs, clockFromClient);
            }
        }
    }
    if (!shared) return;
    faults.clear();
    replyDelay = 0;
    if (plan) ParseFaults(*plan);
    rngStored = false;
    if (draws) {
        std::istringstream in(*draws);
        std::mt19937_64 stored;
        if (in >> stored) {
            rng = stored;
            rngStored = true;
        }
    }
}

void EmbeddedService::Impl::Steer(const std::function<void()>& body) {
    if (!store->Shared()) {
        body();
        return;
    }
    InTransaction([&] {
        RefreshSettings();
        body();
        return Reply::Success();
    });
}

void EmbeddedService::Impl::MarkDamaged(const std::string& why) {
    if (damaged) return;
    damaged = true;
    UpdatePlain();
    std::string said = why.substr(0, 300);  // the first findings, on one line
    std::replace(said.begin(), said.end(), '\n', ' ');
    Log("service: the database " + path + " is damaged (" + said +
        "); the service is down until the file is repaired or replaced");
}

// ---- Construction -----------------------------------------------------------------------------

EmbeddedService::EmbeddedService(ServiceOptions options)
    : impl_(std::make_unique<Impl>()), options_(std::move(options)) {
    if (sodium_init() < 0) throw ServiceError("backend: libsodium failed to initialise");
    secret_ = options_.idTokenSecret.empty() ? NewSecret() : options_.idTokenSecret;
    Impl& d = *impl_;
    d.secret = &secret_;
    d.path = options_.postgres.empty() ? options_.databasePath : "(PostgreSQL)";
    d.rng.seed(randombytes_random() | (static_cast<std::uint64_t>(randombytes_random()) << 32));

    d.content = LoadServiceContent(options_.contentDir);
    const Json& st = d.content.settings;
    d.status = static_cast<int>(IntOf(st, "serverStatus", 0));
    d.version = TextOf(st, "version", "1.0.0");
    d.pageSize =
        static_cast<int>(std::clamp<std::int64_t>(IntOf(st, "defaultPageSize", 10), 1, 100));
    d.accessSeconds = std::max<std::int64_t>(1, IntOf(st, "accessTokenSeconds", 86400));
    d.refreshSeconds = std::max<std::int64_t>(1, IntOf(st, "refreshTokenSeconds", 90 * 86400));

    const std::string& where =
        options_.postgres.empty() ? options_.databasePath : std::string("the PostgreSQL database");
    d.store = options_.postgres.empty() ? OpenSqliteStore(options_.databasePath)
                                        : OpenPostgresStore(options_.postgres);
    const bool shared = d.store->Shared();
    // A database made just now holds nothing to check, bring up or keep: it is made, keyed and
    // given the content in one commit.
    bool made = false;
    try {
        // One process alone on the database: what it writes at start lands in the migration's
        // transaction. Several: each its own transaction, run again when it lost a race.
        made = d.store->Migrate(!shared);
        if (shared) {
            d.InTransaction([&] {
                d.LoadPasswordKeys();
                return Reply::Success();
            });
        } else {
            d.InOpenTransaction([&] {
                d.LoadPasswordKeys();
                // One process numbers the rows: on from the highest number any table holds.
                for (const char* sql : {"SELECT COALESCE(MAX(seq), 0) FROM rows",
                                        "SELECT COALESCE(MAX(seq), 0) FROM logs",
                                        "SELECT COALESCE(MAX(seq), 0) FROM admin_posts",
                                        "SELECT COALESCE(MAX(seq), 0) FROM notices"}) {
                    auto q = d.Q(sql);
                    if (q.Step()) d.nextSeq = std::max(d.nextSeq, q.Int(0) + 1);
                }
                if (made) {
                    d.SyncContent();
                    d.SyncBoards();
                }
                return Reply::Success();
            });
        }
    } catch (const ServiceError& e) {
        throw ServiceError("backend: the service database " + where + " is not usable (" +
                           e.what() + "); it was left as it is");
    }

    // A damaged page anywhere: the service starts, and says it is down.
    if (!made) {
        try {
            if (std::string damage = d.store->Damage(); !damage.empty()) d.MarkDamaged(damage);
        } catch (const DatabaseDamaged& e) {
            d.MarkDamaged(e.what());
        }
    }

    try {
        if (!made && !d.damaged) {
            d.RefreshSettings();
            d.LoadFaults();
            d.InTransaction([&] {
                d.SyncContent();
                d.SyncBoards();
                return Reply::Success();
            });
        }
    } catch (const DatabaseDamaged& e) {
        d.MarkDamaged(e.what());
    }
    if (!d.store->Shared()) {
        try {
            d.reader = d.store->Reader();
        } catch (const ServiceError& e) {
            Log(std::string("service: no second connection, reads wait for writes: ") + e.what());
        }
    }
    d.UpdatePlain();
}

EmbeddedService::~EmbeddedService() = default;

void EmbeddedService::CloseAndLeave(std::unique_ptr<EmbeddedService> service) {
    if (!service) return;
    Impl& d = *service->impl_;
    {
        std::lock_guard lock(d.mutex);
        std::lock_guard aside(d.asideMutex);
        d.reader.reset();
        d.store.reset();
    }
    (void)service.release();  // its caches and content: the process's end takes them back
}

// ---- Clock and settings -----------------------------------------------------------------------

void EmbeddedService::SetClock(Clock clock) {
    std::lock_guard lock(impl_->mutex);
    std::lock_guard aside(impl_->asideMutex);
    impl_->clock = std::move(clock);
}

void EmbeddedService::SetTime(std::chrono::system_clock::time_point t) {
    std::lock_guard lock(impl_->mutex);
    Impl& d = *impl_;
    d.Steer([&] {
        const bool fromClient = d.clockFromClient;
        d.clockFromClient = false;  // the offset is taken from the service's own clock
        TimePoint base = d.Now() - std::chrono::milliseconds(d.offsetMs);
        d.clockFromClient = fromClient;
        if (fromClient && d.requestClockMs != 0)
            base = TimePoint(std::chrono::milliseconds(d.requestClockMs));
        d.offsetMs = ToMs(t) - ToMs(base);
        d.PutSetting("clockOffsetMs", std::to_string(d.offsetMs));
    });
}

void EmbeddedService::MoveClock(std::chrono::milliseconds by) {
    std::lock_guard lock(impl_->mutex);
    Impl& d = *impl_;
    d.Steer([&] {
        d.offsetMs += by.count();
        d.PutSetting("clockOffsetMs", std::to_string(d.offsetMs));
    });
}

void EmbeddedService::SetClockFromClient(bool on) {
    std::lock_guard lock(impl_->mutex);
    Impl& d = *impl_;
    d.Steer([&] {
        d.clockFromClient = on;
        d.PutSetting("clockFromClient", on ? "1" : "0");
    });
}

void EmbeddedService::SetRequestClock(std::int64_t deviceTimeMs) {
    std::lock_guard lock(impl_->mutex);
    impl_->requestClockMs = deviceTimeMs;
}

std::chrono::system_clock::time_point EmbeddedService::Now() const {
    std::lock_guard lock(impl_->mutex);
    Impl& d = *impl_;
    if (d.store->Shared()) d.Steer([] {});
    return d.Now();
}

void EmbeddedService::SetServerStatus(int status) {
    std::lock_guard lock(impl_->mutex);
    Impl& d = *impl_;
    d.Steer([&] {
        d.status = status;
        d.PutSetting("serverStatus", std::to_string(status));
    });
}

int EmbeddedService::ServerStatus() const {
    std::lock_guard lock(impl_->mutex);
    Impl& d = *impl_;
    if (d.store->Shared()) d.Steer([] {});
    return d.status;
}

void EmbeddedService::SetLatestVersion(const std::string& version) {
    std::lock_guard lock(impl_->mutex);
    Impl& d = *impl_;
    d.Steer([&] {
        d.version = version;
        d.PutSetting("version", version);
    });
}

std::string EmbeddedService::LatestVersion() const {
    std::lock_guard lock(impl_->mutex);
    Impl& d = *impl_;
    if (d.store->Shared()) d.Steer([] {});
    return d.version;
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
    Impl& d = *impl_;
    d.rng.seed(seed);
    // Several processes draw from one generator: it lives in the database from now on.
    if (d.store->Shared())
        d.Steer([&] {
            d.rng.seed(seed);
            d.SaveDraws();
        });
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

// Replies that need no player and no row: what a read aside may answer.
bool ReadsSettingsOnly(const std::string& op) {
    return op == "ServerTime" || op == "ServerStatus" || op == "LatestVersion";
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

// The settings as RefreshSettings reads them, on the second connection, without `mutex`: a key
// the database lacks has the value the service started with (the content's, or none).
std::optional<Reply> EmbeddedService::Impl::ReadAside(const Request& req) {
    std::lock_guard lock(asideMutex);
    if (!reader) return std::nullopt;
    const Json& st = content.settings;
    int readStatus = static_cast<int>(IntOf(st, "serverStatus", 0));
    std::string readVersion = TextOf(st, "version", "1.0.0");
    std::int64_t readOffsetMs = 0;
    bool readFromClient = false;
    try {
        static const char* sql = "SELECT key, value FROM settings";
        Stmt s(reader->Query(sql));
        while (s.Step()) {
            const std::string_view key = s.TextView(0);
            if (IsClockSetting(key))
                ReadClockSetting(key, s.Text(1), readStatus, readVersion, readOffsetMs,
                                 readFromClient);
        }
    } catch (const std::exception&) {
        return std::nullopt;  // the call waits its turn and meets the error there
    }
    readAside = true;
    if (req.op == "ServerStatus") return Reply::Success({{"serverStatus", readStatus}});
    if (req.op == "LatestVersion") return Reply::Success({{"version", readVersion}});
    TimePoint base = clock ? clock() : std::chrono::system_clock::now();
    if (readFromClient && req.deviceTimeMs != 0)
        base = TimePoint(std::chrono::milliseconds(req.deviceTimeMs));
    return Reply::Success({{"utcTime", FormatUtc(base + std::chrono::milliseconds(readOffsetMs))}});
}

Reply EmbeddedService::Handle(const Request& req) {
    std::unique_lock lock(impl_->mutex, std::defer_lock);
    // A settings read while another call holds the service (a write that syncs the disk) is
    // answered beside it.
    if (ReadsSettingsOnly(req.op) && impl_->plain && !lock.try_lock()) {
        if (auto r = impl_->ReadAside(req)) return std::move(*r);
    }
    if (!lock.owns_lock()) lock.lock();
    Impl& d = *impl_;
    if (d.readAside.exchange(false) && !d.damaged) {
        try {
            d.RefreshSettings();  // what the read aside saw, for the times of rows written now
        } catch (const std::exception&) {
        }
    }
    Reply reply;
    d.requestClockMs = req.deviceTimeMs;
    const bool shared = d.store->Shared();
    // The client still starts up on a service that is down, and then asks for its status.
    const bool down = d.damaged && req.op != "Initialize";
    Impl::Planned plan;
    try {
        // Another process may have changed the settings and the fault plan: read them, and take
        // this call's share of the plan, in a transaction of its own.
        if (down) {
        } else if (shared) {
            d.InTransaction([&] {
                d.RefreshSettings();
                plan = d.PlannedFaults(req);
                d.RecordWrite(req);
                return Reply::Success();
            });
        } else {
            plan = d.PlannedFaults(req);
            d.RecordWrite(req);
        }
    } catch (const DatabaseDamaged& e) {
        d.MarkDamaged(e.what());
        plan.failure = Reply::Failure("503", "ServiceDown", "the service database is damaged");
    } catch (const std::exception& e) {
        Log(std::string("service: ") + req.op + " failed: " + e.what());
        plan.failure = Reply::Failure("500", "ServiceError", e.what());
    }
    if (down) {
        reply = req.op == "ServerStatus"
                    ? Reply::Success({{"serverStatus", 2}})
                    : Reply::Failure("503", "ServiceDown", "the service database is damaged");
    } else if (plan.failure) {
        reply = std::move(*plan.failure);
    } else {
        try {
            const auto dispatch = [&]() -> Reply {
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
            };
            // Over a shared database the whole call is one transaction (run again when it lost
            // a race with another process); a failed reply writes nothing.
            reply = shared ? d.InTransaction(dispatch) : dispatch();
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
