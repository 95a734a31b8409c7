// The persistent local key-value store: typed values by key, kept in SQLite.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class LocalStore {
  public:
    // A line of the store's own diagnosis (a row it cannot read); stderr when none is given.
    using LogSink = std::function<void(const std::string&)>;
    // An empty folder keeps the store in memory; otherwise "local.db" in that folder. A file
    // that is no store (damaged) is moved aside to "local.db.damaged" and the store starts empty:
    // what it held is the service's, and the sign-in brings it back. A file that cannot be opened
    // otherwise throws, naming the file; a row that cannot be read is skipped with one log line,
    // and every other key loads. The file is this process's while the store is open: another
    // process's store on the same folder meanwhile finds it locked.
    explicit LocalStore(const std::filesystem::path& folder = {}, LogSink log = {});
    LocalStore(const LocalStore&) = delete;
    LocalStore& operator=(const LocalStore&) = delete;
    ~LocalStore();

    // A missing key, or a key stored with another type, reads `def` (0, 0.0, empty by default).
    std::int32_t GetInt(const std::string& key, std::int32_t def = 0) const;
    float GetFloat(const std::string& key, float def = 0.0f) const;
    std::string GetText(const std::string& key, const std::string& def = {}) const;
    void SetInt(const std::string& key, std::int32_t v);
    void SetFloat(const std::string& key, float v);
    void SetText(const std::string& key, std::string v);
    bool HasKey(const std::string& key) const;
    // Every key held, in key order.
    std::vector<std::string> Keys() const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    bool Changed() const { return clearAll_ || !dirty_.empty(); }
    // Writes every change since the last commit in one transaction (the engine calls it at the
    // end of each frame; Save is the same, at once).
    void Commit();
    void Save() { Commit(); }
    // A commit that leaves a long log asks the store's own thread to fold it into the file, so
    // that no commit in a frame waits for the disk. Returns once every fold asked so far has run.
    void WaitForCheckpoint();

  private:
    using Value = std::variant<std::int32_t, float, std::string>;
    void Put(const std::string& key, Value v);
    void Exec(const char* sql);
    std::int64_t PageCount();
    void Open(const LogSink& log);
    void Load(const LogSink& log);
    // The commit's statements, prepared by the first commit and kept for the store's life.
    sqlite3_stmt* Prepared(sqlite3_stmt*& slot, const char* sql);
    void Step(sqlite3_stmt* s);
    std::string file_;
    std::map<std::string, Value> values_;
    std::set<std::string> dirty_;
    std::set<std::string> skipped_;  // keys of rows the load could not read, still in the file
    bool clearAll_ = false;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* clear_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* putMany_ = nullptr;
    sqlite3_stmt* del_ = nullptr;

    // The checkpointer: its own connection folds the log into the file, off the frame.
    void Checkpointer();
    void StopCheckpointer();
    static int OnWal(void* self, sqlite3* db, const char* name, int frames);
    std::mutex checkpointMutex_;
    std::condition_variable checkpointWake_;
    std::condition_variable checkpointDone_;
    std::uint64_t checkpointAsked_ = 0;  // bumped by a commit that left a long log
    std::uint64_t checkpointRan_ = 0;    // the last request the checkpointer has served
    int checkpointAskedAt_ = 0;          // the log's length in pages when it was last asked
    bool checkpointStopping_ = false;
    std::thread checkpointer_;
};

}  // namespace engine
