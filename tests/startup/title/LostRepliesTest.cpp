// Replies that are lost after the service applied the call, and replies that never come before the
// client's time-out: every start-up step takes its retry road, and a creation step sent again is
// applied once, so the new guest ends with exactly the rows of a clean run.
#include <numeric>

#include "platform/backend.h"
#include "startup/title/TitleFixture.h"

namespace {

enum class Fault { ReplyLost, NeverAnswered };

// Longer than the client's time-out: the reply comes, but too late.
double PastTheTimeOut(support::World& w) { return w.Client().Timeout() + 5.0; }

// Rows the chain has written once its first `steps` steps are through.
int RowsAfter(std::size_t steps) {
    const auto chain = PlayerTables::CreationChain({});
    int rows = 0;
    for (std::size_t i = 0; i < steps && i < chain.size(); ++i)
        rows += static_cast<int>(chain[i].inserts.size());
    return rows;
}

class LostRepliesTest : public TitleTest {
  protected:
    int ChainRows() {
        int rows = 0;
        for (std::string_view t : PlayerTables::CreationTables())
            rows += static_cast<int>(W().Rows(std::string(t)).size());
        return rows;
    }
    void Arm(Fault fault, const std::string& op, int count = 1) {
        if (fault == Fault::ReplyLost)
            W().Service().LoseNext(op, count);
        else
            W().Service().DelayNext(count, 0, PastTheTimeOut(W()), op);
    }
    bool BusyPopupShown() {
        return RetryPopupText() == "네크워크 안정화를 위해 잠시 뒤에 접속부탁드립니다.";
    }
};

// Each creation step under each fault: the step goes to its retry road and its re-run is applied
// once; the late reply of a timed-out call changes nothing.
TEST_F(LostRepliesTest, EveryCreationStepSentAgainIsAppliedOnce) {
    const auto& steps = PlayerTables::CreationStepNames();
    for (Fault fault : {Fault::ReplyLost, Fault::NeverAnswered}) {
        for (std::size_t k = 0; k < steps.size(); ++k) {
            SCOPED_TRACE(testing::Message()
                         << steps[k] << (fault == Fault::ReplyLost ? " lost" : " never answered"));
            Make({});
            Store().SetInt("PolicyCheck", 1);
            Start();
            TouchTitle();
            TapGuest();
            // Step k is sent when the reply of step k-1 arrives, a frame after its rows are in.
            if (k > 0) {
                ASSERT_TRUE(W().RunUntil([&] { return ChainRows() == RowsAfter(k); }, 600));
            }
            Arm(fault, "Transaction");
            ASSERT_TRUE(ReachLoading());
            EXPECT_EQ(Store().GetText("ConnectKey"), steps[k]);
            EXPECT_FALSE(Store().HasKey("ConnectCount"));
            EXPECT_EQ(RowCounts(), NewPlayerCounts());
            W().Seconds(PastTheTimeOut(W()));
            EXPECT_EQ(RowCounts(), NewPlayerCounts());
        }
    }
}

// A call that never answers at each step of the new guest's road is that step's failure (never
// the busy road): the step runs again and the road goes on to the home scene.
TEST_F(LostRepliesTest, EveryStartUpStepTimesOutIntoItsRetry) {
    struct Case {
        const char* op;
        const char* retryKey;
    };
    const Case cases[] = {
        {"ServerStatus", "StartCheckManager"},
        {"Policy", "PolicySet"},
        {"LatestVersion", "VersionCheckManager"},
        {"SignUp", "SignAsync"},
        {"Login", "LoginAsync"},
        {"GetRows", "LoginCheck"},
        {"ServerTime", "ProduIns1"},
        {"Charts", "ChartInitialize"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        Make({});
        Arm(Fault::NeverAnswered, c.op);
        Start();
        W().Seconds(PastTheTimeOut(W()));  // the title's own reads time out before the tap
        Consent();
        TouchTitle();
        if (W().IsActive("Canvas/LoginChois")) TapGuest();
        ASSERT_TRUE(W().RunUntil(
            [&] { return W().SceneName() == "LoadingScene" || W().IsActive("Canvas/LoginChois"); },
            2000));
        if (W().IsActive("Canvas/LoginChois")) TapGuest();  // the version check came late
        ASSERT_TRUE(W().RunUntilScene("Scene_Main", 4000));
        EXPECT_FALSE(BusyPopupShown());
        EXPECT_FALSE(W().QuitRequested());
        EXPECT_EQ(Store().GetText("ConnectKey"), c.retryKey);
        EXPECT_EQ(RowCounts(), NewPlayerCounts());
    }
}

// Three calls in a row that never answer open the retry popup; its button sends the step again
// and the road goes on, with nothing written twice.
TEST_F(LostRepliesTest, RetryPopupAfterTimeOutsResumesTheRoad) {
    struct Case {
        const char* op;
        const char* retryKey;
        std::size_t afterSteps;  // creation steps through before the fault
    };
    for (Case c : {Case{"Login", "LoginAsync", 0}, Case{"Transaction", "QuestIns5", 12}}) {
        SCOPED_TRACE(c.op);
        Make({});
        Store().SetInt("PolicyCheck", 1);
        Start();
        TouchTitle();
        if (c.afterSteps == 0) Arm(Fault::NeverAnswered, c.op, 3);
        TapGuest();
        if (c.afterSteps > 0) {
            ASSERT_TRUE(W().RunUntil([&] { return ChainRows() == RowsAfter(c.afterSteps); }, 600));
            Arm(Fault::NeverAnswered, c.op, 3);
        }
        ASSERT_TRUE(
            W().RunUntil([&] { return W().IsActive("Canvas/PopupParent/InfoPopUp"); }, 4000));
        EXPECT_FALSE(BusyPopupShown());
        EXPECT_EQ(Store().GetText("ConnectKey"), c.retryKey);
        EXPECT_EQ(W().SceneName(), "LoginStart");
        ASSERT_TRUE(W().Tap("Canvas/PopupParent/InfoPopUp/Window/ConfirmButton"));
        ASSERT_TRUE(ReachLoading());
        EXPECT_EQ(W().FindAll("InfoPopUp").size(), 0u);
        EXPECT_EQ(RowCounts(), NewPlayerCounts());
    }
}

// The wipe's deletes: one whose reply is lost is sent again with its id and the wipe goes on.
TEST_F(LostRepliesTest, WipeDeleteSentAgainAfterALostReply) {
    Store().SetInt("PolicyCheck", 1);
    Start();
    TouchTitle();
    // A chain cut short by an earlier visit: rows but no producer row.
    W().Service().FailNext("Transaction", 1, "403", "character");
    TapGuest();
    ASSERT_TRUE(W().RunUntil([&] { return BusyPopupShown(); }, 600));
    const int leftover = ChainRows();
    ASSERT_GT(leftover, 0);

    Start();
    W().Service().LoseNext("Delete", 1, "QuestList");
    TouchTitle();
    ASSERT_TRUE(ReachLoading());
    EXPECT_EQ(Store().GetText("ConnectKey"), "QuestCor");
    EXPECT_EQ(RowCounts(), NewPlayerCounts());
}

}  // namespace
