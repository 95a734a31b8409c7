// Sign-in on the title: the guest road's status codes, retries, the stored password, the two
// roads in one visit and the switch to another account.
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/backend.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "startup/title/LoginManager.h"
#include "startup/title/TitleFixture.h"
#include "support/Accounts.h"

namespace {

NetworkReconnectManager& Retry(support::World& w) {
    return *w.Find("NetworkReconnectManager")->Get<NetworkReconnectManager>();
}

// The guest steps' answers, each step re-run by its retry key for an account that exists.
TEST_F(TitleTest, GuestSignInStatusCodes) {
    enum class Then { SameAccount, NewAccount, BusyPopup };
    struct Case {
        const char* step;    // retry key dispatched
        const char* op;      // service operation that answers `status`
        const char* status;  // "" when the service really answers (the id exists: "409")
        Then then;
    };
    const Case cases[] = {
        {"SignAsync", "SignUp", "", Then::SameAccount},  // "409": logs in with the same id and
                                                         // password
        {"SignAsync", "SignUp", "2", Then::SameAccount},
        {"SignAsync", "SignUp", "403", Then::BusyPopup},
        {"SignAsync", "SignUp", "500", Then::SameAccount},  // silent retry, then the real answer
        {"LoginAsync", "Login", "401", Then::NewAccount},
        {"LoginAsync", "Login", "403", Then::BusyPopup},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.step << " " << c.status);
        Make({});
        ASSERT_TRUE(support::SignIn(W(), "0000000077", "secret-77-0123456789abcdef0123456"));
        ASSERT_TRUE(
            StandIns().Credentials().Put("0000000077", "secret-77-0123456789abcdef0123456"));
        Store().SetInt("PolicyCheck", 1);
        Start();
        if (*c.status) W().Service().FailNext(c.op, 1, c.status);
        Store().SetText("ConnectKey", c.step);
        Store().SetText("idTx", "0000000077");
        Retry(W()).ConfirmBu();  // no password held: read back from the credential storage
        W().Frames(40);
        const std::string id = Store().GetText("LoginIDKey");
        switch (c.then) {
            case Then::SameAccount:
                EXPECT_EQ(id, "0000000077");
                break;
            case Then::NewAccount:
                EXPECT_EQ(id.size(), 10u);
                EXPECT_NE(id, "0000000077");
                break;
            case Then::BusyPopup:
                EXPECT_EQ(id, "");
                break;
        }
        EXPECT_EQ(W().IsActive("Canvas/PopupParent/InfoPopUp"), c.then == Then::BusyPopup);
        EXPECT_EQ(Store().GetText("ConnectKey"), c.step);
    }
}

// A stored guest whose login answers "401" (its account is gone) gets a new account.
TEST_F(TitleTest, GuestLoginRefusedMakesANewAccount) {
    Store().SetText("LoginIDKey", "0000000099");
    ASSERT_TRUE(StandIns().Credentials().Put("0000000099", "never-signed-up"));
    Store().SetInt("PolicyCheck", 1);
    Start();
    TouchTitle();
    ASSERT_TRUE(ReachLoading());
    const std::string id = Store().GetText("LoginIDKey");
    EXPECT_NE(id, "0000000099");
    EXPECT_EQ(id.size(), 10u);
    EXPECT_EQ(StandIns().Credentials().Get(id).value_or("").size(), 32u);
    EXPECT_EQ(RowCounts(), NewPlayerCounts());
}

// A failed guest login retries with the same id and the password from the credential storage.
TEST_F(TitleTest, GuestLoginRetryNeverSendsAnEmptyPassword) {
    ASSERT_TRUE(support::NewPlayer(W(), "0000000055"));
    ASSERT_TRUE(StandIns().Credentials().Put("0000000055", "pw-for-tests-0123456789abcdef0123"));
    Store().SetText("LoginIDKey", "0000000055");
    Store().SetInt("PolicyCheck", 1);
    Start();
    W().Service().FailNext("Login", 3, "500");
    TouchTitle();
    ASSERT_TRUE(W().RunUntil([&] { return W().IsActive("Canvas/PopupParent/InfoPopUp"); }, 200));
    EXPECT_EQ(Store().GetText("ConnectKey"), "LoginAsync");
    EXPECT_EQ(Store().GetText("idTx"), "0000000055");
    ASSERT_TRUE(W().Tap("Canvas/PopupParent/InfoPopUp/Window/ConfirmButton"));
    ASSERT_TRUE(ReachLoading());
    EXPECT_EQ(Store().GetText("LoginIDKey"), "0000000055");  // never a "401" from an empty password
}

// An installation that kept the password in the local store moves it to the protected storage.
TEST_F(TitleTest, OldPasswordKeyMovesToTheCredentialStorage) {
    ASSERT_TRUE(support::NewPlayer(W(), "0000000066"));
    Store().SetText("LoginIDKey", "0000000066");
    Store().SetText("LoginPWKey0000000066", "pw-for-tests-0123456789abcdef0123");
    Store().SetInt("PolicyCheck", 1);
    Start();
    TouchTitle();
    ASSERT_TRUE(ReachLoading());
    EXPECT_EQ(Store().GetText("LoginIDKey"), "0000000066");
    EXPECT_FALSE(Store().HasKey("LoginPWKey0000000066"));
    EXPECT_EQ(StandIns().Credentials().Get("0000000066").value_or(""),
              "pw-for-tests-0123456789abcdef0123");
}

// With consent stored, the Play Games road starts at once; a guest tap in the same visit reaches
// no second sign-in, chain or wipe.
TEST_F(TitleTest, FirstSignInRoadWins) {
    ASSERT_TRUE(StandIns().Games().WriteProfile({"g-5150", "Producer"}));
    Store().SetInt("PolicyCheck", 1);
    Start();
    ASSERT_TRUE(W().RunUntil([&] { return W().IsActive("Canvas/LodingBG"); }, 100));
    // The guest road in the same visit, as its button would start it (the spinner covers the
    // button).
    auto* login = W().Find("LoginManager")->Get<LoginManager>();
    login->loginCheck = true;
    login->LoginChois();
    login->SignAsync("0000000123", "another-password-0123456789abcdef");
    ASSERT_TRUE(ReachLoading());
    EXPECT_EQ(Store().GetText("SignInAccount"), "google:g-5150");
    EXPECT_EQ(Store().GetText("LoginIDKey"), "");
    EXPECT_EQ(RowCounts(), NewPlayerCounts());
    W().Frames(30);
    EXPECT_EQ(RowCounts(), NewPlayerCounts());
}

// Another account on the same device: the previous account's keys go, the device's stay.
TEST_F(TitleTest, AnotherAccountClearsThePreviousAccountsKeys) {
    ASSERT_TRUE(support::NewPlayer(W(), "0000000011"));
    ASSERT_TRUE(StandIns().Credentials().Put("0000000011", "pw-for-tests-0123456789abcdef0123"));
    Store().SetText("SignInAccount", "google:g-1");
    Store().SetInt("ChTotalUpPopularityCh1", 900);
    Store().SetText("QuestIndateMain_Gift", "row-1");
    Store().SetFloat("DefaultBGMValue", 1.0f);
    Store().SetFloat("BGMValue", 0.6f);
    Store().SetText("LoginIDKey", "0000000011");
    Store().SetInt("PolicyCheck", 1);
    Start();
    TouchTitle();
    ASSERT_TRUE(ReachLoading());
    EXPECT_EQ(Store().GetText("SignInAccount"), "guest:0000000011");
    EXPECT_FALSE(Store().HasKey("ChTotalUpPopularityCh1"));
    EXPECT_FALSE(Store().HasKey("QuestIndateMain_Gift"));
    EXPECT_FLOAT_EQ(Store().GetFloat("BGMValue"), 0.6f);
    EXPECT_EQ(Store().GetInt("PolicyCheck"), 1);

    // The same account again keeps its keys.
    Store().SetInt("ChTotalUpPopularityCh1", 5);
    Start();
    TouchTitle();
    ASSERT_TRUE(ReachLoading());
    EXPECT_EQ(Store().GetInt("ChTotalUpPopularityCh1"), 5);
}

}  // namespace

namespace {

// Account IDs the credential file holds.
std::vector<std::string> StoredIds(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> ids;
    auto json = nlohmann::json::parse(text.str(), nullptr, false);
    if (!json.is_object()) return ids;
    for (auto it = json.begin(); it != json.end(); ++it)
        if (it.key().rfind('#', 0) != 0) ids.push_back(it.key());
    return ids;
}

}  // namespace

// The game stopped between making a guest and storing its ID (the sign-up reached the service or
// not): the next start signs in as that guest, never a second one.
TEST_F(TitleTest, GuestMadeByAStoppedRunIsTheOneThatSignsIn) {
    for (bool signUpReached : {true, false}) {
        SCOPED_TRACE(signUpReached);
        Make({});
        Store().SetInt("PolicyCheck", 1);
        Start();
        TouchTitle();
        if (!signUpReached) W().Service().FailNext("SignUp", 1, "500");
        TapGuest();
        const auto guest = StandIns().Credentials().NewGuest();
        ASSERT_TRUE(guest.has_value());
        ASSERT_TRUE(Store().GetText("LoginIDKey").empty());
        // The next start: a new scene, whatever the first one was waiting for is gone with it.
        Start();
        TouchTitle();
        ASSERT_TRUE(W().IsActive("Canvas/LoginChois"));
        TapGuest();
        ASSERT_TRUE(ReachLoading());
        EXPECT_EQ(Store().GetText("LoginIDKey"), *guest);
        EXPECT_EQ(StoredIds(StandIns().Credentials().File()), std::vector<std::string>{*guest});
        EXPECT_FALSE(StandIns().Credentials().NewGuest().has_value());
        EXPECT_EQ(RowCounts(), NewPlayerCounts());
    }
}

// The local store lost or emptied while the credential storage still holds the guest: the next
// start signs that guest in again and the loading mirrors its rows back; no second player is
// made. A guest the service no longer knows still gets a new account.
TEST_F(TitleTest, LostLocalStoreSignsTheSameGuestInAgain) {
    Store().SetInt("PolicyCheck", 1);
    Start();
    TouchTitle();
    TapGuest();
    ASSERT_TRUE(ReachLoading());
    ASSERT_TRUE(W().RunUntilScene("Scene_Main", 3000));
    const std::string guest = Store().GetText("LoginIDKey");
    ASSERT_EQ(guest.size(), 10u);
    W().Service().SetCell("ResourceInform", "Coin", "620");

    Store().DeleteAll();
    Start();
    Consent();
    TouchTitle();
    ASSERT_TRUE(W().IsActive("Canvas/LoginChois"));
    TapGuest();
    ASSERT_TRUE(ReachLoading());
    EXPECT_EQ(Store().GetText("LoginIDKey"), guest);
    EXPECT_EQ(RowCounts(), NewPlayerCounts());
    ASSERT_TRUE(W().RunUntilScene("Scene_Main", 3000));
    EXPECT_EQ(Store().GetInt("Coin"), 620);
    EXPECT_EQ(StoredIds(StandIns().Credentials().File()), std::vector<std::string>{guest});

    // A stored secret the service no longer takes: a new guest, as before.
    ASSERT_TRUE(StandIns().Credentials().Put(guest, "not-the-password-0123456789abcdef"));
    Store().DeleteAll();
    Start();
    Consent();
    TouchTitle();
    TapGuest();
    ASSERT_TRUE(ReachLoading());
    EXPECT_NE(Store().GetText("LoginIDKey"), guest);
}
