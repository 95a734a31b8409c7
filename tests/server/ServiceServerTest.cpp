// bellu-service on PostgreSQL: requests over HTTP, several servers on one database, a process
// killed in the middle of a write.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "platform/backend/hosted_service.h"
#include "platform/http.h"
#include "server/ServiceServer.h"
#include "support/PgCluster.h"
#include "support/TempDir.h"

namespace {

using backend::Client;
using backend::Json;
using backend::NoOwner;
using backend::Reply;

// These tests run ServiceServer inside the test process on a fresh schema and reach it over HTTP,
// by hosted clients or raw posts. One compares the stored data before and after a list of refused
// requests, one checks whose row an operator command changes, and one sends the same writes
// through two servers at once. Player signs up and inserts a row of 100 coins, the starting value
// the later balances are measured against. Servers that share a schema must also share the key, so
// both come from Options.
const std::string kPassword = "a-password-of-the-hosted-tests-0123456789";

// Every server of one database checks passwords and ID tokens with the same key.
const backend::Secret& Key() {
    // Made on first use and kept for the whole run, so separate calls of Options hand out equal
    // secrets.
    static const backend::Secret key = backend::NewSecret();
    return key;
}

// No port is set here; the tests read the one in use from Port().
server::ServerOptions Options(const std::string& conninfo) {
    server::ServerOptions o;
    o.postgres = conninfo;
    o.content = "content";
    o.secret = Key();
    o.workers = 3;
    // 64 KiB. The oversized case below sends a little more than 70 KiB to go over it.
    o.maxBody = 64 * 1024;
    return o;
}

std::string UrlOf(std::uint16_t port) { return "http://127.0.0.1:" + std::to_string(port); }

// A player signed up on a hosted service, with one resource row of 100 coins.
struct Player {
    // Declared before the client, which is constructed from it.
    backend::HostedService service;
    Client client;
    std::string key;
    std::string id_;
    Player(const std::string& url, const std::string& id, const std::string& operatorKey = "")
        : service(OptionsOf(url, operatorKey)), client(service), id_(id) {
        std::optional<Reply> got;
        client.SignUp(NoOwner, id, kPassword, "", [&](const Reply& r) { got = r; });
        // Runs the callback while the local it writes to still exists.
        client.DeliverDue();
        EXPECT_TRUE(got && got->IsSuccess()) << (got ? got->Describe() : "no reply");
        // The inserted row's key comes back as inDate; updates need it to address the row.
        key = backend::TextOf(client.InsertSync("ResourceInform", {{"Coin", 100}}).GetBody(),
                              "inDate");
        EXPECT_FALSE(key.empty());
    }
    // Reads the balance from the service on each call. -1 means the player has no row, which keeps
    // that case apart from a balance of 0.
    std::int64_t Coin() {
        Reply r = client.GetRowsSync("ResourceInform");
        return r.Rows().empty() ? -1 : backend::IntOf(r.Rows()[0], "Coin");
    }
    // Static because it runs in the initialiser list, before any member is constructed.
    static backend::HostedOptions OptionsOf(const std::string& url, const std::string& key) {
        auto o = backend::HostedOptions::For(url);
        o.operatorKey = key;
        return o;
    }
    // The access token, as the client sends it (read back from a sign-in reply).
    std::string Token() {
        // Signs in again straight through the service, bypassing the client, because the reply
        // carries the session's tokens. A reply without tokens gives an empty text, which the
        // caller must check for.
        backend::Request req{"Login", "", {{"id", id_}, {"password", kPassword}}};
        Reply r = service.Handle(req);
        return r.SessionTokens() ? r.SessionTokens()->access : "";
    }
};

class ServiceServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Each test gets its own schema, so player ids may recur between tests. The connection
        // string is kept for further servers and for direct queries.
        conninfo = support::FreshPgSchema();
        a = std::make_unique<server::ServiceServer>(Options(conninfo));
    }
    std::string conninfo;
    std::unique_ptr<server::ServiceServer> a;
};

TEST_F(ServiceServerTest, BadRequestsAreRefusedWithAClientErrorAndWriteNothing) {
    Player alice(UrlOf(a->Port()), "8100000001");
    Player bob(UrlOf(a->Port()), "8100000002");
    const std::string bobToken = bob.Token();
    ASSERT_FALSE(bobToken.empty());
    support::PgSession db(conninfo);
    // A fingerprint of the stored data: the number of rows, the number of operation records, and
    // every row's document in seq order. The documents are needed because an update that set Coin
    // to 999 would leave the number of rows the same.
    const auto count = [&] {
        return db.One("SELECT COUNT(*) FROM rows") + "/" +
               db.One("SELECT COUNT(*) FROM operations") + "/" +
               db.One("SELECT string_agg(doc, ',' ORDER BY seq) FROM rows");
    };
    const std::string before = count();
    // Well formed apart from what the caller passes in, so a refusal comes from the token or the
    // row key and not from the shape of the request.
    const auto update = [&](const std::string& token, const std::string& key) {
        return Json{{"op", "Update"},
                    {"token", token},
                    {"args",
                     {{"table", "ResourceInform"},
                      {"inDate", key},
                      {"columns", {{"Coin", 999}}},
                      {"operationId", "bad-request-test"}}}}
            .dump();
    };
    struct Case {
        const char* what;
        std::string path;
        std::string body;
        int status;
    };
    // The two update cases use the same row key of alice: with bob's valid token the row is not
    // found (404), while a token that was never issued fails earlier, at the sign-in check (401).
    const Case cases[] = {
        {"malformed JSON", "/v1/call", "{\"op\": \"Update\", \"args\": {", 400},
        {"no object", "/v1/call", "[\"Update\"]", 400},
        {"no operation", "/v1/call", "{\"args\": {}}", 400},
        {"arguments no object", "/v1/call", "{\"op\": \"Update\", \"args\": [1]}", 400},
        {"an unknown operation", "/v1/call",
         Json{{"op", "DropEverything"}, {"token", bobToken}}.dump(), 400},
        {"another player's row key", "/v1/call", update(bobToken, alice.key), 404},
        {"a token no one was given", "/v1/call", update("forged-token", alice.key), 401},
        {"an unknown table", "/v1/call",
         Json{{"op", "Insert"},
              {"token", bobToken},
              {"args", {{"table", "accounts"}, {"columns", {{"x", 1}}}}}}
             .dump(),
         400},
        {"an oversized body", "/v1/call",
         "{\"op\": \"Insert\", \"pad\": \"" + std::string(70 * 1024, 'x') + "\"}", 413},
        {"no such path", "/v1/drop", "{}", 404},
        {"operator command without the key", "/v1/admin", "{\"words\": [\"clear\"]}", 401},
    };
    // One connection object carries all the cases in turn, so a refused request, even the
    // oversized one, must not stop the next from being answered.
    http::Connection connection;
    for (const Case& c : cases) {
        const http::Response r =
            connection.Post(UrlOf(a->Port()) + c.path, c.body, "application/json");
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body.substr(0, 200);
        // Parsing with exceptions off turns a body that is not JSON into a discarded value, so the
        // check below fails with the case's name instead of throwing.
        const Json body = Json::parse(r.body, nullptr, false);
        EXPECT_TRUE(body.is_object() && body.contains("message")) << c.what;
    }
    // The whole fingerprint has to match, so not even an operation record may be left by a refused
    // request.
    EXPECT_EQ(count(), before);
    EXPECT_EQ(alice.Coin(), 100);
    EXPECT_EQ(bob.Coin(), 100);
}

// With many players signed in at once, an operator command on "the signed-in player" acts on
// the sending device's own player, not on whoever signed in last; a wrong key changes nothing.
TEST_F(ServiceServerTest, OperatorCommandsActOnTheSendingDevicesPlayer) {
    // The fixture's server was started without an operator key, so it is shut down and replaced by
    // one with the key on the same schema.
    a.reset();
    auto o = Options(conninfo);
    o.operatorKey = "an-operator-key-of-the-tests-0123";
    a = std::make_unique<server::ServiceServer>(o);
    Player alice(UrlOf(a->Port()), "8100000011", o.operatorKey);
    Player bob(UrlOf(a->Port()), "8100000012", o.operatorKey);
    Player mallory(UrlOf(a->Port()), "8100000013", "not-the-operator-key-0123456789");
    // Starts at a value that none of the checks expect, so the 0 below must have been written by
    // the call.
    int exit = -1;
    // two players signed in after alice: without her session the command would reach the last
    EXPECT_NE(alice.service.Operator({"cell", "ResourceInform", "Coin", "321"}, exit).find("Coin"),
              std::string::npos);
    EXPECT_EQ(exit, 0);
    EXPECT_EQ(alice.Coin(), 321);
    EXPECT_EQ(bob.Coin(), 100);
    // The same command with a leading "service" word. Bob's balance becomes 7 and alice's stays at
    // 321, so the target follows the sender.
    bob.service.Operator({"service", "cell", "ResourceInform", "Coin", "7"}, exit);
    EXPECT_EQ(exit, 0);
    EXPECT_EQ(bob.Coin(), 7);
    EXPECT_EQ(alice.Coin(), 321);
    EXPECT_NE(
        mallory.service.Operator({"cell", "ResourceInform", "Coin", "0"}, exit).find("refused"),
        std::string::npos);
    // Her sign-up and her ordinary calls work; only the operator command is refused, with exit
    // code 2 and her 100 coins untouched.
    EXPECT_EQ(exit, 2);
    EXPECT_EQ(mallory.Coin(), 100);
    EXPECT_EQ(alice.Coin(), 321);
}

// The same player signed in on a service of its own (another session of the same account).
struct Session {
    backend::HostedService service;
    Client client;
    Session(const std::string& url, const std::string& id)
        : service(backend::HostedOptions::For(url)), client(service) {
        std::optional<Reply> got;
        // Logs in and does not sign up, so a Player with this id must exist on the database first.
        client.Login(NoOwner, id, kPassword, [&](const Reply& r) { got = r; });
        client.DeliverDue();
        EXPECT_TRUE(got && got->IsSuccess()) << (got ? got->Describe() : "no reply");
    }
};

TEST_F(ServiceServerTest, AdditionsThroughTwoServersOnOneDatabaseAddUpExactlyOnce) {
    // The second server gets the same connection string and, through Options, the same secret, so
    // the account created through the first can log in here.
    server::ServiceServer b(Options(conninfo));
    const std::string urls[] = {UrlOf(a->Port()), UrlOf(b.Port())};
    Player p(urls[0], "8100000011");
    constexpr int kThreads = 6, kEach = 15;
    // The threads only count failures here; the check is made once, after they have all finished.
    std::atomic<int> failed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Each thread has two sessions of its own. Even threads send first to server a and
            // then to b, odd threads the other way round, so first sends and repeats reach both
            // servers at the same time.
            Session first(urls[t % 2], "8100000011"), second(urls[(t + 1) % 2], "8100000011");
            for (int i = 0; i < kEach; ++i) {
                // each write goes to one server, then again to the other: it applies once
                const backend::Write w =
                    backend::Write::UpdateAdd("ResourceInform", p.key, {{"Coin", 1}});
                const Reply r = first.client.SendSync(w);
                const Reply again = second.client.SendSync(w);
                if (!r.IsSuccess() || !again.IsSuccess() || !again.IsRepeat()) ++failed;
            }
        });
    // The threads hold references to locals of this test, and the counter and balance are final
    // only once all of them have ended.
    for (auto& t : threads) t.join();
    EXPECT_EQ(failed.load(), 0);
    // 6 threads with 15 writes each add 90, so 190 is expected. Applying every repeat too would
    // give 280, and an addition lost between the servers would give less than 190.
    EXPECT_EQ(p.Coin(), 100 + kThreads * kEach);
}

}  // namespace
