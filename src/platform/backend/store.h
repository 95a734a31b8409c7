// The storage under the game service's operations: a database reached through statements in the
// one SQL both stores speak ("?" parameters, ON CONFLICT upserts, RETURNING, savepoints). Two
// stores: SQLite (one file, or memory; one process at a time writes) and PostgreSQL (many
// service processes on one database). Every value reaches SQL as a bound parameter.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/backend/embedded_service.h"

namespace backend {

// A write that lost a race with another transaction (serialization failure, deadlock, a unique
// key taken meanwhile): rolled back, and the whole transaction may run again.
struct StoreConflict : ServiceError {
    using ServiceError::ServiceError;
};

// A statement failed because the database file is damaged.
struct DatabaseDamaged : ServiceError {
    using ServiceError::ServiceError;
};

// The columns the service reads, selected from every table: a database of another program that
// holds tables of the same names refuses the start instead of being written into.
inline constexpr const char* kStoreColumnCheck =
    "SELECT seq, player, tbl, in_date, doc FROM rows LIMIT 0;"
    "SELECT id, login_id, pw_hash, federation, nickname, push_token, extra, created FROM accounts "
    "LIMIT 0;"
    "SELECT hash, account_id, kind, expires_ms, issued FROM tokens LIMIT 0;"
    "SELECT seq, player, log_type, in_date, doc FROM logs LIMIT 0;"
    "SELECT seq, key, in_date, title, content, item_type, item_id, item_count, expires "
    "FROM admin_posts LIMIT 0;"
    "SELECT player, post_key FROM post_receipts LIMIT 0;"
    "SELECT seq, key, in_date, title, content, posting_date, image_key FROM notices LIMIT 0;"
    "SELECT code, item_type, item_id, item_count, expires FROM coupons LIMIT 0;"
    "SELECT code, player FROM coupon_uses LIMIT 0;"
    "SELECT player, op_id, reply, created_ms FROM operations LIMIT 0;"
    "SELECT id, player, product, created_ms FROM receipts LIMIT 0;"
    "SELECT board, player, score, row_seq FROM board_scores LIMIT 0;"
    "SELECT key, value FROM settings LIMIT 0;";

// One prepared statement with its bound values and, once stepped, its current row.
class StoreQuery {
  public:
    virtual ~StoreQuery() = default;
    virtual void BindText(int i, std::string_view text) = 0;
    virtual void BindInt(int i, std::int64_t v) = 0;
    virtual void BindBlob(int i, const void* data, int n) = 0;
    virtual void BindNull(int i) = 0;
    // true: a row is ready; false: done. Throws ServiceError (StoreConflict for a lost race).
    virtual bool Step() = 0;
    virtual std::string_view TextView(int i) const = 0;
    virtual bool IsNull(int i) const = 0;
    virtual std::int64_t Int(int i) const = 0;
    // Ends the run and forgets the bound values.
    virtual void Reset() = 0;
};

class Store {
  public:
    virtual ~Store() = default;
    // The statement of this (static) SQL text, prepared once and kept by the text's address.
    virtual StoreQuery& Query(const char* sql) = 0;
    // Statements without parameters, run one after the other.
    virtual void Exec(const char* sql) = 0;
    // Rows inserted, changed or deleted by the last statement run.
    virtual std::int64_t Changes() = 0;
    // A write transaction. PostgreSQL runs it at repeatable read: a row written meanwhile by
    // another transaction fails the write with StoreConflict instead of losing either write.
    virtual void Begin() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    // A number no other call, in this process or another, has been given (PostgreSQL); the
    // SQLite store has no shared counter and returns nothing (the service counts for itself).
    virtual std::optional<std::int64_t> NextSequence() = 0;
    // Several processes serve this database: nothing may be kept in memory that another process
    // could change.
    virtual bool Shared() const = 0;
    // Creates the schema, or brings an older one up to date; refuses a database whose tables
    // are not the service's. Runs in its own transaction; `leaveOpen` leaves that transaction
    // open for the caller's own writes at start, to land in the same commit (the caller commits
    // or rolls back). True when it made the schema of a new database just now.
    virtual bool Migrate(bool leaveOpen) = 0;
    // Why the database is damaged, from a quick check of its pages; empty when it is sound.
    virtual std::string Damage() = 0;
    virtual std::string Describe() const = 0;
    // A second connection to the same database for reads that need not wait while this one
    // commits (and syncs the disk); none where there is no such thing (memory, PostgreSQL).
    virtual std::unique_ptr<Store> Reader() { return nullptr; }
};

// ":memory:" or a file path. Throws ServiceError naming the path when it cannot be opened.
std::unique_ptr<Store> OpenSqliteStore(const std::string& path);
// A libpq connection string ("host=/tmp/x dbname=bellu"). Throws ServiceError when no
// connection can be made (the message never carries a password).
std::unique_ptr<Store> OpenPostgresStore(const std::string& conninfo);

// A statement in use: binds by position, steps, reads; reset when it goes out of scope.
class Stmt {
  public:
    explicit Stmt(StoreQuery& q) : q_(&q) {}
    ~Stmt() { q_->Reset(); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    Stmt& Bind(int i, std::string_view text) {
        q_->BindText(i, text);
        return *this;
    }
    Stmt& Bind(int i, const std::string& text) { return Bind(i, std::string_view(text)); }
    Stmt& Bind(int i, const char* text) { return Bind(i, std::string_view(text)); }
    Stmt& Bind(int i, std::int64_t v) {
        q_->BindInt(i, v);
        return *this;
    }
    Stmt& Bind(int i, int v) { return Bind(i, static_cast<std::int64_t>(v)); }
    Stmt& BindBlob(int i, const void* data, int n) {
        q_->BindBlob(i, data, n);
        return *this;
    }
    Stmt& BindNull(int i) {
        q_->BindNull(i);
        return *this;
    }
    bool Step() { return q_->Step(); }
    void Run() {
        while (Step()) {
        }
    }
    std::string Text(int i) const { return std::string(q_->TextView(i)); }
    std::string_view TextView(int i) const { return q_->TextView(i); }
    bool IsNull(int i) const { return q_->IsNull(i); }
    std::int64_t Int(int i) const { return q_->Int(i); }

  private:
    StoreQuery* q_;
};

}  // namespace backend
