// A bellu-service process killed (SIGKILL) in the middle of a write: the client's re-send with
// the same operation id, answered by another process on the same database, applies it once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <thread>

#include "platform/backend/hosted_service.h"
#include "support/PgCluster.h"
#include "support/TempDir.h"

namespace {

using backend::Client;
using backend::NoOwner;
using backend::Reply;

// Two service processes share one schema, and the same player is signed in on each. A separate
// PostgreSQL session holds a lock that blocks the first process inside its write; that process is
// killed while it waits, the lock is released, and the same Write object goes to the second
// process. The coin total and the repeat flags then show how often the addition took effect. The
// order matters: the kill must follow the moment the wait is seen, and the release must follow the
// kill, or the first process could commit.
const std::string kPassword = "a-password-of-the-hosted-tests-0123456789";

// A bellu-service process on the database; SIGKILLed when the test is done with it.
class ServiceProcess {
  public:
    // `keys`: the service's folder of keys (shared by every process of one database).
    ServiceProcess(const std::string& conninfo, const std::filesystem::path& dir,
                   const std::filesystem::path& keys) {
        const char* bin = BELLU_SERVICE_BIN;
        std::filesystem::create_directories(dir);
        const std::string portFile = (dir / "port").string(), data = keys.string();
        // The argument strings are built before the fork, so the child only fills an array of
        // pointers and calls execv. _exit is reached only when execv fails, and ends the child
        // without running the test process's exit handlers.
        pid_ = ::fork();
        if (pid_ == 0) {
            const char* argv[] = {
                bin,          "--postgres",  conninfo.c_str(), "--content", "content", "--data",
                data.c_str(), "--port-file", portFile.c_str(), "--workers", "2",       nullptr};
            ::execv(bin, const_cast<char* const*>(argv));
            ::_exit(127);
        }
        // The port is learned from the file the service is told to write. A missing or still empty
        // file leaves port_ at 0, so the loop tries again, up to 600 times with 20 ms between
        // tries, about 12 seconds.
        for (int i = 0; i < 600 && port_ == 0; ++i) {
            std::ifstream in(portFile);
            in >> port_;
            if (port_ == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (port_ == 0) throw std::runtime_error("test: bellu-service did not start");
    }
    ~ServiceProcess() { Kill(); }
    void Kill() {
        // The test kills the process itself and the destructor calls this again, so the second
        // call must do nothing. The guard also keeps -1 away from kill(), where it would mean
        // every process the user may signal.
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

  private:
    pid_t pid_ = -1;
    int port_ = 0;
};

// One player's client on one service process. The service member comes before the client because
// the client is constructed from it, and members are initialised in declaration order.
struct Device {
    backend::HostedService service;
    Client client;
    Device(const std::string& url, const std::string& id, bool signUp)
        : service(backend::HostedOptions::For(url)), client(service) {
        std::optional<Reply> got;
        const auto keep = [&](const Reply& r) { got = r; };
        if (signUp)
            client.SignUp(NoOwner, id, kPassword, "", keep);
        else
            client.Login(NoOwner, id, kPassword, keep);
        // The callback writes to a local of this constructor, so the reply has to be delivered
        // here, before the local is gone.
        client.DeliverDue();
        EXPECT_TRUE(got && got->IsSuccess()) << (got ? got->Describe() : "no reply");
    }
};

TEST(KillMidWrite, AWriteResentToAnotherProcessAfterTheFirstWasKilledAppliesOnce) {
    // Where the killed process's write is held: at the row it changes, or at the record of its
    // operation id (the last statement before its commit).
    enum class HeldAt { Row, OperationId };
    for (HeldAt held : {HeldAt::Row, HeldAt::OperationId}) {
        SCOPED_TRACE(held == HeldAt::Row ? "held at the row" : "held at the operation id");
        // The application name marks the database connections opened with this string, so the
        // polling query below can pick them out in pg_stat_activity.
        const std::string conninfo = support::FreshPgSchema() + " application_name=kill_mid_write";
        support::TempDir dir;
        ServiceProcess first(conninfo, dir.path / "first", dir.path),
            second(conninfo, dir.path / "second", dir.path);
        // The sign-up has to come first: the second device logs in to the account that it creates.
        Device onFirst(first.Url(), "8200000001", true);
        Device onSecond(second.Url(), "8200000001", false);
        const std::string key = backend::TextOf(
            onFirst.client.InsertSync("ResourceInform", {{"Coin", 100}}).GetBody(), "inDate");
        ASSERT_FALSE(key.empty());
        // Built once and sent three times, so all the sends carry the same operationId.
        const backend::Write add = backend::Write::UpdateAdd("ResourceInform", key, {{"Coin", 7}});

        // Another transaction holds what the write needs, so the first process blocks in it.
        support::PgSession blocker(conninfo), watch(conninfo);
        blocker.Run("BEGIN");
        // The operation record is keyed by player as well as operation id, so the blocker needs
        // the player's value to insert the very record the service will want to write.
        const std::string player = watch.One("SELECT player FROM rows WHERE in_date = $1", {key});
        if (held == HeldAt::Row)
            blocker.Run("SELECT 1 FROM rows WHERE in_date = $1 FOR UPDATE", {key});
        else
            blocker.Run(
                "INSERT INTO operations(player, op_id, reply, created_ms) VALUES($1, $2, '{}', 0)",
                {player, add.operationId});
        // SendSync blocks until the call ends, so it runs on its own thread while this one watches
        // for the wait and kills the process.
        auto sent = std::async(std::launch::async, [&] { return onFirst.client.SendSync(add); });
        bool waiting = false;
        // Polls for up to about 5 seconds. The blocker holds its lock without waiting for one, and
        // the watching session excludes itself by pid, so a count other than 0 means the service
        // is stuck in the write.
        for (int i = 0; i < 500 && !waiting; ++i) {
            waiting = watch.One(
                          "SELECT COUNT(*) FROM pg_stat_activity WHERE wait_event_type = "
                          "'Lock' AND application_name = 'kill_mid_write' AND pid <> "
                          "pg_backend_pid()") != "0";
            if (!waiting) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(waiting) << "the first process never reached the held write";
        first.Kill();
        // The connection died without an HTTP answer, which the client reports as status "0".
        const Reply cut = sent.get();
        EXPECT_EQ(cut.GetStatusCode(), "0") << cut.Describe();
        // Released only now. The killed process can no longer send COMMIT, so PostgreSQL discards
        // its transaction even if the awaited lock is granted.
        blocker.Run("ROLLBACK");

        const Reply resent = onSecond.client.SendSync(add);
        EXPECT_TRUE(resent.IsSuccess()) << resent.Describe();
        // Not a repeat, because the killed attempt left no operation record behind; the next send
        // finds the record of this one.
        EXPECT_FALSE(resent.IsRepeat());
        const Reply again = onSecond.client.SendSync(add);
        EXPECT_TRUE(again.IsSuccess() && again.IsRepeat()) << again.Describe();
        const Reply rows = onSecond.client.GetRowsSync("ResourceInform");
        ASSERT_EQ(rows.Rows().size(), 1u);
        // 100 + 7 = 107; a write applied twice would give 114.
        EXPECT_EQ(backend::IntOf(rows.Rows()[0], "Coin"), 107);
    }
}

}  // namespace
