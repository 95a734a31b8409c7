// The retry and reconnect scheme, through a scene of its own: a probe step asks the embedded
// service for its status and the service's fault plan decides how often it fails.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "startup/retry/NetworkReconnectManager.h"
#include "support/TempDir.h"
#include "support/World.h"
#include "ui/CSVReader.h"
#include "ui/PopupTemplates.h"
#include "ui/UiKit.h"

namespace {

// A manager whose step follows the scheme's calling convention.
class RetryProbe : public engine::Behaviour {
  public:
    NetworkReconnectManager* net = nullptr;
    int runs = 0;
    int successes = 0;
    std::vector<std::string> seen;  // "key:count:name" per run

    // Retry key "ProbeStatus": a status request; failures enter through `entryTable`.
    void ProbeStatus(int count, std::string name, int entryTable = 1) {
        ++runs;
        seen.push_back(std::to_string(count) + ":" + name);
        backend::Current().GetServerStatus(
            Life(), [this, count, name, entryTable](const backend::Reply& r) {
                auto& store = engine::Store();
                if (r.IsSuccess()) {
                    store.DeleteKey("ConnectCount");
                    ++successes;
                    return;
                }
                retry::Fail(net, r, "ProbeStatus", entryTable, nullptr, [&] {
                    store.SetInt("count", count);
                    store.SetText("name", name);
                });
            });
    }
};

struct Scene {
    NetworkReconnectManager* net = nullptr;
    RetryProbe* probe = nullptr;
};

support::WorldOptions RetryScene(int table) {
    support::WorldOptions o;
    o.scenes = [table](engine::Engine& e) {
        e.RegisterScene("RetryTest", [table](engine::Scene& scene) {
            engine::SceneObject& canvas = ui::AddCanvas(scene);
            auto& net = retry::AddReconnectManager(scene, ui::AddPopupParent(canvas));
            auto& probe = scene.CreateObject("Probe").Add<RetryProbe>();
            probe.net = &net;
            net.Register("ProbeStatus", table,
                         {{"count", RetryArgType::Integer}, {"name", RetryArgType::Text}},
                         [&probe, table](const RetryArgs& a) {
                             probe.ProbeStatus(a.Integer(0), a.Text(1), table);
                         });
        });
    };
    return o;
}

Scene Get(support::World& w) {
    return {w.Find("NetworkReconnectManager")->Get<NetworkReconnectManager>(),
            w.Find("Probe")->Get<RetryProbe>()};
}

std::size_t Popups(support::World& w) { return w.FindAll("InfoPopUp").size(); }

std::string TextUi(const std::string& id) {
    CSVTable rows = CSVReader::Parse(ui::LoadTextAsset("TableList/DT_Text_UI"));
    const CSVRow* row = CSVReader::Find(rows, "ID", id);
    return row ? row->Text("Lang_Ko") : "<no row " + id + ">";
}

// The probe scene on table 1, loaded.
struct RetryScheme : ::testing::Test {
    support::World w{RetryScene(1)};
    Scene s;
    RetryScheme() {
        w.Load("RetryTest");
        s = Get(w);
    }
};

// Failure counts and what the scheme does with them.
struct CountCase {
    const char* name;
    int storedCount;      // "ConnectCount" left by an earlier run; -1 absent
    int failures;         // the service fails the next n status calls
    int runsBeforePopup;  // runs when the first popup shows; 0: no popup at all
    int totalRuns;        // runs once the player keeps tapping the popup's second button
};

class RetryCounts : public ::testing::TestWithParam<CountCase> {};

TEST_P(RetryCounts, SilentRetriesThenPopup) {
    const CountCase& c = GetParam();
    support::World w(RetryScene(1));
    w.Load("RetryTest");
    if (c.storedCount >= 0) w.Store().SetInt("ConnectCount", c.storedCount);
    w.Service().FailNext("ServerStatus", c.failures, "500");
    Scene s = Get(w);
    s.probe->ProbeStatus(5, "first");

    int popupsSeen = 0;
    for (int guard = 0; guard < 20 && s.probe->successes == 0; ++guard) {
        w.RunUntil([&] { return Popups(w) > 0 || s.probe->successes > 0; }, 60);
        if (Popups(w) == 0) break;
        if (++popupsSeen == 1) {
            EXPECT_EQ(s.probe->runs, c.runsBeforePopup);
            // The popup opened and cleared the count; the message is the text table's.
            EXPECT_FALSE(w.Store().HasKey("ConnectCount"));
            EXPECT_EQ(w.TextOf("Canvas/PopupParent/InfoPopUp/Window/MessageTx"),
                      TextUi("System_MSS_38"));
        }
        ASSERT_TRUE(w.Tap("InfoPopUp/Window/ConfirmButton"));
        w.Frames(2);
        EXPECT_EQ(Popups(w), 0u) << "the button closes its popup";
    }
    EXPECT_EQ(popupsSeen > 0, c.runsBeforePopup > 0);
    EXPECT_EQ(s.probe->successes, 1);
    EXPECT_EQ(s.probe->runs, c.totalRuns);
    EXPECT_FALSE(w.Store().HasKey("ConnectCount"));
    // Every re-run had the arguments of the failure.
    for (const auto& seen : s.probe->seen) EXPECT_EQ(seen, "5:first");
}

const CountCase kCounts[] = {
    {"NoFailure", -1, 0, 0, 1},
    {"TwoFailuresStaySilent", -1, 2, 0, 3},
    {"ThirdFailureOpensPopup", -1, 3, 3, 4},
    {"PopupReturnsAfterThreeMoreFailures", -1, 6, 3, 7},
    {"StoredOneLeavesOneSilentRetry", 1, 2, 2, 3},
    {"StoredTwoOpensPopupAtOnce", 2, 1, 1, 2},
};

INSTANTIATE_TEST_SUITE_P(Retry, RetryCounts, ::testing::ValuesIn(kCounts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Retry, WithoutItsTextRowThePopupKeepsTheTemplatesText) {
    support::TempDir tmp{"bellu-retry-content"};
    const auto& dir = tmp.path;
    std::filesystem::create_directories(dir / "TableList");
    std::ofstream(dir / "TableList" / "DT_Text_UI.csv") << "ID,Lang_Ko\nSystem_MSS_6,나갈까요?\n";
    support::WorldOptions o = RetryScene(1);
    o.content = dir;
    support::World w(o);
    w.Load("RetryTest");
    Scene s = Get(w);
    w.Store().SetInt("ConnectCount", 2);
    w.Store().SetText("ConnectKey", "ProbeStatus");
    s.net->ReconnectSet();
    w.Frames(1);
    ASSERT_EQ(Popups(w), 1u);
    EXPECT_EQ(w.TextOf("Canvas/PopupParent/InfoPopUp/Window/MessageTx"), "");
    EXPECT_EQ(w.TextOf("Canvas/PopupParent/InfoPopUp/Window/TitleTx"), "알림");
}

TEST(Retry, KeyOfAnotherTableReRunsNothingAndKeepsTheCount) {
    support::World w(RetryScene(2));  // the key lives in table 2 ...
    w.Load("RetryTest");
    Scene s = Get(w);
    w.Service().FailNext("ServerStatus", 1, "500");
    s.probe->ProbeStatus(1, "x", 1);  // ... but its failure enters table 1
    w.Frames(10);
    EXPECT_EQ(s.probe->runs, 1);
    EXPECT_EQ(Popups(w), 0u);
    EXPECT_EQ(w.Store().GetInt("ConnectCount"), 1);
}

TEST_F(RetryScheme, KeyWithoutOwnerInTheSceneReRunsNothing) {
    w.Store().SetText("ConnectKey", "GiftTBListLoadData");
    s.net->ReconnectSet2();
    w.Frames(5);
    EXPECT_EQ(s.probe->runs, 0);
    EXPECT_EQ(w.Store().GetInt("ConnectCount"), 1);
    // At the popup the button only closes it.
    w.Store().SetInt("ConnectCount", 2);
    s.net->ReconnectSet2();
    w.Frames(1);
    ASSERT_EQ(Popups(w), 1u);
    ASSERT_TRUE(w.Tap("InfoPopUp/Window/ConfirmButton"));
    w.Frames(2);
    EXPECT_EQ(Popups(w), 0u);
    EXPECT_EQ(s.probe->runs, 0);
}

TEST_F(RetryScheme, SuccessOfAnotherStepResetsTheCount) {
    w.Store().SetInt("ConnectCount", 2);
    s.probe->ProbeStatus(1, "other");  // succeeds
    w.Frames(3);
    EXPECT_FALSE(w.Store().HasKey("ConnectCount"));
    w.Service().FailNext("ServerStatus", 2, "500");
    s.probe->ProbeStatus(2, "again");
    w.RunUntil([&] { return s.probe->successes == 2; }, 60);
    EXPECT_EQ(Popups(w), 0u);
}

// Two steps failing before the first one-frame retry: each is re-run once, with its own
// arguments; the single slot would have lost the first.
TEST_F(RetryScheme, FailureWhileAnotherWaitsIsQueuedNotLost) {
    w.Service().FailNext("ServerStatus", 2, "500");
    s.probe->ProbeStatus(3, "gift");
    s.probe->ProbeStatus(7, "quest");  // both replies fail in the same later frame
    w.RunUntil([&] { return s.probe->successes == 2; }, 60);
    EXPECT_EQ(s.probe->successes, 2);
    EXPECT_EQ(s.probe->runs, 4);
    std::vector<std::string> expect = {"3:gift", "7:quest", "3:gift", "7:quest"};
    EXPECT_EQ(s.probe->seen, expect);
    EXPECT_EQ(Popups(w), 0u);
}

// A failure while the retry popup of another waits: it is retried silently, the popup stays, and
// the popup's button still re-runs its own step with its own arguments.
TEST_F(RetryScheme, PopupKeepsItsStepWhileAnotherFailureIsRetried) {
    w.Store().SetInt("ConnectCount", 2);
    w.Service().FailNext("ServerStatus", 2, "500");
    s.probe->ProbeStatus(3, "gift");
    w.RunUntil([&] { return Popups(w) == 1; }, 30);
    ASSERT_EQ(Popups(w), 1u);
    s.probe->ProbeStatus(7, "quest");  // fails once, then its silent retry succeeds
    w.RunUntil([&] { return s.probe->successes == 1; }, 30);
    EXPECT_EQ(Popups(w), 1u);
    EXPECT_EQ(s.probe->seen.back(), "7:quest");
    ASSERT_TRUE(w.Tap("InfoPopUp/Window/ConfirmButton"));
    w.RunUntil([&] { return s.probe->successes == 2; }, 30);
    EXPECT_EQ(s.probe->seen.back(), "3:gift");
    EXPECT_EQ(Popups(w), 0u);
}

// The same step with the same arguments failing twice at once is re-run once, not twice.
TEST_F(RetryScheme, SameFailureTwiceReRunsTheStepOnce) {
    w.Service().FailNext("ServerStatus", 2, "500");
    s.probe->ProbeStatus(3, "gift");
    s.probe->ProbeStatus(3, "gift");
    w.RunUntil([&] { return s.probe->successes >= 1; }, 60);
    w.Frames(10);
    EXPECT_EQ(s.probe->runs, 3);
    EXPECT_EQ(s.probe->successes, 1);
}

TEST_F(RetryScheme, BusyPopupAfterOneSecondReplacesTheRetryPopupAndQuits) {
    w.Store().SetInt("ConnectCount", 2);
    w.Service().FailNext("ServerStatus", 1, "500");
    s.probe->ProbeStatus(1, "a");
    w.RunUntil([&] { return Popups(w) == 1; }, 30);
    ASSERT_EQ(Popups(w), 1u);
    w.Store().SetInt("ConnectCount", 1);

    const char* message = "Canvas/PopupParent/InfoPopUp/Window/MessageTx";
    double armed = w.Engine().Time().GameTime();
    s.net->DelaySet();
    double before = armed;
    while (w.TextOf(message) != NetworkReconnectManager::kBusyText &&
           w.Engine().Time().GameTime() - armed < 2) {
        before = w.Engine().Time().GameTime();
        w.Frames(1);
    }
    // Not yet in the frame before the second was up; shown in the frame it was.
    EXPECT_LT(before - armed, 1.0);
    EXPECT_GE(w.Engine().Time().GameTime() - armed, 1.0 - 1e-6);
    w.Frames(1);
    EXPECT_EQ(Popups(w), 1u) << "the busy popup replaces the retry popup";
    EXPECT_EQ(w.TextOf(message), NetworkReconnectManager::kBusyText);
    EXPECT_EQ(w.Store().GetInt("ConnectCount"), 1) << "the busy path leaves the slot";
    EXPECT_EQ(w.Store().GetText("ConnectKey"), "ProbeStatus");
    EXPECT_FALSE(w.QuitRequested());
    ASSERT_TRUE(w.Tap("InfoPopUp/Window/CancelButton"));
    EXPECT_TRUE(w.QuitRequested());
}

// Every kind of failure takes the one road: busy waits for its popup and stores nothing; any
// other failure stores the step with its arguments and re-runs it.
TEST(RetryRoad, EachFailureKindTakesTheOneStep) {
    struct Case {
        const char* status;  // empty: the reply is lost
        bool busy;
    };
    const Case cases[] = {
        {"403", true}, {"500", false}, {"404", false}, {"412", false}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        support::World w(RetryScene(2));
        w.Load("RetryTest");
        Scene s = Get(w);
        if (*c.status)
            w.Service().FailNext("ServerStatus", 1, c.status);
        else
            w.Service().LoseNext("ServerStatus", 1);
        s.probe->ProbeStatus(4, "road", 2);
        w.Seconds(1.2);
        if (c.busy) {
            EXPECT_FALSE(w.Store().HasKey("ConnectKey"));
            EXPECT_FALSE(w.Store().HasKey("count"));
            EXPECT_EQ(s.probe->runs, 1);
            EXPECT_EQ(w.TextOf("Canvas/PopupParent/InfoPopUp/Window/MessageTx"),
                      NetworkReconnectManager::kBusyText);
            continue;
        }
        EXPECT_EQ(w.Store().GetText("ConnectKey"), "ProbeStatus");
        EXPECT_EQ(w.Store().GetInt("count"), 4);
        EXPECT_EQ(s.probe->successes, 1);
        const std::vector<std::string> runs = {"4:road", "4:road"};
        EXPECT_EQ(s.probe->seen, runs);
        EXPECT_EQ(Popups(w), 0u);
    }
}

TEST_F(RetryScheme, BusyPopupSecondButtonQuitsToo) {
    s.net->DelaySet();
    w.Seconds(1.1);
    ASSERT_EQ(Popups(w), 1u);
    ASSERT_TRUE(w.Tap("InfoPopUp/Window/ConfirmButton"));
    EXPECT_TRUE(w.QuitRequested());
}

TEST_F(RetryScheme, HeldSecretReachesTheStepAndNeverTheStore) {
    std::string got;
    int calls = 0;
    s.net->Register("SignAsync", 1, {{"idTx", RetryArgType::Text}}, [&](const RetryArgs& a) {
        ++calls;
        got = a.Text(0) + "/" + a.Secret();
    });
    const std::string password = "0123456789abcdef0123456789abcdef";
    w.Store().SetText("ConnectKey", "SignAsync");
    w.Store().SetText("idTx", "0012345678");
    s.net->HoldSecret(password);
    s.net->ReconnectSet();
    w.Frames(2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got, "0012345678/" + password);
    for (const auto& key : w.Store().Keys()) EXPECT_NE(w.Store().GetText(key), password) << key;
    // The secret went with that step: a later retry of the same key gets none.
    s.net->ReconnectSet();
    w.Frames(2);
    EXPECT_EQ(got, "0012345678/");
}

// A step's write goes with its failure through the silent retries and the popup, and reaches the
// re-run unchanged; two failures with different writes are two re-runs; a re-run from the stored
// key alone (as after a restart) has none and builds its write anew.
TEST_F(RetryScheme, HeldWriteGoesWithItsFailureToTheReRun) {
    std::vector<std::string> got;  // the held write's operation id per run, "-" for none
    s.net->Register("ProbeWrite", 1, {}, [&](const RetryArgs& a) {
        got.push_back(a.HeldWrite() ? a.HeldWrite()->operationId : "-");
    });
    const backend::Write first = backend::Write::Insert("QuestList", {{"QuestID", "A"}});
    const backend::Write second = backend::Write::Insert("QuestList", {{"QuestID", "B"}});
    auto fail = [&](const backend::Write& write) {
        w.Store().SetText("ConnectKey", "ProbeWrite");
        s.net->HoldWrite(write);
        s.net->ReconnectSet();
    };
    fail(first);
    w.Frames(2);
    fail(first);
    w.Frames(2);
    fail(first);  // the third: the popup
    w.Frames(2);
    ASSERT_EQ(Popups(w), 1u);
    ASSERT_TRUE(w.Tap("InfoPopUp/Window/ConfirmButton"));
    w.Frames(2);
    fail(first);
    fail(second);
    w.Frames(3);
    s.net->ConfirmBu();
    w.Frames(2);
    const std::vector<std::string> expect = {first.operationId,  first.operationId,
                                             first.operationId,  first.operationId,
                                             second.operationId, "-"};
    EXPECT_EQ(got, expect);
}

TEST_F(RetryScheme, DateArgumentReadsBackToTheSecond) {
    std::optional<culture::DateTime> got;
    s.net->Register("PremiumProbe", 1, {{"UtcTime", RetryArgType::Date}},
                    [&](const RetryArgs& a) { got = a.Date(0); });
    culture::DateTime t{2026, 12, 29, 17, 4, 5, 0};
    w.Store().SetText("ConnectKey", "PremiumProbe");
    w.Store().SetText("UtcTime", culture::FormatStamp(t));
    s.net->ReconnectSet();
    w.Frames(2);
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, t);
}

TEST_F(RetryScheme, RegistryRefusesADuplicateKeyABadTableAndARowMismatch) {
    EXPECT_FALSE(s.net->Register("ProbeStatus", 3, [] {}));
    EXPECT_EQ(s.net->Registry().TableOf("ProbeStatus"), 1);
    EXPECT_FALSE(s.net->Register("Other", 4, [] {}));
    EXPECT_TRUE(s.net->Register("Other", 3, [] {}));
    // A key of the game's rows only in its own table, with its own argument keys.
    const std::vector<RetryArg> args = {{"lvUpPoint", RetryArgType::Integer},
                                        {"indateKey", RetryArgType::Text}};
    EXPECT_FALSE(s.net->Register("PhotoLvUp", 2, args, [](const RetryArgs&) {}));
    EXPECT_FALSE(s.net->Register("PhotoLvUp", 3, {{"indateKey", RetryArgType::Text}},
                                 [](const RetryArgs&) {}));
    EXPECT_TRUE(s.net->Register("PhotoLvUp", 3, args, [](const RetryArgs&) {}));
}

}  // namespace
