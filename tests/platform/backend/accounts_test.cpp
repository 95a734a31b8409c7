#include <sodium.h>
#include <sqlite3.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <map>
#include <mutex>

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
namespace {
// Runs one statement on the service's database file from the outside, as an older version or a
// damaged disk would have left it.
void Sql(const std::filesystem::path& db, const std::string& sql,
         const std::vector<std::string>& texts = {}) {
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(h, sql.c_str(), -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
    for (std::size_t i = 0; i < texts.size(); ++i)
        sqlite3_bind_text(s, static_cast<int>(i + 1), texts[i].c_str(), -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(s), SQLITE_DONE) << sqlite3_errmsg(h);
    sqlite3_finalize(s);
    sqlite3_close(h);
}

int Rows(const std::filesystem::path& db, const char* sql) {
    sqlite3* h = nullptr;
    if (sqlite3_open(db.c_str(), &h) != SQLITE_OK) return -1;
    int n = 0;
    sqlite3_exec(
        h, sql, [](void* count, int, char**, char**) { return ++*static_cast<int*>(count), 0; }, &n,
        nullptr);
    sqlite3_close(h);
    return n;
}

std::string InstallKeyedHash(const Secret& secret, const std::string& password) {
    unsigned char h[crypto_generichash_BYTES];
    crypto_generichash(h, sizeof h, reinterpret_cast<const unsigned char*>(password.data()),
                       password.size(), secret.data(), secret.size());
    char hex[sizeof h * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, h, sizeof h);
    return std::string("b2k$") + hex;
}

std::string LoginStatus(EmbeddedService& service, const std::string& id, const std::string& pw) {
    Client client(service);
    std::optional<Reply> got;
    client.Login(NoOwner, id, pw, [&](const Reply& r) { got = r; });
    client.DeliverDue();
    return got ? got->GetStatusCode() : "no reply";
}

std::string FileBytes(const std::filesystem::path& dir) {
    std::string bytes;
    for (const char* name : {"service.db", "service.db-wal"}) {
        std::ifstream in(dir / name, std::ios::binary);
        bytes.append((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    return bytes;
}
}  // namespace

// Password hashes are keyed with the service's own key, kept in its database: the install secret
// file may be lost (a new one is made) and every guest still signs in. Accounts of older versions
// (keyed with the install secret, or argon2id) keep signing in after the service first starts on
// their database, and are hashed afresh at that login.
TEST_F(Accounts, PasswordHashesNeverDependOnTheInstallSecretFile) {
    auto dir = std::filesystem::temp_directory_path() / ("bellu_pw_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto db = dir / "service.db";
    auto opts = ServiceOptions::ForTests();
    opts.databasePath = db.string();
    opts.idTokenSecret = NewSecret();
    { EmbeddedService schema(opts); }
    // The database as an older version left it: no key of its own, an account keyed with the
    // install secret and one with argon2id.
    char argon[crypto_pwhash_STRBYTES];
    ASSERT_EQ(crypto_pwhash_str(argon, "old-pw-0123456789abcdef0123456789", 33,
                                crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN),
              0);
    Sql(db, "DELETE FROM settings WHERE key = 'passwordKey'");
    Sql(db,
        "INSERT INTO accounts(login_id, pw_hash, created) VALUES('0000000098', ?, "
        "'2026-01-01T00:00:00.000Z')",
        {InstallKeyedHash(opts.idTokenSecret, PasswordOf("0000000098"))});
    Sql(db,
        "INSERT INTO accounts(login_id, pw_hash, created) VALUES('0000000099', ?, "
        "'2026-01-01T00:00:00.000Z')",
        {argon});
    {
        // the new version starts on it, and a guest signs up
        EmbeddedService firstStart(opts);
        Client c(firstStart);
        SignIn(c, "7777777777");
    }

    // The install secret file is lost: a new secret, the same database.
    auto lost = opts;
    lost.idTokenSecret = NewSecret();
    EmbeddedService file(lost);
    struct Case {
        const char* id;
        std::string password;
        const char* status;
    };
    const Case cases[] = {
        {"0000000098", PasswordOf("0000000098"), "200"},
        {"0000000098", PasswordOf("0000000097"), "401"},
        {"0000000099", "old-pw-0123456789abcdef0123456789", "200"},
        {"0000000099", "old-pw-0123456789abcdef012345678X", "401"},
        {"7777777777", PasswordOf("7777777777"), "200"},
        {"7777777777", PasswordOf("7777777776"), "401"},
        {"0000000098", PasswordOf("0000000098"), "200"},  // hashed afresh: still the same password
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoginStatus(file, c.id, c.password), c.status) << c.id << "/" << c.password;
    const std::string bytes = FileBytes(dir);
    EXPECT_EQ(bytes.find(PasswordOf("7777777777")), std::string::npos);
    EXPECT_NE(bytes.find("b2s$"), std::string::npos);
    // Every older account has signed in once: each is hashed afresh and the older key is gone.
    EXPECT_EQ(Rows(db, "SELECT 1 FROM accounts WHERE pw_hash NOT LIKE 'b2s$%'"), 0);
    EXPECT_EQ(Rows(db, "SELECT 1 FROM settings WHERE key = 'legacyPasswordKey'"), 0);
    EXPECT_EQ(Rows(db, "SELECT 1 FROM settings WHERE key = 'passwordKey'"), 1);
    std::filesystem::remove_all(dir);
}

// The embedded service, counting the requests of each operation that reach it.
class CountingService : public Service {
  public:
    explicit CountingService(Service& inner) : inner_(inner) {}
    Reply Handle(const Request& request) override {
        {
            std::lock_guard lock(mutex_);
            ++counts_[request.op];
        }
        return inner_.Handle(request);
    }
    int Count(const std::string& op) {
        std::lock_guard lock(mutex_);
        return counts_[op];
    }

  private:
    Service& inner_;
    std::mutex mutex_;
    std::map<std::string, int> counts_;
};

TEST_F(Accounts, TokensExpireAndRefreshGivesANewAccessToken) {
    SignIn(*client, "1111111111");
    EXPECT_TRUE(Await([&](Callback cb) { client->TokenLogin(NoOwner, cb); }).IsSuccess());
    EXPECT_TRUE(Await([&](Callback cb) { client->CheckToken(NoOwner, cb); }).IsSuccess());

    now += 25h;  // past the access token's day: the client renews it with the refresh token
    EXPECT_TRUE(Await([&](Callback cb) { client->CheckToken(NoOwner, cb); }).IsSuccess());
    EXPECT_TRUE(Await([&](Callback cb) { client->TokenLogin(NoOwner, cb); }).IsSuccess());
    EXPECT_TRUE(client->GetRowsSync("ProducerInform").IsSuccess());
    EXPECT_TRUE(Await([&](Callback cb) { client->RefreshToken(NoOwner, cb); }).IsSuccess());

    now += 24h * 91;  // past the refresh token too
    EXPECT_EQ(Await([&](Callback cb) { client->RefreshToken(NoOwner, cb); }).GetStatusCode(),
              "401");
}

// An expired session is renewed by the client: the refresh token first, then, when that is
// refused, the saved sign-in; the same write goes again with its operation id and applies once.
// Calls that meet the expired token together wait for one renewal.
TEST_F(Accounts, ExpiredSessionIsRenewedAndTheSameWriteSentAgain) {
    struct Case {
        const char* name;
        std::chrono::hours later;
        std::function<void(EmbeddedService&)> fault;
        const char* status;  // of the write
        int refreshes, logins;
    };
    const Case cases[] = {
        {"refresh", 30 * 24h, nullptr, "200", 1, 0},
        {"refresh token expired: signs in again", 100 * 24h, nullptr, "200", 1, 1},
        {"refresh refused: signs in again", 30 * 24h,
         [](EmbeddedService& s) { s.FailNext("RefreshToken", 1, "401"); }, "200", 1, 1},
        {"both refused: the 401 reaches the caller", 30 * 24h,
         [](EmbeddedService& s) {
             s.FailNext("RefreshToken", 1, "401");
             s.FailNext("Login", 1, "500");
         },
         "401", 1, 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingService counting(*service);
        Client player(counting);
        const std::string id = "33333333" + std::to_string(10 + n++);
        SignIn(player, id);
        Reply inserted = player.InsertSync("ResourceInform", {{"Coin", 100}});
        ASSERT_TRUE(inserted.IsSuccess());
        const std::string row = inserted.GetBody()["inDate"];
        const int loginsBefore = counting.Count("Login");
        now += c.later;
        if (c.fault) c.fault(*service);

        const Write write = Write::UpdateAdd("ResourceInform", row, {{"Coin", 620}});
        Reply r = player.SendSync(write);
        EXPECT_EQ(r.GetStatusCode(), c.status) << r.Describe();
        EXPECT_EQ(counting.Count("RefreshToken"), c.refreshes);
        EXPECT_EQ(counting.Count("Login") - loginsBefore, c.logins);
        if (r.IsSuccess()) {
            // sent again by the caller: applied once
            EXPECT_TRUE(player.SendSync(write).IsRepeat());
            EXPECT_EQ(IntOf(player.GetRowsSync("ResourceInform").Rows()[0], "Coin"), 720);
        }
        service->ClearFaults();
    }

    // Five queued writes and a call of the main thread meet one expired token: one renewal.
    CountingService counting(*service);
    Client player(counting);
    SignIn(player, "3333333399");
    const std::string row = player.InsertSync("ResourceInform", {{"Coin", 0}}).GetBody()["inDate"];
    now += 30 * 24h;
    player.StartSendQueue(false, nullptr);
    int done = 0;
    for (int i = 0; i < 5; ++i)
        player.QueueSend(NoOwner, Write::UpdateAdd("ResourceInform", row, {{"Coin", 1}}),
                         [&](const Reply& r) { done += r.IsSuccess() ? 1 : 0; });
    EXPECT_TRUE(player.UpdateAddSync("ResourceInform", row, {{"Coin", 10}}).IsSuccess());
    player.StopSendQueue();
    player.DeliverDue();
    EXPECT_EQ(done, 5);
    EXPECT_EQ(IntOf(player.GetRowsSync("ResourceInform").Rows()[0], "Coin"), 15);
    EXPECT_EQ(counting.Count("RefreshToken"), 1);
}

TEST_F(Accounts, UnknownTokenAndNoSessionAre401) {
    EXPECT_EQ(Await([&](Callback cb) { client->CheckToken(NoOwner, cb); }).GetStatusCode(), "401");
    Reply r = service->Handle({"GetRows", "made-up-token", {{"table", "ProducerInform"}}});
    EXPECT_EQ(r.GetStatusCode(), "401");
}

// Calls that carry the same access token one after the other are served for it; a token one
// character off the last one seen, or of another length, is no session; two players' calls in
// turn each reach their own rows.
TEST_F(Accounts, EachCallIsServedForTheTokenItCarries) {
    auto accessOf = [&](const std::string& id) {
        SignIn(*client, id);
        Reply r = service->Handle({"Login", "", {{"id", id}, {"password", PasswordOf(id)}}});
        EXPECT_TRUE(r.IsSuccess() && r.SessionTokens()) << r.Describe();
        return r.SessionTokens() ? r.SessionTokens()->access : std::string();
    };
    const std::string a = accessOf("1212121212"), b = accessOf("3434343434");
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    ASSERT_TRUE(service->Handle({"Insert", a, {{"table", "QuestList"}, {"columns", {{"N", 1}}}}})
                    .IsSuccess());
    auto flip = [](std::string t, std::size_t i) {
        t[i] = t[i] == 'A' ? 'B' : 'A';
        return t;
    };
    const struct {
        const char* what;
        std::string token;
        const char* status;
        std::size_t rows;
    } calls[] = {
        {"a", a, "200", 1},
        {"a again", a, "200", 1},
        {"a, first character changed", flip(a, 0), "401", 0},
        {"a after the refusal", a, "200", 1},
        {"a, middle character changed", flip(a, a.size() / 2), "401", 0},
        {"a, last character changed", flip(a, a.size() - 1), "401", 0},
        {"a, one character short", a.substr(0, a.size() - 1), "401", 0},
        {"a, one character more", a + "A", "401", 0},
        {"b", b, "200", 0},
        {"a after b", a, "200", 1},
        {"b after a", b, "200", 0},
    };
    for (const auto& c : calls) {
        SCOPED_TRACE(c.what);
        Reply r = service->Handle({"GetRows", c.token, {{"table", "QuestList"}}});
        EXPECT_EQ(r.GetStatusCode(), c.status);
        EXPECT_EQ(r.Rows().size(), c.rows);
    }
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
