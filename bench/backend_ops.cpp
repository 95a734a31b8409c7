// The client on the file-backed embedded service against the same statements on raw SQLite.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/backend/embedded_service.h"

namespace {

namespace fs = std::filesystem;

fs::path TempDir(const std::string& name) {
    auto dir =
        fs::temp_directory_path() / ("bellu_bench_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

backend::Json ResourceRow(int i) {
    return {{"Album_CD", 0},    {"Album_Ticket", 0}, {"Coin", 100 + i},   {"Gem", 0},
            {"Gift_Ticket", 1}, {"Item_Album01", 0}, {"Item_Album02", 0}, {"SandGlass", 0},
            {"SandGlassC", 0},  {"SandGlassG", 0}};
}

// The row as the service stores it: every column a typed cell.
std::string StoredDoc(int i) {
    const backend::Json plain = ResourceRow(i);
    backend::Json doc = backend::Json::object();
    for (auto it = plain.begin(); it != plain.end(); ++it)
        doc[it.key()] = {{"N", it.value().dump()}};
    return doc.dump();
}

struct ClientWorld {
    fs::path dir = TempDir("client");
    std::unique_ptr<backend::EmbeddedService> service;
    std::unique_ptr<backend::Client> client;
    std::string key;
    explicit ClientWorld(bool inMemory = false) {
        auto opts = backend::ServiceOptions::ForDataFolder(dir, {});
        if (inMemory) opts.databasePath = ":memory:";
        service = std::make_unique<backend::EmbeddedService>(opts);
        client = std::make_unique<backend::Client>(*service);
        client->SignUp(backend::NoOwner, "8000000001", "bench-password-0123456789abcdef01", "",
                       nullptr);
        client->DeliverDue();
        for (int i = 0; i < 10; ++i) {
            auto r = client->InsertSync("ResourceInform", ResourceRow(i));
            if (i == 0) key = backend::TextOf(r.GetBody(), "inDate");
        }
    }
    ~ClientWorld() {
        client.reset();
        service.reset();
        fs::remove_all(dir);
    }
};

// The same schema, pragmas and statements as the embedded service, without the client.
struct RawWorld {
    fs::path dir = TempDir("raw");
    sqlite3* db = nullptr;
    sqlite3_stmt* read = nullptr;
    sqlite3_stmt* load = nullptr;
    sqlite3_stmt* store = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    std::string doc = StoredDoc(0);
    explicit RawWorld(bool inMemory = false) {
        sqlite3_open(inMemory ? ":memory:" : (dir / "raw.db").c_str(), &db);
        sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;", nullptr, nullptr,
                     nullptr);
        sqlite3_exec(
            db,
            "CREATE TABLE rows(seq INTEGER PRIMARY KEY, player INTEGER NOT NULL, tbl TEXT NOT NULL,"
            " in_date TEXT NOT NULL UNIQUE, doc TEXT NOT NULL);"
            "CREATE INDEX rows_by_player ON rows(player, tbl, seq);",
            nullptr, nullptr, nullptr);
        for (int i = 0; i < 10; ++i) {
            std::string sql = "INSERT INTO rows(seq, player, tbl, in_date, doc) VALUES(" +
                              std::to_string(i + 1) + ", 1, 'ResourceInform', 'k" +
                              std::to_string(i) + "', '" + doc + "')";
            sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        }
        sqlite3_prepare_v2(
            db, "SELECT in_date, doc FROM rows WHERE player = ? AND tbl = ? ORDER BY seq LIMIT ?",
            -1, &read, nullptr);
        sqlite3_prepare_v2(db,
                           "SELECT seq, doc FROM rows WHERE player = ? AND tbl = ? AND in_date = ?",
                           -1, &load, nullptr);
        sqlite3_prepare_v2(db, "UPDATE rows SET doc = ? WHERE seq = ?", -1, &store, nullptr);
        sqlite3_prepare_v2(db, "BEGIN IMMEDIATE", -1, &begin, nullptr);
        sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr);
    }
    ~RawWorld() {
        for (auto* s : {read, load, store, begin, commit}) sqlite3_finalize(s);
        sqlite3_close(db);
        fs::remove_all(dir);
    }
    static void Run(sqlite3_stmt* s) {
        while (sqlite3_step(s) == SQLITE_ROW) {
        }
        sqlite3_reset(s);
    }
    std::size_t Read() {
        sqlite3_bind_int64(read, 1, 1);
        sqlite3_bind_text(read, 2, "ResourceInform", -1, SQLITE_STATIC);
        sqlite3_bind_int(read, 3, 10);
        std::size_t bytes = 0;
        while (sqlite3_step(read) == SQLITE_ROW)
            bytes += static_cast<std::size_t>(sqlite3_column_bytes(read, 0) +
                                              sqlite3_column_bytes(read, 1));
        sqlite3_reset(read);
        return bytes;
    }
    // Writes the row with a new coin count, as the client's update does (SQLite skips a write that
    // changes nothing, so the document must change).
    void Write(int coin) {
        doc = StoredDoc(coin);
        Run(begin);
        sqlite3_bind_int64(load, 1, 1);
        sqlite3_bind_text(load, 2, "ResourceInform", -1, SQLITE_STATIC);
        sqlite3_bind_text(load, 3, "k0", -1, SQLITE_STATIC);
        std::int64_t seq = 0;
        if (sqlite3_step(load) == SQLITE_ROW) seq = sqlite3_column_int64(load, 0);
        sqlite3_reset(load);
        sqlite3_bind_text(store, 1, doc.data(), static_cast<int>(doc.size()), SQLITE_STATIC);
        sqlite3_bind_int64(store, 2, seq);
        Run(store);
        Run(commit);
    }
};

void BM_Client_GetRows10(benchmark::State& state) {
    ClientWorld w;
    for (auto _ : state) {
        auto r = w.client->GetRowsSync("ResourceInform", 10);
        benchmark::DoNotOptimize(r.Rows().size());
    }
}
BENCHMARK(BM_Client_GetRows10);

// The read after one of the ten rows changed (the change itself is not timed): the page and that
// row are built afresh, the other rows come from the parsed-row cache. In memory, so that the
// file's sync does not leave the caches cold.
void BM_Client_GetRows10_AfterChange(benchmark::State& state) {
    ClientWorld w(true);
    int i = 0;
    for (auto _ : state) {
        w.client->UpdateSync("ResourceInform", w.key, {{"Coin", ++i}});
        auto t0 = std::chrono::steady_clock::now();
        auto r = w.client->GetRowsSync("ResourceInform", 10);
        benchmark::DoNotOptimize(r.Rows().size());
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
}
BENCHMARK(BM_Client_GetRows10_AfterChange)->UseManualTime();

// The raw read right after a raw change of one row (the change is not timed), in memory as the
// client's.
void BM_Raw_GetRows10_AfterChange(benchmark::State& state) {
    RawWorld w(true);
    int i = 0;
    for (auto _ : state) {
        w.Write(++i);
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(w.Read());
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
}
BENCHMARK(BM_Raw_GetRows10_AfterChange)->UseManualTime();

// The same read with nothing changed since the last (the cached page served again), in memory.
void BM_Client_GetRows10_Unchanged(benchmark::State& state) {
    ClientWorld w(true);
    for (auto _ : state) {
        auto r = w.client->GetRowsSync("ResourceInform", 10);
        benchmark::DoNotOptimize(r.Rows().size());
    }
}
BENCHMARK(BM_Client_GetRows10_Unchanged);

void BM_Raw_GetRows10(benchmark::State& state) {
    RawWorld w;
    for (auto _ : state) benchmark::DoNotOptimize(w.Read());
}
BENCHMARK(BM_Raw_GetRows10);

// The same read, with the stored documents decoded into JSON rows as every user of the rows needs.
void BM_Raw_GetRows10_Decoded(benchmark::State& state) {
    RawWorld w;
    for (auto _ : state) {
        sqlite3_bind_int64(w.read, 1, 1);
        sqlite3_bind_text(w.read, 2, "ResourceInform", -1, SQLITE_STATIC);
        sqlite3_bind_int(w.read, 3, 10);
        backend::Json rows = backend::Json::array();
        while (sqlite3_step(w.read) == SQLITE_ROW) {
            auto text = reinterpret_cast<const char*>(sqlite3_column_text(w.read, 1));
            backend::Json row = backend::Json::parse(text, text + sqlite3_column_bytes(w.read, 1));
            row["inDate"] = {{"S", reinterpret_cast<const char*>(sqlite3_column_text(w.read, 0))}};
            rows.push_back(std::move(row));
        }
        sqlite3_reset(w.read);
        benchmark::DoNotOptimize(rows.size());
    }
}
BENCHMARK(BM_Raw_GetRows10_Decoded);

void BM_Client_Update(benchmark::State& state) {
    ClientWorld w;
    int i = 0;
    for (auto _ : state) {
        auto r = w.client->UpdateSync("ResourceInform", w.key, {{"Coin", ++i}});
        benchmark::DoNotOptimize(r.IsSuccess());
    }
}
BENCHMARK(BM_Client_Update);

void BM_Client_UpdateAdd(benchmark::State& state) {
    ClientWorld w;
    for (auto _ : state) {
        auto r = w.client->UpdateAddSync("ResourceInform", w.key, {{"Coin", 1}});
        benchmark::DoNotOptimize(r.IsSuccess());
    }
}
BENCHMARK(BM_Client_UpdateAdd);

void BM_Raw_Update(benchmark::State& state) {
    RawWorld w;
    int i = 0;
    for (auto _ : state) w.Write(++i);
}
BENCHMARK(BM_Raw_Update);

}  // namespace

// Boards over many players: each player has a producer row and the five members' rows, and
// every board ranks them all. The top 100 and a player's own rank read the kept scores' index.
struct BoardWorld {
    std::unique_ptr<backend::EmbeddedService> service;
    std::vector<std::unique_ptr<backend::Client>> players;  // the first, the middle, the last
    explicit BoardWorld(int count) {
        service = std::make_unique<backend::EmbeddedService>(
            backend::ServiceOptions::ForTests(fs::path(BELLU_BENCH_CONTENT)));
        for (int i = 0; i < count; ++i) {
            auto c = std::make_unique<backend::Client>(*service);
            c->SignUp(backend::NoOwner, "81" + std::to_string(10000000 + i),
                      "bench-password-0123456789abcdef01", "", nullptr);
            c->DeliverDue();
            c->InsertSync("ProducerInform", {{"ServerInform", "N;1"}, {"UserNickName", "N"}});
            for (int n = 1; n <= 5; ++n)
                c->InsertSync("character",
                              {{"ChID", "Ch" + std::to_string(n)},
                               {"TotalUpPopularity", (i * 7919 + n * 104729) % 50000}});
            if (i == 0 || i == count / 2 || i == count - 1) players.push_back(std::move(c));
        }
    }
    static BoardWorld& Of(int count) {
        static std::map<int, std::unique_ptr<BoardWorld>> worlds;
        auto& w = worlds[count];
        if (!w) w = std::make_unique<BoardWorld>(count);
        return *w;
    }
};

void BM_RankTop100(benchmark::State& state) {
    auto& w = BoardWorld::Of(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        bool ok = false;
        w.players.front()->GetRankTop(backend::NoOwner, "ServerRanking", 100,
                                      [&](const backend::Reply& r) { ok = r.IsSuccess(); });
        w.players.front()->DeliverDue();
        if (!ok) state.SkipWithError("RankTop failed");
    }
}
BENCHMARK(BM_RankTop100)->Arg(1)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_MyRank(benchmark::State& state) {
    auto& w = BoardWorld::Of(static_cast<int>(state.range(0)));
    backend::Client& middle = *w.players[w.players.size() / 2];
    for (auto _ : state) {
        bool ok = false;
        middle.GetMyRank(backend::NoOwner, "TotalPopularity",
                         [&](const backend::Reply& r) { ok = r.IsSuccess(); });
        middle.DeliverDue();
        if (!ok) state.SkipWithError("MyRank failed");
    }
}
BENCHMARK(BM_MyRank)->Arg(1)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Worst and 99th percentile of a sorted list of milliseconds, as counters.
void Tail(benchmark::State& state, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    state.counters["worst_ms"] = ms.empty() ? 0 : ms.back();
    state.counters["p99_ms"] =
        ms.empty() ? 0 : ms[static_cast<std::size_t>(0.99 * static_cast<double>(ms.size() - 1))];
}

// A frame's synchronous read of the service's clock while the client's worker commits writes to
// the file, one after the other (each commit syncs the disk), as the program makes them.
void BM_ServerTimeBesideWrites(benchmark::State& state) {
    ClientWorld w;
    w.client->SetWaitForReplies(false);
    std::vector<double> reads;
    int coin = 0;
    for (auto _ : state) {
        if (w.client->PendingCallbacks() < 2)
            w.client->UpdateAdd(backend::NoOwner, "ResourceInform", w.key, {{"Coin", ++coin}},
                                nullptr);
        const auto t0 = std::chrono::steady_clock::now();
        const backend::Reply r = w.client->GetServerTimeSync();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count();
        if (!r.IsSuccess()) state.SkipWithError(r.Describe().c_str());
        reads.push_back(ms);
        state.SetIterationTime(ms / 1000);
        w.client->DeliverDue();
    }
    Tail(state, std::move(reads));
}
BENCHMARK(BM_ServerTimeBesideWrites)
    ->Iterations(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
