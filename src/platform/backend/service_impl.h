// Inside of the embedded service, shared by its files: the SQLite plumbing, the request helpers,
// the service state (EmbeddedService::Impl) and the table of operations. Not for game code.
#pragma once

#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/backend/embedded_service.h"
#include "platform/backend/service_content.h"
#include "platform/backend/store.h"

namespace backend {

using TimePoint = std::chrono::system_clock::time_point;

constexpr std::size_t kMaxTextBytes = 16 * 1024;
constexpr std::size_t kMaxRowBytes = 256 * 1024;
constexpr std::size_t kMaxColumns = 256;
constexpr int kMaxDepth = 8;
constexpr int kMaxLimit = 100;
constexpr std::size_t kMaxSteps = 100;
// Additions stop at the ends of the 32-bit range the game reads its counts in.
constexpr std::int64_t kCountMax = 2147483647;
constexpr std::int64_t kCountMin = -2147483647 - 1;
// Passwords are random secrets: a guest's is 128 bits as 32 hex characters.
constexpr std::size_t kMinPasswordBytes = 32;

// The game's player tables. Rows of any other name are refused.
inline const char* const kTables[] = {
    "ResourceInform",  "ContentInform",  "ProducerInform",      "character",
    "QuestList",       "GiftList",       "UserCostumeList",     "CostumeInform",
    "PhotoCardInform", "PostInform",     "ShopInform",          "CollectionInform",
    "InfinityStage",   "RewardItemList", "CharacterRankInform", "GameLog",
    "SkillInform",     "AlbumInform",    "LiveInform",          "SkillCardList"};

inline bool IsTable(std::string_view name) {
    return std::any_of(std::begin(kTables), std::end(kTables),
                       [&](const char* t) { return name == t; });
}

// Column names and log types: a letter or underscore, then letters, digits, underscores.
inline bool IsIdentifier(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    auto alpha = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    };
    if (!alpha(name[0])) return false;
    return std::all_of(name.begin(), name.end(),
                       [&](char c) { return alpha(c) || (c >= '0' && c <= '9'); });
}

inline std::int64_t ToMs(TimePoint t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

inline Reply Bad(const std::string& code, const std::string& message) {
    return Reply::Failure("400", code, message);
}

inline std::size_t Utf8Length(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// A plain value written by the game -> the service's typed cell.
std::optional<Json> ToCell(const Json& v, int depth, std::string& error);
// Validates the columns of a write and turns them into typed cells.
std::optional<Reply> TypedColumns(const Json& columns, Json& out);

inline std::string ArgText(const Json& args, const char* name) {
    if (!args.is_object()) return "";
    auto it = args.find(name);
    return it != args.end() && it->is_string() ? it->get<std::string>() : "";
}

struct Fault {
    enum class Kind { Fail, Lose, Delay };
    Kind kind = Kind::Fail;
    std::string op;  // Delay: empty for any operation
    std::string table;
    int count = 0;
    std::string status;  // Fail
    int frames = 0;      // Delay
    double seconds = 0;  // Delay
    // >= 0: the fault waits for this many write calls to pass, then takes the next one of any
    // operation (and its further counts go to that operation: its retries).
    int skipWrites = -1;
};

// Operations that change a player's data: the calls a fault sweep fails one by one.
inline bool IsWriteOperation(std::string_view op) {
    for (const char* w :
         {"Insert", "Update", "UpdateAdd", "Delete", "Transaction", "ReceivePost",
          "ReceiveAllPosts", "Coupon", "RedeemReceipt", "CreateNickname", "UpdateNickname"})
        if (op == w) return true;
    return false;
}

inline const char* KindName(Fault::Kind k) {
    switch (k) {
        case Fault::Kind::Fail:
            return "fail";
        case Fault::Kind::Lose:
            return "lose";
        case Fault::Kind::Delay:
            return "delay";
    }
    return "fail";
}

// Operation ids are remembered at least this long of service time.
constexpr std::int64_t kOperationKeepMs = 48LL * 3600 * 1000;

struct EmbeddedService::Impl {
    std::unique_ptr<Store> store;
    mutable std::mutex mutex;
    // The clock, status and version are read beside a write in progress, whose commit holds
    // `mutex` while it syncs the disk: from the settings, on a connection of their own. Only
    // while nothing in memory could change such a reply (no fault plan, no reply delay, one
    // process, a sound file). `asideMutex` guards `reader` and, with `mutex`, `clock`.
    std::mutex asideMutex;
    std::unique_ptr<Store> reader;
    std::atomic<bool> plain{false};
    std::atomic<bool> readAside{false};  // a read aside ran: the settings in memory may be old
    void UpdatePlain() {
        plain = reader && !store->Shared() && !damaged && faults.empty() && replyDelay == 0;
    }
    std::optional<Reply> ReadAside(const Request& req);
    ServiceContent content;
    EmbeddedService::Clock clock;
    // The caller's device clock of the request being served, where the database lets clients
    // steer the clock (test runs of the hosted service); 0 otherwise.
    std::int64_t requestClockMs = 0;
    bool clockFromClient = false;
    std::int64_t offsetMs = 0;
    int status = 0;
    std::string version;
    int pageSize = 10;
    std::int64_t accessSeconds = 86400;
    std::int64_t refreshSeconds = 90 * 86400;
    std::vector<Fault> faults;
    int replyDelay = 0;
    std::int64_t nextSeq = 1;
    std::mt19937_64 rng;
    // The draws' generator as stored in the database after `seed` (shared stores).
    bool rngStored = false;
    // The install secret: verifies ID tokens and store receipts, nothing else.
    const Secret* secret = nullptr;
    // The service's own key for password hashes, kept in its database; and, while accounts hashed
    // by older versions with the install secret remain, that key as it was (each such account is
    // hashed afresh with the service's key at its next login).
    Secret passwordKey;
    Secret legacyPasswordKey;
    // Access-token hash -> (account, expiry), filled from the tokens table on first use. Kept
    // only while this process alone serves the database.
    std::unordered_map<std::string, std::pair<std::int64_t, std::int64_t>> sessions;
    // The access token of the last signed-in call and its hash.
    std::string lastAccessToken, lastAccessHash;
    std::optional<std::int64_t> lastPruneMs;
    // The database file is damaged: from then on the service is down (status 2, every other
    // call "503"), said once in the log, never an answer the game would retry for ever.
    std::string path;
    bool damaged = false;
    void MarkDamaged(const std::string& why);
    // Nesting of InTransaction: the outermost begins and ends the transaction, inner ones
    // are savepoints.
    int transactionDepth = 0;

    // Statements are prepared once, kept by the address of their (static) SQL text.
    Stmt Q(const char* sql) { return Stmt(store->Query(sql)); }
    void Exec(const char* sql) { store->Exec(sql); }
    TimePoint Now() const {
        TimePoint base = clock ? clock() : std::chrono::system_clock::now();
        if (clockFromClient && requestClockMs != 0)
            base = TimePoint(std::chrono::milliseconds(requestClockMs));
        return base + std::chrono::milliseconds(offsetMs);
    }
    std::string Setting(const char* key) {
        static const char* sql = "SELECT value FROM settings WHERE key = ?";
        auto s = Q(sql);
        s.Bind(1, std::string_view(key));
        return s.Step() ? s.Text(0) : std::string();
    }
    bool HasSetting(const char* key) {
        static const char* sql = "SELECT 1 FROM settings WHERE key = ?";
        auto s = Q(sql);
        s.Bind(1, std::string_view(key));
        return s.Step();
    }
    void PutSetting(const char* key, const std::string& value) {
        static const char* sql =
            "INSERT INTO settings(key, value) VALUES(?, ?) "
            "ON CONFLICT(key) DO UPDATE SET value = excluded.value";
        auto s = Q(sql);
        s.Bind(1, std::string_view(key)).Bind(2, value).Run();
    }
    // A sequence number for a new row: the database's own where several processes share it.
    std::int64_t TakeSeq() {
        if (auto n = store->NextSequence()) return *n;
        return nextSeq++;
    }
    // A new row's sequence number and its unique, time-ordered key.
    std::pair<std::int64_t, std::string> NewKey() {
        const std::int64_t seq = TakeSeq();
        char buf[24];
        std::snprintf(buf, sizeof buf, "-%08lld", static_cast<long long>(seq));
        return {seq, FormatUtc(Now()) + buf};
    }
    std::string NewInDate() { return NewKey().second; }

    // Runs `body` in one write transaction; a failed reply or an exception rolls it back. Inside
    // another transaction it is a savepoint of that one.
    template <typename F>
    Reply InTransaction(F&& body) {
        const bool outer = transactionDepth == 0;
        if (outer && store->Shared()) {
            // Another process's transaction won a race for a row: ours was rolled back whole,
            // and runs again on what that one wrote.
            for (int attempt = 1;; ++attempt) {
                try {
                    return Attempt(body, true, false);
                } catch (const StoreConflict&) {
                    if (attempt >= 50) throw;
                    std::this_thread::sleep_for(std::chrono::microseconds(
                        100 * std::min(attempt, 20) + static_cast<int>(rng() % 500)));
                }
            }
        }
        return Attempt(body, outer, false);
    }
    // The body in the transaction the store holds open already (the migration's), ended as
    // InTransaction ends its own.
    template <typename F>
    Reply InOpenTransaction(F&& body) {
        return Attempt(body, true, true);
    }
    template <typename F>
    Reply Attempt(F& body, bool outer, bool begun) {
        static const char* savepoint = "SAVEPOINT step";
        static const char* release = "RELEASE SAVEPOINT step";
        static const char* undo = "ROLLBACK TO SAVEPOINT step";
        const std::int64_t seqBefore = nextSeq;
        if (!outer)
            Q(savepoint).Run();
        else if (!begun)
            store->Begin();
        ++transactionDepth;
        Reply r;
        try {
            r = body();
            if (outer && r.IsSuccess()) ScoreTouched();
        } catch (...) {
            --transactionDepth;
            try {
                if (outer)
                    store->Rollback();
                else
                    Q(undo).Run();
            } catch (...) {
            }
            if (outer) {
                nextSeq = seqBefore;
                rescoreDue.clear();
            }
            throw;
        }
        --transactionDepth;
        if (r.IsSuccess()) {
            if (outer)
                store->Commit();
            else
                Q(release).Run();
        } else {
            if (outer) {
                store->Rollback();
                nextSeq = seqBefore;
                rescoreDue.clear();
            } else {
                Q(undo).Run();
                Q(release).Run();
            }
        }
        return r;
    }

    // ---- Accounts and sessions (service_accounts.cpp).
    std::string PasswordHash(const std::string& password) const;
    // Constant-time for the keyed hashes; argon2id for accounts of older databases.
    bool PasswordMatches(const std::string& stored, const std::string& password) const;
    // Whether a stored hash is of an older kind, to be hashed afresh at the next login.
    static bool OlderHash(const std::string& stored);
    // Reads the password keys, making the service's own on a database that has none.
    void LoadPasswordKeys();
    static std::string HashToken(const std::string& token);
    static std::string RandomToken();
    void StoreToken(const std::string& token, std::int64_t account, int kind, std::int64_t expires);
    Reply SignedIn(std::int64_t account, std::string refresh = "");
    // The account of a valid token of `kind`, or nothing.
    std::optional<std::int64_t> TokenAccount(const std::string& token, int kind);
    std::optional<std::string> Nickname(std::int64_t account);
    // The player operator commands act on (EmbeddedService::SetOperatorSession), or nothing
    // when no one has signed in.
    std::optional<std::int64_t> OperatorPlayer();
    std::string operatorToken;

    // ---- Player tables (service_tables.cpp).
    struct RowStamp {
        std::int64_t seq;
        std::string inDate;
        std::string text;
        bool operator==(const RowStamp&) const = default;
    };
    // A page of rows as last served, with the sequence number and stored text of each row.
    struct CachedPage {
        std::vector<RowStamp> stamps;
        std::shared_ptr<Json> body;  // handed out as const; patched only while no reply holds it
    };
    std::unordered_map<std::string, CachedPage> pageCache;
    std::string pageKeyScratch;
    // Parsed rows by sequence number, each with the stored text it was parsed from: a row whose
    // stored text differs (written since, or by another process) is parsed afresh.
    struct CachedRow {
        std::string text;
        std::string inDate;
        Json row;
    };
    std::unordered_map<std::int64_t, CachedRow> rowCache;
    Reply GetRows(std::int64_t player, const std::string& table, int limit);
    Json DecodedRow(std::int64_t seq, std::string_view inDate, std::string_view text);
    void RememberRow(std::int64_t seq, std::string_view inDate, std::string_view text, Json row);
    void PatchPages(std::int64_t seq, const std::string& text);
    // The decoded row moved out of the cache (a page keeps it from then on), or parsed.
    Json TakeRow(std::int64_t seq, std::string_view inDate, std::string_view text);
    Reply Insert(std::int64_t player, const std::string& table, const Json& columns);
    // Loads a player's row; nullopt when it is not the player's or does not exist.
    std::optional<std::pair<std::int64_t, Json>> LoadRow(std::int64_t player,
                                                         const std::string& table,
                                                         const std::string& inDate);
    std::optional<Reply> StoreRow(std::int64_t seq, const std::string& inDate, Json doc);
    Reply NotFound(const std::string& table, const std::string& inDate);
    Reply Update(std::int64_t player, const std::string& table, const std::string& inDate,
                 const Json& columns);
    Reply UpdateAdd(std::int64_t player, const std::string& table, const std::string& inDate,
                    const Json& amounts);
    Reply Delete(std::int64_t player, const std::string& table, const std::string& inDate);
    std::optional<Reply> RecordedReply(std::int64_t player, const std::string& id);
    void RecordReply(std::int64_t player, const std::string& id, const Reply& reply);
    // nullopt when every condition of the step holds on the row; else the reply that refuses the
    // transaction ("412" unmet, "400" malformed).
    static std::optional<Reply> Unmet(const Json& doc, const Json& conditions);

    // ---- Content: mail, notices, coupons (service_mail.cpp).
    static std::string NormalTime(const Json& item, const char* column, const char* fallback);
    void SyncContent();

    // ---- Charts, ranks, draws (service_charts.cpp).
    struct Entry {
        std::int64_t player = 0;
        std::int64_t score = 0;
        Json row;
        std::optional<std::string> nickname;
    };
    bool FeedsBoard(const std::string& table) const;
    Json BoardRow(const RankBoard& board, const Entry& e, std::size_t rank);
    const RankBoard* Board(const std::string& id) const;
    // The kept board scores (board_scores) of a player after a write to `table`, in the
    // transaction of the write: scored once, on the rows as the transaction leaves them, when it
    // is about to commit (at once outside a transaction).
    void Rescore(std::int64_t player, const std::string& table);
    void RescoreNow(std::int64_t player, const std::string& table);
    void ScoreTouched();
    std::set<std::pair<std::int64_t, std::string>> rescoreDue;
    // Rebuilds every kept score when the boards of the content are not those it was kept for.
    void SyncBoards();

    // ---- Fault plan (service_faults.cpp): kept in the settings so that `bellu service fail ...`
    // reaches the next session on the same data folder.
    // What the fault plan does to one call: fail it before it applies, lose its reply after it
    // applied, hold its reply back.
    struct Planned {
        std::optional<Reply> failure;
        bool lose = false;
        int delayFrames = 0;
        double delaySeconds = 0;
    };
    void SaveFaults();
    void LoadFaults();
    void ParseFaults(const std::string& text);
    // The draws' generator into the database (shared stores after a seed).
    void SaveDraws();
    // Runs an operator's change: over a shared database in a transaction, on the settings as
    // they stand in the database.
    void Steer(const std::function<void()>& body);
    // Adds a fault to the plan, as every process of the service will read it.
    void PlanFault(Fault f);
    Planned PlannedFaults(const Request& req);
    void RecordWrite(const Request& req);
    Json PlayerRows();
    // Status, version and clock as another process (a service command) may have stored them.
    void RefreshSettings();
};

// ---- The table of operations -------------------------------------------------------------------

// One call as a handler sees it. `player` is the signed-in player (0 when the operation needs
// none and the caller has no session).
struct Call {
    const Request& req;
    const Json& args;
    std::int64_t player = 0;
    bool signedIn = false;
};

using Handler = Reply (*)(EmbeddedService::Impl&, const Call&);

struct Operation {
    enum class Access { Open, Player, OptionalPlayer };
    Handler handle = nullptr;
    Access access = Access::Player;
};

using Operations = std::unordered_map<std::string_view, Operation>;

void AddAccountOperations(Operations& ops);
void AddTableOperations(Operations& ops);
void AddMailOperations(Operations& ops);
void AddChartOperations(Operations& ops);
void AddStoreOperations(Operations& ops);

// Runs `apply` in one database transaction under the call's "operationId" (when it has one): a
// success is recorded for the player, and a repeat of the id gets that first reply back.
Reply Once(EmbeddedService::Impl& d, std::int64_t player, const Json& args,
           const std::function<Reply()>& apply);

// Applies the steps of a transaction (inside the caller's database transaction): the reply with
// "inDates", or the first failing step's reply.
Reply ApplySteps(EmbeddedService::Impl& d, std::int64_t player, const Json& steps);

}  // namespace backend
