#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/engine.h"
#include "support/TempDir.h"

using namespace engine;

namespace {
struct TempDir : support::TempDir {
    TempDir() : support::TempDir("bellu-store") {}
};
// Runs statements on the store's file as another program (or a damaged disk) might have.
void Tamper(const std::filesystem::path& folder, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open((folder / "local.db").c_str(), &db));
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    EXPECT_EQ(SQLITE_OK, rc) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

}  // namespace

TEST(LocalStore, TypedValuesAndDefaults) {
    LocalStore s;
    EXPECT_EQ(0, s.GetInt("Missing"));
    EXPECT_EQ(0.0f, s.GetFloat("Missing"));
    EXPECT_EQ("", s.GetText("Missing"));
    EXPECT_EQ(7, s.GetInt("Missing", 7));
    s.SetInt("Count", -5);
    s.SetFloat("BGMValue", 0.6f);
    s.SetText("ConnectKey", "GiftDBSet");
    EXPECT_EQ(-5, s.GetInt("Count"));
    EXPECT_FLOAT_EQ(0.6f, s.GetFloat("BGMValue"));
    EXPECT_EQ("GiftDBSet", s.GetText("ConnectKey"));
    // Another type than the stored one reads that type's default.
    EXPECT_EQ(0, s.GetInt("BGMValue"));
    EXPECT_EQ(0.0f, s.GetFloat("ConnectKey"));
    EXPECT_EQ("", s.GetText("Count"));
    s.SetText("Count", "now text");
    EXPECT_EQ(0, s.GetInt("Count"));
    EXPECT_TRUE(s.HasKey("Count"));
    s.DeleteKey("Count");
    EXPECT_FALSE(s.HasKey("Count"));
    s.DeleteAll();
    EXPECT_FALSE(s.HasKey("BGMValue"));
}

// The data folder holds the player's credentials and store: made for its owner alone; a folder
// that exists already keeps its mode.
TEST(LocalStore, DataFolderItMakesIsOwnerOnly) {
    TempDir dir;
    struct stat st {};
    { LocalStore s(dir.path / "data" / "bellu"); }
    ASSERT_EQ(::stat((dir.path / "data" / "bellu").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::chmod(dir.path.c_str(), 0750), 0);
    { LocalStore s(dir.path); }
    ASSERT_EQ(::stat(dir.path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0750u);
}

TEST(LocalStore, PersistsCommitsAndDeletesAcrossReopen) {
    TempDir dir;
    {
        LocalStore s(dir.path);
        s.SetInt("A", 1);
        s.SetText("B", "벨루");
        s.SetFloat("C", 1.5f);
        s.SetInt("Gone", 3);
        s.Commit();
        s.DeleteKey("Gone");
        s.Commit();
    }
    {
        LocalStore s(dir.path);
        EXPECT_EQ(1, s.GetInt("A"));
        EXPECT_EQ("벨루", s.GetText("B"));
        EXPECT_EQ(1.5f, s.GetFloat("C"));
        EXPECT_FALSE(s.HasKey("Gone"));
        s.DeleteAll();
        s.SetInt("After", 2);
        s.Commit();
    }
    LocalStore s(dir.path);
    EXPECT_FALSE(s.HasKey("A"));
    EXPECT_EQ(2, s.GetInt("After"));
}

// A commit of hundreds of keys of every type, written over and deleted among them (as the
// loading's are), reaches the file key by key.
TEST(LocalStore, ACommitOfManyKeysKeepsEachKeysValue) {
    TempDir dir;
    const auto value = [](int i, int round) { return i * 7 + round; };
    for (int round = 0; round < 2; ++round) {
        LocalStore s(dir.path);
        for (int i = 0; i < 150; ++i) {
            const std::string key = "K" + std::to_string(i);
            if (round == 1 && i % 5 == 0) {
                s.DeleteKey(key);
            } else if (i % 3 == 0) {
                s.SetInt(key, value(i, round));
            } else if (i % 3 == 1) {
                s.SetFloat(key, static_cast<float>(value(i, round)) + 0.5f);
            } else {
                s.SetText(key, "벨루" + std::to_string(value(i, round)));
            }
        }
        s.Commit();
    }
    LocalStore s(dir.path);
    for (int i = 0; i < 150; ++i) {
        const std::string key = "K" + std::to_string(i);
        if (i % 5 == 0) {
            EXPECT_FALSE(s.HasKey(key)) << key;
        } else if (i % 3 == 0) {
            EXPECT_EQ(value(i, 1), s.GetInt(key, -1)) << key;
        } else if (i % 3 == 1) {
            EXPECT_EQ(static_cast<float>(value(i, 1)) + 0.5f, s.GetFloat(key, -1.0f)) << key;
        } else {
            EXPECT_EQ("벨루" + std::to_string(value(i, 1)), s.GetText(key)) << key;
        }
    }
    EXPECT_EQ(120u, s.Keys().size());
}

// A write that leaves the held value as it is changes nothing to commit; any other write does,
// and reaches the file.
TEST(LocalStore, OnlyWritesThatChangeAValueAreCommitted) {
    TempDir dir;
    struct Case {
        const char* what;
        std::function<void(LocalStore&)> write;
        bool changes;
    };
    const Case cases[] = {
        {"the same integer", [](LocalStore& s) { s.SetInt("I", 4); }, false},
        {"another integer", [](LocalStore& s) { s.SetInt("I", 5); }, true},
        {"the same float", [](LocalStore& s) { s.SetFloat("F", 0.0f); }, false},
        {"minus zero for zero",
         [](LocalStore& s) {
             s.SetFloat("F", -0.0f);
             EXPECT_TRUE(std::signbit(s.GetFloat("F", 1.0f)));
         },
         true},
        {"the same text", [](LocalStore& s) { s.SetText("T", "벨루"); }, false},
        {"the text of the integer", [](LocalStore& s) { s.SetText("I", "5"); }, true},
        {"the integer of the float's value", [](LocalStore& s) { s.SetInt("F", 0); }, true},
        {"a delete of a key never held", [](LocalStore& s) { s.DeleteKey("Never"); }, false},
        {"a delete of a held key", [](LocalStore& s) { s.DeleteKey("T"); }, true},
        {"the deleted key again", [](LocalStore& s) { s.SetText("T", "벨루"); }, true},
    };
    {
        LocalStore s(dir.path);
        s.SetInt("I", 4);
        s.SetFloat("F", 0.0f);
        s.SetText("T", "벨루");
        s.Commit();
        for (const Case& c : cases) {
            c.write(s);
            EXPECT_EQ(s.Changed(), c.changes) << c.what;
            s.Commit();
        }
    }
    LocalStore s(dir.path);
    EXPECT_EQ("5", s.GetText("I"));
    EXPECT_EQ(0, s.GetInt("F"));
    EXPECT_EQ("벨루", s.GetText("T"));
    EXPECT_FALSE(s.HasKey("Never"));
}

// A first start (no file, or an empty one a crash left) makes the store in the log's mode.
TEST(LocalStore, ANewOrEmptyFileStartsInTheLog) {
    for (const bool emptyFile : {false, true}) {
        TempDir dir;
        if (emptyFile) std::ofstream(dir.path / "local.db", std::ios::binary);
        {
            LocalStore s(dir.path);
            s.SetInt("A", 1);
            s.Commit();
            sqlite3* db = nullptr;
            ASSERT_EQ(SQLITE_OK, sqlite3_open((dir.path / "local.db").c_str(), &db));
            sqlite3_stmt* q = nullptr;
            ASSERT_EQ(SQLITE_OK, sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &q, nullptr));
            ASSERT_EQ(SQLITE_ROW, sqlite3_step(q));
            EXPECT_STREQ("wal", reinterpret_cast<const char*>(sqlite3_column_text(q, 0)))
                << emptyFile;
            sqlite3_finalize(q);
            sqlite3_close(db);
            EXPECT_FALSE(std::filesystem::exists(dir.path / "local.db-journal")) << emptyFile;
            // the log's index is the process's own, in memory: no file beside the store for it
            EXPECT_FALSE(std::filesystem::exists(dir.path / "local.db-shm")) << emptyFile;
        }
        EXPECT_EQ(1, LocalStore(dir.path).GetInt("A")) << emptyFile;
    }
}

TEST(LocalStore, EngineCommitsEachChangedFrame) {
    TempDir dir;
    {
        EngineOptions o;
        o.dataFolder = dir.path;
        Engine e(o);
        Store().SetInt("Frame", 1);
        e.Step(0.1);
        LocalStore reader(dir.path);
        EXPECT_EQ(1, reader.GetInt("Frame"));
    }
}

// A process that ends with its scene standing (the engine never destroyed) closes the store
// first: what it held, a write made after the last frame included, is on disk.
TEST(LocalStore, ClosingBeforeAnExitWithoutTeardownKeepsEveryWrite) {
    TempDir dir;
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        EngineOptions o;
        o.dataFolder = dir.path;
        o.logToStderr = false;
        auto* e = new Engine(o);
        Store().SetInt("Frame", 1);
        e->Step(0.01);
        Store().SetText("AfterTheLastFrame", "kept");
        Store().DeleteKey("Frame");
        e->CloseStore();
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    LocalStore s(dir.path);
    EXPECT_EQ("kept", s.GetText("AfterTheLastFrame"));
    EXPECT_FALSE(s.HasKey("Frame"));
}

namespace {
// A child writes one key of `bytes` per frame and is killed between frames after `frames`
// frames; every committed frame is there.
void KillBetweenFrames(int frames, std::size_t bytes) {
    TempDir dir;
    int pipefd[2];
    ASSERT_EQ(0, pipe(pipefd));
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(pipefd[0]);
        EngineOptions o;
        o.dataFolder = dir.path;
        o.logToStderr = false;
        Engine e(o);
        for (int frame = 1;; ++frame) {
            Store().SetInt("Frame", frame);
            Store().SetText("Key" + std::to_string(frame), std::string(bytes, 'x'));
            e.Step(0.01);
            if (frame == frames) (void)!write(pipefd[1], "k", 1);  // the parent may kill now
        }
    }
    close(pipefd[1]);
    char c;
    ASSERT_EQ(1, read(pipefd[0], &c, 1));
    usleep(20000);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(pipefd[0]);
    ASSERT_TRUE(WIFSIGNALED(status));

    LocalStore s(dir.path);
    int last = s.GetInt("Frame");
    EXPECT_GE(last, frames);
    for (int f = 1; f <= last; ++f)
        EXPECT_EQ(s.GetText("Key" + std::to_string(f)).size(), bytes) << f;
}
}  // namespace

// Short frames; and frames long enough that the log is folded into the file by the store's
// thread several times before the kill, maybe in the middle of one.
TEST(LocalStore, SurvivesAKillBetweenFrames) {
    KillBetweenFrames(50, 2000);
    KillBetweenFrames(400, 40000);
}

// Commits only append to the log; once it is long, the store's own thread folds it into the
// file. The file alone (a copy without its log) then holds a whole earlier commit.
TEST(LocalStore, ALongLogIsFoldedIntoTheFile) {
    TempDir dir;
    const auto file = dir.path / "local.db";
    const auto copy = dir.path / "copy";
    std::filesystem::create_directories(copy);
    const std::size_t bytes = 20000;
    {
        LocalStore s(dir.path);
        for (int i = 1; i <= 300; ++i) {
            s.SetInt("Frame", i);
            s.SetText("Key" + std::to_string(i), std::string(bytes, 'y'));
            s.Commit();
        }
        s.WaitForCheckpoint();
        std::filesystem::copy_file(file, copy / "local.db");
        LocalStore reader(dir.path);
        EXPECT_EQ(300, reader.GetInt("Frame"));
    }
    LocalStore alone(copy);
    const int folded = alone.GetInt("Frame");
    EXPECT_GT(folded, 100);
    for (int f = 1; f <= folded; ++f)
        EXPECT_EQ(alone.GetText("Key" + std::to_string(f)).size(), bytes) << f;
    EXPECT_FALSE(alone.HasKey("Key" + std::to_string(folded + 1)));
}

TEST(LocalStore, KeysListWhatIsHeldAfterDeletesAndReload) {
    TempDir dir;
    {
        LocalStore s(dir.path);
        s.SetInt("B", 1);
        s.SetText("A", "x");
        s.SetFloat("C", 2.0f);
        s.DeleteKey("B");
        s.Commit();
    }
    LocalStore again(dir.path);
    EXPECT_EQ((std::vector<std::string>{"A", "C"}), again.Keys());
}

// A store file that is no store (damaged, or something else written over it) is kept aside for
// a look and the store starts empty; the game signs the player in again from there.
TEST(LocalStore, ADamagedFileIsKeptAsideAndTheStoreStartsEmpty) {
    TempDir dir;
    const auto file = dir.path / "local.db";
    const std::string junk = "not a store: " + std::string(8192, 'x');
    { std::ofstream(file, std::ios::binary) << junk; }
    {
        LocalStore s(dir.path);
        EXPECT_TRUE(s.Keys().empty());
        s.SetText("LoginIDKey", "0123456789");
        s.Commit();
    }
    std::ifstream kept(dir.path / "local.db.damaged", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), junk);
    LocalStore again(dir.path);
    EXPECT_EQ(again.GetText("LoginIDKey"), "0123456789");
}

// Rows the store never writes (no key, an unknown type, a value of another kind or range) cost
// only themselves: one log line each, naming the file, and every readable key loads.
TEST(LocalStore, RowsItCannotReadAreSkippedWithALogLine) {
    TempDir dir;
    {
        LocalStore s(dir.path);
        s.SetInt("Coin", 7);
        s.SetText("NickName", "벨루");
        s.SetFloat("BGMValue", 0.5f);
        s.Commit();
    }
    Tamper(dir.path,
           "INSERT INTO store(key,type,value) VALUES(NULL,2,'x');"
           "INSERT INTO store(key,type,value) VALUES('Odd',9,'x');"
           "INSERT INTO store(key,type,value) VALUES('Big',0,4294967296);"
           "INSERT INTO store(key,type,value) VALUES('Word',0,'twelve');"
           "INSERT INTO store(key,type,value) VALUES('Huge',1,1e300);"
           "INSERT INTO store(key,type,value) VALUES('NoType','two','x');");
    std::vector<std::string> lines;
    {
        EngineOptions o;
        o.dataFolder = dir.path;
        o.logToStderr = false;
        o.logSink = [&](const std::string& line) { lines.push_back(line); };
        Engine e(o);
        EXPECT_EQ(7, Store().GetInt("Coin"));
        EXPECT_EQ("벨루", Store().GetText("NickName"));
        EXPECT_EQ(0.5f, Store().GetFloat("BGMValue"));
        EXPECT_EQ((std::vector<std::string>{"BGMValue", "Coin", "NickName"}), Store().Keys());
        // the game goes on writing beside the rows it skipped, and deletes them as any key
        Store().SetInt("Odd", 3);
        Store().DeleteKey("Big");
        e.Step(0.1);
    }
    const std::string file = (dir.path / "local.db").string();
    const std::vector<std::string> why = {
        "it has no key",
        "its type is unknown (key \"Odd\")",
        "its integer value is outside 32 bits (key \"Big\")",
        "its integer value is not an integer (key \"Word\")",
        "its float value is outside a float (key \"Huge\")",
        "its type is not a number (key \"NoType\")",
    };
    ASSERT_EQ(why.size(), lines.size());
    for (std::size_t i = 0; i < why.size(); ++i) {
        EXPECT_EQ(0u, lines[i].rfind("local store " + file + ": row ", 0)) << lines[i];
        EXPECT_NE(std::string::npos, lines[i].find(" skipped: " + why[i])) << lines[i];
    }
    std::vector<std::string> later;
    LocalStore again(dir.path, [&](const std::string& line) { later.push_back(line); });
    EXPECT_EQ(3, again.GetInt("Odd"));
    EXPECT_EQ(7, again.GetInt("Coin"));
    // the rows written over or deleted are gone; the others are still skipped
    EXPECT_EQ(why.size() - 2, later.size());
    for (const auto& line : later) {
        EXPECT_EQ(std::string::npos, line.find("key \"Odd\"")) << line;
        EXPECT_EQ(std::string::npos, line.find("key \"Big\"")) << line;
    }
}

// A file that is no database is named in the store's one line about it, and the connection to
// it is not left open (the leak checker of the test build sees it).
TEST(LocalStore, AFileThatIsNoDatabaseIsNamed) {
    TempDir dir;
    std::ofstream(dir.path / "local.db") << std::string(4096, 'z');
    std::vector<std::string> lines;
    LocalStore s(dir.path, [&](const std::string& line) { lines.push_back(line); });
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(0u,
              lines[0].rfind("local store " + (dir.path / "local.db").string() + " is damaged", 0))
        << lines[0];
    EXPECT_TRUE(s.Keys().empty());
}
