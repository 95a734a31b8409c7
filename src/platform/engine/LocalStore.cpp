#include "platform/engine/LocalStore.h"

#include <sqlite3.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <iostream>
#include <limits>
#include <stdexcept>

namespace engine {

namespace {
enum Type { kInt = 0, kFloat = 1, kText = 2 };

struct Statement {
    Statement(sqlite3* db, const std::string& file, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK)
            throw std::runtime_error("local store " + file + ": " + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(s); }
    sqlite3_stmt* s = nullptr;
};
}  // namespace

LocalStore::LocalStore(const std::filesystem::path& folder, LogSink log) {
    file_ = ":memory:";
    if (!folder.empty()) {
        // The player's own data (store, credentials, service): owner-only where it is made.
        if (std::filesystem::create_directories(folder))
            std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        file_ = (folder / "local.db").string();
    }
    const LogSink sink = log ? log : [](const std::string& line) { std::cerr << line << '\n'; };
    try {
        Open(sink);
    } catch (const std::exception& e) {
        const int code = db_ ? sqlite3_errcode(db_) & 0xff : SQLITE_OK;
        sqlite3_close(db_);
        db_ = nullptr;
        values_.clear();
        if (file_ == ":memory:" || (code != SQLITE_NOTADB && code != SQLITE_CORRUPT)) throw;
        std::error_code ec;
        for (const char* part : {"", "-wal", "-shm"})
            std::filesystem::rename(file_ + part, file_ + ".damaged" + part, ec);
        sink("local store " + file_ + " is damaged (" + e.what() +
             "); kept as local.db.damaged, starting empty");
        try {
            Open(sink);
        } catch (...) {
            sqlite3_close(db_);  // no destructor runs for a store that was never made
            db_ = nullptr;
            throw;
        }
    }
}

namespace {
// The store is this process's alone: its connections lock the file once, for the process, and
// share the log's index in memory instead of in a "-shm" file beside it, so that a commit takes
// no file locks and a first start makes one file fewer.
const char* StoreVfs(const std::string& file) { return file == ":memory:" ? nullptr : "unix-excl"; }
}  // namespace

void LocalStore::Open(const LogSink& log) {
    if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        StoreVfs(file_)) != SQLITE_OK) {
        std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error("local store " + file_ + ": " + msg);
    }
    // WAL: a commit is one append to the log, so a process killed mid-write leaves the last
    // complete commit. NORMAL sync survives a killed process; a power cut may lose the last
    // frames.
    Exec("PRAGMA synchronous=NORMAL");
    if (file_ != ":memory:" && PageCount() == 0) {
        // A new file holds nothing a rollback journal could bring back: its switch to the log is
        // written and synced straight, not through a journal file of its own.
        Exec("PRAGMA journal_mode=OFF");
    }
    Exec("PRAGMA journal_mode=WAL");
    if (file_ != ":memory:") {
        // A checkpoint syncs the file: the store's own thread runs it, never a commit in a frame.
        Exec("PRAGMA wal_autocheckpoint=0");
        sqlite3_wal_hook(db_, &LocalStore::OnWal, this);
        // A commit that meets the store's own thread writing waits for it (at most one sync),
        // in short steps: SQLite's own wait sleeps whole milliseconds, and more each time.
        sqlite3_busy_handler(
            db_,
            [](void*, int tries) {
                if (tries >= 20000) return 0;  // two seconds: the commit fails, and is retried
                std::this_thread::sleep_for(std::chrono::microseconds(100));
                return 1;
            },
            nullptr);
    }
    Exec(
        "CREATE TABLE IF NOT EXISTS store (key TEXT PRIMARY KEY, type INTEGER NOT NULL, "
        "value NOT NULL)");
    Load(log);
}

LocalStore::~LocalStore() {
    StopCheckpointer();
    for (sqlite3_stmt* s : {begin_, commit_, clear_, put_, putMany_, del_}) sqlite3_finalize(s);
    sqlite3_close(db_);
}

// ---- Checkpoints

namespace {
// The log's length in pages at which it is folded into the file (SQLite's own default), and the
// length at which the fold no longer waits for a pause between commits.
constexpr int kCheckpointPages = 1000;
constexpr int kLogCapPages = 8 * kCheckpointPages;
}  // namespace

int LocalStore::OnWal(void* self, sqlite3*, const char*, int frames) {
    if (frames < kCheckpointPages) return SQLITE_OK;
    auto* store = static_cast<LocalStore*>(self);
    {
        std::lock_guard lock(store->checkpointMutex_);
        if (store->checkpointStopping_) return SQLITE_OK;
        if (store->checkpointAsked_ != store->checkpointRan_) return SQLITE_OK;  // one is asked
        // again only once the log grew by as much again (or began anew)
        if (frames >= store->checkpointAskedAt_ &&
            frames < store->checkpointAskedAt_ + kCheckpointPages)
            return SQLITE_OK;
        store->checkpointAskedAt_ = frames;
        ++store->checkpointAsked_;
        if (!store->checkpointer_.joinable())
            store->checkpointer_ = std::thread([store] { store->Checkpointer(); });
    }
    store->checkpointWake_.notify_one();
    return SQLITE_OK;
}

void LocalStore::Checkpointer() {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READWRITE, StoreVfs(file_)) == SQLITE_OK)
        sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    std::uint32_t mark = 0;
    std::unique_lock lock(checkpointMutex_);
    for (;;) {
        checkpointWake_.wait(
            lock, [&] { return checkpointStopping_ || checkpointAsked_ != checkpointRan_; });
        if (checkpointAsked_ == checkpointRan_) break;  // stopping, nothing asked
        const std::uint64_t asked = checkpointAsked_;
        lock.unlock();
        if (db) {
            // Passive: it copies what no reader still needs and never holds up a commit.
            int log = 0, copied = 0;
            sqlite3_busy_timeout(db, 0);
            sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &log, &copied);
            if (log > kLogCapPages && copied < log) {
                // Commits never paused long enough: the rest is copied while they wait.
                sqlite3_busy_timeout(db, 1000);
                sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_RESTART, &log, &copied);
            }
            if (log > 0 && copied == log) {
                // The first write into a log that begins anew syncs the log's header: a write of
                // this thread's own takes that sync, unless a frame's commit is under way.
                const std::string begin =
                    "BEGIN IMMEDIATE; PRAGMA user_version = " + std::to_string(++mark % 1000) +
                    "; COMMIT";
                sqlite3_busy_timeout(db, 0);
                if (sqlite3_exec(db, begin.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
                    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            }
        }
        lock.lock();
        checkpointRan_ = asked;
        checkpointDone_.notify_all();
    }
    lock.unlock();
    sqlite3_close(db);
}

void LocalStore::WaitForCheckpoint() {
    std::unique_lock lock(checkpointMutex_);
    checkpointDone_.wait(lock,
                         [&] { return checkpointStopping_ || checkpointRan_ == checkpointAsked_; });
}

void LocalStore::StopCheckpointer() {
    std::thread t;
    {
        std::lock_guard lock(checkpointMutex_);
        checkpointStopping_ = true;
        t = std::move(checkpointer_);
    }
    checkpointWake_.notify_all();
    if (t.joinable()) t.join();
}

sqlite3_stmt* LocalStore::Prepared(sqlite3_stmt*& slot, const char* sql) {
    if (!slot && sqlite3_prepare_v2(db_, sql, -1, &slot, nullptr) != SQLITE_OK) {
        sqlite3_finalize(slot);
        slot = nullptr;
        throw std::runtime_error("local store " + file_ + ": " + sqlite3_errmsg(db_));
    }
    sqlite3_reset(slot);
    return slot;
}

void LocalStore::Step(sqlite3_stmt* s) {
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error("local store " + file_ + ": " + sqlite3_errmsg(db_));
}

void LocalStore::Exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : "error";
        sqlite3_free(err);
        throw std::runtime_error("local store " + file_ + ": " + msg);
    }
}

std::int64_t LocalStore::PageCount() {
    Statement q(db_, file_, "PRAGMA page_count");
    const int rc = sqlite3_step(q.s);
    if (rc == SQLITE_ROW) return sqlite3_column_int64(q.s, 0);
    throw std::runtime_error("local store " + file_ + ": " + sqlite3_errmsg(db_));
}

namespace {

// Why a stored row cannot be one of the store's values; none when it can.
const char* Unreadable(sqlite3_stmt* s) {
    if (sqlite3_column_type(s, 0) == SQLITE_NULL) return "it has no key";
    const int value = sqlite3_column_type(s, 2);
    if (value == SQLITE_NULL) return "it has no value";
    if (sqlite3_column_type(s, 1) != SQLITE_INTEGER) return "its type is not a number";
    switch (sqlite3_column_int64(s, 1)) {
        case kInt: {
            if (value != SQLITE_INTEGER) return "its integer value is not an integer";
            const sqlite3_int64 v = sqlite3_column_int64(s, 2);
            if (v < std::numeric_limits<std::int32_t>::min() ||
                v > std::numeric_limits<std::int32_t>::max())
                return "its integer value is outside 32 bits";
            return nullptr;
        }
        case kFloat: {
            if (value != SQLITE_INTEGER && value != SQLITE_FLOAT)
                return "its float value is not a number";
            const double v = sqlite3_column_double(s, 2);
            if (std::isfinite(v) && std::abs(v) > std::numeric_limits<float>::max())
                return "its float value is outside a float";
            return nullptr;
        }
        case kText:
            return nullptr;
        default:
            return "its type is unknown";
    }
}

std::string ColumnText(sqlite3_stmt* s, int column) {
    auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return std::string(t ? t : "", static_cast<std::size_t>(sqlite3_column_bytes(s, column)));
}

}  // namespace

void LocalStore::Load(const LogSink& log) {
    Statement st(db_, file_, "SELECT key, type, value, rowid FROM store ORDER BY rowid");
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(st.s)) == SQLITE_ROW) {
        if (const char* why = Unreadable(st.s)) {
            // one bad row costs that row, never the player's other keys
            std::string line = "local store " + file_ + ": row " +
                               std::to_string(sqlite3_column_int64(st.s, 3)) + " skipped: " + why;
            if (sqlite3_column_type(st.s, 0) != SQLITE_NULL) {
                line += " (key \"" + ColumnText(st.s, 0).substr(0, 64) + "\")";
                skipped_.insert(ColumnText(st.s, 0));
            }
            log(line);
            continue;
        }
        std::string key = ColumnText(st.s, 0);
        switch (sqlite3_column_int(st.s, 1)) {
            case kInt:
                values_[key] = static_cast<std::int32_t>(sqlite3_column_int64(st.s, 2));
                break;
            case kFloat:
                values_[key] = static_cast<float>(sqlite3_column_double(st.s, 2));
                break;
            default:
                values_[key] = ColumnText(st.s, 2);
        }
    }
    if (step != SQLITE_DONE)
        throw std::runtime_error("local store " + file_ + ": " + sqlite3_errmsg(db_));
}

std::int32_t LocalStore::GetInt(const std::string& key, std::int32_t def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    auto* v = std::get_if<std::int32_t>(&it->second);
    return v ? *v : def;
}

float LocalStore::GetFloat(const std::string& key, float def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    auto* v = std::get_if<float>(&it->second);
    return v ? *v : def;
}

std::string LocalStore::GetText(const std::string& key, const std::string& def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : def;
}

namespace {
// Floats by their bits: -0.0 is kept apart from 0.0, and a NaN is the NaN it was.
bool Same(const std::variant<std::int32_t, float, std::string>& a,
          const std::variant<std::int32_t, float, std::string>& b) {
    if (a.index() != b.index()) return false;
    if (auto* f = std::get_if<float>(&a))
        return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    return a == b;
}
}  // namespace

// The held values are the file's plus the dirty keys: a value set again as it is held (same
// type, same value) leaves the file as it is, and costs the next commit nothing.
void LocalStore::SetInt(const std::string& key, std::int32_t v) { Put(key, Value(v)); }

void LocalStore::SetFloat(const std::string& key, float v) { Put(key, Value(v)); }

void LocalStore::SetText(const std::string& key, std::string v) { Put(key, Value(std::move(v))); }

void LocalStore::Put(const std::string& key, Value v) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        if (Same(it->second, v)) return;
        it->second = std::move(v);
    } else {
        values_.emplace(key, std::move(v));
    }
    dirty_.insert(key);
}

bool LocalStore::HasKey(const std::string& key) const { return values_.count(key) > 0; }

std::vector<std::string> LocalStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(values_.size());
    for (const auto& [key, value] : values_) keys.push_back(key);
    return keys;
}

void LocalStore::DeleteKey(const std::string& key) {
    // Not held and no row skipped under it: not in the file, or its delete is due already.
    if (values_.erase(key) == 0 && skipped_.count(key) == 0) return;
    dirty_.insert(key);
}

void LocalStore::DeleteAll() {
    values_.clear();
    dirty_.clear();
    skipped_.clear();
    clearAll_ = true;
}

namespace {
// Keys written by one statement of many rows: a commit of hundreds of keys (the loading's) runs
// a few statements instead of one a key.
constexpr int kRowsAStatement = 32;

std::string ManyRowsPut() {
    std::string sql = "INSERT OR REPLACE INTO store (key, type, value) VALUES (?, ?, ?)";
    for (int i = 1; i < kRowsAStatement; ++i) sql += ", (?, ?, ?)";
    return sql;
}

// Binds one row's key, type and value from parameter `first` on.
void BindRow(sqlite3_stmt* s, int first, const std::string& key,
             const std::variant<std::int32_t, float, std::string>& v) {
    sqlite3_bind_text(s, first, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (auto* i = std::get_if<std::int32_t>(&v)) {
        sqlite3_bind_int(s, first + 1, kInt);
        sqlite3_bind_int(s, first + 2, *i);
    } else if (auto* f = std::get_if<float>(&v)) {
        sqlite3_bind_int(s, first + 1, kFloat);
        sqlite3_bind_double(s, first + 2, static_cast<double>(*f));
    } else {
        auto& t = std::get<std::string>(v);
        sqlite3_bind_int(s, first + 1, kText);
        sqlite3_bind_text(s, first + 2, t.data(), static_cast<int>(t.size()), SQLITE_STATIC);
    }
}
}  // namespace

void LocalStore::Commit() {
    if (!Changed()) return;
    Step(Prepared(begin_, "BEGIN IMMEDIATE"));
    try {
        if (clearAll_) Step(Prepared(clear_, "DELETE FROM store"));
        std::vector<std::pair<const std::string*, const Value*>> puts;
        puts.reserve(dirty_.size());
        for (auto& key : dirty_) {
            auto it = values_.find(key);
            if (it != values_.end()) {
                puts.emplace_back(&key, &it->second);
                continue;
            }
            sqlite3_stmt* del = Prepared(del_, "DELETE FROM store WHERE key = ?");
            sqlite3_bind_text(del, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            Step(del);
        }
        // The texts bound are the held ones, unchanged until the statement has run.
        std::size_t done = 0;
        if (puts.size() >= static_cast<std::size_t>(kRowsAStatement)) {
            static const std::string many = ManyRowsPut();
            for (; puts.size() - done >= static_cast<std::size_t>(kRowsAStatement);
                 done += kRowsAStatement) {
                sqlite3_stmt* s = Prepared(putMany_, many.c_str());
                for (int r = 0; r < kRowsAStatement; ++r)
                    BindRow(s, 3 * r + 1, *puts[done + r].first, *puts[done + r].second);
                Step(s);
            }
        }
        for (; done < puts.size(); ++done) {
            sqlite3_stmt* s =
                Prepared(put_, "INSERT OR REPLACE INTO store (key, type, value) VALUES (?, ?, ?)");
            BindRow(s, 1, *puts[done].first, *puts[done].second);
            Step(s);
        }
        Step(Prepared(commit_, "COMMIT"));
    } catch (...) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    for (const auto& key : dirty_) skipped_.erase(key);  // written over or deleted
    dirty_.clear();
    clearAll_ = false;
}

}  // namespace engine
