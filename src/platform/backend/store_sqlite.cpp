// The SQLite store: the embedded service's database, one file in the data folder (or memory).
#include <sqlite3.h>

#include <unordered_map>

#include "platform/backend/store.h"

namespace backend {

namespace {

// Tables kept by their key alone are kept WITHOUT ROWID: a write to one changes one page of it,
// not a row's page and its key's. Not the sessions (an older file's upgrade numbers them by row
// id) nor the kept scores (a board's read looks each up from its score's index by row id). Files
// made before keep the shape they were made with; the statements read and write both alike.
const char* const kSchema = R"sql(
CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS accounts(
  id INTEGER PRIMARY KEY, login_id TEXT UNIQUE, pw_hash TEXT, federation TEXT UNIQUE,
  nickname TEXT UNIQUE, push_token TEXT, extra TEXT, created TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS tokens(
  hash BLOB PRIMARY KEY, account_id INTEGER NOT NULL, kind INTEGER NOT NULL,
  expires_ms INTEGER NOT NULL, issued INTEGER NOT NULL DEFAULT 0);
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
  player INTEGER NOT NULL, post_key TEXT NOT NULL, PRIMARY KEY(player, post_key)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS notices(
  seq INTEGER PRIMARY KEY, key TEXT NOT NULL UNIQUE, in_date TEXT NOT NULL UNIQUE,
  title TEXT NOT NULL, content TEXT NOT NULL, posting_date TEXT NOT NULL, image_key TEXT);
CREATE TABLE IF NOT EXISTS coupons(
  code TEXT PRIMARY KEY, item_type TEXT NOT NULL, item_id TEXT NOT NULL,
  item_count INTEGER NOT NULL, expires TEXT) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS coupon_uses(
  code TEXT NOT NULL, player INTEGER NOT NULL, PRIMARY KEY(code, player)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS operations(
  player INTEGER NOT NULL, op_id TEXT NOT NULL, reply TEXT NOT NULL, created_ms INTEGER NOT NULL,
  PRIMARY KEY(player, op_id)) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS operations_by_age ON operations(created_ms);
CREATE TABLE IF NOT EXISTS receipts(
  id TEXT PRIMARY KEY, player INTEGER NOT NULL, product TEXT NOT NULL, created_ms INTEGER NOT NULL)
  WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS board_scores(
  board TEXT NOT NULL, player INTEGER NOT NULL, score INTEGER NOT NULL, row_seq INTEGER NOT NULL,
  PRIMARY KEY(board, player));
CREATE INDEX IF NOT EXISTS board_scores_by_score ON board_scores(board, score DESC, player);
)sql";

bool DamageCode(int rc) { return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB; }

[[noreturn]] void ThrowDatabase(sqlite3* db, int rc) {
    std::string msg = std::string("database: ") + sqlite3_errmsg(db);
    if (DamageCode(rc)) throw DatabaseDamaged(msg);
    throw ServiceError(msg);
}

class SqliteQuery : public StoreQuery {
  public:
    explicit SqliteQuery(sqlite3_stmt* s) : s_(s) {}
    ~SqliteQuery() override { sqlite3_finalize(s_); }
    void BindText(int i, std::string_view text) override {
        sqlite3_bind_text(s_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void BindInt(int i, std::int64_t v) override { sqlite3_bind_int64(s_, i, v); }
    void BindBlob(int i, const void* data, int n) override {
        sqlite3_bind_blob(s_, i, data, n, SQLITE_TRANSIENT);
    }
    void BindNull(int i) override { sqlite3_bind_null(s_, i); }
    bool Step() override {
        int rc = sqlite3_step(s_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        ThrowDatabase(sqlite3_db_handle(s_), rc);
    }
    std::string_view TextView(int i) const override {
        auto p = reinterpret_cast<const char*>(sqlite3_column_text(s_, i));
        return p ? std::string_view(p, static_cast<std::size_t>(sqlite3_column_bytes(s_, i)))
                 : std::string_view();
    }
    bool IsNull(int i) const override { return sqlite3_column_type(s_, i) == SQLITE_NULL; }
    std::int64_t Int(int i) const override { return sqlite3_column_int64(s_, i); }
    void Reset() override {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }

  private:
    sqlite3_stmt* s_;
};

class SqliteStore : public Store {
  public:
    explicit SqliteStore(const std::string& path) : path_(path) {
        // Every use of the connection holds the service's mutex: SQLite need not lock again.
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            std::string msg = db_ ? sqlite3_errmsg(db_) : "cannot open";
            sqlite3_close(db_);
            db_ = nullptr;
            throw ServiceError("backend: cannot open the service database " + path + ": " + msg);
        }
        sqlite3_busy_timeout(db_, 5000);
    }
    ~SqliteStore() override {
        queries_.clear();
        sqlite3_close(db_);
    }

    StoreQuery& Query(const char* sql) override {
        auto it = queries_.find(sql);
        if (it == queries_.end()) {
            sqlite3_stmt* s = nullptr;
            const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
            if (rc != SQLITE_OK) ThrowDatabase(db_, rc);
            it = queries_.emplace(sql, std::make_unique<SqliteQuery>(s)).first;
        }
        return *it->second;
    }
    void Exec(const char* sql) override {
        char* err = nullptr;
        const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
        if (rc != SQLITE_OK) {
            std::string msg = "database: " + std::string(err ? err : "unknown error");
            sqlite3_free(err);
            if (DamageCode(rc)) throw DatabaseDamaged(msg);
            throw ServiceError(msg);
        }
    }
    std::int64_t Changes() override { return sqlite3_changes(db_); }
    void Begin() override {
        static const char* sql = "BEGIN IMMEDIATE";
        Stmt(Query(sql)).Run();
    }
    void Commit() override {
        static const char* sql = "COMMIT";
        Stmt(Query(sql)).Run();
    }
    void Rollback() override {
        static const char* sql = "ROLLBACK";
        Stmt(Query(sql)).Run();
    }
    std::optional<std::int64_t> NextSequence() override { return std::nullopt; }
    bool Shared() const override { return false; }
    std::string Describe() const override { return path_; }
    std::unique_ptr<Store> Reader() override {
        if (path_ == ":memory:") return nullptr;
        return std::make_unique<SqliteStore>(path_);
    }
    std::string Damage() override {
        Stmt check(Query("PRAGMA quick_check(1)"));
        if (check.Step() && check.TextView(0) != "ok") return check.Text(0);
        return {};
    }

    bool Migrate(bool leaveOpen) override {
        const bool fresh = PageCount() == 0;
        if (path_ != ":memory:") {
            Exec("PRAGMA synchronous = FULL");
            // A new file holds nothing a rollback journal could bring back: its switch to the
            // log is written and synced straight, not through a journal file of its own. (Should
            // another process have made the file meanwhile, the mode stays as that one left it.)
            if (fresh) sqlite3_exec(db_, "PRAGMA journal_mode = OFF", nullptr, nullptr, nullptr);
            Exec("PRAGMA journal_mode = WAL");
        }
        Exec("BEGIN IMMEDIATE");
        try {
            Exec(kSchema);
            if (fresh) {
                // The schema just made is the current one: nothing older to bring up or check.
                Exec("CREATE INDEX IF NOT EXISTS tokens_by_issued ON tokens(issued)");
                if (!leaveOpen) Exec("COMMIT");
                return true;
            }
            // Databases made before sign-ins were numbered: number the sessions kept so far in
            // the order they began.
            bool hasIssued = false;
            {
                Stmt s(Query("SELECT name FROM pragma_table_info('tokens')"));
                while (s.Step())
                    if (s.TextView(0) == "issued") hasIssued = true;
            }
            if (!hasIssued) {
                Exec("ALTER TABLE tokens ADD COLUMN issued INTEGER NOT NULL DEFAULT 0");
                Exec("UPDATE tokens SET issued = rowid");
            }
            Exec("CREATE INDEX IF NOT EXISTS tokens_by_issued ON tokens(issued)");
            Exec(kStoreColumnCheck);
            if (!leaveOpen) Exec("COMMIT");
            return false;
        } catch (...) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }

  private:
    std::int64_t PageCount() {
        Stmt s(Query("PRAGMA page_count"));
        return s.Step() ? s.Int(0) : 0;
    }

    std::string path_;
    sqlite3* db_ = nullptr;
    std::unordered_map<const char*, std::unique_ptr<SqliteQuery>> queries_;
};

}  // namespace

std::unique_ptr<Store> OpenSqliteStore(const std::string& path) {
    return std::make_unique<SqliteStore>(path);
}

}  // namespace backend
