/*
 * Checks what the embedded service keeps in its SQLite file across restarts, an exit without
 * teardown, damaged files and other connections. Several tests run a service in an inner block,
 * let its destructor close the file, then open a second service on the same folder and read
 * through a new client. Others go around the service with SQLite calls, raw file writes or the
 * command line to prepare or inspect the file. In each test the TempDir is declared before the
 * services and the clients after theirs, so clients go first and the folder last.
 */
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "backend_fixture.h"

namespace backend::test {
namespace {

namespace fs = std::filesystem;

// A folder that lives as long as one test. Its name joins the process id and the test's name, so
// tests running in parallel do not share one; it can only be made while a test is running, since
// it asks GoogleTest for the current one.
struct TempDir {
    fs::path path = fs::temp_directory_path() /
                    ("bellu_data_" + std::to_string(::getpid()) + "_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TempDir() {
        // An earlier run with the same process id may have ended before its destructor, so the
        // folder is emptied first.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

// Calling this twice with one folder gives two services on the same "service.db", which is how the
// tests reopen or share it.
ServiceOptions FileOptions(const fs::path& dir) {
    auto o = ServiceOptions::ForDataFolder(dir, ContentDir());
    return o;
}

TEST(Persistence, RowsAccountsAndSettingsSurviveReopeningTheFile) {
    TempDir dir;
    std::string key;
    std::string idToken;
    {
        EmbeddedService service(FileOptions(dir.path));
        Client client(service);
        BackendTest::SignIn(client, "6000000001");
        key = TextOf(client.InsertSync("ResourceInform", {{"Coin", 100}}).GetBody(), "inDate");
        ASSERT_TRUE(client.UpdateAddSync("ResourceInform", key, {{"Coin", 5}}).IsSuccess());
        // The queue is stopped right after the update goes in, so the update must be sent as part
        // of stopping; the "Gem" value of 7 read after reopening proves it.
        client.StartSendQueue(false, nullptr);
        client.QueueUpdate(NoOwner, "ResourceInform", key, {{"Gem", 7}}, nullptr);
        client.StopSendQueue();
        service.SetServerStatus(2);
        service.SetLatestVersion("9.9.9");
        // The moved clock must be stored as well. After reopening, the service's time has to be
        // more than 23 hours ahead of the system clock, which leaves an hour of slack on the 24.
        service.MoveClock(std::chrono::hours(24));
        RunServiceCommand(service, {"coupon", "KEEP", "Gem", "1"});
    }
    EXPECT_TRUE(fs::exists(dir.path / "service.db"));
    EXPECT_TRUE(fs::exists(dir.path / "signin.secret"));
    EmbeddedService service(FileOptions(dir.path));
    EXPECT_EQ(service.ServerStatus(), 2);
    EXPECT_EQ(service.LatestVersion(), "9.9.9");
    auto drift = service.Now() - std::chrono::system_clock::now();
    EXPECT_GT(drift, std::chrono::hours(23));
    Client client(service);
    std::optional<Reply> login;
    client.Login(NoOwner, "6000000001", PasswordOf("6000000001"),
                 [&](const Reply& r) { login = r; });
    client.DeliverDue();
    ASSERT_TRUE(login && login->IsSuccess());
    Reply rows = client.GetRowsSync("ResourceInform");
    ASSERT_EQ(rows.Rows().size(), 1u);
    EXPECT_EQ(InDateOf(rows.Rows()[0]), key);
    // 100 from the insert plus 5 from the addition; the queued update set "Gem" and must leave
    // this column alone.
    EXPECT_EQ(IntOf(rows.Rows()[0], "Coin"), 105);
    EXPECT_EQ(IntOf(rows.Rows()[0], "Gem"), 7);
    // New keys stay unique after reopening.
    std::string next =
        TextOf(client.InsertSync("ResourceInform", {{"Coin", 1}}).GetBody(), "inDate");
    EXPECT_NE(next, key);
    EXPECT_EQ(client.GetRowsSync("ResourceInform").Rows().size(), 2u);
    // The sample mail is not posted twice by reopening.
    EXPECT_EQ(client.GetPostListSync().GetBody()["fromAdmin"].size(), 1u);
    std::optional<Reply> coupon;
    // The code was created by a service command before the restart, so success here means that the
    // coupon itself reached the file.
    client.Send(NoOwner, Write::Coupon("KEEP", Json::object()),
                [&](const Reply& r) { coupon = r; });
    client.DeliverDue();
    EXPECT_TRUE(coupon && coupon->IsSuccess());
    // The ID token secret of the data folder verifies tokens issued with it.
    std::string token = IssueIdToken(LoadOrCreateInstallSecret(dir.path), "install-user");
    std::optional<Reply> fed;
    Client fedClient(service);
    fedClient.FederationSignIn(NoOwner, token, "google", "gpgs", [&](const Reply& r) { fed = r; });
    fedClient.DeliverDue();
    EXPECT_TRUE(fed && fed->IsSuccess());
}

// The journal mode a file is in, as another connection reads it.
std::string JournalModeOf(const fs::path& file) {
    sqlite3* db = nullptr;
    std::string mode;
    // Opened read-only so that the probe cannot create a missing file. If any step fails, the mode
    // stays empty and the comparison with "wal" fails.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            mode = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        // SQLite takes a null statement here, which is what a failed prepare leaves behind.
        sqlite3_finalize(s);
    }
    // Also needed after a failed open, which can still hand out a connection that has to be
    // closed.
    sqlite3_close(db);
    return mode;
}

// A first start (no file, or an empty one a crash left) makes the database in the log's mode
// straight away, and what it commits is there on the next start.
TEST(Persistence, ANewOrEmptyFileStartsInTheLogAndKeepsItsRows) {
    for (const bool emptyFile : {false, true}) {
        TempDir dir;
        // The unnamed stream creates a file of zero bytes and closes it at the end of the
        // statement, before the service opens it.
        if (emptyFile) std::ofstream(dir.path / "service.db", std::ios::binary);
        std::string key;
        {
            EmbeddedService service(FileOptions(dir.path));
            // Read while the service still has the file open, so the mode is in place from the
            // start and not only after a clean close.
            EXPECT_EQ(JournalModeOf(dir.path / "service.db"), "wal") << emptyFile;
            // A "-journal" file belongs to SQLite's rollback mode, so none may be lying beside a
            // database made in the log's mode.
            EXPECT_FALSE(fs::exists(dir.path / "service.db-journal")) << emptyFile;
            Client client(service);
            BackendTest::SignIn(client, "6000000002");
            key = TextOf(client.InsertSync("ResourceInform", {{"Coin", 7}}).GetBody(), "inDate");
        }
        EmbeddedService service(FileOptions(dir.path));
        EXPECT_EQ(JournalModeOf(dir.path / "service.db"), "wal") << emptyFile;
        Client client(service);
        std::optional<Reply> login;
        client.Login(NoOwner, "6000000002", PasswordOf("6000000002"),
                     [&](const Reply& r) { login = r; });
        client.DeliverDue();
        ASSERT_TRUE(login && login->IsSuccess()) << emptyFile;
        Reply rows = client.GetRowsSync("ResourceInform");
        ASSERT_EQ(rows.Rows().size(), 1u) << emptyFile;
        EXPECT_EQ(InDateOf(rows.Rows()[0]), key);
        EXPECT_EQ(IntOf(rows.Rows()[0], "Coin"), 7);
    }
}

// A process that ends without taking the service apart closes its databases first: the log is
// folded into the file and every write is there for the next start.
TEST(Persistence, ClosingBeforeAnExitWithoutTeardownKeepsEveryWrite) {
    TempDir dir;
    // The child plays the process that ends, and the parent inspects what it left. The fork comes
    // before any database is opened here, because SQLite connections must not be carried across
    // one.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Held by pointer because CloseAndLeave takes over ownership of the service.
        auto service = std::make_unique<EmbeddedService>(FileOptions(dir.path));
        {
            Client client(*service);
            std::optional<Reply> up;
            client.SignUp(NoOwner, "6000000003", PasswordOf("6000000003"), "qatester",
                          [&](const Reply& r) { up = r; });
            client.DeliverDue();
            // A failed assertion in the child would not reach the parent's test result, so
            // failures travel as exit codes: 2 for the sign-up, 3 for the insert.
            if (!up || !up->IsSuccess()) _exit(2);
            if (!client.InsertSync("ResourceInform", {{"Coin", 9}}).IsSuccess()) _exit(3);
        }
        // The client's block has ended by now, so no client still refers to the service being
        // handed over.
        EmbeddedService::CloseAndLeave(std::move(service));
        // _exit runs no destructors. With a normal return the child's TempDir would delete the
        // folder that the parent is about to read.
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // The exit code means something only if the child exited by itself, so a death by signal has
    // to be ruled out first.
    ASSERT_TRUE(WIFEXITED(status)) << status;
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // SQLite deletes the "-wal" file when the last connection closes after folding it in; one
    // still here would mean that the child left without that close.
    EXPECT_FALSE(fs::exists(dir.path / "service.db-wal"));
    EmbeddedService service(FileOptions(dir.path));
    Client client(service);
    std::optional<Reply> login;
    client.Login(NoOwner, "6000000003", PasswordOf("6000000003"),
                 [&](const Reply& r) { login = r; });
    client.DeliverDue();
    ASSERT_TRUE(login && login->IsSuccess());
    Reply rows = client.GetRowsSync("ResourceInform");
    ASSERT_EQ(rows.Rows().size(), 1u);
    EXPECT_EQ(IntOf(rows.Rows()[0], "Coin"), 9);
}

TEST(Persistence, AMalformedDatabaseIsReportedWithItsPathAndLeftAlone) {
    TempDir dir;
    const std::string junk = "this is not a database file, but it is somebody's file\n";
    { std::ofstream(dir.path / "service.db", std::ios::binary) << junk << std::string(4096, 'x'); }
    // The constructor itself must throw. FAIL is reached only when it returns, and an exception of
    // another type would escape the handler and fail the test as well.
    try {
        EmbeddedService service(FileOptions(dir.path));
        FAIL() << "opened a malformed database";
    } catch (const ServiceError& e) {
        // The full path must be in the message, so that whoever reads it can find the file.
        EXPECT_NE(std::string(e.what()).find((dir.path / "service.db").string()), std::string::npos)
            << e.what();
    }
    std::ifstream in(dir.path / "service.db", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.substr(0, junk.size()), junk);
    // Together with the unchanged beginning, the size shows that the file was not made anew, cut
    // short or added to.
    EXPECT_EQ(bytes.size(), junk.size() + 4096);
}

// A database with a damaged page: the service starts, says so once in its log, and answers as
// a service that is down (status 2, every other call "503") instead of failing each call anew.
TEST(Persistence, ADamagedPageIsReportedOnceAndTheServiceIsDown) {
    TempDir dir;
    {
        EmbeddedService service(FileOptions(dir.path));
        Client c(service);
        BackendTest::SignIn(c, "6000000009");
        // 200 rows of 300 characters are at least 60,000 bytes, which spreads the table over many
        // pages and puts one of its own in the middle of the file.
        for (int i = 0; i < 200; ++i)
            ASSERT_TRUE(c.InsertSync("GiftList", {{"GiftID", std::string(300, 'g')}}).IsSuccess());
    }
    const fs::path db = dir.path / "service.db";
    {
        // Measured after the block above has closed the service, when the rows are in the main
        // file and no longer in the log.
        const auto size = fs::file_size(db);
        ASSERT_GT(size, 8 * 4096u);
        // Opening for both reading and writing keeps the contents; writing alone would empty the
        // file.
        std::fstream f(db, std::ios::in | std::ios::out | std::ios::binary);
        // The integer division rounds the middle down to a multiple of 4096, so the garbage covers
        // one whole page of that size. For a size of 100,000 the middle is 50,000, 12 pages fit
        // below it, and the write starts at 49,152.
        f.seekp(static_cast<std::streamoff>(size / 2 / 4096 * 4096));
        const std::string garbage(4096, '\xff');
        f.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }
    std::vector<std::string> lines;
    // Set before the service opens, so that what it reports at its start is caught too.
    SetLog([&](const std::string& line) { lines.push_back(line); });
    EmbeddedService service(FileOptions(dir.path));
    Client c(service);
    // Three rounds of calls meet the same damage, so a service that logged it on each call would
    // fail the count of 1 below.
    for (int i = 0; i < 3; ++i) {
        Reply status = c.GetServerStatusSync();
        ASSERT_TRUE(status.IsSuccess());
        EXPECT_EQ(IntOf(status.GetBody(), "serverStatus"), 2);
        std::optional<Reply> login;
        c.Login(NoOwner, "6000000009", PasswordOf("6000000009"),
                [&](const Reply& r) { login = r; });
        c.DeliverDue();
        ASSERT_TRUE(login);
        EXPECT_EQ(login->GetStatusCode(), "503");
        EXPECT_TRUE(c.IsServiceDown());
    }
    // The log function refers to the local list, so it is taken out before the list goes away.
    SetLog(nullptr);
    // Only lines with both the file's path and the word "damaged" count, so other log output does
    // not disturb the result.
    const auto damaged = std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find(db.string()) != std::string::npos && l.find("damaged") != std::string::npos;
    });
    EXPECT_EQ(damaged, 1) << ::testing::PrintToString(lines);
}

TEST(Persistence, TwoServicesOnOneFileSeeEachOthersWrites) {
    TempDir dir;
    EmbeddedService first(FileOptions(dir.path));
    EmbeddedService second(FileOptions(dir.path));
    Client a(first), b(second);
    BackendTest::SignIn(a, "6000000003");
    std::optional<Reply> login;
    b.Login(NoOwner, "6000000003", PasswordOf("6000000003"), [&](const Reply& r) { login = r; });
    b.DeliverDue();
    ASSERT_TRUE(login && login->IsSuccess());
    std::string key = TextOf(a.InsertSync("ResourceInform", {{"Coin", 1}}).GetBody(), "inDate");
    // This read comes before the other service writes, so a value remembered from it would show up
    // as a stale 1 in the next check.
    EXPECT_EQ(IntOf(a.GetRowsSync("ResourceInform").Rows()[0], "Coin"), 1);
    ASSERT_TRUE(b.UpdateAddSync("ResourceInform", key, {{"Coin", 10}}).IsSuccess());
    EXPECT_EQ(IntOf(a.GetRowsSync("ResourceInform").Rows()[0], "Coin"), 11);
    ASSERT_TRUE(a.UpdateAddSync("ResourceInform", key, {{"Coin", 100}}).IsSuccess());
    // 1 + 10 + 100 is 111, which holds only if each addition worked on the value the other service
    // had written.
    EXPECT_EQ(IntOf(b.GetRowsSync("ResourceInform").Rows()[0], "Coin"), 111);
}

TEST(Persistence, ADatabaseOfAnotherShapeIsReportedAndLeftAlone) {
    TempDir dir;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path / "service.db").c_str(), &db), SQLITE_OK);
    // This is a sound SQLite file with a table called "rows" whose columns are not the service's,
    // so it opens without trouble and only its shape can give it away.
    sqlite3_exec(db,
                 "CREATE TABLE rows(id INTEGER PRIMARY KEY, name TEXT); INSERT INTO rows(name) "
                 "VALUES('keep');",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    EXPECT_THROW(EmbeddedService service(FileOptions(dir.path)), ServiceError);
    ASSERT_EQ(sqlite3_open((dir.path / "service.db").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM rows", -1, &s, nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    // The text belongs to the statement and is gone after sqlite3_finalize, so it is compared
    // first.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "keep");
    sqlite3_finalize(s);
    sqlite3_close(db);
}

// Runs SQL on the file beside the service, as another program would.
void ExecOn(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    // The message is copied before it is freed, and the connection is closed before the assertion,
    // which returns from the function when it fails.
    const std::string why = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << why;
}

// Returns the first column of the first result row, or -1 if the file or the query fails, so that
// an error is not taken for a count of 0.
int CountOn(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    int n = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            n = sqlite3_column_int(s, 0);
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return n;
}

// A sign-in whose session cannot be written leaves nothing behind: the account of a failed
// sign-up is not there to refuse its retry as a taken id, and a failed login keeps the sessions
// it would have pruned.
TEST(Persistence, ASignInWhoseSessionCannotBeWrittenWritesNothing) {
    TempDir dir;
    const fs::path db = dir.path / "service.db";
    EmbeddedService service(FileOptions(dir.path));
    Client client(service);
    // If no callback arrives, the reply is a failure with status "0", which matches neither the
    // success nor the "500" the checks look for.
    const auto signUp = [&](const std::string& id) {
        std::optional<Reply> got;
        client.SignUp(NoOwner, id, PasswordOf(id), "qatester", [&](const Reply& r) { got = r; });
        client.DeliverDue();
        return got.value_or(Reply::Failure("0", "NoReply", "no reply"));
    };
    const auto login = [&](const std::string& id) {
        std::optional<Reply> got;
        client.Login(NoOwner, id, PasswordOf(id), [&](const Reply& r) { got = r; });
        client.DeliverDue();
        return got.value_or(Reply::Failure("0", "NoReply", "no reply"));
    };
    ASSERT_TRUE(signUp("6000000010").IsSuccess());
    const int sessions = CountOn(db, "SELECT COUNT(*) FROM tokens");
    ASSERT_GT(sessions, 0);
    // A trigger is stored in the database file, so the service's own open connection runs into it.
    // It refuses each new row in "tokens", which makes the sign-in fail exactly where it stores
    // the session.
    ExecOn(db,
           "CREATE TRIGGER no_sessions BEFORE INSERT ON tokens "
           "BEGIN SELECT RAISE(ABORT, 'no room for sessions'); END");
    EXPECT_EQ(signUp("6000000011").GetStatusCode(), "500");
    EXPECT_EQ(CountOn(db, "SELECT COUNT(*) FROM accounts WHERE login_id = '6000000011'"), 0);
    service.MoveClock(std::chrono::hours(24 * 100));  // every session so far has expired
    EXPECT_EQ(login("6000000010").GetStatusCode(), "500");
    // The same number as before the trigger: the failed login had expired sessions to prune, and
    // the pruning must be undone with it.
    EXPECT_EQ(CountOn(db, "SELECT COUNT(*) FROM tokens"), sessions);
    ExecOn(db, "DROP TRIGGER no_sessions");
    EXPECT_TRUE(signUp("6000000011").IsSuccess());
    EXPECT_TRUE(login("6000000010").IsSuccess());
}

// A start on content as the database has it writes nothing (its log stays empty); changed
// content reaches the rows, and a notice without a date of its own keeps its first posting's.
TEST(Persistence, AStartWritesOnlyTheContentThatChanged) {
    TempDir dir;
    // Content and database are kept in separate folders, so the test can rewrite the content
    // between starts without touching the data.
    const fs::path content = dir.path / "content", data = dir.path / "data";
    fs::create_directories(content / "Service/Charts");
    fs::create_directories(content / "Service/Probability");
    const auto write = [&](const char* file, const std::string& text) {
        std::ofstream(content / "Service" / file, std::ios::binary) << text;
    };
    // The id stays "m1" whatever the title, so a new title has to change the existing mail and not
    // add a second one.
    const auto mail = [](const std::string& title) {
        return R"([{"id": "m1", "title": ")" + title + R"(", "itemId": "Gem", "count": 5}])";
    };
    write("mail.json", mail("first"));
    write("notices.json", R"([{"id": "n1", "title": "undated", "content": "c"}])");
    write("coupons.json", R"([{"code": "C1", "itemId": "Gem", "count": 1}])");
    const std::string id = "6000000012";
    std::string posted;
    {
        EmbeddedService service(ServiceOptions::ForDataFolder(data, content));
        Client client(service);
        BackendTest::SignIn(client, id);
        Reply notices = client.GetNoticesSync();
        ASSERT_EQ(notices.Rows().size(), 1u);
        posted = TextOf(notices.Rows()[0], "postingDate");
        service.MoveClock(std::chrono::hours(1));  // a start that dated the notice anew would show
    }
    // A missing log counts as empty. On an error file_size returns the largest value of its type,
    // so the error code decides and not the number.
    const auto logBytes = [&] {
        std::error_code ec;
        const auto n = fs::file_size(data / "service.db-wal", ec);
        return ec ? 0 : n;
    };
    // The first pass writes the mail file again with the same text, so only its contents can tell
    // the service that nothing changed; the second pass changes the title.
    for (const std::string title : {"first", "second"}) {
        SCOPED_TRACE(title);
        write("mail.json", mail(title));
        EmbeddedService service(ServiceOptions::ForDataFolder(data, content));
        if (title == "first") {
            // Measured before the login below, which stores a session and so would put bytes in
            // the log.
            EXPECT_EQ(logBytes(), 0u);
        }
        Client client(service);
        std::optional<Reply> login;
        client.Login(NoOwner, id, PasswordOf(id), [&](const Reply& r) { login = r; });
        client.DeliverDue();
        ASSERT_TRUE(login && login->IsSuccess());
        Reply posts = client.GetPostListSync();
        ASSERT_EQ(posts.GetBody()["fromAdmin"].size(), 1u);
        EXPECT_EQ(TextOf(posts.GetBody()["fromAdmin"][0], "title"), title);
        Reply notices = client.GetNoticesSync();
        ASSERT_EQ(notices.Rows().size(), 1u);
        EXPECT_EQ(TextOf(notices.Rows()[0], "postingDate"), posted);
    }
}

// Runs commands as separate openings of the data folder, before, beside and without a session. The
// exit codes seen here are 0 for a command carried out, 1 for one with wrong arguments and 2 for a
// database that cannot be opened.
TEST(Persistence, ServiceCommandLineReachesTheNextSessionOnTheDataFolder) {
    TempDir dir;
    std::ostringstream out;
    EXPECT_EQ(RunServiceCommandLine(dir.path, ContentDir(), {"service", "status", "2"}, out), 0);
    // The failure is set for one call of "GetRows" and has to wait in the data folder: the next
    // session's first query gets "500" and its second one succeeds.
    EXPECT_EQ(RunServiceCommandLine(dir.path, ContentDir(), {"fail", "GetRows", "1", "500"}, out),
              0);
    // The item count is left out, so the command is refused.
    EXPECT_EQ(RunServiceCommandLine(dir.path, ContentDir(), {"coupon", "X1", "Gem"}, out), 1);
    EXPECT_NE(out.str().find("server status is now 2"), std::string::npos) << out.str();

    EmbeddedService service(FileOptions(dir.path));
    Client client(service);
    BackendTest::SignIn(client, "6000000002");
    EXPECT_EQ(client.GetRowsSync("ProducerInform").GetStatusCode(), "500");
    EXPECT_TRUE(client.GetRowsSync("ProducerInform").IsSuccess());
    // A command run beside a running session: the session's next status query sees it.
    std::ostringstream beside;
    EXPECT_EQ(RunServiceCommandLine(dir.path, ContentDir(), {"status", "0"}, beside), 0);
    // The default of -1 keeps a reply without the field from passing as status 0.
    EXPECT_EQ(IntOf(client.GetServerStatusSync().GetBody(), "serverStatus", -1), 0);

    std::filesystem::create_directories(dir.path / "broken");
    std::ofstream(dir.path / "broken" / "service.db") << std::string(2048, 'x');
    std::ostringstream err;
    // The folder holds 2048 bytes that are no database, so the command must fail and name the file
    // in its output.
    EXPECT_EQ(RunServiceCommandLine(dir.path / "broken", ContentDir(), {"status", "1"}, err), 2);
    EXPECT_NE(err.str().find("service.db"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace backend::test
