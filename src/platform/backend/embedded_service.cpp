#include "platform/backend/embedded_service.h"

#include <sodium.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <regex>
#include <unordered_map>

#include "platform/backend/service_content.h"

namespace backend {

namespace {

using Clock = std::chrono::system_clock;
using TimePoint = Clock::time_point;

constexpr std::size_t kMaxTextBytes = 16 * 1024;
constexpr std::size_t kMaxRowBytes = 256 * 1024;
constexpr std::size_t kMaxColumns = 256;
constexpr int kMaxDepth = 8;
constexpr int kMaxLimit = 100;
constexpr std::size_t kMaxSteps = 100;

// The game's player tables. Rows of any other name are refused.
const char* const kTables[] = {
    "ResourceInform",  "ContentInform",  "ProducerInform",      "character",
    "QuestList",       "GiftList",       "UserCostumeList",     "CostumeInform",
    "PhotoCardInform", "PostInform",     "ShopInform",          "CollectionInform",
    "InfinityStage",   "RewardItemList", "CharacterRankInform", "GameLog",
    "SkillInform",     "AlbumInform",    "LiveInform",          "SkillCardList"};

bool IsTable(std::string_view name) {
    return std::any_of(std::begin(kTables), std::end(kTables),
                       [&](const char* t) { return name == t; });
}

// Column names and log types: a letter or underscore, then letters, digits, underscores.
bool IsIdentifier(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    auto alpha = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    };
    if (!alpha(name[0])) return false;
    return std::all_of(name.begin(), name.end(),
                       [&](char c) { return alpha(c) || (c >= '0' && c <= '9'); });
}

std::int64_t ToMs(TimePoint t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

Reply Bad(const std::string& code, const std::string& message) {
    return Reply::Failure("400", code, message);
}

std::size_t Utf8Length(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// A plain value written by the game -> the service's typed cell.
std::optional<Json> ToCell(const Json& v, int depth, std::string& error) {
    if (depth > kMaxDepth) {
        error = "value nested too deeply";
        return std::nullopt;
    }
    if (v.is_string()) {
        if (v.get_ref<const std::string&>().size() > kMaxTextBytes) {
            error = "text value too large";
            return std::nullopt;
        }
        return Json{{"S", v}};
    }
    if (v.is_number_integer() || v.is_number_unsigned()) return Json{{"N", v.dump()}};
    if (v.is_number_float()) {
        if (!std::isfinite(v.get<double>())) {
            error = "number is not finite";
            return std::nullopt;
        }
        return Json{{"N", v.dump()}};
    }
    if (v.is_boolean()) return Json{{"BOOL", v}};
    if (v.is_null()) return Json{{"NULL", true}};
    if (v.is_object()) {
        Json m = Json::object();
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (it.key().empty() || it.key().size() > 64) {
                error = "bad map key";
                return std::nullopt;
            }
            auto c = ToCell(it.value(), depth + 1, error);
            if (!c) return std::nullopt;
            m[it.key()] = std::move(*c);
        }
        return Json{{"M", std::move(m)}};
    }
    if (v.is_array()) {
        Json l = Json::array();
        for (const auto& e : v) {
            auto c = ToCell(e, depth + 1, error);
            if (!c) return std::nullopt;
            l.push_back(std::move(*c));
        }
        return Json{{"L", std::move(l)}};
    }
    error = "unsupported value";
    return std::nullopt;
}

// Validates the columns of a write and turns them into typed cells.
std::optional<Reply> TypedColumns(const Json& columns, Json& out) {
    if (!columns.is_object()) return Bad("BadColumns", "columns must be an object");
    if (columns.size() > kMaxColumns) return Bad("TooManyColumns", "too many columns");
    out = Json::object();
    for (auto it = columns.begin(); it != columns.end(); ++it) {
        if (!IsIdentifier(it.key()))
            return Bad("BadColumnName", "bad column name \"" + it.key().substr(0, 64) + "\"");
        if (it.key() == "inDate")
            return Bad("BadColumnName", "\"inDate\" is the service's row key");
        std::string error;
        auto cell = ToCell(it.value(), 0, error);
        if (!cell) return Bad("BadValue", "column " + it.key() + ": " + error);
        out[it.key()] = std::move(*cell);
    }
    return std::nullopt;
}

class Stmt {
  public:
    explicit Stmt(sqlite3_stmt* s) : s_(s) {}
    ~Stmt() {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    Stmt& Bind(int i, std::string_view text) {
        sqlite3_bind_text(s_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Stmt& Bind(int i, std::int64_t v) {
        sqlite3_bind_int64(s_, i, v);
        return *this;
    }
    Stmt& BindBlob(int i, const void* data, int n) {
        sqlite3_bind_blob(s_, i, data, n, SQLITE_TRANSIENT);
        return *this;
    }
    Stmt& BindNull(int i) {
        sqlite3_bind_null(s_, i);
        return *this;
    }
    // true: a row is ready; false: done. Throws on error.
    bool Step() {
        int rc = sqlite3_step(s_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw ServiceError(std::string("database: ") + sqlite3_errmsg(sqlite3_db_handle(s_)));
    }
    void Run() {
        while (Step()) {
        }
    }
    std::string Text(int i) const {
        auto p = reinterpret_cast<const char*>(sqlite3_column_text(s_, i));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(s_, i))) : "";
    }
    std::string_view TextView(int i) const {
        auto p = reinterpret_cast<const char*>(sqlite3_column_text(s_, i));
        return p ? std::string_view(p, static_cast<std::size_t>(sqlite3_column_bytes(s_, i)))
                 : std::string_view();
    }
    bool IsNull(int i) const { return sqlite3_column_type(s_, i) == SQLITE_NULL; }
    std::int64_t Int(int i) const { return sqlite3_column_int64(s_, i); }

  private:
    sqlite3_stmt* s_;
};

struct Fault {
    enum class Kind { Fail, Lose, Delay };
    Kind kind = Kind::Fail;
    std::string op;  // Delay: empty for any operation
    std::string table;
    int count = 0;
    std::string status;  // Fail
    int frames = 0;      // Delay
    double seconds = 0;  // Delay
};

const char* KindName(Fault::Kind k) {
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
)sql";

}  // namespace

// ---- Options ----------------------------------------------------------------------------------

ServiceOptions ServiceOptions::ForTests(std::filesystem::path contentDir) {
    ServiceOptions o;
    o.databasePath = ":memory:";
    o.contentDir = std::move(contentDir);
    o.pwOpsLimit = crypto_pwhash_OPSLIMIT_MIN;
    o.pwMemLimit = crypto_pwhash_MEMLIMIT_MIN;
    return o;
}

ServiceOptions ServiceOptions::ForDataFolder(const std::filesystem::path& dataDir,
                                             std::filesystem::path contentDir) {
    ServiceOptions o;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    o.databasePath = (dataDir / "service.db").string();
    o.contentDir = std::move(contentDir);
    o.idTokenSecret = LoadOrCreateInstallSecret(dataDir);
    return o;
}

// ---- Implementation ---------------------------------------------------------------------------

struct EmbeddedService::Impl {
    sqlite3* db = nullptr;
    std::unordered_map<const char*, sqlite3_stmt*> stmts;
    mutable std::mutex mutex;
    ServiceContent content;
    std::shared_ptr<const Json> chartsBody;
    EmbeddedService::Clock clock;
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
    unsigned long long opsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
    std::size_t memLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;
    const Secret* secret = nullptr;
    // Access-token hash -> (account, expiry), filled from the tokens table on first use.
    std::unordered_map<std::string, std::pair<std::int64_t, std::int64_t>> sessions;

    ~Impl() {
        for (auto& kv : stmts) sqlite3_finalize(kv.second);
        if (db) sqlite3_close(db);
    }

    // Statements are cached by the address of their (static) SQL text.
    Stmt Q(const char* sql) {
        auto it = stmts.find(sql);
        if (it == stmts.end()) {
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) !=
                SQLITE_OK)
                throw ServiceError(std::string("database: ") + sqlite3_errmsg(db));
            it = stmts.emplace(sql, s).first;
        }
        return Stmt(it->second);
    }

    void Exec(const char* sql) {
        char* err = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            std::string msg = err ? err : "unknown error";
            sqlite3_free(err);
            throw ServiceError("database: " + msg);
        }
    }

    TimePoint Now() const {
        TimePoint base = clock ? clock() : std::chrono::system_clock::now();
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

    std::string NewInDate() {
        std::int64_t seq = nextSeq++;
        char buf[24];
        std::snprintf(buf, sizeof buf, "-%08lld", static_cast<long long>(seq));
        return FormatUtc(Now()) + buf;
    }

    // ---- Tokens and sessions.

    static std::string HashToken(const std::string& token) {
        unsigned char h[32];
        crypto_generichash(h, sizeof h, reinterpret_cast<const unsigned char*>(token.data()),
                           token.size(), nullptr, 0);
        return std::string(reinterpret_cast<char*>(h), sizeof h);
    }

    static std::string RandomToken() {
        unsigned char b[32];
        randombytes_buf(b, sizeof b);
        char out[sodium_base64_ENCODED_LEN(32, sodium_base64_VARIANT_URLSAFE_NO_PADDING)];
        sodium_bin2base64(out, sizeof out, b, sizeof b, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
        return out;
    }

    void StoreToken(const std::string& token, std::int64_t account, int kind,
                    std::int64_t expires) {
        static const char* sql =
            "INSERT OR REPLACE INTO tokens(hash, account_id, kind, expires_ms) VALUES(?, ?, ?, ?)";
        const std::string h = HashToken(token);
        auto s = Q(sql);
        s.BindBlob(1, h.data(), static_cast<int>(h.size()))
            .Bind(2, account)
            .Bind(3, kind)
            .Bind(4, expires);
        s.Run();
        if (kind == 1) sessions[h] = {account, expires};
    }

    Reply SignedIn(std::int64_t account, std::string refresh = "") {
        const std::int64_t now = ToMs(Now());
        {
            static const char* sql = "DELETE FROM tokens WHERE account_id = ? AND expires_ms <= ?";
            auto s = Q(sql);
            s.Bind(1, account).Bind(2, now).Run();
        }
        std::string access = RandomToken();
        StoreToken(access, account, 1, now + accessSeconds * 1000);
        if (refresh.empty()) {
            refresh = RandomToken();
            StoreToken(refresh, account, 2, now + refreshSeconds * 1000);
        }
        Reply r = Reply::Success();
        r.SetSessionTokens({std::move(access), std::move(refresh)});
        return r;
    }

    // The account of a valid token of `kind`, or nothing.
    std::optional<std::int64_t> TokenAccount(const std::string& token, int kind) {
        if (token.empty() || token.size() > 512) return std::nullopt;
        const std::string h = HashToken(token);
        const std::int64_t now = ToMs(Now());
        if (kind == 1) {
            auto it = sessions.find(h);
            if (it != sessions.end()) {
                if (it->second.second > now) return it->second.first;
                return std::nullopt;
            }
        }
        static const char* sql =
            "SELECT account_id, expires_ms FROM tokens WHERE hash = ? AND kind = ?";
        auto s = Q(sql);
        s.BindBlob(1, h.data(), static_cast<int>(h.size())).Bind(2, kind);
        if (!s.Step()) return std::nullopt;
        std::int64_t account = s.Int(0), expires = s.Int(1);
        if (kind == 1) sessions[h] = {account, expires};
        if (expires <= now) return std::nullopt;
        return account;
    }

    // ---- Rows.

    Reply GetRows(std::int64_t player, const std::string& table, int limit) {
        static const char* sql =
            "SELECT seq, in_date, doc FROM rows WHERE player = ? AND tbl = ? ORDER BY seq LIMIT ?";
        if (limit <= 0) limit = pageSize;
        limit = std::min(limit, kMaxLimit);
        std::vector<RowStamp> stamps;
        {
            auto s = Q(sql);
            s.Bind(1, player).Bind(2, table).Bind(3, limit);
            while (s.Step()) stamps.push_back({s.Int(0), s.Text(1), s.Text(2)});
        }
        // The page served last time is served again while every row still has its stored text.
        std::string pageKey = std::to_string(player) + '/' + table + '/' + std::to_string(limit);
        auto cached = pageCache.find(pageKey);
        if (cached != pageCache.end() && cached->second.stamps == stamps)
            return Reply::SuccessShared(cached->second.body);
        Json rows = Json::array();
        for (const auto& st : stamps) rows.push_back(DecodedRow(st.seq, st.inDate, st.text));
        auto body = std::make_shared<const Json>(Json{{"rows", std::move(rows)}});
        if (pageCache.size() >= 1024) pageCache.clear();  // a bound, not an LRU
        pageCache[std::move(pageKey)] = CachedPage{std::move(stamps), body};
        return Reply::SuccessShared(std::move(body));
    }

    struct RowStamp {
        std::int64_t seq;
        std::string inDate;
        std::string text;
        bool operator==(const RowStamp&) const = default;
    };

    // A page of rows as last served, with the sequence number and stored text of each row.
    struct CachedPage {
        std::vector<RowStamp> stamps;
        std::shared_ptr<const Json> body;
    };
    std::unordered_map<std::string, CachedPage> pageCache;

    // Parsed rows by sequence number, each with the stored text it was parsed from: a row whose
    // stored text differs (written since, or by another process) is parsed afresh.
    struct CachedRow {
        std::string text;
        std::string inDate;
        Json row;
    };
    std::unordered_map<std::int64_t, CachedRow> rowCache;

    Json DecodedRow(std::int64_t seq, std::string_view inDate, std::string_view text) {
        auto it = rowCache.find(seq);
        if (it != rowCache.end() && it->second.text == text && it->second.inDate == inDate)
            return it->second.row;
        Json row = Json::parse(text, nullptr, false);
        if (!row.is_object()) row = Json::object();
        row["inDate"] = Json{{"S", inDate}};
        if (rowCache.size() >= 4096) rowCache.clear();  // a bound, not an LRU: reads refill it
        rowCache[seq] = CachedRow{std::string(text), std::string(inDate), row};
        return row;
    }

    Reply Insert(std::int64_t player, const std::string& table, const Json& columns) {
        Json doc;
        if (auto bad = TypedColumns(columns, doc)) return *bad;
        std::string text = doc.dump();
        if (text.size() > kMaxRowBytes) return Bad("RowTooLarge", "row too large");
        static const char* sql =
            "INSERT INTO rows(seq, player, tbl, in_date, doc) VALUES(?, ?, ?, ?, ?)";
        const std::int64_t seq = nextSeq;
        std::string inDate = NewInDate();
        auto s = Q(sql);
        s.Bind(1, seq).Bind(2, player).Bind(3, table).Bind(4, inDate).Bind(5, text).Run();
        return Reply::Success(Json{{"inDate", inDate}});
    }

    // Loads a player's row; nullopt when it is not the player's or does not exist.
    std::optional<std::pair<std::int64_t, Json>> LoadRow(std::int64_t player,
                                                         const std::string& table,
                                                         const std::string& inDate) {
        static const char* sql =
            "SELECT seq, doc FROM rows WHERE player = ? AND tbl = ? AND in_date = ?";
        auto s = Q(sql);
        s.Bind(1, player).Bind(2, table).Bind(3, inDate);
        if (!s.Step()) return std::nullopt;
        Json doc = Json::parse(s.TextView(1), nullptr, false);
        if (!doc.is_object()) doc = Json::object();
        return std::make_pair(s.Int(0), std::move(doc));
    }

    std::optional<Reply> StoreRow(std::int64_t seq, const Json& doc) {
        std::string text = doc.dump();
        if (text.size() > kMaxRowBytes) return Bad("RowTooLarge", "row too large");
        if (doc.size() > kMaxColumns) return Bad("TooManyColumns", "too many columns");
        static const char* sql = "UPDATE rows SET doc = ? WHERE seq = ?";
        auto s = Q(sql);
        s.Bind(1, text).Bind(2, seq).Run();
        return std::nullopt;
    }

    Reply NotFound(const std::string& table, const std::string& inDate) {
        return Reply::Failure("404", "NotFound",
                              "no row " + inDate.substr(0, 64) + " of the player in " + table);
    }

    Reply Update(std::int64_t player, const std::string& table, const std::string& inDate,
                 const Json& columns) {
        Json cells;
        if (auto bad = TypedColumns(columns, cells)) return *bad;
        auto row = LoadRow(player, table, inDate);
        if (!row) return NotFound(table, inDate);
        for (auto it = cells.begin(); it != cells.end(); ++it) row->second[it.key()] = it.value();
        if (auto bad = StoreRow(row->first, row->second)) return *bad;
        return Reply::Success();
    }

    Reply UpdateAdd(std::int64_t player, const std::string& table, const std::string& inDate,
                    const Json& amounts) {
        if (!amounts.is_object() || amounts.empty())
            return Bad("BadColumns", "amounts must be a non-empty object");
        for (auto it = amounts.begin(); it != amounts.end(); ++it) {
            if (!IsIdentifier(it.key()) || it.key() == "inDate")
                return Bad("BadColumnName", "bad column name \"" + it.key().substr(0, 64) + "\"");
            if (!it.value().is_number() ||
                (it.value().is_number_float() && !std::isfinite(it.value().get<double>())))
                return Bad("BadValue", "column " + it.key() + ": an amount must be a number");
        }
        auto row = LoadRow(player, table, inDate);
        if (!row) return NotFound(table, inDate);
        Json& doc = row->second;
        for (auto it = amounts.begin(); it != amounts.end(); ++it) {
            Json current = Json{{"N", "0"}};
            if (doc.contains(it.key())) current = doc[it.key()];
            if (!current.is_object() || !current.contains("N"))
                return Bad("WrongCellType", "column " + it.key() + " holds no number");
            auto asInt = ReadInt(current);
            if (asInt && it.value().is_number_integer()) {
                std::int64_t result = 0;
                if (__builtin_add_overflow(*asInt, it.value().get<std::int64_t>(), &result))
                    return Bad("BadValue", "column " + it.key() + ": the sum overflows");
                doc[it.key()] = Json{{"N", std::to_string(result)}};
            } else {
                auto asFloat = ReadFloat(current);
                if (!asFloat)
                    return Bad("WrongCellType", "column " + it.key() + " holds no number");
                doc[it.key()] = Json{{"N", Json(*asFloat + it.value().get<double>()).dump()}};
            }
        }
        if (auto bad = StoreRow(row->first, doc)) return *bad;
        return Reply::Success();
    }

    Reply Delete(std::int64_t player, const std::string& table, const std::string& inDate) {
        static const char* sql = "DELETE FROM rows WHERE player = ? AND tbl = ? AND in_date = ?";
        {
            auto s = Q(sql);
            s.Bind(1, player).Bind(2, table).Bind(3, inDate).Run();
        }
        if (sqlite3_changes(db) == 0) return NotFound(table, inDate);
        return Reply::Success();
    }

    // Runs `body` in one write transaction; a failed reply or an exception rolls it back.
    template <typename F>
    Reply InTransaction(F&& body) {
        static const char* begin = "BEGIN IMMEDIATE";
        static const char* commit = "COMMIT";
        static const char* rollback = "ROLLBACK";
        const std::int64_t seqBefore = nextSeq;
        Q(begin).Run();
        Reply r;
        try {
            r = body();
        } catch (...) {
            Q(rollback).Run();
            nextSeq = seqBefore;
            throw;
        }
        if (r.IsSuccess()) {
            Q(commit).Run();
        } else {
            Q(rollback).Run();
            nextSeq = seqBefore;
        }
        return r;
    }

    // ---- Content.

    static std::string NormalTime(const Json& item, const char* column, const char* fallback) {
        auto t = ParseUtc(TextOf(item, column, fallback));
        if (!t) {
            Log(std::string("service content: bad time in \"") + column +
                "\": " + TextOf(item, column));
            t = ParseUtc(fallback);
        }
        return FormatUtc(*t);
    }

    void SyncContent() {
        for (const auto& m : content.mail) {
            if (!m.is_object() || !m.contains("id")) continue;
            static const char* sql =
                "INSERT INTO admin_posts(key, in_date, title, content, item_type, item_id, "
                "item_count, "
                "expires) VALUES(?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT(key) DO UPDATE SET "
                "title = excluded.title, content = excluded.content, item_type = "
                "excluded.item_type, "
                "item_id = excluded.item_id, item_count = excluded.item_count, expires = "
                "excluded.expires";
            auto s = Q(sql);
            s.Bind(1, "content:" + TextOf(m, "id"))
                .Bind(2, NewInDate())
                .Bind(3, TextOf(m, "title"))
                .Bind(4, TextOf(m, "content"))
                .Bind(5, TextOf(m, "itemType", "Normal"))
                .Bind(6, TextOf(m, "itemId"))
                .Bind(7, IntOf(m, "count", 1))
                .Bind(8, NormalTime(m, "expirationDate", "2099-12-31T00:00:00.000Z"))
                .Run();
        }
        for (const auto& n : content.notices) {
            if (!n.is_object() || !n.contains("id")) continue;
            static const char* sql =
                "INSERT INTO notices(key, in_date, title, content, posting_date, image_key) "
                "VALUES(?, ?, ?, ?, ?, ?) ON CONFLICT(key) DO UPDATE SET title = excluded.title, "
                "content = excluded.content, posting_date = excluded.posting_date, "
                "image_key = excluded.image_key";
            auto s = Q(sql);
            s.Bind(1, "content:" + TextOf(n, "id"))
                .Bind(2, NewInDate())
                .Bind(3, TextOf(n, "title"))
                .Bind(4, TextOf(n, "content"))
                .Bind(5, TextOf(n, "postingDate", FormatUtc(Now())));
            if (HasColumn(n, "imageKey"))
                s.Bind(6, TextOf(n, "imageKey"));
            else
                s.BindNull(6);
            s.Run();
        }
        for (const auto& c : content.coupons) {
            if (!c.is_object() || TextOf(c, "code").empty()) continue;
            static const char* sql =
                "INSERT INTO coupons(code, item_type, item_id, item_count, expires) "
                "VALUES(?, ?, ?, ?, ?) ON CONFLICT(code) DO UPDATE SET item_type = "
                "excluded.item_type, "
                "item_id = excluded.item_id, item_count = excluded.item_count, expires = "
                "excluded.expires";
            auto s = Q(sql);
            s.Bind(1, TextOf(c, "code"))
                .Bind(2, TextOf(c, "itemType", "Normal"))
                .Bind(3, TextOf(c, "itemId"))
                .Bind(4, IntOf(c, "count", 1));
            if (HasColumn(c, "expires"))
                s.Bind(5, NormalTime(c, "expires", "2099-12-31T00:00:00.000Z"));
            else
                s.BindNull(5);
            s.Run();
        }
    }

    void BuildChartsBody() {
        Json list = Json::array();
        for (const auto& c : content.charts) {
            Json rows = Json::array();
            for (const auto& r : c.rows) {
                Json row = Json::array();
                for (const auto& cell : r.cells) row.push_back(cell.second);
                rows.push_back(std::move(row));
            }
            list.push_back({{"name", c.name}, {"columns", c.columns}, {"rows", std::move(rows)}});
        }
        chartsBody = std::make_shared<const Json>(Json{{"charts", std::move(list)}});
    }

    // ---- Accounts.

    std::optional<std::string> Nickname(std::int64_t account) {
        static const char* sql = "SELECT nickname FROM accounts WHERE id = ?";
        auto s = Q(sql);
        s.Bind(1, account);
        if (!s.Step() || s.IsNull(0)) return std::nullopt;
        return s.Text(0);
    }

    // ---- Ranks.

    struct Entry {
        std::int64_t player = 0;
        std::int64_t score = 0;
        Json row;
    };

    std::vector<Entry> BoardEntries(const RankBoard& board) {
        static const char* sql = "SELECT player, doc FROM rows WHERE tbl = ? ORDER BY player, seq";
        std::vector<Entry> entries;
        auto s = Q(sql);
        s.Bind(1, board.table);
        std::int64_t last = -1;
        while (s.Step()) {
            std::int64_t player = s.Int(0);
            if (player == last) continue;  // the player's first matching row counts
            Json doc = Json::parse(s.TextView(1), nullptr, false);
            if (!doc.is_object()) continue;
            bool match = std::all_of(board.filter.begin(), board.filter.end(), [&](const auto& f) {
                return TextOf(doc, f.first, "\x01") == f.second;
            });
            if (!match) continue;
            auto score = ReadInt(doc.contains(board.column) ? doc[board.column] : Json());
            if (!score) continue;
            last = player;
            entries.push_back({player, *score, std::move(doc)});
        }
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            return a.score != b.score ? a.score > b.score : a.player < b.player;
        });
        return entries;
    }

    Json BoardRow(const RankBoard& board, const Entry& e, std::size_t rank) {
        Json row = Json::object();
        row["rank"] = Json{{"N", std::to_string(rank)}};
        row["score"] = Json{{"N", std::to_string(e.score)}};
        auto nick = Nickname(e.player);
        if (nick) row["nickname"] = Json{{"S", *nick}};
        if (!board.extraData.empty()) {
            std::string extra;
            for (std::size_t i = 0; i < board.extraData.size(); ++i) {
                const std::string& part = board.extraData[i];
                if (i) extra += ';';
                if (part == "@nickname") {
                    extra += nick.value_or("");
                    continue;
                }
                auto colon = part.find(':');
                if (colon == std::string::npos) {
                    extra += TextOf(e.row, part);
                    continue;
                }
                std::string text = TextOf(e.row, part.substr(0, colon));
                int n = std::atoi(part.c_str() + colon + 1);
                std::size_t start = 0;
                for (int k = 1; k < n && start != std::string::npos; ++k) {
                    start = text.find(';', start);
                    if (start != std::string::npos) ++start;
                }
                if (start != std::string::npos && n >= 1)
                    extra += text.substr(start, text.find(';', start) - start);
            }
            row["extraData"] = Json{{"S", extra}};
        }
        for (const auto& c : board.columns)
            if (e.row.contains(c)) row[c] = e.row[c];
        return row;
    }

    const RankBoard* Board(const std::string& id) const {
        for (const auto& b : content.boards)
            if (b.id == id) return &b;
        return nullptr;
    }

    // ---- Fault plan: kept in the settings so that `bellu service fail ...` reaches the next
    // session on the same data folder.

    void SaveFaults() {
        Json list = Json::array();
        for (const auto& f : faults)
            list.push_back({{"kind", KindName(f.kind)},
                            {"op", f.op},
                            {"table", f.table},
                            {"count", f.count},
                            {"status", f.status},
                            {"frames", f.frames},
                            {"seconds", f.seconds}});
        PutSetting("faultPlan",
                   Json{{"faults", std::move(list)}, {"replyDelay", replyDelay}}.dump());
    }

    void LoadFaults() {
        if (!HasSetting("faultPlan")) return;
        Json plan = Json::parse(Setting("faultPlan"), nullptr, false);
        if (!plan.is_object()) return;
        faults.clear();
        if (plan.contains("faults") && plan["faults"].is_array())
            for (const auto& f : plan["faults"]) {
                Fault fault;
                const std::string kind = TextOf(f, "kind", "fail");
                fault.kind = kind == "lose"    ? Fault::Kind::Lose
                             : kind == "delay" ? Fault::Kind::Delay
                                               : Fault::Kind::Fail;
                fault.op = TextOf(f, "op");
                fault.table = TextOf(f, "table");
                fault.count =
                    static_cast<int>(std::clamp<std::int64_t>(IntOf(f, "count"), 0, 1'000'000'000));
                fault.status = TextOf(f, "status");
                fault.frames = static_cast<int>(
                    std::clamp<std::int64_t>(IntOf(f, "frames"), 0, 1'000'000'000));
                fault.seconds = std::max(0.0, FloatOf(f, "seconds"));
                const bool named = !fault.op.empty() || fault.kind == Fault::Kind::Delay;
                if (named && fault.count > 0) faults.push_back(std::move(fault));
            }
        replyDelay =
            static_cast<int>(std::clamp<std::int64_t>(IntOf(plan, "replyDelay"), 0, 1'000'000'000));
    }

    // Status, version and clock as another process (a service command) may have stored them.
    void RefreshSettings() {
        if (HasSetting("serverStatus")) status = std::atoi(Setting("serverStatus").c_str());
        if (HasSetting("version")) version = Setting("version");
        if (HasSetting("clockOffsetMs"))
            offsetMs = std::strtoll(Setting("clockOffsetMs").c_str(), nullptr, 10);
    }

    // What the fault plan does to one call: fail it before it applies, lose its reply after it
    // applied, hold its reply back.
    struct Planned {
        std::optional<Reply> failure;
        bool lose = false;
        int delayFrames = 0;
        double delaySeconds = 0;
    };

    Planned PlannedFaults(const Request& req) {
        Planned plan;
        if (faults.empty()) return plan;
        std::string table;
        if (req.args.is_object()) {
            table = TextOf(req.args, "table");
            if (table.empty() && req.args.contains("steps") && req.args["steps"].is_array())
                for (const auto& s : req.args["steps"])
                    if (TextOf(s, "table") != "") {
                        table = TextOf(s, "table");
                        break;
                    }
        }
        bool changed = false;
        bool taken[3] = {false, false, false};
        for (auto it = faults.begin(); it != faults.end();) {
            const auto k = static_cast<std::size_t>(it->kind);
            const bool opMatches =
                it->op == req.op || (it->kind == Fault::Kind::Delay && it->op.empty());
            if (taken[k] || !opMatches || (!it->table.empty() && it->table != table)) {
                ++it;
                continue;
            }
            taken[k] = true;
            switch (it->kind) {
                case Fault::Kind::Fail:
                    plan.failure =
                        Reply::Failure(it->status, "FaultPlan", "planned failure of " + req.op);
                    break;
                case Fault::Kind::Lose:
                    plan.lose = true;
                    break;
                case Fault::Kind::Delay:
                    plan.delayFrames = it->frames;
                    plan.delaySeconds = it->seconds;
                    break;
            }
            changed = true;
            if (--it->count <= 0)
                it = faults.erase(it);
            else
                ++it;
        }
        // A call that fails is not also lost.
        if (plan.failure) plan.lose = false;
        if (changed) SaveFaults();
        return plan;
    }

    // ---- Operation ids: a write applies once per player and id; a repeat gets the first reply.

    std::optional<std::int64_t> lastPruneMs;

    std::optional<Reply> RecordedReply(std::int64_t player, const std::string& id) {
        static const char* sql = "SELECT reply FROM operations WHERE player = ? AND op_id = ?";
        auto s = Q(sql);
        s.Bind(1, player).Bind(2, id);
        if (!s.Step()) return std::nullopt;
        Json stored = Json::parse(s.TextView(0), nullptr, false);
        if (!stored.is_object()) return Reply::Success();
        return Reply::Success(stored.contains("body") ? stored["body"] : Json::object(),
                              TextOf(stored, "status", "200"));
    }

    void RecordReply(std::int64_t player, const std::string& id, const Reply& reply) {
        const std::int64_t now = ToMs(Now());
        if (!lastPruneMs || now < *lastPruneMs || now - *lastPruneMs >= 3600 * 1000) {
            static const char* prune = "DELETE FROM operations WHERE created_ms < ?";
            auto p = Q(prune);
            p.Bind(1, now - kOperationKeepMs).Run();
            lastPruneMs = now;
        }
        static const char* sql =
            "INSERT OR REPLACE INTO operations(player, op_id, reply, created_ms) "
            "VALUES(?, ?, ?, ?)";
        const std::string text =
            Json{{"status", reply.GetStatusCode()}, {"body", reply.GetBody()}}.dump();
        auto s = Q(sql);
        s.Bind(1, player).Bind(2, id).Bind(3, text).Bind(4, now).Run();
    }

    // Runs a write in one transaction that also records its operation id (when it has one).
    template <typename F>
    Reply Once(std::int64_t player, const Json& args, F&& apply) {
        std::string id;
        if (args.is_object() && args.contains("operationId")) {
            const Json& v = args["operationId"];
            const bool ok = v.is_string() && !v.get_ref<const std::string&>().empty() &&
                            v.get_ref<const std::string&>().size() <= 64 &&
                            std::all_of(v.get_ref<const std::string&>().begin(),
                                        v.get_ref<const std::string&>().end(), [](char c) {
                                            return (c >= '0' && c <= '9') ||
                                                   (c >= 'a' && c <= 'z') ||
                                                   (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
                                        });
            if (!ok)
                return Bad("BadOperationId",
                           "an operation id is 1 to 64 letters, digits, '-' or '_'");
            id = v.get<std::string>();
        }
        return InTransaction([&]() -> Reply {
            if (!id.empty())
                if (auto first = RecordedReply(player, id)) return *first;
            Reply r = apply();
            if (r.IsSuccess() && !id.empty()) RecordReply(player, id, r);
            return r;
        });
    }

    // ---- Step conditions.

    // nullopt when every condition of the step holds on the row; else the reply that refuses the
    // transaction ("412" unmet, "400" malformed).
    static std::optional<Reply> Unmet(const Json& doc, const Json& conditions) {
        if (!conditions.is_array()) return Bad("BadCondition", "conditions must be a list");
        for (const auto& c : conditions) {
            const std::string column = TextOf(c, "column"), test = TextOf(c, "test");
            if (!c.is_object() || !IsIdentifier(column) || !c.contains("value"))
                return Bad("BadCondition", "a condition needs a column, a test and a value");
            const Json& want = c["value"];
            const Json* cell = doc.contains(column) ? &doc[column] : nullptr;
            if (test == "equal") {
                bool equal = false;
                if (!cell) {
                    equal = want.is_null();
                } else if (want.is_number()) {
                    auto have = ReadFloat(*cell);
                    auto haveInt = ReadInt(*cell);
                    if (haveInt && want.is_number_integer())
                        equal = *haveInt == want.get<std::int64_t>();
                    else
                        equal = have && *have == want.get<double>();
                } else {
                    std::string error;
                    auto typed = ToCell(want, 0, error);
                    equal = typed && *typed == *cell;
                }
                if (!equal)
                    return Reply::Failure("412", "ConditionUnmet",
                                          column + " does not equal " + want.dump());
                continue;
            }
            if (test != "atLeast" && test != "below")
                return Bad("BadCondition", "unknown condition test \"" + test.substr(0, 16) + "\"");
            if (!want.is_number())
                return Bad("BadCondition", "column " + column + ": compare with a number");
            const Json zero = Json{{"N", "0"}};
            const Json& current = cell ? *cell : zero;
            if (!current.is_object() || !current.contains("N"))
                return Bad("WrongCellType", "column " + column + " holds no number");
            bool holds = false;
            auto haveInt = ReadInt(current);
            if (haveInt && want.is_number_integer()) {
                const std::int64_t w = want.get<std::int64_t>();
                holds = test == "atLeast" ? *haveInt >= w : *haveInt < w;
            } else {
                auto have = ReadFloat(current);
                if (!have) return Bad("WrongCellType", "column " + column + " holds no number");
                const double w = want.get<double>();
                holds = test == "atLeast" ? *have >= w : *have < w;
            }
            if (!holds)
                return Reply::Failure(
                    "412", "ConditionUnmet",
                    column + (test == "atLeast" ? " is below " : " is not below ") + want.dump());
        }
        return std::nullopt;
    }
};

// ---- Construction -----------------------------------------------------------------------------

EmbeddedService::EmbeddedService(ServiceOptions options)
    : impl_(std::make_unique<Impl>()), options_(std::move(options)) {
    if (sodium_init() < 0) throw ServiceError("backend: libsodium failed to initialise");
    secret_ = options_.idTokenSecret.empty() ? NewSecret() : options_.idTokenSecret;
    Impl& d = *impl_;
    d.secret = &secret_;
    if (options_.pwOpsLimit) d.opsLimit = options_.pwOpsLimit;
    if (options_.pwMemLimit) d.memLimit = options_.pwMemLimit;
    d.rng.seed(randombytes_random() | (static_cast<std::uint64_t>(randombytes_random()) << 32));

    const std::string& path = options_.databasePath;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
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
            "SELECT key, value FROM settings LIMIT 0;");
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

    d.content = LoadServiceContent(options_.contentDir);
    const Json& st = d.content.settings;
    d.status = static_cast<int>(IntOf(st, "serverStatus", 0));
    d.version = TextOf(st, "version", "1.0.0");
    d.pageSize =
        static_cast<int>(std::clamp<std::int64_t>(IntOf(st, "defaultPageSize", 10), 1, 100));
    d.accessSeconds = std::max<std::int64_t>(1, IntOf(st, "accessTokenSeconds", 86400));
    d.refreshSeconds = std::max<std::int64_t>(1, IntOf(st, "refreshTokenSeconds", 90 * 86400));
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

std::string EmbeddedService::PostAdminMail(const std::string& title, const std::string& content,
                                           const std::string& itemType, const std::string& itemId,
                                           int count,
                                           std::chrono::system_clock::time_point expires) {
    std::lock_guard lock(impl_->mutex);
    Impl& d = *impl_;
    static const char* sql =
        "INSERT INTO admin_posts(seq, key, in_date, title, content, item_type, item_id, "
        "item_count, "
        "expires) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)";
    const std::int64_t seq = d.nextSeq;
    std::string inDate = d.NewInDate();
    auto s = d.Q(sql);
    s.Bind(1, seq)
        .Bind(2, "posted:" + inDate)
        .Bind(3, inDate)
        .Bind(4, title)
        .Bind(5, content)
        .Bind(6, itemType)
        .Bind(7, itemId)
        .Bind(8, static_cast<std::int64_t>(count))
        .Bind(9, FormatUtc(expires))
        .Run();
    return inDate;
}

void EmbeddedService::AddNotice(const std::string& title, const std::string& content,
                                const std::string& imageKey) {
    std::lock_guard lock(impl_->mutex);
    Impl& d = *impl_;
    static const char* sql =
        "INSERT INTO notices(seq, key, in_date, title, content, posting_date, image_key) "
        "VALUES(?, ?, ?, ?, ?, ?, ?)";
    const std::int64_t seq = d.nextSeq;
    std::string inDate = d.NewInDate();
    auto s = d.Q(sql);
    s.Bind(1, seq).Bind(2, "posted:" + inDate).Bind(3, inDate).Bind(4, title).Bind(5, content);
    s.Bind(6, FormatUtc(d.Now()));
    if (imageKey.empty())
        s.BindNull(7);
    else
        s.Bind(7, imageKey);
    s.Run();
}

void EmbeddedService::AddCoupon(const std::string& code, const std::string& itemType,
                                const std::string& itemId, int count) {
    std::lock_guard lock(impl_->mutex);
    static const char* sql =
        "INSERT INTO coupons(code, item_type, item_id, item_count, expires) VALUES(?, ?, ?, ?, "
        "NULL) "
        "ON CONFLICT(code) DO UPDATE SET item_type = excluded.item_type, "
        "item_id = excluded.item_id, item_count = excluded.item_count";
    auto s = impl_->Q(sql);
    s.Bind(1, code)
        .Bind(2, itemType)
        .Bind(3, itemId)
        .Bind(4, static_cast<std::int64_t>(count))
        .Run();
}

void EmbeddedService::FailNext(const std::string& op, int count, const std::string& status,
                               const std::string& table) {
    std::lock_guard lock(impl_->mutex);
    if (count <= 0) return;
    Fault f;
    f.kind = Fault::Kind::Fail;
    f.op = op;
    f.table = table;
    f.count = count;
    f.status = status;
    impl_->faults.push_back(std::move(f));
    impl_->SaveFaults();
}

void EmbeddedService::LoseNext(const std::string& op, int count, const std::string& table) {
    std::lock_guard lock(impl_->mutex);
    if (count <= 0) return;
    Fault f;
    f.kind = Fault::Kind::Lose;
    f.op = op;
    f.table = table;
    f.count = count;
    impl_->faults.push_back(std::move(f));
    impl_->SaveFaults();
}

void EmbeddedService::DelayNext(int count, int frames, double seconds, const std::string& op) {
    std::lock_guard lock(impl_->mutex);
    if (count <= 0 || (frames <= 0 && !(seconds > 0))) return;
    Fault f;
    f.kind = Fault::Kind::Delay;
    f.op = op;
    f.count = count;
    f.frames = std::max(0, frames);
    f.seconds = seconds > 0 ? seconds : 0;
    impl_->faults.push_back(std::move(f));
    impl_->SaveFaults();
}

void EmbeddedService::SetReplyDelay(int frames) {
    std::lock_guard lock(impl_->mutex);
    impl_->replyDelay = std::max(0, frames);
    impl_->SaveFaults();
}

void EmbeddedService::ClearDelays() {
    std::lock_guard lock(impl_->mutex);
    auto& f = impl_->faults;
    f.erase(std::remove_if(f.begin(), f.end(),
                           [](const Fault& x) { return x.kind == Fault::Kind::Delay; }),
            f.end());
    impl_->replyDelay = 0;
    impl_->SaveFaults();
}

int EmbeddedService::ReplyDelay() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->replyDelay;
}

void EmbeddedService::ClearFaults() {
    std::lock_guard lock(impl_->mutex);
    impl_->faults.clear();
    impl_->replyDelay = 0;
    impl_->SaveFaults();
}

std::string EmbeddedService::DescribeFaults() const {
    std::lock_guard lock(impl_->mutex);
    std::string out;
    for (const auto& f : impl_->faults) {
        const std::string on = f.table.empty() ? "" : " on " + f.table;
        switch (f.kind) {
            case Fault::Kind::Fail:
                out += "fail next " + std::to_string(f.count) + " " + f.op + on + " with " +
                       f.status + "\n";
                break;
            case Fault::Kind::Lose:
                out += "lose the reply of the next " + std::to_string(f.count) + " " + f.op + on +
                       "\n";
                break;
            case Fault::Kind::Delay: {
                out += "hold back the next " + std::to_string(f.count) + " " +
                       (f.op.empty() ? std::string("replies") : f.op) + " by ";
                if (f.frames > 0) out += std::to_string(f.frames) + " frames";
                if (f.frames > 0 && f.seconds > 0) out += " and ";
                if (f.seconds > 0) out += Json(f.seconds).dump() + " seconds";
                out += "\n";
                break;
            }
        }
    }
    out += "reply delay " + std::to_string(impl_->replyDelay) + " frames\n";
    return out;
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

std::string ArgText(const Json& args, const char* name) {
    if (!args.is_object()) return "";
    auto it = args.find(name);
    return it != args.end() && it->is_string() ? it->get<std::string>() : "";
}

bool ValidLoginId(const std::string& id) {
    static const std::regex rule("^[A-Za-z0-9_.@-]{1,64}$");
    return std::regex_match(id, rule);
}

bool ValidNickname(const std::string& name) {
    if (name.empty() || name.size() > 80 || Utf8Length(name) > 20) return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F) return false;
    return name.find_first_not_of(' ') != std::string::npos;
}

}  // namespace

Reply EmbeddedService::Handle(const Request& req) {
    std::lock_guard lock(impl_->mutex);
    Impl& d = *impl_;
    Reply reply;
    Impl::Planned plan = d.PlannedFaults(req);
    if (plan.failure) {
        reply = std::move(*plan.failure);
    } else {
        try {
            reply = [&]() -> Reply {
                const Json& a = req.args;
                const std::string& op = req.op;
                if (op == "Initialize") return Reply::Success();
                if (op == "ServerStatus" || op == "LatestVersion" || op == "ServerTime")
                    d.RefreshSettings();
                if (op == "ServerStatus") return Reply::Success({{"serverStatus", d.status}});
                if (op == "LatestVersion") return Reply::Success({{"version", d.version}});
                if (op == "Policy") return Reply::Success(d.content.policy);
                if (op == "ServerTime") return Reply::Success({{"utcTime", FormatUtc(d.Now())}});
                if (op == "Charts") return Reply::SuccessShared(d.chartsBody);

                if (op == "SignUp") {
                    std::string id = ArgText(a, "id"), pw = ArgText(a, "password");
                    if (!ValidLoginId(id))
                        return Bad("BadId", "the id must be 1 to 64 letters or digits");
                    if (pw.empty() || pw.size() > 256)
                        return Bad("BadPassword", "bad password length");
                    auto s = d.Q("SELECT 1 FROM accounts WHERE login_id = ?");
                    s.Bind(1, id);
                    if (s.Step()) return Reply::Failure("409", "DuplicatedId", "the id is taken");
                    char hash[crypto_pwhash_STRBYTES];
                    if (crypto_pwhash_str(hash, pw.data(), pw.size(), d.opsLimit, d.memLimit) != 0)
                        return Reply::Failure("500", "HashFailed", "password hashing failed");
                    {
                        auto ins =
                            d.Q("INSERT INTO accounts(login_id, pw_hash, extra, created) VALUES(?, "
                                "?, ?, ?)");
                        ins.Bind(1, id)
                            .Bind(2, std::string_view(hash))
                            .Bind(3, ArgText(a, "extra"));
                        ins.Bind(4, FormatUtc(d.Now())).Run();
                    }
                    return d.SignedIn(sqlite3_last_insert_rowid(d.db));
                }
                if (op == "Login") {
                    std::string id = ArgText(a, "id"), pw = ArgText(a, "password");
                    auto s = d.Q("SELECT id, pw_hash FROM accounts WHERE login_id = ?");
                    s.Bind(1, id);
                    if (!s.Step() || s.IsNull(1) || pw.size() > 256)
                        return Reply::Failure("401", "BadCredentials",
                                              "unknown id or wrong password");
                    std::int64_t account = s.Int(0);
                    std::string hash = s.Text(1);
                    if (crypto_pwhash_str_verify(hash.c_str(), pw.data(), pw.size()) != 0)
                        return Reply::Failure("401", "BadCredentials",
                                              "unknown id or wrong password");
                    return d.SignedIn(account);
                }
                if (op == "Federation") {
                    std::string type = ArgText(a, "federationType");
                    if (!IsIdentifier(type)) return Bad("BadFederation", "bad federation type");
                    auto subject = VerifyIdToken(*d.secret, ArgText(a, "idToken"));
                    if (!subject)
                        return Reply::Failure("401", "BadIdToken", "the ID token was not accepted");
                    std::string key = type + ":" + *subject;
                    std::int64_t account = 0;
                    {
                        auto s = d.Q("SELECT id FROM accounts WHERE federation = ?");
                        s.Bind(1, key);
                        if (s.Step()) account = s.Int(0);
                    }
                    if (!account) {
                        auto ins =
                            d.Q("INSERT INTO accounts(federation, extra, created) VALUES(?, ?, ?)");
                        ins.Bind(1, key)
                            .Bind(2, ArgText(a, "extra"))
                            .Bind(3, FormatUtc(d.Now()))
                            .Run();
                        account = sqlite3_last_insert_rowid(d.db);
                    }
                    return d.SignedIn(account);
                }
                if (op == "RefreshToken") {
                    std::string refresh = ArgText(a, "refreshToken");
                    auto account = d.TokenAccount(refresh, 2);
                    if (!account) return Reply::Failure("401", "BadRefreshToken", "sign in again");
                    return d.SignedIn(*account, refresh);
                }

                // Everything below needs a signed-in player.
                auto player = d.TokenAccount(req.token, 1);
                // A failed sign-in has no player yet: its "LoginFail" audit row is kept without
                // one.
                if (!player && op == "InsertLog" && ArgText(a, "logType") == "LoginFail")
                    player = 0;
                if (!player) return Reply::Failure("401", "NotSignedIn", "no valid session");

                if (op == "TokenLogin" || op == "TokenCheck") return Reply::Success();
                if (op == "CreateNickname" || op == "UpdateNickname") {
                    std::string name = ArgText(a, "nickname");
                    if (!ValidNickname(name)) return Bad("BadNickname", "bad nickname");
                    {
                        auto s = d.Q("SELECT id FROM accounts WHERE nickname = ?");
                        s.Bind(1, name);
                        if (s.Step()) {
                            if (s.Int(0) == *player) return Reply::Success();
                            return Reply::Failure("409", "DuplicatedNickname",
                                                  "the nickname is taken");
                        }
                    }
                    auto u = d.Q("UPDATE accounts SET nickname = ? WHERE id = ?");
                    u.Bind(1, name).Bind(2, *player).Run();
                    return Reply::Success();
                }
                if (op == "PushToken") {
                    std::string token = ArgText(a, "pushToken");
                    if (token.empty() || token.size() > 4096)
                        return Bad("BadPushToken", "bad push token");
                    auto u = d.Q("UPDATE accounts SET push_token = ? WHERE id = ?");
                    u.Bind(1, token).Bind(2, *player).Run();
                    return Reply::Success();
                }

                if (op == "GetRows" || op == "Insert" || op == "Update" || op == "UpdateAdd" ||
                    op == "Delete") {
                    std::string table = ArgText(a, "table");
                    if (!IsTable(table))
                        return Bad("UnknownTable", "unknown table \"" + table.substr(0, 64) + "\"");
                    const Json empty = Json::object();
                    const Json& columns = a.contains("columns") ? a["columns"] : empty;
                    if (op == "GetRows") {
                        int limit = 0;
                        if (a.contains("limit") && a["limit"].is_number_integer())
                            limit = static_cast<int>(std::clamp<std::int64_t>(
                                a["limit"].get<std::int64_t>(), 0, kMaxLimit));
                        return d.GetRows(*player, table, limit);
                    }
                    return d.Once(*player, a, [&]() -> Reply {
                        if (op == "Insert") return d.Insert(*player, table, columns);
                        std::string inDate = ArgText(a, "inDate");
                        if (inDate.empty())
                            return Bad("NoRowKey", "the row key \"inDate\" is missing");
                        if (op == "Delete") return d.Delete(*player, table, inDate);
                        return op == "Update" ? d.Update(*player, table, inDate, columns)
                                              : d.UpdateAdd(*player, table, inDate, columns);
                    });
                }
                if (op == "Transaction") {
                    if (!a.contains("steps") || !a["steps"].is_array() || a["steps"].empty())
                        return Bad("BadSteps", "a transaction needs a list of steps");
                    if (a["steps"].size() > kMaxSteps) return Bad("TooManySteps", "too many steps");
                    return d.Once(*player, a, [&]() -> Reply {
                        Json inDates = Json::array();
                        std::size_t n = 0;
                        for (const auto& step : a["steps"]) {
                            ++n;
                            const std::string kind = ArgText(step, "kind"),
                                              table = ArgText(step, "table"),
                                              inDate = ArgText(step, "inDate");
                            const Json& columns =
                                step.contains("columns") ? step["columns"] : Json::object();
                            Reply r = Reply::Success();
                            if (!IsTable(table)) {
                                r = Bad("UnknownTable",
                                        "unknown table \"" + table.substr(0, 64) + "\"");
                            } else if (step.contains("conditions")) {
                                if (kind == "insert") {
                                    r = Bad("BadCondition", "an insert step has no row to test");
                                } else if (auto row = d.LoadRow(*player, table, inDate)) {
                                    if (auto unmet = Impl::Unmet(row->second, step["conditions"]))
                                        r = *unmet;
                                } else {
                                    r = d.NotFound(table, inDate);
                                }
                            }
                            if (!r.IsSuccess()) {
                            } else if (kind == "insert") {
                                r = d.Insert(*player, table, columns);
                                if (r.IsSuccess()) inDates.push_back(r.GetBody()["inDate"]);
                            } else if (kind == "update") {
                                r = d.Update(*player, table, inDate, columns);
                                if (r.IsSuccess()) inDates.push_back(inDate);
                            } else if (kind == "add") {
                                r = d.UpdateAdd(*player, table, inDate, columns);
                                if (r.IsSuccess()) inDates.push_back(inDate);
                            } else if (kind == "delete") {
                                r = d.Delete(*player, table, inDate);
                                if (r.IsSuccess()) inDates.push_back(inDate);
                            } else {
                                r = Bad("BadStep", "unknown step kind");
                            }
                            if (!r.IsSuccess())
                                return Reply::Failure(r.GetStatusCode(), r.GetErrorCode(),
                                                      "step " + std::to_string(n) + ": " +
                                                          r.GetMessage() + "; nothing was written");
                        }
                        return Reply::Success({{"inDates", std::move(inDates)}});
                    });
                }
                if (op == "InsertLog") {
                    std::string type = ArgText(a, "logType");
                    if (!IsIdentifier(type)) return Bad("BadLogType", "bad log type");
                    Json doc;
                    if (auto bad = TypedColumns(a.contains("columns") ? a["columns"] : Json(), doc))
                        return *bad;
                    std::string text = doc.dump();
                    if (text.size() > kMaxRowBytes) return Bad("RowTooLarge", "log row too large");
                    const std::int64_t seq = d.nextSeq;
                    std::string inDate = d.NewInDate();
                    auto s =
                        d.Q("INSERT INTO logs(seq, player, log_type, in_date, doc) VALUES(?, ?, ?, "
                            "?, ?)");
                    s.Bind(1, seq)
                        .Bind(2, *player)
                        .Bind(3, type)
                        .Bind(4, inDate)
                        .Bind(5, text)
                        .Run();
                    return Reply::Success({{"inDate", inDate}});
                }

                if (op == "RankTop" || op == "MyRank") {
                    const RankBoard* board = d.Board(ArgText(a, "board"));
                    if (!board)
                        return Reply::Failure("404", "UnknownBoard", "no such ranking board");
                    auto entries = d.BoardEntries(*board);
                    Json rows = Json::array();
                    if (op == "RankTop") {
                        int limit = 10;
                        if (a.contains("limit") && a["limit"].is_number_integer())
                            limit = static_cast<int>(std::clamp<std::int64_t>(
                                a["limit"].get<std::int64_t>(), 1, kMaxLimit));
                        for (std::size_t i = 0;
                             i < entries.size() && i < static_cast<std::size_t>(limit); ++i)
                            rows.push_back(d.BoardRow(*board, entries[i], i + 1));
                    } else {
                        for (std::size_t i = 0; i < entries.size(); ++i)
                            if (entries[i].player == *player)
                                rows.push_back(d.BoardRow(*board, entries[i], i + 1));
                        if (rows.empty())
                            return Reply::Failure("404", "NotRanked",
                                                  "the player is not on this board");
                    }
                    return Reply::Success(
                        {{"rows", std::move(rows)}, {"totalCount", entries.size()}});
                }

                if (op == "PostList" || op == "ReceivePost" || op == "ReceiveAllPosts") {
                    const std::string now = FormatUtc(d.Now());
                    struct Post {
                        std::string key, inDate, title, content, type, id, expires;
                        std::int64_t count;
                    };
                    std::vector<Post> posts;
                    {
                        auto s =
                            d.Q("SELECT key, in_date, title, content, item_type, item_id, "
                                "item_count, expires "
                                "FROM admin_posts p WHERE expires > ? AND NOT EXISTS (SELECT 1 "
                                "FROM post_receipts r "
                                "WHERE r.player = ? AND r.post_key = p.key) ORDER BY seq");
                        s.Bind(1, now).Bind(2, *player);
                        while (s.Step())
                            posts.push_back({s.Text(0), s.Text(1), s.Text(2), s.Text(3), s.Text(4),
                                             s.Text(5), s.Text(7), s.Int(6)});
                    }
                    auto itemOf = [](const Post& p) {
                        return Json{{"item",
                                     {{"M",
                                       {{"Item_Type", {{"S", p.type}}},
                                        {"Item_ID", {{"S", p.id}}},
                                        {"Item_Count", {{"S", std::to_string(p.count)}}}}}}},
                                    {"itemCount", {{"N", std::to_string(p.count)}}}};
                    };
                    auto receive = [&](const Post& p) {
                        auto s = d.Q(
                            "INSERT OR IGNORE INTO post_receipts(player, post_key) VALUES(?, ?)");
                        s.Bind(1, *player).Bind(2, p.key).Run();
                    };
                    if (op == "PostList") {
                        Json list = Json::array();
                        for (const auto& p : posts) {
                            Json j = itemOf(p);
                            j["title"] = {{"S", p.title}};
                            j["content"] = {{"S", p.content}};
                            j["expirationDate"] = {{"S", p.expires}};
                            j["inDate"] = {{"S", p.inDate}};
                            list.push_back(std::move(j));
                        }
                        return Reply::Success(
                            {{"fromAdmin", std::move(list)}, {"fromUser", Json::array()}});
                    }
                    if (op == "ReceivePost") {
                        const std::string inDate = ArgText(a, "inDate");
                        for (const auto& p : posts)
                            if (p.inDate == inDate) {
                                receive(p);
                                return Reply::Success(itemOf(p));
                            }
                        return Reply::Failure("404", "NoSuchPost", "no such post to receive");
                    }
                    return d.InTransaction([&] {
                        Json items = Json::array();
                        for (const auto& p : posts) {
                            receive(p);
                            items.push_back(itemOf(p));
                        }
                        return Reply::Success({{"items", std::move(items)}});
                    });
                }

                if (op == "Notices") {
                    Json rows = Json::array();
                    auto s =
                        d.Q("SELECT in_date, title, content, posting_date, image_key FROM notices "
                            "ORDER BY seq");
                    while (s.Step()) {
                        Json row = {{"inDate", {{"S", s.Text(0)}}},
                                    {"title", {{"S", s.Text(1)}}},
                                    {"content", {{"S", s.Text(2)}}},
                                    {"postingDate", {{"S", s.Text(3)}}}};
                        if (!s.IsNull(4)) row["imageKey"] = {{"S", s.Text(4)}};
                        rows.push_back(std::move(row));
                    }
                    return Reply::Success({{"rows", std::move(rows)}});
                }

                if (op == "Coupon") {
                    std::string code = ArgText(a, "code");
                    if (code.empty() || code.size() > 64)
                        return Reply::Failure("404", "NoSuchCoupon", "no such coupon");
                    std::string type, id, expires;
                    std::int64_t count = 0;
                    {
                        auto s =
                            d.Q("SELECT item_type, item_id, item_count, expires FROM coupons WHERE "
                                "code = ?");
                        s.Bind(1, code);
                        if (!s.Step())
                            return Reply::Failure("404", "NoSuchCoupon", "no such coupon");
                        type = s.Text(0);
                        id = s.Text(1);
                        count = s.Int(2);
                        if (!s.IsNull(3)) expires = s.Text(3);
                    }
                    if (!expires.empty() && expires <= FormatUtc(d.Now()))
                        return Reply::Failure("404", "CouponExpired", "the coupon has expired");
                    auto ins = d.Q("INSERT OR IGNORE INTO coupon_uses(code, player) VALUES(?, ?)");
                    ins.Bind(1, code).Bind(2, *player).Run();
                    if (sqlite3_changes(d.db) == 0)
                        return Reply::Failure("409", "CouponUsed", "the coupon was used already");
                    return Reply::Success(
                        {{"items", {{"Item_Type", {{"S", type}}}, {"Item_ID", {{"S", id}}}}},
                         {"itemsCount", {{"N", std::to_string(count)}}}});
                }

                if (op == "ProbabilityList") {
                    Json rows = Json::array();
                    for (const auto& f : d.content.probability)
                        rows.push_back(
                            {{"selectedProbabilityCardFile", {{"M", {{"uuid", {{"S", f.id}}}}}}},
                             {"probabilityName", {{"S", f.name}}}});
                    return Reply::Success({{"rows", std::move(rows)}});
                }
                if (op == "ProbabilityDraw") {
                    const std::string fileId = ArgText(a, "fileId");
                    for (const auto& f : d.content.probability) {
                        if (f.id != fileId) continue;
                        double total = 0;
                        for (const auto& e : f.elements) total += e.weight;
                        double pick = std::uniform_real_distribution<double>(0, total)(d.rng);
                        const ProbabilityElement* chosen = &f.elements.back();
                        for (const auto& e : f.elements) {
                            if (pick < e.weight) {
                                chosen = &e;
                                break;
                            }
                            pick -= e.weight;
                        }
                        return Reply::Success({{"element",
                                                {{"Reward_ID", {{"S", chosen->rewardId}}},
                                                 {"Reward_Type", {{"S", chosen->rewardType}}},
                                                 {"Reward_Count", {{"S", chosen->rewardCount}}}}}});
                    }
                    return Reply::Failure("404", "NoSuchProbabilityFile",
                                          "no such probability file");
                }
                return Bad("UnknownOperation", "unknown operation \"" + op.substr(0, 64) + "\"");
            }();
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
