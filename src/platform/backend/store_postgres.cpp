// The PostgreSQL store: the hosted service's database, shared by every process that serves it.
// Statements are prepared once per connection; every value travels as a parameter.
#include <libpq-fe.h>

#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "platform/backend/store.h"

namespace backend {

namespace {

// Each statement is IF NOT EXISTS, so the text can run at every start and leaves existing tables
// as they are. The tables with a seq column defaulting to nextval draw on one sequence, bellu_seq,
// which NextSequence also uses. COLLATE "C" compares text byte by byte, independent of the
// server's locale.
const char* const kSchema = R"sql(
CREATE SEQUENCE IF NOT EXISTS bellu_seq;
CREATE TABLE IF NOT EXISTS settings(key TEXT COLLATE "C" PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS accounts(
  id BIGSERIAL PRIMARY KEY, login_id TEXT UNIQUE, pw_hash TEXT, federation TEXT UNIQUE,
  nickname TEXT UNIQUE, push_token TEXT, extra TEXT, created TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS tokens(
  hash BYTEA PRIMARY KEY, account_id BIGINT NOT NULL, kind INTEGER NOT NULL,
  expires_ms BIGINT NOT NULL, issued BIGINT NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS tokens_by_issued ON tokens(issued);
CREATE INDEX IF NOT EXISTS tokens_by_account ON tokens(account_id);
CREATE TABLE IF NOT EXISTS rows(
  seq BIGINT PRIMARY KEY DEFAULT nextval('bellu_seq'), player BIGINT NOT NULL,
  tbl TEXT COLLATE "C" NOT NULL, in_date TEXT COLLATE "C" NOT NULL UNIQUE, doc TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS rows_by_player ON rows(player, tbl, seq);
CREATE TABLE IF NOT EXISTS logs(
  seq BIGINT PRIMARY KEY DEFAULT nextval('bellu_seq'), player BIGINT NOT NULL,
  log_type TEXT NOT NULL, in_date TEXT COLLATE "C" NOT NULL, doc TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS admin_posts(
  seq BIGINT PRIMARY KEY DEFAULT nextval('bellu_seq'), key TEXT COLLATE "C" NOT NULL UNIQUE,
  in_date TEXT COLLATE "C" NOT NULL UNIQUE, title TEXT NOT NULL, content TEXT NOT NULL,
  item_type TEXT NOT NULL, item_id TEXT NOT NULL, item_count BIGINT NOT NULL,
  expires TEXT COLLATE "C" NOT NULL);
CREATE TABLE IF NOT EXISTS post_receipts(
  player BIGINT NOT NULL, post_key TEXT COLLATE "C" NOT NULL, PRIMARY KEY(player, post_key));
CREATE TABLE IF NOT EXISTS notices(
  seq BIGINT PRIMARY KEY DEFAULT nextval('bellu_seq'), key TEXT COLLATE "C" NOT NULL UNIQUE,
  in_date TEXT COLLATE "C" NOT NULL UNIQUE, title TEXT NOT NULL, content TEXT NOT NULL,
  posting_date TEXT COLLATE "C" NOT NULL, image_key TEXT);
CREATE TABLE IF NOT EXISTS coupons(
  code TEXT COLLATE "C" PRIMARY KEY, item_type TEXT NOT NULL, item_id TEXT NOT NULL,
  item_count BIGINT NOT NULL, expires TEXT COLLATE "C");
CREATE TABLE IF NOT EXISTS coupon_uses(
  code TEXT COLLATE "C" NOT NULL, player BIGINT NOT NULL, PRIMARY KEY(code, player));
CREATE TABLE IF NOT EXISTS operations(
  player BIGINT NOT NULL, op_id TEXT COLLATE "C" NOT NULL, reply TEXT NOT NULL,
  created_ms BIGINT NOT NULL, PRIMARY KEY(player, op_id));
CREATE INDEX IF NOT EXISTS operations_by_age ON operations(created_ms);
CREATE TABLE IF NOT EXISTS receipts(
  id TEXT COLLATE "C" PRIMARY KEY, player BIGINT NOT NULL, product TEXT NOT NULL,
  created_ms BIGINT NOT NULL);
CREATE TABLE IF NOT EXISTS board_scores(
  board TEXT COLLATE "C" NOT NULL, player BIGINT NOT NULL, score BIGINT NOT NULL,
  row_seq BIGINT NOT NULL, PRIMARY KEY(board, player));
CREATE INDEX IF NOT EXISTS board_scores_by_score ON board_scores(board, score DESC, player);
)sql";

// "?" placeholders -> "$1", "$2", ... (none inside quoted text).
std::string Numbered(const char* sql, int& count) {
    std::string out;
    count = 0;
    // A doubled quote inside a literal flips this twice and so leaves it right. "a = ? AND b = '?'
    // AND c = ?" becomes "a = $1 AND b = '?' AND c = $2", with a count of 2.
    bool quoted = false;
    for (const char* p = sql; *p; ++p) {
        if (*p == '\'') quoted = !quoted;
        if (*p == '?' && !quoted) {
            out += '$' + std::to_string(++count);
            continue;
        }
        out += *p;
    }
    return out;
}

// The first line of the server's message, without the statement or values it may quote.
std::string FirstLine(const char* message) {
    std::string m = message ? message : "unknown error";
    if (auto nl = m.find('\n'); nl != std::string::npos) m.resize(nl);
    return m;
}

// Takes over the result and clears it. Without a result, the connection's own message is used and
// the code stays empty, which gives a plain ServiceError.
[[noreturn]] void Fail(PGresult* res, PGconn* conn) {
    const char* state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    std::string message =
        "database: " + FirstLine(res ? PQresultErrorMessage(res) : PQerrorMessage(conn));
    // The state points into the result's memory, so it is copied, like the message, before PQclear
    // frees it.
    const std::string code = state ? state : "";
    if (res) PQclear(res);
    // serialization failure, deadlock, a unique key taken by a concurrent transaction
    if (code == "40001" || code == "40P01" || code == "23505") throw StoreConflict(message);
    throw ServiceError(message);
}

class PostgresStore;

// Binding fills the value vectors, the first Step sends them and receives the whole result, and
// later Steps move through its rows. Reset drops the result and the values but keeps the statement
// prepared on the server. Bind positions count from 1, columns from 0.
class PostgresQuery : public StoreQuery {
  public:
    PostgresQuery(PostgresStore& store, std::string name, const char* sql);
    ~PostgresQuery() override { Reset(); }
    // Values are copied, so the caller's buffer may go away before Step. The last argument is
    // libpq's parameter format: 0 for text, 1 for binary.
    void BindText(int i, std::string_view text) override { Put(i, std::string(text), 0); }
    void BindInt(int i, std::int64_t v) override { Put(i, std::to_string(v), 0); }
    void BindBlob(int i, const void* data, int n) override {
        Put(i, std::string(static_cast<const char*>(data), static_cast<std::size_t>(n)), 1);
    }
    void BindNull(int i) override {
        Grow(i);
        null_[static_cast<std::size_t>(i - 1)] = true;
    }
    bool Step() override;
    // The view points into the result and ends with Reset; a caller that keeps the text must copy
    // it.
    std::string_view TextView(int i) const override {
        if (!res_ || row_ < 0) return {};
        return std::string_view(PQgetvalue(res_, row_, i),
                                static_cast<std::size_t>(PQgetlength(res_, row_, i)));
    }
    bool IsNull(int i) const override { return !res_ || PQgetisnull(res_, row_, i); }
    std::int64_t Int(int i) const override {
        if (IsNull(i)) return 0;
        return std::strtoll(PQgetvalue(res_, row_, i), nullptr, 10);
    }
    void Reset() override {
        if (res_) PQclear(res_);
        res_ = nullptr;
        row_ = -1;
        for (auto& v : values_) v.clear();
        // A parameter not bound again after this is sent as NULL, not with the value of the
        // previous run.
        std::fill(null_.begin(), null_.end(), true);
        std::fill(formats_.begin(), formats_.end(), 0);
    }

  private:
    void Grow(int i) {
        const auto n = static_cast<std::size_t>(std::max(i, params_));
        if (values_.size() < n) {
            values_.resize(n);
            null_.resize(n, true);
            formats_.resize(n, 0);
        }
    }
    void Put(int i, std::string v, int format) {
        Grow(i);
        const auto k = static_cast<std::size_t>(i - 1);
        values_[k] = std::move(v);
        null_[k] = false;
        formats_[k] = format;
    }
    PostgresStore& store_;
    std::string name_;
    std::string sql_;
    int params_ = 0;
    // Starts at 0 while the store's generation starts at 1, so the first Step always prepares.
    std::uint64_t prepared_ = 0;  // the connection generation it was prepared on
    std::vector<std::string> values_;
    std::vector<bool> null_;
    std::vector<int> formats_;
    // Owned here; null means the statement has not run since the last Reset.
    PGresult* res_ = nullptr;
    int row_ = -1;
};

// Owns one connection and the statements prepared on it. Nothing here takes a lock, and libpq
// allows one thread at a time on a connection, so calls must not overlap.
class PostgresStore : public Store {
  public:
    explicit PostgresStore(const std::string& conninfo) {
        conn_ = PQconnectdb(conninfo.c_str());
        if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
            // The message belongs to the connection, so it is copied before PQfinish. A
            // constructor that throws gets no destructor call, which is why the connection is
            // closed here.
            std::string msg = FirstLine(PQerrorMessage(conn_));
            if (conn_) PQfinish(conn_);
            conn_ = nullptr;
            throw ServiceError("backend: cannot connect to the PostgreSQL database: " + msg);
        }
        // "already exists, skipping" and the like are no news to the service
        PQsetNoticeProcessor(
            conn_, [](void*, const char*) {}, nullptr);
        Exec("SET client_encoding = 'UTF8'");
    }
    ~PostgresStore() override {
        queries_.clear();
        if (conn_) PQfinish(conn_);
    }

    PGconn* Conn() {
        // A connection the server dropped is made again; its statements are prepared anew.
        if (PQstatus(conn_) != CONNECTION_OK) {
            // The server has dropped the transaction's earlier writes with the connection. Going
            // on with a new one would commit the later writes without them.
            if (inTransaction_) throw ServiceError("database: the connection was lost");
            PQreset(conn_);
            if (PQstatus(conn_) != CONNECTION_OK)
                throw ServiceError("database: " + FirstLine(PQerrorMessage(conn_)));
            // Going from 1 to 2, for example, makes each statement with prepared_ at 1 prepare
            // itself again on its next run.
            ++generation_;
        }
        return conn_;
    }
    std::uint64_t Generation() const { return generation_; }
    void SetChanges(std::int64_t n) { changes_ = n; }

    StoreQuery& Query(const char* sql) override {
        // The key is the pointer, not the text: the same SQL at two addresses makes two
        // statements, and a reused buffer would find the old one. Two Stmt objects on one address
        // share bindings and result, so they must not be in use together.
        auto it = queries_.find(sql);
        if (it == queries_.end())
            it = queries_
                     .emplace(sql, std::make_unique<PostgresQuery>(
                                       *this, "q" + std::to_string(queries_.size() + 1), sql))
                     .first;
        return *it->second;
    }
    void Exec(const char* sql) override {
        // PQexec runs all statements in the text, stops at the first error and returns the last
        // result, so the change count is that of the last statement.
        PGresult* res = PQexec(Conn(), sql);
        const auto st = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) Fail(res, conn_);
        changes_ = std::atoll(PQcmdTuples(res));
        PQclear(res);
    }
    std::int64_t Changes() override { return changes_; }
    void Begin() override {
        Exec("BEGIN ISOLATION LEVEL REPEATABLE READ");
        // Set only once BEGIN has succeeded, so Conn may still reconnect for the BEGIN itself.
        inTransaction_ = true;
    }
    void Commit() override {
        inTransaction_ = false;
        Exec("COMMIT");
    }
    void Rollback() override {
        inTransaction_ = false;
        // On a lost connection there is nothing to send, as the server ends the open transaction
        // itself.
        if (PQstatus(conn_) == CONNECTION_OK) Exec("ROLLBACK");
    }
    std::optional<std::int64_t> NextSequence() override {
        static const char* sql = "SELECT nextval('bellu_seq')";
        // nextval is not undone by a rollback, so numbers may have gaps but do not repeat.
        Stmt s(Query(sql));
        if (!s.Step()) throw ServiceError("database: no sequence number");
        return s.Int(0);
    }
    bool Shared() const override { return true; }
    // The server keeps its own pages sound (and reports a damaged one on the statement).
    std::string Damage() override { return {}; }
    std::string Describe() const override {
        return std::string("PostgreSQL database ") + (conn_ ? PQdb(conn_) : "");
    }
    bool Migrate(bool leaveOpen) override {
        // Plain BEGIN takes the server's default isolation level, unlike Begin.
        Exec("BEGIN");
        inTransaction_ = true;
        try {
            // Processes starting together: one creates the schema, the others find it made.
            Exec("SELECT pg_advisory_xact_lock(7274001)");
            Exec(kSchema);
            // LIMIT 0 reads no rows but still fails on a missing column. A foreign table of the
            // same name is passed over by the schema and caught here, and the rollback also
            // removes the tables just created.
            Exec(kStoreColumnCheck);
            // Left open, the transaction keeps the advisory lock, so other starting processes wait
            // until the caller commits or rolls back.
            if (!leaveOpen) Commit();
        } catch (...) {
            inTransaction_ = false;
            // Sent directly, not through Exec, so that a failing rollback cannot throw in place of
            // the first error.
            PQclear(PQexec(conn_, "ROLLBACK"));
            throw;
        }
        return false;  // several processes: which one made the schema is not told
    }

  private:
    PGconn* conn_ = nullptr;
    std::uint64_t generation_ = 1;
    std::int64_t changes_ = 0;
    bool inTransaction_ = false;
    std::unordered_map<const char*, std::unique_ptr<PostgresQuery>> queries_;
};

PostgresQuery::PostgresQuery(PostgresStore& store, std::string name, const char* sql)
    : store_(store), name_(std::move(name)) {
    sql_ = Numbered(sql, params_);
    Grow(params_);
}

bool PostgresQuery::Step() {
    if (!res_) {
        // Comes before the generation check because Conn may reconnect and raise the generation.
        PGconn* conn = store_.Conn();
        if (prepared_ != store_.Generation()) {
            // No parameter types are given, so the server infers them; this lets integers travel
            // as decimal text.
            PGresult* p = PQprepare(conn, name_.c_str(), sql_.c_str(), params_, nullptr);
            if (!p || PQresultStatus(p) != PGRES_COMMAND_OK) Fail(p, conn);
            PQclear(p);
            prepared_ = store_.Generation();
        }
        std::vector<const char*> values(static_cast<std::size_t>(params_));
        std::vector<int> lengths(static_cast<std::size_t>(params_));
        for (std::size_t k = 0; k < values.size(); ++k) {
            // A null pointer means SQL NULL, while an empty string still has an address. libpq
            // uses the lengths for binary values only.
            values[k] = null_[k] ? nullptr : values_[k].data();
            lengths[k] = static_cast<int>(values_[k].size());
        }
        // The closing 0 asks for results as text, which Int relies on when it parses digits.
        res_ = PQexecPrepared(conn, name_.c_str(), params_, values.data(), lengths.data(),
                              formats_.data(), 0);
        const auto st = res_ ? PQresultStatus(res_) : PGRES_FATAL_ERROR;
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
            PGresult* failed = res_;
            // Fail clears the result, so the member is emptied first; otherwise Reset would clear
            // it a second time.
            res_ = nullptr;
            Fail(failed, conn);
        }
        store_.SetChanges(std::atoll(PQcmdTuples(res_)));
        row_ = -1;
    }
    // From -1, a result of two rows gives true, true, false. A write without RETURNING has no rows
    // and gives false at once.
    ++row_;
    return row_ < PQntuples(res_);
}

}  // namespace

std::unique_ptr<Store> OpenPostgresStore(const std::string& conninfo) {
    return std::make_unique<PostgresStore>(conninfo);
}

}  // namespace backend
