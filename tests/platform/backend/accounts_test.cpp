#include <unistd.h>

#include <fstream>

#include "backend_fixture.h"

namespace backend::test {
namespace {

using namespace std::chrono_literals;

class Accounts : public BackendTest {};

TEST_F(Accounts, SignUpThenLoginAndTheTakenIdIsRefused) {
    Reply up = Await(
        [&](Callback cb) { client->SignUp(NoOwner, "0123456789", "secret-pw", "qatester", cb); });
    ASSERT_TRUE(up.IsSuccess()) << up.Describe();
    EXPECT_TRUE(client->IsSignedIn());

    Client other(*service);
    std::optional<Reply> again;
    other.SignUp(NoOwner, "0123456789", "another", "qatester", [&](const Reply& r) { again = r; });
    other.DeliverDue();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetStatusCode(), "409");

    struct Case {
        const char* id;
        const char* password;
        const char* status;
    };
    const Case cases[] = {{"0123456789", "secret-pw", "200"},
                          {"0123456789", "wrong", "401"},
                          {"9999999999", "secret-pw", "401"},
                          {"", "", "401"}};
    for (const auto& c : cases) {
        std::optional<Reply> got;
        other.Login(NoOwner, c.id, c.password, [&](const Reply& r) { got = r; });
        other.DeliverDue();
        ASSERT_TRUE(got);
        EXPECT_EQ(got->GetStatusCode(), c.status) << c.id << "/" << c.password;
    }
}

TEST_F(Accounts, PasswordsAreStoredOnlyAsSlowHashes) {
    SignIn(*client, "5555555555");
    // Reach the database file through a file-backed service to read what it stores.
    auto dir = std::filesystem::temp_directory_path() / ("bellu_pw_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        auto opts = ServiceOptions::ForTests();
        opts.databasePath = (dir / "service.db").string();
        EmbeddedService file(opts);
        Client c(file);
        SignIn(c, "7777777777");
    }
    std::ifstream in(dir / "service.db", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* wal : {"service.db-wal"}) {
        std::ifstream w(dir / wal, std::ios::binary);
        bytes.append((std::istreambuf_iterator<char>(w)), std::istreambuf_iterator<char>());
    }
    EXPECT_EQ(bytes.find("pw-7777777777"), std::string::npos);
    EXPECT_NE(bytes.find("$argon2id$"), std::string::npos);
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
