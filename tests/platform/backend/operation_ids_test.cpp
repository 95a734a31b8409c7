/*
 * Sends the same writes to an in-process service more than once and checks that an operation id
 * takes effect once per player. A table pairs a road for sending with a write and the state
 * expected after it, and the fixture gives each case a new service with two signed-in players and
 * seeded rows. The tests compare snapshots of coins and gift rows taken around a resend, so a
 * second application shows as a changed number. The later tests cover failed writes, how long ids
 * are kept, ids in a file database and conditions on transaction steps.
 */
#include <unistd.h>

#include <functional>
#include <thread>

#include "backend_fixture.h"

namespace backend::test {
namespace {

namespace fs = std::filesystem;

// The state a write touches: the coin count of the player's resource row and their gift rows.
struct State {
    std::int64_t coin = 0;
    std::size_t gifts = 0;
    // Lets one EXPECT_EQ compare both fields, so a write that changes the wrong table fails too.
    bool operator==(const State&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of State;
// without it a failed comparison prints raw bytes.
void PrintTo(const State& s, std::ostream* os) {
    *os << "{coin " << s.coin << ", gifts " << s.gifts << "}";
}

// How SendBy hands a write to the client: the blocking call, the call with a callback, or the send
// queue.
enum class Road { Sync, Async, Queued };

// Two players on one service, each with their own seeded rows. Fresh replaces the clients, the
// service and the row keys, so a test must build its writes after calling it.
class OperationIds : public BackendTest {
  protected:
    void SetUp() override {
        // The base goes first because the lines below dereference its client and service.
        BackendTest::SetUp();
        SignIn(*client, "7000000001");
        Seed(*client, key, gift);
        other = std::make_unique<Client>(*service);
        SignIn(*other, "7000000002");
        Seed(*other, otherKey, otherGift);
    }

    // One resource row with 100 coins and one gift row.
    static void Seed(Client& c, std::string& key, std::string& gift) {
        // The insert reply carries the new row's key as "inDate", and later writes name the row by
        // it. The keys leave through reference parameters because the ASSERT macros need a
        // function that returns void.
        key = TextOf(c.InsertSync("ResourceInform", {{"Coin", 100}}).GetBody(), "inDate");
        gift = TextOf(c.InsertSync("GiftList", {{"GiftID", "Item_Gift_00"}}).GetBody(), "inDate");
        ASSERT_FALSE(key.empty());
        ASSERT_FALSE(gift.empty());
    }

    static State Of(Client& c) {
        Reply res = c.GetRowsSync("ResourceInform");
        // A missing resource row gives -1, so a lost row cannot pass for a player with no coins.
        return {res.Rows().empty() ? -1 : IntOf(res.Rows()[0], "Coin"),
                c.GetRowsSync("GiftList", 100).Rows().size()};
    }

    // Gives the three roads one shape: write in, reply out. Sync has its reply at once; the other
    // two catch it in a callback and pump DeliverDue until it has run.
    static Reply SendBy(Client& c, Road road, const Write& w) {
        if (road == Road::Sync) return c.SendSync(w);
        std::optional<Reply> got;
        auto keep = [&](const Reply& r) { got = r; };
        if (road == Road::Async) {
            c.Send(NoOwner, w, keep);
        } else {
            // The wait is bounded at 2000 sleeps of at least 1 ms, so a queue that never drains
            // ends in a failed check below and not in a hung test.
            c.StartSendQueue(false, nullptr);
            c.QueueSend(NoOwner, w, keep);
            for (int i = 0; i < 2000 && c.UnprocessedCount() > 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (int i = 0; i < 5 && !got; ++i) c.DeliverDue();
        EXPECT_TRUE(got.has_value());
        // Without a reply the caller gets an empty Reply and fails its own checks, where reading
        // the empty optional would be undefined.
        return got.value_or(Reply());
    }

    // A fresh service and players for the next case of a table.
    void Fresh() {
        // The clients were built on the service by reference, so they must go before it.
        other.reset();
        client.reset();
        service.reset();
        SetUp();
    }

    std::string key, gift, otherKey, otherGift;
    std::unique_ptr<Client> other;
};

// A table row holds a function and not a finished Write, because the row keys exist only after
// seeding and each build must get a new operation id.
struct Case {
    const char* name;
    Road road;
    // The write on a player's resource row and gift row.
    std::function<Write(const std::string& key, const std::string& gift)> make;
    State once;  // the state after applying it once, from {100 coins, 1 gift}
};

// Each state starts from 100 coins and 1 gift. Where a write accumulates, a second application
// would show: 105 coins would become 110. For the update and the delete it would not, so there the
// comparison of replies does the work.
const Case kCases[] = {
    {"insert",
     Road::Sync,
     [](const std::string&, const std::string&) {
         return Write::Insert("GiftList", {{"GiftID", "Item_Gift_01"}});
     },
     {100, 2}},
    {"update",
     Road::Async,
     [](const std::string& key, const std::string&) {
         return Write::Update("ResourceInform", key, {{"Coin", 40}});
     },
     {40, 1}},
    {"addition",
     Road::Sync,
     [](const std::string& key, const std::string&) {
         return Write::UpdateAdd("ResourceInform", key, {{"Coin", 5}});
     },
     {105, 1}},
    {"delete",
     Road::Async,
     [](const std::string&, const std::string& gift) { return Write::Delete("GiftList", gift); },
     {100, 0}},
    {"transaction",
     Road::Async,
     [](const std::string& key, const std::string&) {
         // 100 coins meet the condition, so the spend leaves 70 and the insert makes 2 gifts. A
         // second run would meet it as well (70 is at least 30) and leave 40 coins and 3 gifts.
         return Write::Transaction(
             {WriteStep::Add("ResourceInform", key, {{"Coin", -30}}).IfAtLeast("Coin", 30),
              WriteStep::Insert("GiftList", {{"GiftID", "Item_Gift_02"}})});
     },
     {70, 2}},
    {"queued addition",
     Road::Queued,
     [](const std::string& key, const std::string&) {
         return Write::UpdateAdd("ResourceInform", key, {{"Coin", 7}});
     },
     {107, 1}},
    {"queued insert",
     Road::Queued,
     [](const std::string&, const std::string&) {
         return Write::Insert("GiftList", {{"GiftID", "Item_Gift_03"}});
     },
     {100, 2}},
};

TEST_F(OperationIds, AWriteSentAgainAppliesOnceAndGetsTheFirstReplyAgain) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Fresh();
        const Write w = c.make(key, gift);
        ASSERT_FALSE(w.operationId.empty());
        Reply first = SendBy(*client, c.road, w);
        ASSERT_TRUE(first.IsSuccess()) << first.Describe();
        EXPECT_EQ(Of(*client), c.once);
        Reply again = SendBy(*client, c.road, w);
        EXPECT_EQ(again.GetStatusCode(), first.GetStatusCode());
        // The repeated reply must be the first body plus the "repeat" mark and nothing else, so
        // for an insert it names the same row key.
        backend::Json marked = first.GetBody();
        marked["repeat"] = true;
        EXPECT_EQ(again.GetBody(), marked);
        EXPECT_TRUE(again.IsRepeat());
        EXPECT_FALSE(first.IsRepeat());
        EXPECT_EQ(Of(*client), c.once);
        EXPECT_NE(c.make(key, gift).operationId, w.operationId);  // each build is a new write
    }
}

TEST_F(OperationIds, AnotherPlayersSameIdApplies) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Fresh();
        const Write mine = c.make(key, gift);
        Write theirs = c.make(otherKey, otherGift);
        // Forces both players onto one id, which passes only if the service keeps ids per player.
        theirs.operationId = mine.operationId;
        Reply a = SendBy(*client, c.road, mine);
        Reply b = SendBy(*other, c.road, theirs);
        ASSERT_TRUE(a.IsSuccess()) << a.Describe();
        ASSERT_TRUE(b.IsSuccess()) << b.Describe();
        EXPECT_EQ(Of(*client), c.once);
        EXPECT_EQ(Of(*other), c.once);
        // Two inserts must give two row keys; equal ones would mean that the second player was
        // handed the first one's recorded reply.
        if (mine.op == "Insert") {
            EXPECT_NE(TextOf(a.GetBody(), "inDate"), TextOf(b.GetBody(), "inDate"));
        }
    }
}

TEST_F(OperationIds, ALostReplyThenTheResendAppliesOnce) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Fresh();
        const Write w = c.make(key, gift);
        // The next call of this operation is carried out but its reply is dropped, which the
        // client sees as status "0".
        service->LoseNext(w.op, 1);
        Reply lost = SendBy(*client, c.road, w);
        EXPECT_FALSE(lost.IsSuccess());
        EXPECT_EQ(lost.GetStatusCode(), "0");
        EXPECT_EQ(lost.GetErrorCode(), "ReplyLost");
        EXPECT_EQ(Of(*client), c.once);  // applied all the same
        Reply resent = SendBy(*client, c.road, w);
        EXPECT_TRUE(resent.IsSuccess()) << resent.Describe();
        // For the queued addition this is 107; applying the resend too would give 114.
        EXPECT_EQ(Of(*client), c.once);
    }
}

// The injected "403" leaves 100 coins and the id unused. The second send therefore applies (105),
// and the third finds the id recorded and changes nothing.
TEST_F(OperationIds, AFailedWriteRecordsNothingSoItsResendApplies) {
    const Write w = Write::UpdateAdd("ResourceInform", key, {{"Coin", 5}});
    service->FailNext("UpdateAdd", 1, "403");
    EXPECT_EQ(client->SendSync(w).GetStatusCode(), "403");
    EXPECT_EQ(Of(*client).coin, 100);
    EXPECT_TRUE(client->SendSync(w).IsSuccess());
    EXPECT_TRUE(client->SendSync(w).IsSuccess());
    EXPECT_EQ(Of(*client).coin, 105);
    // A malformed id is refused, not ignored.
    Write bad = w;
    bad.operationId = std::string(65, 'a');
    EXPECT_EQ(client->SendSync(bad).GetStatusCode(), "400");
    bad.operationId = "id with spaces";
    EXPECT_EQ(client->SendSync(bad).GetStatusCode(), "400");
    EXPECT_EQ(Of(*client).coin, 105);
}

TEST_F(OperationIds, IdsAreKeptTwoDaysOfServiceTime) {
    const Write w = Write::UpdateAdd("ResourceInform", key, {{"Coin", 5}});
    ASSERT_TRUE(client->SendSync(w).IsSuccess());
    auto refresh = [&] {
        ASSERT_TRUE(Await([&](Callback cb) { client->RefreshToken(NoOwner, cb); }).IsSuccess());
    };
    // 47 hours is inside the two days, so the id is still known and the coins stay at 105.
    now += std::chrono::hours(47);
    refresh();
    ASSERT_TRUE(client->SendSync(w).IsSuccess());
    EXPECT_EQ(Of(*client).coin, 105);
    // Now 49 hours have passed since the write.
    now += std::chrono::hours(2);
    refresh();
    // Another write prunes what is older than two days; the old id is a new write then.
    ASSERT_TRUE(client->UpdateAddSync("ResourceInform", key, {{"Coin", 1}}).IsSuccess());
    ASSERT_TRUE(client->SendSync(w).IsSuccess());
    // 105 + 1 from the pruning write + 5 from the old write applied anew is 111; with the id still
    // kept it would be 106.
    EXPECT_EQ(Of(*client).coin, 111);
}

TEST(OperationIdsOnFile, IdsSurviveReopeningTheFileDatabase) {
    // The process id keeps parallel runs apart, and the removal clears what an earlier run may
    // have left.
    const fs::path dir = fs::temp_directory_path() / ("bellu_opids_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    auto options = [&] {
        auto o = ServiceOptions::ForDataFolder(dir, ContentDir());
        return o;
    };
    // Declared outside the block so that the same write, id included, outlives the first service.
    Write w;
    Reply first;
    {
        EmbeddedService service(options());
        Client client(service);
        BackendTest::SignIn(client, "7000000009");
        std::string key =
            TextOf(client.InsertSync("ResourceInform", {{"Coin", 1}}).GetBody(), "inDate");
        w = Write::Transaction({WriteStep::Add("ResourceInform", key, {{"Coin", 10}}),
                                WriteStep::Insert("GiftList", {{"GiftID", "Item_Gift_01"}})});
        first = client.SendSync(w);
        ASSERT_TRUE(first.IsSuccess()) << first.Describe();
    }
    EmbeddedService service(options());
    Client client(service);
    std::optional<Reply> login;
    client.Login(NoOwner, "7000000009", PasswordOf("7000000009"),
                 [&](const Reply& r) { login = r; });
    client.DeliverDue();
    ASSERT_TRUE(login && login->IsSuccess());
    Reply again = client.SendSync(w);
    backend::Json marked = first.GetBody();
    marked["repeat"] = true;
    EXPECT_EQ(again.GetBody(), marked);
    // 1 + 10 is 11 with one gift; a second application would give 21 and two.
    EXPECT_EQ(IntOf(client.GetRowsSync("ResourceInform").Rows()[0], "Coin"), 11);
    EXPECT_EQ(client.GetRowsSync("GiftList").Rows().size(), 1u);
    fs::remove_all(dir);
}

// Each step condition on the resource row (100 coins, no "Gem" column): the transaction adds
// 10 coins and inserts a gift when it holds, and writes nothing with "412" when not.
TEST_F(OperationIds, AnUnmetConditionAppliesNothing) {
    using Test = WriteStep::Condition::Test;
    struct Cond {
        const char* column;
        Test test;
        Json value;
        bool holds;
    };
    // The pairs sit on both sides of each boundary: 100 is at least 100 but not at least 101. The
    // missing "Gem" fails a minimum, yet counts as below 1 and equal to null, and the text "100"
    // does not equal the number 100.
    const Cond conds[] = {
        {"Coin", Test::AtLeast, 100, true},  {"Coin", Test::AtLeast, 101, false},
        {"Coin", Test::Below, 101, true},    {"Coin", Test::Below, 100, false},
        {"Coin", Test::Equal, 100, true},    {"Coin", Test::Equal, 99, false},
        {"Coin", Test::AtLeast, 99.5, true}, {"Gem", Test::AtLeast, 1, false},
        {"Gem", Test::Below, 1, true},       {"Gem", Test::Equal, nullptr, true},
        {"Coin", Test::Equal, "100", false},
    };
    for (const auto& c : conds) {
        SCOPED_TRACE(std::string(c.column) + " " + c.value.dump());
        Fresh();
        WriteStep add = WriteStep::Add("ResourceInform", key, {{"Coin", 10}});
        add.conditions.push_back({c.column, c.test, c.value});
        // The conditioned step comes second, so an unmet condition must also undo the gift
        // inserted before it, and the error must name "step 2".
        const Write w =
            Write::Transaction({WriteStep::Insert("GiftList", {{"GiftID", "Item_Gift_01"}}), add});
        Reply r = client->SendSync(w);
        if (c.holds) {
            EXPECT_TRUE(r.IsSuccess()) << r.Describe();
            // The extra parentheses keep the macro from splitting the braces at the comma.
            EXPECT_EQ(Of(*client), (State{110, 2}));
        } else {
            EXPECT_EQ(r.GetStatusCode(), "412") << r.Describe();
            EXPECT_EQ(r.GetErrorCode(), "ConditionUnmet");
            EXPECT_NE(r.GetMessage().find("step 2"), std::string::npos) << r.GetMessage();
            EXPECT_EQ(Of(*client), (State{100, 1}));
        }
    }
    // A condition on a text cell compared as a number is a bad request, and so is one on an
    // insert step.
    ASSERT_TRUE(client->UpdateSync("ResourceInform", key, {{"Name", "x"}}).IsSuccess());
    EXPECT_EQ(client
                  ->TransactionWriteSync(
                      {WriteStep::Add("ResourceInform", key, {{"Coin", 1}}).IfAtLeast("Name", 1)})
                  .GetStatusCode(),
              "400");
    EXPECT_EQ(
        client->TransactionWriteSync({WriteStep::Insert("GiftList", {}).IfEqual("GiftID", "x")})
            .GetStatusCode(),
        "400");
    // A spend that would go below zero is refused whole, the grant beside it too.
    Reply spend = client->TransactionWriteSync(
        {WriteStep::Add("ResourceInform", key, {{"Coin", -500}}).IfAtLeast("Coin", 500),
         WriteStep::Insert("GiftList", {{"GiftID", "Item_Gift_05"}})});
    EXPECT_EQ(spend.GetStatusCode(), "412");
    // The last table case and both bad requests changed no coins or gifts, so the seeded state is
    // still expected here.
    EXPECT_EQ(Of(*client), (State{100, 1}));
}

}  // namespace
}  // namespace backend::test
