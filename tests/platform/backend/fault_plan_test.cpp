#include "backend_fixture.h"

namespace backend::test {
namespace {

class FaultPlan : public BackendTest {
  protected:
    void SetUp() override {
        BackendTest::SetUp();
        SignIn(*client, "5000000001");
    }
};

TEST_F(FaultPlan, FailsTheNextCallsOfAnOperationThenRecovers) {
    service->FailNext("GetRows", 2, "500");
    EXPECT_EQ(client->GetRowsSync("ProducerInform").GetStatusCode(), "500");
    EXPECT_EQ(
        Await([&](Callback cb) { client->GetRows(NoOwner, "ContentInform", cb); }).GetStatusCode(),
        "500");
    EXPECT_TRUE(client->GetRowsSync("ProducerInform").IsSuccess());
    // Other operations are untouched.
    service->FailNext("ServerStatus", 1, "403");
    EXPECT_TRUE(client->GetServerTimeSync().IsSuccess());
    Reply busy = client->GetServerStatusSync();
    EXPECT_EQ(busy.GetStatusCode(), "403");
    EXPECT_FALSE(busy.IsSuccess());
    EXPECT_TRUE(client->GetServerStatusSync().IsSuccess());
}

TEST_F(FaultPlan, AFaultOnOneTableSparesTheOthersAndWritesNothing) {
    service->FailNext("Insert", 1, "403", "GiftList");
    EXPECT_TRUE(client->InsertSync("QuestList", {{"QuestID", "Q"}}).IsSuccess());
    EXPECT_EQ(client->InsertSync("GiftList", {{"GiftID", "G"}}).GetStatusCode(), "403");
    EXPECT_TRUE(client->GetRowsSync("GiftList").Rows().empty());
    EXPECT_TRUE(client->InsertSync("GiftList", {{"GiftID", "G"}}).IsSuccess());
    // A transaction step naming the table counts too.
    service->FailNext("Transaction", 1, "500", "QuestList");
    EXPECT_EQ(client->TransactionWriteSync({WriteStep::Insert("QuestList", {{"QuestID", "Q2"}})})
                  .GetStatusCode(),
              "500");
    EXPECT_EQ(client->GetRowsSync("QuestList").Rows().size(), 1u);
}

// "delay" holds back the next calls it names, not every reply after it.
TEST_F(FaultPlan, DelayHoldsBackOnlyTheNextCalls) {
    struct Case {
        std::vector<std::string> words;
        std::vector<int> framesOfEachCall;  // three calls of ServerTime, then one of Notices
    };
    const Case cases[] = {
        {{"delay", "3"}, {4, 1, 1, 1}},
        {{"delay", "2", "2"}, {3, 3, 1, 1}},
        {{"delay", "2", "1", "Notices"}, {1, 1, 1, 3}},
        {{"delay", "0"}, {1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words[1]);
        service->SetReplyDelay(0);
        RunServiceCommand(*service, c.words);
        std::vector<int> frames;
        for (int i = 0; i < 4; ++i) {
            bool got = false;
            if (i < 3)
                client->GetServerTime(NoOwner, [&](const Reply&) { got = true; });
            else
                client->GetNotices(NoOwner, [&](const Reply&) { got = true; });
            int n = 0;
            while (!got && n < 20) {
                client->DeliverDue();
                ++n;
            }
            frames.push_back(n);
        }
        EXPECT_EQ(frames, c.framesOfEachCall);
    }
    // "delay 0" ends a hold-back that is still planned.
    RunServiceCommand(*service, {"delay", "5", "3"});
    RunServiceCommand(*service, {"delay", "0"});
    EXPECT_EQ(service->DescribeFaults().find("hold back"), std::string::npos);
}

TEST_F(FaultPlan, InitializeCanFailForTheRetryRoad) {
    service->FailNext("Initialize", 1, "500");
    Client fresh(*service);
    std::vector<bool> results;
    fresh.Initialize([&](const Reply& r) { results.push_back(r.IsSuccess()); });
    fresh.Initialize([&](const Reply& r) { results.push_back(r.IsSuccess()); });
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
}

TEST_F(FaultPlan, ServiceCommandsPrintWhatTheyDid) {
    struct Case {
        std::vector<std::string> words;
        const char* printed;
    };
    const Case cases[] = {
        {{"service", "status", "2"}, "server status is now 2"},
        {{"version", "1.2.0"}, "latest version is now 1.2.0"},
        {{"clock", "+1h"}, "2026-12-26T09:00:00.000Z"},
        {{"clock", "-30m"}, "2026-12-26T08:30:00.000Z"},
        {{"clock", "set", "2027-01-01T05:00:00Z"}, "2027-01-01T05:00:00.000Z"},
        {{"clock"}, "service clock: 2027-01-01T05:00:00.000Z"},
        {{"mail", "Gem", "50", "Normal", "3", "새해", "선물"}, "posted admin mail \"새해 선물\""},
        {{"notice", "점검", "안내", "--", "오늘", "점검"}, "added notice \"점검 안내\""},
        {{"coupon", "NEWYEAR", "Coin", "1000"}, "added coupon NEWYEAR"},
        {{"fail", "GetRows", "1", "500", "ProducerInform"}, "fail with 500"},
        {{"lose", "Insert", "1", "GiftList"}, "then their reply is lost"},
        {{"delay", "2", "1", "Notices"}, "the next 1 Notices are held back by 2 frames"},
        {{"faults"}, "fail next 1 GetRows on ProducerInform with 500"},
        {{"faults"}, "lose the reply of the next 1 Insert on GiftList"},
        {{"faults"}, "hold back the next 1 Notices by 2 frames"},
        {{"lose", "Insert"}, "usage: service lose"},
        {{"delay", "x"}, "usage: service delay"},
        {{"delay", "3", "0"}, "usage: service delay"},
        {{"status", "x"}, "usage: service status N"},
        {{"fail", "GetRows"}, "usage: service fail"},
        {{"clock", "set", "tomorrow"}, "usage: service clock set"},
        {{"mail", "Gem", "-5"}, "usage: service mail"},
        {{"bogus"}, "unknown service command \"bogus\""},
        {{}, "service commands:"},
    };
    for (const auto& c : cases) {
        std::string out = RunServiceCommand(*service, c.words);
        EXPECT_NE(out.find(c.printed), std::string::npos) << out;
    }
    EXPECT_EQ(service->ServerStatus(), 2);
    EXPECT_EQ(service->LatestVersion(), "1.2.0");
    EXPECT_EQ(FormatUtc(service->Now()), "2027-01-01T05:00:00.000Z");
    // The clock moved past the access token's day.
    EXPECT_EQ(client->GetPostListSync().GetStatusCode(), "401");
    service->SetReplyDelay(0);
    ASSERT_TRUE(Await([&](Callback cb) { client->RefreshToken(NoOwner, cb); }).IsSuccess());
    service->SetReplyDelay(2);
    Reply mail = client->GetPostListSync();
    ASSERT_EQ(mail.GetBody()["fromAdmin"].size(), 2u);
    const Json& posted = mail.GetBody()["fromAdmin"][1];
    EXPECT_EQ(TextOf(posted, "title"), "새해 선물");
    EXPECT_EQ(TextOf(posted, "expirationDate"), "2027-01-04T05:00:00.000Z");
    EXPECT_EQ(TextOf(client->GetNoticesSync().Rows()[1], "content"), "오늘 점검");
    EXPECT_TRUE(Await([&](Callback cb) { client->UseCoupon(NoOwner, "NEWYEAR", cb); }).IsSuccess());
    EXPECT_EQ(client->InsertSync("GiftList", {{"GiftID", "G"}}).GetErrorCode(), "ReplyLost");
    EXPECT_EQ(client->GetRowsSync("GiftList").Rows().size(), 1u);
    EXPECT_EQ(client->GetRowsSync("ProducerInform").GetStatusCode(), "500");
    EXPECT_EQ(service->ReplyDelay(), 2);
    RunServiceCommand(*service, {"clear"});
    EXPECT_EQ(service->ReplyDelay(), 0);
}

}  // namespace
}  // namespace backend::test
