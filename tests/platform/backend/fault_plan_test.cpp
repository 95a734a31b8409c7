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

// The kind the game switches on is read from the status the caller sees, for every failure the
// service gives and a reply lost on the way.
TEST_F(FaultPlan, EachFailureReachesTheCallerAsItsKind) {
    struct Case {
        const char* status;  // empty: the reply is lost
        ReplyKind kind;
    };
    const Case cases[] = {
        {"403", ReplyKind::Busy},    {"412", ReplyKind::Refused}, {"409", ReplyKind::Conflict},
        {"400", ReplyKind::Invalid}, {"404", ReplyKind::Invalid}, {"500", ReplyKind::Failure},
        {"503", ReplyKind::Failure}, {"", ReplyKind::Transport},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        if (*c.status)
            service->FailNext("GetRows", 1, c.status);
        else
            service->LoseNext("GetRows", 1);
        const Reply sync = client->GetRowsSync("GiftList");
        EXPECT_EQ(sync.Kind(), c.kind);
        EXPECT_FALSE(sync.IsSuccess());
        EXPECT_EQ(sync.Lost(), c.kind == ReplyKind::Transport);
    }
    const Reply ok = client->GetRowsSync("GiftList");
    EXPECT_EQ(ok.Kind(), ReplyKind::Success);
    EXPECT_FALSE(ok.Lost());
}

// A fault aimed at the Nth write call lets reads and earlier writes by, then takes that call and
// its retries; the recorded writes list the calls and the rows as they stood before each.
TEST_F(FaultPlan, TheNthWriteCallFailsWithItsRetriesAndWritesAreRecorded) {
    EXPECT_EQ(RunServiceCommand(*service, {"writes", "record"}),
              "write calls are recorded from now\n");
    RunServiceCommand(*service, {"nth", "2", "fail", "500", "2"});
    EXPECT_TRUE(client->InsertSync("QuestList", {{"QuestID", "Q1"}}).IsSuccess());
    EXPECT_TRUE(client->GetRowsSync("QuestList").IsSuccess());
    EXPECT_EQ(client->InsertSync("GiftList", {{"GiftID", "G"}}).GetStatusCode(), "500");
    EXPECT_EQ(client->InsertSync("GiftList", {{"GiftID", "G"}}).GetStatusCode(), "500");
    EXPECT_TRUE(client->InsertSync("GiftList", {{"GiftID", "G"}}).IsSuccess());
    EXPECT_EQ(service->DescribeWrites(),
              "Insert QuestList\nInsert GiftList\nInsert GiftList\nInsert GiftList\n");
    const std::string before2 = service->DumpPlayerRows(2);
    EXPECT_NE(before2.find("Q1"), std::string::npos);
    EXPECT_EQ(before2.find("GiftList"), std::string::npos);
    const std::string now = service->DumpPlayerRows();
    EXPECT_NE(now.find("GiftList"), std::string::npos);
    EXPECT_EQ(now.find("inDate"), std::string::npos);
    // a lost reply still applies the call
    RunServiceCommand(*service, {"nth", "1", "lose"});
    client->InsertSync("QuestList", {{"QuestID", "Q2"}});
    EXPECT_EQ(client->GetRowsSync("QuestList").Rows().size(), 2u);
    for (const auto& bad : std::vector<std::vector<std::string>>{{"nth", "0", "lose"},
                                                                 {"nth", "1", "fail"},
                                                                 {"nth", "1", "hang", "2"},
                                                                 {"nth", "1", "x"}}) {
        const std::string printed = RunServiceCommand(*service, bad);
        EXPECT_TRUE(printed.rfind("usage:", 0) == 0 || printed.rfind("refused:", 0) == 0)
            << printed;
    }
    EXPECT_EQ(service->DescribeFaults(), "reply delay 0 frames\n");
}

// Every number and every text of a command is checked before anything is written: a refused
// command changes nothing.
TEST_F(FaultPlan, CommandsRefuseNumbersOutOfRangeAndMalformedText) {
    const std::string before = service->DescribeFaults();
    const std::size_t notices = client->GetNoticesSync().Rows().size();
    const auto clock = service->Now();
    const int status = service->ServerStatus();
    struct Case {
        std::vector<std::string> words;
        const char* printed;
    };
    const Case cases[] = {
        {{"coupon", "BIG", "Gem", "3000000000"}, "the count must be a whole number from 1 to"},
        {{"mail", "Gem", "3000000000"}, "the count must be a whole number from 1 to"},
        {{"mail", "Gem", "1", "999999999", "x"}, "the days must be a whole number from 1 to 36500"},
        {{"fail", "Login", "3000000000", "500"}, "the count must be a whole number"},
        {{"fail", "Login", "1", "5000"}, "the status must be a whole number from 100 to 599"},
        {{"lose", "Insert", "99999999999"}, "the count must be a whole number"},
        {{"delay", "99999999999"}, "the frames must be a whole number"},
        {{"delay", "3", "3000000000"}, "the count must be a whole number"},
        {{"status", "4294967298"}, "the status must be a whole number from 0 to 99"},
        {{"clock", "+99999999999d"}, "the service clock"},
        {{"clock", "+999999999999999999d"}, "usage: service clock"},
        {{"clock", "+300y"}, "usage: service clock"},
        {{"clock", "-400000d"}, "the service clock holds times from 1678 to 2261 only"},
        {{"clock", "set", "1000-01-01T00:00:00Z"}, "holds times from 1678 to 2261 only"},
        {{"clock", "set", "9999-12-31T00:00:00Z"}, "holds times from 1678 to 2261 only"},
        {{"clock", "set", "2026-02-30T00:00:00Z"}, "usage: service clock set"},
        {{"clock", "set", "+2026-01-01T00:00:00Z"}, "usage: service clock set"},
        {{"fail", "Log\xffin", "1", "500"}, "not UTF-8"},
        {{"coupon", "C\xc0\xafX", "Gem", "1"}, "not UTF-8"},
        {{"notice", "\xed\xa0\x80"}, "not UTF-8"},
        {{"version", "1.0\xe2\x82"}, "not UTF-8"},
    };
    for (const auto& c : cases) {
        std::string out = RunServiceCommand(*service, c.words);
        EXPECT_EQ(out.rfind(std::string(out.rfind("usage", 0) == 0 ? "usage" : "refused"), 0), 0u)
            << out;
        EXPECT_NE(out.find(c.printed), std::string::npos) << c.words[0] << ": " << out;
    }
    EXPECT_EQ(service->DescribeFaults(), before);
    EXPECT_EQ(service->Now(), clock);
    EXPECT_EQ(service->ServerStatus(), status);
    EXPECT_EQ(service->LatestVersion(), "1.0.0");
    EXPECT_EQ(client->GetNoticesSync().Rows().size(), notices);
    EXPECT_EQ(client->GetPostListSync().GetBody()["fromAdmin"].size(), 1u);
    // The largest counts are stored as printed.
    EXPECT_NE(RunServiceCommand(*service, {"coupon", "MAX", "Gem", "2147483647"}).find("added"),
              std::string::npos);
    Reply used = Await(
        [&](Callback cb) { client->Send(NoOwner, Write::Coupon("MAX", Json::object()), cb); });
    EXPECT_EQ(IntOf(used.GetBody(), "itemsCount"), 2147483647);
    RunServiceCommand(*service, {"clock", "set", "2261-12-31T00:00:00Z"});
    EXPECT_EQ(FormatUtc(service->Now()), "2261-12-31T00:00:00.000Z");
}

// "cell" sets one cell of the signed-in player's row, typed like the column.
TEST_F(FaultPlan, CellSetsOneCellOfTheSignedInPlayersRow) {
    const std::string first = TextOf(
        client->InsertSync("ResourceInform", {{"Gem", 5}, {"Name", "a"}, {"On", false}}).GetBody(),
        "inDate");
    const std::string second = TextOf(
        client->InsertSync("ResourceInform", {{"Gem", 7}, {"Exp", 0.5}}).GetBody(), "inDate");
    struct Case {
        std::vector<std::string> words;
        const char* printed;
    };
    const Case cases[] = {
        {{"cell", "ResourceInform", "Gem", "120"}, "set ResourceInform.Gem of row"},
        {{"cell", "ResourceInform", "Name", "12", first}, "to 12"},
        {{"cell", "ResourceInform", "On", "true"}, "to true"},
        {{"cell", "ResourceInform", "Exp", "2.5", second}, "set ResourceInform.Exp of row"},
        {{"cell", "ResourceInform", "Gem", "lots"}, "refused: ResourceInform.Gem holds a number"},
        // what is printed is what is stored: a whole number past 64 bits is refused, never
        // rounded into a decimal; a decimal prints as it is stored
        {{"cell", "ResourceInform", "Gem", "99999999999999999999999"},
         "refused: ResourceInform.Gem holds whole numbers from -9223372036854775808 to "
         "9223372036854775807, not 99999999999999999999999"},
        {{"cell", "ResourceInform", "Gem", "-99999999999999999999999", first}, "refused"},
        {{"cell", "ResourceInform", "Exp", "1e3", second}, " to 1000.0"},
        {{"cell", "ResourceInform", "Exp", "2.5", second}, " to 2.5"},
        // a column held as a whole number takes no fraction, which the loading could not read
        {{"cell", "ResourceInform", "Gem", "12.5", second},
         "refused: ResourceInform.Gem holds whole numbers"},
        {{"cell", "ResourceInform", "Gem", "1e3", second}, " to 1000"},
        {{"cell", "ResourceInform", "On", "yes"}, "holds true or false"},
        {{"cell", "ResourceInform", "Coin", "1"}, "has no column Coin"},
        {{"cell", "ResourceInform", "Gem", "1", "no-such-row"}, "has no row no-such-row"},
        {{"cell", "GiftList", "GiftID", "x"}, "has no row in GiftList"},
        {{"cell", "Nope", "Gem", "1"}, "unknown table"},
        {{"cell", "ResourceInform", "inDate", "1"}, "bad column name"},
        {{"cell", "ResourceInform"}, "usage: service cell"},
    };
    for (const auto& c : cases) {
        std::string out = RunServiceCommand(*service, c.words);
        EXPECT_NE(out.find(c.printed), std::string::npos) << c.words[2] << ": " << out;
    }
    Reply rows = client->GetRowsSync("ResourceInform");
    ASSERT_EQ(rows.Rows().size(), 2u);
    EXPECT_EQ(rows.Rows()[0]["Gem"], Json({{"N", "120"}}));
    EXPECT_EQ(rows.Rows()[0]["Name"], Json({{"S", "12"}}));
    EXPECT_EQ(rows.Rows()[0]["On"], Json({{"BOOL", true}}));
    EXPECT_EQ(rows.Rows()[1]["Gem"], Json({{"N", "1000"}}));
    EXPECT_EQ(rows.Rows()[1]["Exp"], Json({{"N", "2.5"}}));
    // The player who signed in last is the one it reaches.
    Client other(*service);
    SignIn(other, "5000000002");
    EXPECT_NE(RunServiceCommand(*service, {"cell", "ResourceInform", "Gem", "1"}).find("no row"),
              std::string::npos);
}

// Nicknames are well-formed UTF-8 of 1 to 20 characters.
TEST_F(FaultPlan, NicknamesOfMalformedTextAreRefused) {
    struct Case {
        std::string name;
        const char* status;
    };
    const Case cases[] = {{"벨루팬", "200"},
                          {"bad\xff", "400"},
                          {"\xc1\xbf", "400"},          // overlong
                          {"\xed\xb0\x80", "400"},      // a surrogate
                          {"\xf4\x90\x80\x80", "400"},  // above U+10FFFF
                          {"\xe2\x82", "400"},          // cut short
                          {std::string(21, 'a'), "400"}};
    for (const auto& c : cases) {
        Reply r = Await([&](Callback cb) { client->UpdateNickname(NoOwner, c.name, cb); });
        EXPECT_EQ(r.GetStatusCode(), c.status) << c.name;
    }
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
        {{"delay", "3", "0"}, "refused: the count must be a whole number from 1"},
        {{"status", "x"}, "usage: service status N"},
        {{"fail", "GetRows"}, "usage: service fail"},
        {{"clock", "set", "tomorrow"}, "usage: service clock set"},
        {{"mail", "Gem", "-5"}, "refused: the count must be a whole number from 1"},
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
    // The clock moved past the access token's day: the client renews the session by itself.
    EXPECT_EQ(client->GetPostListSync().GetStatusCode(), "200");
    service->SetReplyDelay(0);
    ASSERT_TRUE(Await([&](Callback cb) { client->RefreshToken(NoOwner, cb); }).IsSuccess());
    service->SetReplyDelay(2);
    Reply mail = client->GetPostListSync();
    ASSERT_EQ(mail.GetBody()["fromAdmin"].size(), 2u);
    const Json& posted = mail.GetBody()["fromAdmin"][1];
    EXPECT_EQ(TextOf(posted, "title"), "새해 선물");
    EXPECT_EQ(TextOf(posted, "expirationDate"), "2027-01-04T05:00:00.000Z");
    EXPECT_EQ(TextOf(client->GetNoticesSync().Rows().back(), "content"), "오늘 점검");
    EXPECT_TRUE(Await([&](Callback cb) {
                    client->Send(NoOwner, Write::Coupon("NEWYEAR", Json::object()), cb);
                }).IsSuccess());
    EXPECT_EQ(client->InsertSync("GiftList", {{"GiftID", "G"}}).GetErrorCode(), "ReplyLost");
    EXPECT_EQ(client->GetRowsSync("GiftList").Rows().size(), 1u);
    EXPECT_EQ(client->GetRowsSync("ProducerInform").GetStatusCode(), "500");
    EXPECT_EQ(service->ReplyDelay(), 2);
    RunServiceCommand(*service, {"clear"});
    EXPECT_EQ(service->ReplyDelay(), 0);
}

}  // namespace
}  // namespace backend::test
