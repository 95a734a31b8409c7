// The local store's file: any bytes as local.db, or the store's own database after any SQL, open
// to a store with the rows it can read (a damaged file is moved aside); what it then holds
// commits and reads back the same.
#include <sqlite3.h>

#include <map>
#include <stdexcept>
#include <string>

#include "FuzzCheck.h"
#include "FuzzFolder.h"
#include "platform/engine/LocalStore.h"

namespace {

void Quiet(const std::string&) {}

std::map<std::string, std::string> Held(const engine::LocalStore& store) {
    std::map<std::string, std::string> held;
    for (const std::string& key : store.Keys()) {
        held[key] = std::to_string(store.GetInt(key)) + "|" + std::to_string(store.GetFloat(key)) +
                    "|" + store.GetText(key);
    }
    return held;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::filesystem::path& dir = fuzz::FreshFolder("local_store");
    const std::string_view rest = fuzz::Bytes(data + 1, size - 1);
    if (data[0] & 1) {
        fuzz::WriteFile(dir / "local.db", rest);
    } else {
        { engine::LocalStore made(dir, Quiet); }
        sqlite3* db = nullptr;
        const std::string file = (dir / "local.db").string();
        if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
            const std::string sql(rest);
            sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
            // a file of the game never holds triggers; one would rewrite what the store writes
            sqlite3_exec(db,
                         "PRAGMA writable_schema=ON; DELETE FROM sqlite_master WHERE "
                         "type='trigger'; PRAGMA writable_schema=OFF;",
                         nullptr, nullptr, nullptr);
        }
        sqlite3_close(db);
    }
    std::map<std::string, std::string> before;
    try {
        engine::LocalStore store(dir, Quiet);
        before = Held(store);
        store.SetText("fuzz.check", "kept");
        store.Commit();
    } catch (const std::runtime_error& e) {
        // a file that cannot be opened at all names the file
        fuzz::Require(std::string(e.what()).find("local.db") != std::string::npos,
                      "a store that cannot open names its file");
        return 0;
    }
    engine::LocalStore again(dir, Quiet);
    fuzz::Require(again.GetText("fuzz.check") == "kept", "a committed key reads back");
    std::map<std::string, std::string> after = Held(again);
    after.erase("fuzz.check");
    before.erase("fuzz.check");
    fuzz::Require(after == before, "what the store held reads back the same after a commit");
    return 0;
}
