#include <thread>

#include "backend_fixture.h"

namespace backend::test {
namespace {

class Delivery : public BackendTest {
  protected:
    void SetUp() override {
        BackendTest::SetUp();
        SignIn(*client, "2000000001");
    }
};

TEST_F(Delivery, CallbackNeverRunsInTheFrameOfTheCall) {
    int runs = 0;
    client->GetServerTime(NoOwner, [&](const Reply&) { ++runs; });
    EXPECT_EQ(runs, 0);  // returned at once
    client->DeliverDue();
    EXPECT_EQ(runs, 1);
    client->DeliverDue();
    EXPECT_EQ(runs, 1);

    // A call made from inside a callback waits for the next frame.
    int chained = 0;
    client->GetServerStatus(NoOwner, [&](const Reply&) {
        client->GetServerStatus(NoOwner, [&](const Reply&) { ++chained; });
    });
    client->DeliverDue();
    EXPECT_EQ(chained, 0);
    client->DeliverDue();
    EXPECT_EQ(chained, 1);
}

TEST_F(Delivery, CallbacksOfAFrameRunInCallOrder) {
    std::vector<int> order;
    for (int i = 0; i < 5; ++i)
        client->GetServerStatus(NoOwner, [&, i](const Reply&) { order.push_back(i); });
    client->DeliverDue();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(Delivery, CallbackOfADestroyedOwnerIsDropped) {
    auto alive = std::make_shared<int>(0);
    auto doomed = std::make_shared<int>(0);
    int aliveRuns = 0, doomedRuns = 0, ownerless = 0;
    client->GetRows(alive, "ProducerInform", [&](const Reply&) { ++aliveRuns; });
    client->GetRows(doomed, "ProducerInform", [&](const Reply&) { ++doomedRuns; });
    client->GetRows(NoOwner, "ProducerInform", [&](const Reply&) { ++ownerless; });
    doomed.reset();  // the behaviour went away with its scene
    client->DeliverDue();
    EXPECT_EQ(aliveRuns, 1);
    EXPECT_EQ(doomedRuns, 0);
    EXPECT_EQ(ownerless, 1);
    EXPECT_EQ(client->PendingCallbacks(), 0u);
}

TEST_F(Delivery, AThrowingCallbackLosesNoOtherCallback) {
    std::vector<int> order;
    client->GetServerStatus(NoOwner, [&](const Reply&) { order.push_back(1); });
    client->GetServerStatus(NoOwner,
                            [&](const Reply&) { throw std::runtime_error("bug in a callback"); });
    client->GetServerStatus(NoOwner, [&](const Reply&) { order.push_back(3); });
    EXPECT_THROW(client->DeliverDue(), std::runtime_error);
    EXPECT_EQ(order, (std::vector<int>{1}));
    client->DeliverDue();
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
    EXPECT_EQ(client->PendingCallbacks(), 0u);
}

TEST_F(Delivery, ReplyDelayHoldsTheCallbackBackByThatManyFrames) {
    service->SetReplyDelay(3);
    int runs = 0;
    client->GetServerTime(NoOwner, [&](const Reply&) { ++runs; });
    for (int frame = 1; frame <= 3; ++frame) {
        client->DeliverDue();
        EXPECT_EQ(runs, 0) << "frame " << frame;  // not yet
    }
    client->DeliverDue();
    EXPECT_EQ(runs, 1);  // due at frame 4
    service->SetReplyDelay(0);
    // Synchronous calls are never held back.
    service->SetReplyDelay(5);
    EXPECT_TRUE(client->GetServerTimeSync().IsSuccess());
}

TEST_F(Delivery, InitializeCallsBackBeforeItReturnsAndMayRunTwice) {
    Client fresh(*service);
    int runs = 0;
    fresh.Initialize([&](const Reply& r) {
        EXPECT_TRUE(r.IsSuccess());
        ++runs;
    });
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(fresh.IsInitialized());
    fresh.Initialize([&](const Reply& r) {
        EXPECT_TRUE(r.IsSuccess());
        ++runs;
    });
    EXPECT_EQ(runs, 2);
}

TEST_F(Delivery, CurrentClientIsInstalledForAScope) {
    EXPECT_FALSE(HasCurrent());
    EXPECT_THROW(Current(), std::logic_error);
    {
        ScopedCurrent scope(*client);
        EXPECT_EQ(&Current(), client.get());
        Client inner(*service);
        {
            ScopedCurrent nested(inner);
            EXPECT_EQ(&Current(), &inner);
        }
        EXPECT_EQ(&Current(), client.get());
    }
    EXPECT_FALSE(HasCurrent());
}

}  // namespace
}  // namespace backend::test
