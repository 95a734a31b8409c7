// The Play Games roads: federation failures and their audit rows, token saving, token login.
#include "platform/backend.h"
#include "startup/title/TitleFixture.h"

namespace {

// The road started at once: its sign-in after authentication treats "403" as any failure (retry
// key and a "LoginFail" row); the retry then signs in at once, where "403" is the busy popup.
TEST_F(TitleTest, FederationFailuresAndTheirAuditRows) {
    ASSERT_TRUE(StandIns().Games().WriteProfile({"g-42", "Producer 42"}));
    Store().SetInt("PolicyCheck", 1);
    W().Service().FailNext("Federation", 2, "403");
    Start();
    W().Seconds(1.5);
    EXPECT_EQ(Store().GetText("ConnectKey"), "GoogleLogin");
    EXPECT_TRUE(W().IsActive("Canvas/PopupParent/InfoPopUp"));
    EXPECT_EQ(W().TextOf("Canvas/PopupParent/InfoPopUp/Window/MessageTx"),
              "네크워크 안정화를 위해 잠시 뒤에 접속부탁드립니다.");
    auto rows = W().Service().LogRows("LoginFail");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(support::Cell(rows[0], "Login"), "Google");
    EXPECT_EQ(support::Cell(rows[0], "ID"), "g-42");
    EXPECT_EQ(support::Cell(rows[0], "Name"), "Producer 42");
    EXPECT_EQ(W().SceneName(), "LoginStart");
}

TEST_F(TitleTest, GoogleControlSignsInWithTokenSaving) {
    Store().SetInt("PolicyCheck", 1);
    Start();  // the road started at once finds no account on the device and ends
    ASSERT_TRUE(StandIns().Games().WriteProfile({"g-77", "P"}));
    TouchTitle();
    ASSERT_TRUE(W().IsActive("Canvas/LoginChois"));
    W().Service().FailNext("Federation", 1, "500");
    ASSERT_TRUE(W().Tap("Canvas/LoginChois/GoogleButton"));
    EXPECT_FALSE(W().IsActive("Canvas/LoginChois"));
    ASSERT_TRUE(ReachLoading());
    EXPECT_EQ(Store().GetText("ConnectKey"), "UserAddCheck");
    auto rows = W().Service().LogRows("LoginFail");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(support::Cell(rows[0], "Login"), "UserAdd");
    EXPECT_EQ(Store().GetText("SignInAccount"), "google:g-77");
    EXPECT_EQ(RowCounts(), NewPlayerCounts());
}

// Token login failing: a refresh that succeeds goes on to the account check; one that fails
// leaves the title as it is.
TEST_F(TitleTest, TokenLoginFallsBackToRefresh) {
    for (bool refreshWorks : {true, false}) {
        SCOPED_TRACE(refreshWorks);
        Make({});
        ASSERT_TRUE(StandIns().Games().WriteProfile({"g-9", "P"}));
        Store().SetInt("PolicyCheck", 1);
        W().Service().FailNext("TokenLogin", 1, "500");
        if (!refreshWorks) W().Service().FailNext("RefreshToken", 1, "500");
        Start();
        if (refreshWorks) {
            EXPECT_TRUE(ReachLoading());
            continue;
        }
        W().Frames(60);
        EXPECT_EQ(W().SceneName(), "LoginStart");
        EXPECT_FALSE(W().IsActive("Canvas/LodingBG"));
        EXPECT_FALSE(W().IsActive("Canvas/PopupParent/InfoPopUp"));
        EXPECT_EQ(W().Rows("ProducerInform").size(), 0u);
    }
}

}  // namespace
