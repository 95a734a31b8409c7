/*
 * Checks how the backend client fails calls whose replies are held back past the time-out, for
 * callback, synchronous and queued calls. The fixture owns the simulated time; a test tells the
 * service to delay replies, issues a call, then steps the time and looks at what the callback
 * received. A write that timed out may still have been applied, so the coin balance is read back
 * afterwards.
 */
#include <thread>

#include "backend_fixture.h"

namespace backend::test {
namespace {

// The client's clock is simulated: each frame advances it by half a second.
class Timeouts : public BackendTest {
  protected:
    // Half a second is exact in binary, so summed steps land exactly on limits such as 15.0 and
    // the comparisons below need no tolerance.
    static constexpr double kStep = 0.5;
    void SetUp() override {
        BackendTest::SetUp();
        // The lambda reads t through this at each call, so raising t in Step is enough to move the
        // client's time.
        client->SetClock([this] { return t; });
        SignIn(*client, "8000000001");
        // The row starts at 0 coins, so a later balance equals what was added; its inDate is the
        // key the writes address it by.
        key = TextOf(client->InsertSync("ResourceInform", {{"Coin", 0}}).GetBody(), "inDate");
    }
    // One frame: the clock moves on, then due callbacks run.
    void Step() {
        t += kStep;
        client->DeliverDue();
    }
    double t = 0;
    std::string key;
};

TEST_F(Timeouts, ACallWhoseReplyNeverComesFailsAtItsTimeout) {
    struct Case {
        const char* name;
        double timeout;
        std::function<void(EmbeddedService&)> hold;
        std::function<void(Client&, const std::string& key, Callback)> call;
    };
    const Case cases[] = {
        {"read held back by frames", 15, [](EmbeddedService& s) { s.DelayNext(1, 100000); },
         [](Client& c, const std::string&, Callback cb) { c.GetServerTime(NoOwner, cb); }},
        {"write held back by seconds", 15, [](EmbeddedService& s) { s.DelayNext(1, 0, 40); },
         [](Client& c, const std::string& key, Callback cb) {
             c.UpdateAdd(NoOwner, "ResourceInform", key, {{"Coin", 1}}, cb);
         }},
        {"every reply held back, shorter time-out", 4,
         [](EmbeddedService& s) { s.SetReplyDelay(100000); },
         [](Client& c, const std::string&, Callback cb) { c.GetRows(NoOwner, "GiftList", cb); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        client->SetTimeout(c.timeout);
        c.hold(*service);
        std::vector<Reply> got;
        const double sent = t;
        c.call(*client, key, [&](const Reply& r) { got.push_back(r); });
        // Stops one step short of the limit: 15 s gives 29 steps, to 14.5 s, and 4 s gives 7, to
        // 3.5 s. Measured from sent because t keeps growing from case to case.
        while (t + kStep < sent + c.timeout) {
            Step();
            ASSERT_TRUE(got.empty()) << "at " << t - sent << " s";  // not yet
        }
        Step();  // the step it is due
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].GetStatusCode(), "0");
        EXPECT_EQ(got[0].GetErrorCode(), "Timeout");
        EXPECT_NE(got[0].GetStatusCode(), "403");
        EXPECT_EQ(got[0].Kind(), ReplyKind::Timeout);
        EXPECT_TRUE(got[0].Lost());
        // The late reply is dropped.
        for (int i = 0; i < 200; ++i) Step();
        // The 200 steps span 100 s, beyond the 40 s hold of the second case, so a second callback
        // would show here.
        EXPECT_EQ(got.size(), 1u);
        EXPECT_EQ(client->PendingCallbacks(), 0u);
        service->ClearDelays();
    }
}

TEST_F(Timeouts, AReplyWithinTheTimeoutArrivesWhenItIsDue) {
    service->DelayNext(1, 0, 3);
    std::optional<Reply> got;
    client->GetServerTime(NoOwner, [&](const Reply& r) { got = r; });
    for (int i = 0; i < 5; ++i) Step();
    EXPECT_FALSE(got);  // 2.5 s
    Step();
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->IsSuccess());
}

TEST_F(Timeouts, ASyncCallHeldBackPastItsTimeoutReturnsTheTransportFailure) {
    struct Case {
        double delay;
        bool success;
    };
    // A delay equal to the limit already counts as timed out: 15 fails, 14 succeeds.
    for (const Case c : {Case{20, false}, Case{15, false}, Case{14, true}}) {
        SCOPED_TRACE(c.delay);
        service->DelayNext(1, 0, c.delay, "ServerTime");
        Reply r = client->GetServerTimeSync();
        EXPECT_EQ(r.IsSuccess(), c.success) << r.Describe();
        if (!c.success) {
            EXPECT_EQ(r.GetErrorCode(), "Timeout");
        }
    }
    // A write held back so: applied by the service all the same; its re-send applies once.
    const Write w = Write::UpdateAdd("ResourceInform", key, {{"Coin", 3}});
    service->DelayNext(1, 0, 60);
    EXPECT_EQ(client->SendSync(w).GetStatusCode(), "0");
    EXPECT_TRUE(client->SendSync(w).IsSuccess());
    // From a start of 0, 3 means the write was applied once; 6 would mean the re-send was added
    // again.
    EXPECT_EQ(IntOf(client->GetRowsSync("ResourceInform").Rows()[0], "Coin"), 3);
}

TEST_F(Timeouts, AQueuedWriteTimesOutFromWhenTheQueueSendsIt) {
    service->DelayNext(1, 0, 40, "UpdateAdd");
    client->StartSendQueue(false, nullptr);
    std::vector<Reply> got;
    client->QueueUpdateAdd(NoOwner, "ResourceInform", key, {{"Coin", 2}},
                           [&](const Reply& r) { got.push_back(r); });
    // Waits in real time, for at least 2 s before giving up, while the simulated t stays at 0.
    for (int i = 0; i < 2000 && client->UnprocessedCount() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(client->UnprocessedCount(), 0u);
    client->DeliverDue();  // takes the held reply in at t = 0
    // Steps 1 to 29 reach 14.5 s without a callback; the one after the loop reaches 15 s.
    for (int i = 1; i < 30; ++i) {
        Step();
        ASSERT_TRUE(got.empty()) << t;
    }
    Step();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].GetErrorCode(), "Timeout");
    EXPECT_EQ(IntOf(client->GetRowsSync("ResourceInform").Rows()[0], "Coin"), 2);
}

}  // namespace
}  // namespace backend::test
