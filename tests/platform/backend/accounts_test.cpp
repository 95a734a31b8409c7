#include <sodium.h>
#include <sqlite3.h>
#include <unistd.h>

#include <fstream>

#include "backend_fixture.h"

namespace backend::test {
namespace {

using namespace std::chrono_literals;

class Accounts : public BackendTest {};

const std::string kSecret = "0123456789abcdef0123456789abcdef";  // 32 characters

TEST_F(Accounts, SignUpThenLoginAndTheTakenIdIsRefused) {
    Reply up =
        Await([&](Callback cb) { client->SignUp(NoOwner, "0123456789", kSecret, "qatester", cb); });
    ASSERT_TRUE(up.IsSuccess()) << up.Describe();
    EXPECT_TRUE(client->IsSignedIn());

    Client other(*service);
    std::optional<Reply> again;
    other.SignUp(NoOwner, "0123456789", kSecret + "-another", "qatester",
                 [&](const Reply& r) { again = r; });
    other.DeliverDue();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetStatusCode(), "409");

    struct Case {
        const char* id;
        std::string password;
        const char* status;
    };
    const Case cases[] = {
        {"0123456789", kSecret, "200"},       {"0123456789", kSecret.substr(1) + "X", "401"},
        {"0123456789", kSecret + "0", "401"}, {"0123456789", "wrong", "401"},
        {"9999999999", kSecret, "401"},       {"", "", "401"}};
    for (const auto& c : cases) {
        std::optional<Reply> got;
        other.Login(NoOwner, c.id, c.password, [&](const Reply& r) { got = r; });
        other.DeliverDue();
        ASSERT_TRUE(got);
        EXPECT_EQ(got->GetStatusCode(), c.status) << c.id << "/" << c.password;
    }
}

TEST_F(Accounts, SignUpTakesPasswordsOf32To256Characters) {
    struct Case {
        std::size_t length;
        const char* status;
    };
    int n = 0;
    for (const Case c : {Case{0, "400"}, Case{12, "400"}, Case{31, "400"}, Case{32, "200"},
                         Case{256, "200"}, Case{257, "400"}}) {
        const std::string id = "20000000" + std::to_string(10 + n++);
        Client fresh(*service);
        std::optional<Reply> got;
        fresh.SignUp(NoOwner, id, std::string(c.length, 'k'), "", [&](const Reply& r) { got = r; });
        fresh.DeliverDue();
        ASSERT_TRUE(got);
        EXPECT_EQ(got->GetStatusCode(), c.status) << c.length;
        if (std::string(c.status) == "400") {
            EXPECT_EQ(got->GetErrorCode(), "BadPassword");
            EXPECT_FALSE(fresh.IsSignedIn());
        }
    }
}

// New accounts keep a keyed hash, never the password; accounts of an older database keep their
// argon2id hash and still sign in with it, short password and all.
TEST_F(Accounts, PasswordsAreStoredAsKeyedHashesAndOldHashesStillVerify) {
    auto dir = std::filesystem::temp_directory_path() / ("bellu_pw_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    auto opts = ServiceOptions::ForTests();
    opts.databasePath = (dir / "service.db").string();
    opts.idTokenSecret = NewSecret();
    {
        EmbeddedService file(opts);
        Client c(file);
        SignIn(c, "7777777777");
    }
    std::string bytes;
    for (const char* name : {"service.db", "service.db-wal"}) {
        std::ifstream in(dir / name, std::ios::binary);
        bytes.append((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    EXPECT_EQ(bytes.find(PasswordOf("7777777777")), std::string::npos);
    EXPECT_NE(bytes.find("b2k$"), std::string::npos);
    EXPECT_EQ(bytes.find("$argon2id$"), std::string::npos);

    // An account as an older version of the service stored it.
    char old[crypto_pwhash_STRBYTES];
    ASSERT_EQ(
        crypto_pwhash_str(old, "old-pw", 6, crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN),
        0);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir / "service.db").c_str(), &db), SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO accounts(login_id, pw_hash, created) VALUES('0000000099', "
                           "?, '2026-01-01T00:00:00.000Z')",
                           -1, &s, nullptr);
        sqlite3_bind_text(s, 1, old, -1, SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
        sqlite3_finalize(s);
        sqlite3_close(db);
    }
    EmbeddedService file(opts);
    struct Case {
        const char* id;
        std::string password;
        const char* status;
    };
    const Case cases[] = {{"0000000099", "old-pw", "200"},
                          {"0000000099", "old-pX", "401"},
                          {"7777777777", PasswordOf("7777777777"), "200"},
                          {"7777777777", PasswordOf("7777777776"), "401"}};
    for (const auto& c : cases) {
        Client client(file);
        std::optional<Reply> got;
        client.Login(NoOwner, c.id, c.password, [&](const Reply& r) { got = r; });
        client.DeliverDue();
        ASSERT_TRUE(got);
        EXPECT_EQ(got->GetStatusCode(), c.status) << c.id << "/" << c.password;
    }
    // Another install's secret does not verify this install's hashes.
    auto foreign = opts;
    foreign.idTokenSecret = NewSecret();
    EmbeddedService elsewhere(foreign);
    Client client(elsewhere);
    std::optional<Reply> got;
    client.Login(NoOwner, "7777777777", PasswordOf("7777777777"), [&](const Reply& r) { got = r; });
    client.DeliverDue();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->GetStatusCode(), "401");
    std::filesystem::remove_all(dir);
}

TEST_F(Accounts, TokensExpireAndRefreshGivesANewAccessToken) {
    SignIn(*client, "1111111111");
    EXPECT_TRUE(Await([&](Callback cb) { client->TokenLogin(NoOwner, cb); }).IsSuccess());
    EXPECT_TRUE(Await([&](Callback cb) { client->CheckToken(NoOwner, cb); }).IsSuccess());

    now += 25h;  // past the access token's day
    EXPECT_EQ(Await([&](Callback cb) { client->CheckToken(NoOwner, cb); }).GetStatusCode(), "401");
    EXPECT_EQ(Await([&](Callback cb) { client->TokenLogin(NoOwner, cb); }).GetStatusCode(), "401");
    EXPECT_EQ(client->GetRowsSync("ProducerInform").GetStatusCode(), "401");

    EXPECT_TRUE(Await([&](Callback cb) { client->RefreshToken(NoOwner, cb); }).IsSuccess());
    EXPECT_TRUE(Await([&](Callback cb) { client->TokenLogin(NoOwner, cb); }).IsSuccess());

    now += 24h * 91;  // past the refresh token too
    EXPECT_EQ(Await([&](Callback cb) { client->RefreshToken(NoOwner, cb); }).GetStatusCode(),
              "401");
}

TEST_F(Accounts, UnknownTokenAndNoSessionAre401) {
    EXPECT_EQ(Await([&](Callback cb) { client->CheckToken(NoOwner, cb); }).GetStatusCode(), "401");
    Reply r = service->Handle({"GetRows", "made-up-token", {{"table", "ProducerInform"}}});
    EXPECT_EQ(r.GetStatusCode(), "401");
}

TEST_F(Accounts, FederationAcceptsOnlyTokensSignedWithTheInstallSecret) {
    const auto realNow = std::chrono::system_clock::now();
    std::string good = IssueIdToken(service->IdTokenSecret(), "gpgs-user-1", realNow);
    Reply first =
        Await([&](Callback cb) { client->FederationSignIn(NoOwner, good, "google", "gpgs", cb); });
    ASSERT_TRUE(first.IsSuccess()) << first.Describe();
    ASSERT_TRUE(first.SessionTokens());
    EXPECT_FALSE(first.GetBody().dump().find(first.SessionTokens()->access) != std::string::npos);
    Reply ins = client->InsertSync("ProducerInform", {{"Account_Lv", 1}});
    ASSERT_TRUE(ins.IsSuccess());

    // The same subject signs in to the same account (its row is there).
    Client again(*service);
    std::optional<Reply> fed;
    again.FederationSignIn(NoOwner, IssueIdToken(service->IdTokenSecret(), "gpgs-user-1", realNow),
                           "google", "gpgs", [&](const Reply& r) { fed = r; });
    again.DeliverDue();
    ASSERT_TRUE(fed && fed->IsSuccess());
    EXPECT_TRUE(again.SaveTokens(*fed).IsSuccess());
    EXPECT_EQ(again.GetRowsSync("ProducerInform").Rows().size(), 1u);

    Client stranger(*service);
    const std::string forged = IssueIdToken(NewSecret(), "gpgs-user-1", realNow);
    for (const std::string& token : {forged, std::string("garbage"), std::string()}) {
        std::optional<Reply> r;
        stranger.FederationSignIn(NoOwner, token, "google", "gpgs", [&](const Reply& x) { r = x; });
        stranger.DeliverDue();
        ASSERT_TRUE(r);
        EXPECT_EQ(r->GetStatusCode(), "401");
        EXPECT_FALSE(stranger.IsSignedIn());
    }
    EXPECT_EQ(stranger.SaveTokens(Reply::Success()).GetStatusCode(), "400");
}

TEST_F(Accounts, NicknameTakenIsRefusedSoTheCallerCanTryAnother) {
    SignIn(*client, "2222222222");
    Client other(*service);
    SignIn(other, "3333333333");
    EXPECT_TRUE(
        Await([&](Callback cb) { client->CreateNickname(NoOwner, "벨루팬", cb); }).IsSuccess());
    std::optional<Reply> taken;
    other.CreateNickname(NoOwner, "벨루팬", [&](const Reply& r) { taken = r; });
    other.DeliverDue();
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->GetStatusCode(), "409");
    std::optional<Reply> retry;
    other.CreateNickname(NoOwner, "벨루팬7", [&](const Reply& r) { retry = r; });
    other.DeliverDue();
    EXPECT_TRUE(retry && retry->IsSuccess());
    // Renaming keeps one's own name free to take back; bad names are refused.
    EXPECT_TRUE(
        Await([&](Callback cb) { client->UpdateNickname(NoOwner, "벨루팬", cb); }).IsSuccess());
    for (const char* bad : {"", "   ", "abcdefghijklmnopqrstu", "a\tb"})
        EXPECT_EQ(
            Await([&](Callback cb) { client->UpdateNickname(NoOwner, bad, cb); }).GetStatusCode(),
            "400")
            << bad;
}

TEST_F(Accounts, PushTokenNeedsASession) {
    EXPECT_EQ(client->RegisterPushToken("device-token").GetStatusCode(), "401");
    SignIn(*client, "4444444444");
    EXPECT_TRUE(client->RegisterPushToken("device-token").IsSuccess());
    EXPECT_EQ(client->RegisterPushToken("").GetStatusCode(), "400");
}

}  // namespace
}  // namespace backend::test
