/*
 * Tests the client's send queue, which performs writes on its own thread and hands their replies
 * back to the thread that calls DeliverDue. A queued write passes two points: it is performed,
 * which lowers UnprocessedCount, and later its callback runs at a delivery. The tests therefore
 * wait for the count to reach zero, or stop the queue, before they read rows, and call DeliverDue
 * before they look at callback results. All of them work on one ResourceInform row whose Coin
 * starts at 0.
 */
#include <thread>

#include "backend_fixture.h"

namespace backend::test {
namespace {

class SendQueue : public BackendTest {
  protected:
    void SetUp() override {
        BackendTest::SetUp();
        SignIn(*client, "3000000001");
        key = TextOf(client->InsertSync("ResourceInform", {{"Coin", 0}}).GetBody(), "inDate");
    }
    // Gives the queue at least two seconds in steps of a millisecond. It waits only until the
    // writes are performed; their callbacks are still pending afterwards.
    void WaitDrained() {
        for (int i = 0; i < 2000 && client->UnprocessedCount() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(client->UnprocessedCount(), 0u);
    }
    std::string key;
};

TEST_F(SendQueue, WritesRunInOrderAndCallBackOnTheMainThread) {
    EXPECT_FALSE(client->IsSendQueueRunning());
    client->StartSendQueue(true, nullptr);
    client->StartSendQueue(true, nullptr);  // already running: nothing more starts
    EXPECT_TRUE(client->IsSendQueueRunning());
    const auto mainThread = std::this_thread::get_id();
    std::vector<int> order;
    // `i` is captured by value because the callbacks run after the loop has ended. `order` needs
    // no lock, as it is touched only on the main thread.
    for (int i = 1; i <= 50; ++i)
        client->QueueUpdate(NoOwner, "ResourceInform", key, {{"Coin", i}}, [&, i](const Reply& r) {
            EXPECT_TRUE(r.IsSuccess());
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            order.push_back(i);
        });
    WaitDrained();
    EXPECT_TRUE(order.empty());  // nothing runs until the frame step delivers
    EXPECT_EQ(IntOf(client->GetRowsSync("ResourceInform").Rows()[0], "Coin"),
              50);  // last write wins
    client->DeliverDue();
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(order[i], i + 1);
}

TEST_F(SendQueue, UnderSimulatedTimeAQueuedWriteAnswersAtTheNextDelivery) {
    // Scripts step frames far faster than the queue's thread may run on a busy machine; each
    // delivery waits for what was queued, so the answer comes in the same frame on every run.
    client->SetSimulatedTime(true);
    client->StartSendQueue(false, nullptr);
    for (int i = 1; i <= 20; ++i) {
        int answered = 0;
        client->QueueUpdateAdd(NoOwner, "ResourceInform", key, {{"Coin", 1}},
                               [&](const Reply& r) { answered += r.IsSuccess() ? 1 : 100; });
        client->DeliverDue();
        ASSERT_EQ(answered, 1) << "write " << i;
    }
    EXPECT_EQ(IntOf(client->GetRowsSync("ResourceInform").Rows()[0], "Coin"), 20);
}

TEST_F(SendQueue, CountsUnprocessedWritesUntilTheQueueHasPerformedThem) {
    // Writes queued before the queue starts wait for it.
    client->QueueUpdate(NoOwner, "ResourceInform", key, {{"Coin", 5}}, nullptr);
    client->QueueInsert(NoOwner, "GiftList", {{"GiftID", "Item_Gift_01"}, {"GiftCount", 1}},
                        nullptr);
    EXPECT_EQ(client->UnprocessedCount(), 2u);
    client->StartSendQueue(false, nullptr);
    WaitDrained();
    EXPECT_EQ(IntOf(client->GetRowsSync("ResourceInform").Rows()[0], "Coin"), 5);
    EXPECT_EQ(client->GetRowsSync("GiftList").Rows().size(), 1u);
}

TEST_F(SendQueue, FailedWritesReportTheirStatusAndDestroyedOwnersAreSkipped) {
    // The simulated failure is set before the queue starts and covers a single Update on this
    // table. The first queued write takes it, so the 404 of the second comes from its unknown row
    // key.
    service->FailNext("Update", 1, "403", "ResourceInform");
    client->StartSendQueue(false, nullptr);
    auto owner = std::make_shared<int>(1);
    std::vector<std::string> statuses;
    int ownedRuns = 0;
    client->QueueUpdate(NoOwner, "ResourceInform", key, {{"Coin", 1}},
                        [&](const Reply& r) { statuses.push_back(r.GetStatusCode()); });
    client->QueueUpdate(NoOwner, "ResourceInform", "no-such-row", {{"Coin", 1}},
                        [&](const Reply& r) { statuses.push_back(r.GetStatusCode()); });
    client->QueueUpdate(owner, "ResourceInform", key, {{"Coin", 2}},
                        [&](const Reply&) { ++ownedRuns; });
    WaitDrained();
    // The owner goes after the write is performed and before delivery, so only the callback is
    // dropped. This also needs the queue not to keep the owner alive itself.
    owner.reset();
    client->DeliverDue();
    EXPECT_EQ(statuses, (std::vector<std::string>{"403", "404"}));
    EXPECT_EQ(ownedRuns, 0);
    EXPECT_EQ(IntOf(client->GetRowsSync("ResourceInform").Rows()[0], "Coin"),
              2);  // still performed
}

TEST_F(SendQueue, StopPerformsWhatIsQueuedAndJoins) {
    client->StartSendQueue(false, nullptr);
    for (int i = 0; i < 100; ++i)
        client->QueueUpdateAdd(NoOwner, "ResourceInform", key, {{"Coin", 1}}, nullptr);
    // There is no wait before the stop, so all 100 additions have to be finished by the time it
    // returns.
    client->StopSendQueue();
    EXPECT_FALSE(client->IsSendQueueRunning());
    EXPECT_EQ(client->UnprocessedCount(), 0u);
    EXPECT_EQ(IntOf(client->GetRowsSync("ResourceInform").Rows()[0], "Coin"), 100);
    client->StartSendQueue(false, nullptr);  // may run again
    client->QueueDelete(NoOwner, "ResourceInform", key, nullptr);
    client->StopSendQueue();
    EXPECT_TRUE(client->GetRowsSync("ResourceInform").Rows().empty());
}

}  // namespace
}  // namespace backend::test
