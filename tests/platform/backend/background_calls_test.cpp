// A client that does not wait for its replies: calls run on its worker while frames go on.
#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "backend_fixture.h"
#include "support/TempDir.h"

namespace backend::test {
namespace {

// The embedded service behind a gate: while held, every request waits at the door (a slow disk
// or network).
class GatedService : public Service {
  public:
    explicit GatedService(Service& inner) : inner_(inner) {}
    Reply Handle(const Request& request) override {
        {
            std::unique_lock lock(mutex_);
            ++entered_;
            changed_.notify_all();
            changed_.wait(lock, [&] { return !held_; });
        }
        return inner_.Handle(request);
    }
    void Hold() {
        std::lock_guard lock(mutex_);
        held_ = true;
    }
    void Release() {
        std::lock_guard lock(mutex_);
        held_ = false;
        changed_.notify_all();
    }
    // Waits until `count` requests in all have reached the gate.
    void AwaitEntered(int count) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return entered_ >= count; });
    }
    int Entered() {
        std::lock_guard lock(mutex_);
        return entered_;
    }

  private:
    Service& inner_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
    int entered_ = 0;
};

class BackgroundCalls : public BackendTest {
  protected:
    void SetUp() override {
        BackendTest::SetUp();
        gate = std::make_unique<GatedService>(*service);
        player = std::make_unique<Client>(*gate);
        player->SetWaitForReplies(false);
        player->SetClock([this] { return t; });
        std::optional<Reply> signedIn;
        player->SignUp(NoOwner, "5100000001", PasswordOf("5100000001"), "",
                       [&](const Reply& r) { signedIn = r; });
        ASSERT_TRUE(Frames([&] { return signedIn.has_value(); }));
        ASSERT_TRUE(signedIn->IsSuccess()) << signedIn->Describe();
    }
    void TearDown() override {
        gate->Release();
        player.reset();
    }
    // Frames (the clock still) until `done`; false when it never came.
    template <typename F>
    bool Frames(F done) {
        for (int i = 0; i < 5000; ++i) {
            player->DeliverDue();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return false;
    }
    std::unique_ptr<GatedService> gate;
    std::unique_ptr<Client> player;
    double t = 0;
};

TEST_F(BackgroundCalls, FramesGoOnWhileTheServiceIsSlowAndRepliesComeInCallOrder) {
    gate->Hold();
    const int before = gate->Entered();
    std::vector<std::string> order;
    player->Insert(NoOwner, "ResourceInform", {{"Coin", 1}},
                   [&](const Reply& r) { order.push_back("insert " + r.GetStatusCode()); });
    player->GetServerTime(NoOwner,
                          [&](const Reply& r) { order.push_back("time " + r.GetStatusCode()); });
    player->GetRows(NoOwner, "ResourceInform",
                    [&](const Reply& r) { order.push_back("rows " + r.GetStatusCode()); });
    gate->AwaitEntered(before + 1);  // the worker is inside the first call
    for (int frame = 0; frame < 20; ++frame) player->DeliverDue();
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(player->PendingCallbacks(), 3u);

    gate->Release();
    ASSERT_TRUE(Frames([&] { return order.size() == 3; }));
    EXPECT_EQ(order, (std::vector<std::string>{"insert 200", "time 200", "rows 200"}));
    EXPECT_EQ(player->PendingCallbacks(), 0u);
}

TEST_F(BackgroundCalls, ACallSeesWhatTheCallsBeforeItDid) {
    // A synchronous call waits for the asynchronous ones made before it.
    player->Insert(NoOwner, "ResourceInform", {{"Coin", 7}}, nullptr);
    const Reply rows = player->GetRowsSync("ResourceInform");
    ASSERT_TRUE(rows.IsSuccess());
    ASSERT_EQ(rows.Rows().size(), 1u);
    EXPECT_EQ(IntOf(rows.Rows()[0], "Coin"), 7);

    // A sign-in's tokens are taken before the next call is sent.
    Client other(*gate);
    other.SetWaitForReplies(false);
    std::optional<Reply> signUp, read;
    other.SignUp(NoOwner, "5100000002", PasswordOf("5100000002"), "",
                 [&](const Reply& r) { signUp = r; });
    other.GetRows(NoOwner, "GiftList", [&](const Reply& r) { read = r; });
    for (int i = 0; i < 5000 && !read; ++i) {
        other.DeliverDue();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_TRUE(signUp && read);
    EXPECT_TRUE(signUp->IsSuccess()) << signUp->Describe();
    EXPECT_TRUE(read->IsSuccess()) << read->Describe();
    EXPECT_TRUE(read->Rows().empty());  // the new player's own table
}

TEST_F(BackgroundCalls, AHeldCallTimesOutOnceAndItsLateReplyIsDropped) {
    player->SetTimeout(2);
    gate->Hold();
    const int before = gate->Entered();
    std::vector<Reply> got;
    player->UpdateAdd(NoOwner, "GiftList", "no-such-row", {{"Count", 1}},
                      [&](const Reply& r) { got.push_back(r); });
    gate->AwaitEntered(before + 1);
    for (; t < 1.5; t += 0.5) player->DeliverDue();
    EXPECT_TRUE(got.empty());  // not yet
    t = 2;
    player->DeliverDue();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].GetErrorCode(), "Timeout");

    gate->Release();
    player->GetRowsSync("GiftList");  // the held call has been performed by now
    for (int frame = 0; frame < 5; ++frame) player->DeliverDue();
    EXPECT_EQ(got.size(), 1u);
    EXPECT_EQ(player->PendingCallbacks(), 0u);
}

TEST_F(BackgroundCalls, FaultPlanAndReplyDelayStillApply) {
    service->FailNext("GetRows", 1, "403");
    service->SetReplyDelay(2);
    std::optional<Reply> got;
    player->GetRows(NoOwner, "GiftList", [&](const Reply& r) { got = r; });
    player->GetRowsSync("GiftList");  // performed: the reply waits on the main thread's side
    player->DeliverDue();             // arrives; two more frames to go
    player->DeliverDue();
    EXPECT_FALSE(got.has_value());
    player->DeliverDue();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->GetStatusCode(), "403");
    service->SetReplyDelay(0);
}

TEST_F(BackgroundCalls, ChartsAreCachedWhenTheirReplyArrivesOnTheMainThread) {
    bool sawChart = false;
    player->LoadAllCharts(NoOwner, [&](const Reply& r) {
        ASSERT_TRUE(r.IsSuccess());
        sawChart = !player->ChartNames().empty();
    });
    player->GetRowsSync("GiftList");
    EXPECT_TRUE(player->ChartNames().empty());  // performed, not yet handed over
    ASSERT_TRUE(Frames([&] { return sawChart; }));
    EXPECT_FALSE(player->ChartNames().empty());
}

TEST_F(BackgroundCalls, AWriteInFlightIsPerformedBeforeTheClientGoesAway) {
    player->Insert(NoOwner, "ResourceInform", {{"Coin", 3}}, nullptr);
    player.reset();
    Client reader(*service);
    std::optional<Reply> login;
    reader.Login(NoOwner, "5100000001", PasswordOf("5100000001"),
                 [&](const Reply& r) { login = r; });
    reader.DeliverDue();
    ASSERT_TRUE(login && login->IsSuccess());
    const Reply rows = reader.GetRowsSync("ResourceInform");
    ASSERT_EQ(rows.Rows().size(), 1u);
    EXPECT_EQ(IntOf(rows.Rows()[0], "Coin"), 3);
}

// The service in a data folder, as the program runs it, behind a door that counts who came in.
class CountingService : public Service {
  public:
    explicit CountingService(Service& inner) : inner_(inner) {}
    Reply Handle(const Request& request) override {
        ++entered_;
        return inner_.Handle(request);
    }
    int Entered() const { return entered_; }

  private:
    Service& inner_;
    std::atomic<int> entered_{0};
};

void Sql(sqlite3* db, const char* sql) {
    char* err = nullptr;
    EXPECT_EQ(SQLITE_OK, sqlite3_exec(db, sql, nullptr, nullptr, &err)) << (err ? err : "");
    sqlite3_free(err);
}

// A write that holds the service while the disk is slow (here another connection holds the
// database's write lock, so its commit cannot end) keeps neither the clock nor the status from a
// frame. What those reads see of the settings is what the service goes on with.
TEST(ReadsBesideAWrite, TheClockAndStatusDoNotWaitForAWriteInProgress) {
    support::TempDir dir("bellu-aside");
    EmbeddedService service(ServiceOptions::ForDataFolder(dir.path, ContentDir()));
    service.SetClock([] { return At("2026-12-26T08:00:00.000Z"); });
    CountingService door(service);
    Client player(door);
    BackendTest::SignIn(player, "5100000003");
    player.SetWaitForReplies(false);

    sqlite3* other = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open((dir.path / "service.db").c_str(), &other));
    // another process moves the service's clock a day on (an operator's command)
    Sql(other,
        "INSERT INTO settings(key, value) VALUES('clockOffsetMs', '86400000') "
        "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    Sql(other, "BEGIN IMMEDIATE");
    std::optional<Reply> inserted;
    const int before = door.Entered();
    player.Insert(NoOwner, "ResourceInform", {{"Coin", 1}}, [&](const Reply& r) { inserted = r; });
    while (door.Entered() == before) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // and reaches the lock

    const Reply time = player.GetServerTimeSync();
    const Reply status = player.GetServerStatusSync();
    player.DeliverDue();
    EXPECT_FALSE(inserted.has_value());  // the write still waits: the reads ran beside it
    ASSERT_TRUE(time.IsSuccess()) << time.Describe();
    EXPECT_EQ(TextOf(time.GetBody(), "utcTime").substr(0, 10), "2026-12-27");
    ASSERT_TRUE(status.IsSuccess()) << status.Describe();
    EXPECT_EQ(IntOf(status.GetBody(), "serverStatus"), 0);

    Sql(other, "COMMIT");
    sqlite3_close(other);
    for (int i = 0; i < 5000 && !inserted; ++i) {
        player.DeliverDue();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_TRUE(inserted && inserted->IsSuccess()) << (inserted ? inserted->Describe() : "none");
    // a row written from now on carries the clock those reads saw
    const Reply next = player.InsertSync("GiftList", {{"Count", 1}});
    ASSERT_TRUE(next.IsSuccess()) << next.Describe();
    EXPECT_EQ(InDateOf(next.GetBody()).substr(0, 10), "2026-12-27");
}

}  // namespace
}  // namespace backend::test
