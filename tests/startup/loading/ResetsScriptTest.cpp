// Scripted runs of the resets on a moved server clock: the loading's reset and premium mail, the
// home scene's watcher across 05:00, and the token and status guards of the home scene.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/Scenes.h"
#include "platform/culture.h"
#include "startup/guards/NetTimeCheckManager.h"
#include "startup/guards/NetWorkCheckManager.h"
#include "startup/loading/LoadingResets.h"
#include "startup/loading/LodingState.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "support/Accounts.h"
#include "support/World.h"

namespace {

using backend::Json;
using support::Cell;

// Korean wall-clock moment as the service's clock reads it.
std::chrono::system_clock::time_point Kst(int y, int mo, int d, int h, int mi = 0) {
    using namespace std::chrono;
    return sys_days{year{y} / mo / d} + hours{h - 9} + minutes{mi};
}

support::WorldOptions At(std::chrono::system_clock::time_point start) {
    support::WorldOptions o;
    o.start = start;
    return o;
}

struct Player {
    support::World& w;

    Json Row(const std::string& table) {
        auto rows = w.Rows(table);
        return rows.empty() ? Json() : rows.front();
    }
    Json Quest(const std::string& id) {
        for (auto& r : w.Rows("QuestList"))
            if (Cell(r, "QuestID") == id) return r;
        return Json();
    }
    void Update(const std::string& table, const Json& row, Json cols) {
        ASSERT_TRUE(
            w.Client().UpdateSync(table, backend::InDateOf(row), std::move(cols)).IsSuccess());
    }
    void SetQuest(const std::string& id, int count, int complete) {
        Update("QuestList", Quest(id), {{"QuestCount", count}, {"QuestComplete", complete}});
        w.Store().SetInt("QuestCount" + id, count);
        w.Store().SetText("QuestComplete" + id, std::to_string(complete));
    }
    bool LoadToHome() {
        w.Load("LoadingScene");
        return w.RunUntilScene("Scene_Main", 900);
    }
    std::vector<Json> Mail() { return w.Rows("PostInform"); }
    // The monthly pass, bought at `acquired` (the last daily mail), running to `lastDay`.
    void GivePass(const std::string& acquired, const std::string& lastDay) {
        Update("ProducerInform", Row("ProducerInform"),
               {{"PremiumActive", "Y"}, {"PremiumAcquire", acquired}, {"PremiumLastDay", lastDay}});
    }
};

TEST(ResetsAtLoading, ReturningPlayerPastTheResetWithThePass) {
    support::World w(At(Kst(2026, 12, 26, 10)));
    ASSERT_TRUE(support::NewPlayer(w));
    Player p{w};
    // Back after the turn: the stamp is this morning's, the last mail was last night.
    p.Update("ProducerInform", p.Row("ProducerInform"),
             {{"QuestResetTime", "2026/12/26 05:00:00"}});
    p.GivePass("2026/12/25 오후 11:00:00", "2027/01/20 오전 05:00:00");
    p.Update("ContentInform", p.Row("ContentInform"),
             {{"ConcertCount1", 0},
              {"ConcertCount2", 1},
              {"ConcertCount3", 0},
              {"TaskChargingCount", 2}});
    p.SetQuest("Daily_Mission_01", 3, 2);
    p.SetQuest("Daily_Mission_05", 1, 1);
    p.SetQuest("Achieve_Rank", 4, 1);

    ASSERT_TRUE(p.LoadToHome());
    auto& s = w.Store();

    const auto mail = p.Mail();
    ASSERT_EQ(mail.size(), 1u);
    EXPECT_EQ(Cell(mail[0], "TitleData"), "일일 다이아 지급");
    EXPECT_EQ(Cell(mail[0], "ItemID"), "Gem");
    EXPECT_EQ(Cell(mail[0], "Count"), "100");
    const auto expiry = culture::ParseDate(Cell(mail[0], "ItemTime"));
    ASSERT_TRUE(expiry);
    EXPECT_EQ(std::tie(expiry->year, expiry->month, expiry->day, expiry->hour),
              std::make_tuple(2026, 12, 29, 10));
    const auto acquired = culture::ParseDate(Cell(p.Row("ProducerInform"), "PremiumAcquire"));
    ASSERT_TRUE(acquired);
    EXPECT_EQ(std::tie(acquired->month, acquired->day), std::make_tuple(12, 26));

    for (const char* id : {"Daily_Mission_01", "Daily_Mission_05"}) {
        EXPECT_EQ(Cell(p.Quest(id), "QuestCount"), "0") << id;
        EXPECT_EQ(Cell(p.Quest(id), "QuestComplete"), "1") << id;
        EXPECT_EQ(s.GetInt(std::string("QuestCount") + id), 0) << id;
        EXPECT_EQ(s.GetText(std::string("QuestComplete") + id), "1") << id;
    }
    EXPECT_EQ(Cell(p.Quest("Achieve_Rank"), "QuestCount"), "4");
    EXPECT_EQ(s.GetInt("QuestCountAchieve_Rank"), 4);

    const Json content = p.Row("ContentInform");
    for (const char* c : {"ConcertCount1", "ConcertCount2", "ConcertCount3"}) {
        EXPECT_EQ(Cell(content, c), "3") << c;
        EXPECT_EQ(s.GetInt(c), 3) << c;
    }
    EXPECT_EQ(Cell(content, "TaskChargingCount"), "0");
    EXPECT_EQ(Cell(p.Row("ProducerInform"), "QuestResetTime"), "2026/12/27 05:00:00");
    EXPECT_EQ(s.GetText("QuestResetTime"), "2026/12/27 05:00:00");
    EXPECT_EQ(s.GetText("LoginTimeData"), "Morning");

    // The day goes on; a second loading the same day changes nothing and mails nothing.
    p.SetQuest("Daily_Mission_05", 2, 1);
    w.Seconds(3600);
    ASSERT_TRUE(p.LoadToHome());
    EXPECT_EQ(p.Mail().size(), 1u);
    EXPECT_EQ(Cell(p.Quest("Daily_Mission_05"), "QuestCount"), "2");
    EXPECT_EQ(s.GetInt("QuestCountDaily_Mission_05"), 2);
    EXPECT_EQ(Cell(p.Row("ProducerInform"), "QuestResetTime"), "2026/12/27 05:00:00");
    EXPECT_FALSE(s.HasKey("ConnectCount"));
}

TEST(ResetsAtLoading, ALoadingBeforeFiveResetsForTheComingTurn) {
    // 03:00 on the 27th, stamp at the 26th's 05:00: the next turn is the 27th's 05:00, not the
    // 28th's.
    support::World w(At(Kst(2026, 12, 27, 3)));
    ASSERT_TRUE(support::NewPlayer(w));
    Player p{w};
    p.Update("ProducerInform", p.Row("ProducerInform"),
             {{"QuestResetTime", "2026/12/26 05:00:00"}});
    p.SetQuest("Daily_Mission_02", 2, 1);
    ASSERT_TRUE(p.LoadToHome());
    EXPECT_EQ(w.Store().GetText("QuestResetTime"), "2026/12/27 05:00:00");
    EXPECT_EQ(Cell(p.Quest("Daily_Mission_02"), "QuestCount"), "0");
    EXPECT_EQ(w.Store().GetInt("ConcertCount1"), 2);  // no pass
    EXPECT_TRUE(p.Mail().empty());
    EXPECT_EQ(w.Store().GetText("LoginTimeData"), "Common");
}

enum class WriteFault { Fails, ReplyLost, NeverAnswered };

void Arm(support::World& w, WriteFault fault, const std::string& table) {
    switch (fault) {
        case WriteFault::Fails:
            w.Service().FailNext("Transaction", 1, "500", table);
            break;
        case WriteFault::ReplyLost:
            w.Service().LoseNext("Transaction", 1, table);
            break;
        case WriteFault::NeverAnswered:
            // The mail is the loading's first transaction.
            w.Service().DelayNext(1, 0, w.Client().Timeout() + 5, "Transaction");
            break;
    }
}

// The pass's mail whose write failed, or whose reply was lost or never came: sent again as it was,
// it mails once.
TEST(ResetsAtLoading, AFailedMailWriteIsRetriedAndMailsOnce) {
    for (WriteFault fault : {WriteFault::Fails, WriteFault::ReplyLost, WriteFault::NeverAnswered}) {
        SCOPED_TRACE(static_cast<int>(fault));
        support::World w(At(Kst(2026, 12, 26, 10)));
        ASSERT_TRUE(support::NewPlayer(w));
        Player p{w};
        p.GivePass("2026/12/25 오후 11:00:00", "2027/01/20 오전 05:00:00");
        Arm(w, fault, "PostInform");
        ASSERT_TRUE(p.LoadToHome());
        w.Seconds(w.Client().Timeout() + 5);
        ASSERT_EQ(p.Mail().size(), 1u);
        const auto acquired = culture::ParseDate(Cell(p.Row("ProducerInform"), "PremiumAcquire"));
        ASSERT_TRUE(acquired);
        EXPECT_EQ(acquired->day, 26);
        ASSERT_TRUE(p.LoadToHome());
        EXPECT_EQ(p.Mail().size(), 1u);
    }
}

// The daily reset at loading whose write failed or whose reply was lost: the quest read's retry
// sends it again, so the service's quests are reset all the same.
TEST(ResetsAtLoading, AFailedDailyResetIsSentAgain) {
    for (WriteFault fault : {WriteFault::Fails, WriteFault::ReplyLost}) {
        SCOPED_TRACE(static_cast<int>(fault));
        support::World w(At(Kst(2026, 12, 27, 3)));
        ASSERT_TRUE(support::NewPlayer(w));
        Player p{w};
        p.Update("ProducerInform", p.Row("ProducerInform"),
                 {{"QuestResetTime", "2026/12/26 05:00:00"}});
        p.SetQuest("Daily_Mission_02", 2, 1);
        Arm(w, fault, "QuestList");
        ASSERT_TRUE(p.LoadToHome());
        EXPECT_EQ(w.Store().GetText("ConnectKey"), "LodingQuestCor");
        EXPECT_EQ(Cell(p.Quest("Daily_Mission_02"), "QuestCount"), "0");
        EXPECT_EQ(Cell(p.Row("ProducerInform"), "QuestResetTime"), "2026/12/27 05:00:00");
        EXPECT_EQ(w.Store().GetInt("QuestCountDaily_Mission_02"), 0);
    }
}

TEST(ResetsAtLoading, AnEndedPassIsTurnedOff) {
    support::World w(At(Kst(2026, 12, 26, 13)));
    ASSERT_TRUE(support::NewPlayer(w));
    Player p{w};
    p.GivePass("2026/12/25 오전 09:00:00", "2026/12/26 오전 04:00:00");
    ASSERT_TRUE(p.LoadToHome());
    EXPECT_EQ(w.Store().GetText("PremiumActive"), "N");
    EXPECT_EQ(Cell(p.Row("ProducerInform"), "PremiumActive"), "N");
    EXPECT_TRUE(p.Mail().empty());
}

// The sum of the members' totals on the service, and each row as the mirror holds it.
std::int64_t ServiceScore(support::World& w, Player& p) {
    std::int64_t sum = 0;
    for (auto& row : w.Rows("character")) {
        const std::string id = Cell(row, "ChID");
        EXPECT_EQ(Cell(row, "TotalUpPopularity"),
                  std::to_string(w.Store().GetInt("ChTotalUpPopularity" + id)))
            << id;
        EXPECT_GT(w.Store().GetInt("ChTotalPopularity" + id), 0) << id;
        sum += std::stoll(Cell(row, "TotalUpPopularity"));
    }
    const Json rank = p.Row("CharacterRankInform");
    EXPECT_EQ(Cell(rank, "MidraPopuPoint"), std::to_string(w.Store().GetInt("RankTotalPointCh1")));
    EXPECT_EQ(Cell(rank, "LavoPopuPoint"), std::to_string(w.Store().GetInt("RankTotalPointCh5")));
    return sum;
}

TEST(ResetsAtLoading, MemberTotalsReachTheRowsWithTheirRankScore) {
    support::World w(At(Kst(2026, 12, 26, 10)));
    ASSERT_TRUE(support::NewPlayer(w));
    Player p{w};
    ASSERT_TRUE(p.LoadToHome());
    // the score of this loading's totals, in the same write
    EXPECT_EQ(Cell(p.Row("ProducerInform"), "PopularRankPoint"),
              std::to_string(ServiceScore(w, p)));

    // A change the service never took (a busy stop, a refused write) left the mirror 20 higher:
    // the next loading's score is the service's, not the mirror's.
    w.Store().SetInt("ChTotalUpPopularityCh1", w.Store().GetInt("ChTotalUpPopularityCh1") + 20);
    w.Store().SetInt("ChTotalUpPopularityCh3", w.Store().GetInt("ChTotalUpPopularityCh3") + 50);
    ASSERT_TRUE(p.LoadToHome());
    EXPECT_EQ(Cell(p.Row("ProducerInform"), "PopularRankPoint"),
              std::to_string(ServiceScore(w, p)));
}

// One failure of the member totals' write or of the rank points' write, or a lost reply: the
// loading sends the same write again before it goes on, so the session starts with both.
TEST(ResetsAtLoading, AFailedTotalsOrRankWriteIsSentAgainBeforeTheHome) {
    struct Case {
        const char* table;
        const char* status;  // empty: the reply is lost
    } cases[] = {{"character", "500"},           {"character", "401"},
                 {"character", "409"},           {"character", ""},
                 {"CharacterRankInform", "500"}, {"CharacterRankInform", "401"},
                 {"CharacterRankInform", "409"}, {"CharacterRankInform", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.status);
        support::World w(At(Kst(2026, 12, 26, 10)));
        ASSERT_TRUE(support::NewPlayer(w));
        Player p{w};
        if (*c.status)
            w.Service().FailNext("Transaction", 1, c.status, c.table);
        else
            w.Service().LoseNext("Transaction", 1, c.table);
        ASSERT_TRUE(p.LoadToHome());
        EXPECT_EQ(w.Service().DescribeFaults().find("next 1"), std::string::npos)
            << w.Service().DescribeFaults();
        const std::int64_t score = ServiceScore(w, p);
        EXPECT_GT(score, 0);
        EXPECT_EQ(Cell(p.Row("ProducerInform"), "PopularRankPoint"), std::to_string(score));
        EXPECT_FALSE(w.Store().HasKey("ConnectCount"));
    }
}

// A busy answer to either write stops the loading at the busy popup with nothing of that write
// on the service; the next start writes both from the service's rows, as a clean start would.
TEST(ResetsAtLoading, ABusyTotalsOrRankWriteStopsWholeAndTheNextStartWritesBoth) {
    for (const char* table : {"character", "CharacterRankInform"}) {
        SCOPED_TRACE(table);
        support::World w(At(Kst(2026, 12, 26, 10)));
        ASSERT_TRUE(support::NewPlayer(w));
        Player p{w};
        const Json rankBefore = p.Row("CharacterRankInform");
        const std::vector<Json> membersBefore = w.Rows("character");
        w.Service().FailNext("Transaction", 1, "403", table);
        w.Load("LoadingScene");
        w.Seconds(5);
        EXPECT_NE(w.SceneName(), "Scene_Main");
        EXPECT_EQ(w.TextOf("Canvas/PopupParent/InfoPopUp/Window/MessageTx"),
                  "네크워크 안정화를 위해 잠시 뒤에 접속부탁드립니다.");
        EXPECT_EQ(w.Service().DescribeFaults().find("next 1"), std::string::npos)
            << w.Service().DescribeFaults();
        if (std::string(table) == "character") {
            EXPECT_EQ(w.Rows("character"), membersBefore);
        }
        EXPECT_EQ(p.Row("CharacterRankInform"), rankBefore);

        // the player starts again
        ASSERT_TRUE(p.LoadToHome());
        const std::int64_t score = ServiceScore(w, p);
        EXPECT_GT(score, 0);
        EXPECT_EQ(Cell(p.Row("ProducerInform"), "PopularRankPoint"), std::to_string(score));
        EXPECT_FALSE(w.Store().HasKey("ConnectCount"));
    }
}

// The collection-book path in a scene of its own, so the loading chain does not run beside it.
struct CollectionPath : ::testing::Test {
    support::World w{Options()};
    LodingState* loding = nullptr;
    static support::WorldOptions Options() {
        support::WorldOptions o = At(Kst(2026, 12, 26, 10));
        o.scenes = [](engine::Engine& e) {
            app::RegisterGameScenes(e);
            e.RegisterScene("CollectionTest", [](engine::Scene& scene) {
                auto& net =
                    scene.CreateObject("NetworkReconnectManager").Add<NetworkReconnectManager>();
                auto& l = scene.CreateObject("LodingState").Add<LodingState>();
                l.enabled = false;  // no chain
                l.netReconnectManager = &net;
                l.RegisterRetrySteps(net);
                l.SetHooks(loading::MakeLoadingResets(l, net));
            });
        };
        return o;
    }
    void SetUp() override {
        ASSERT_TRUE(support::NewPlayer(w));
        w.Load("CollectionTest");
        loding = w.Find("LodingState")->Get<LodingState>();
    }
    long Logged(const std::string& what) {
        const auto& logs = w.Engine().Logs();
        return std::count_if(logs.begin(), logs.end(), [&](const std::string& l) {
            return l.find(what) != std::string::npos;
        });
    }
};

TEST_F(CollectionPath, FillsTheBookOnceAndMirrorsIt) {
    ASSERT_TRUE(w.Rows("CollectionInform").empty());
    loding->CollCor();
    w.Frames(10);
    const auto rows = w.Rows("CollectionInform");
    ASSERT_FALSE(rows.empty());
    const std::string id = Cell(rows.front(), "CollID");
    EXPECT_TRUE(w.Store().HasKey("CollectionComplete" + id));
    EXPECT_EQ(w.Store().GetText("CollectionInDate" + id), backend::InDateOf(rows.front()));
}

TEST_F(CollectionPath, FailingInsertsEndAfterOneReread) {
    w.Service().FailNext("Insert", 1000, "500", "CollectionInform");
    loding->CollCor();
    w.Frames(20);
    EXPECT_EQ(Logged("collection book still empty"), 1);
    EXPECT_TRUE(w.Rows("CollectionInform").empty());
}

TEST_F(CollectionPath, RetryKeysRerunTheirStepsWithTheirArguments) {
    auto* net = w.Find("NetworkReconnectManager")->Get<NetworkReconnectManager>();
    Player p{w};
    w.Store().SetText("PlayUserIndate", backend::InDateOf(p.Row("ProducerInform")));
    w.Store().SetText("ConnectKey", "PremiumAcquireCheck");
    w.Store().SetText("DayKey", "2026/12/26 오전 10:00:00");
    net->ReconnectSet();
    ASSERT_TRUE(w.RunUntil(
        [&] {
            return Cell(p.Row("ProducerInform"), "PremiumAcquire") == "2026/12/26 오전 10:00:00";
        },
        600));

    w.Store().SetText("ConnectKey", "PremiumPostSet");
    w.Store().SetText("UtcTime", "2026/12/29 오후 01:02:03");
    net->ReconnectSet();
    ASSERT_TRUE(w.RunUntil([&] { return p.Mail().size() == 1; }, 600));
    EXPECT_EQ(Cell(p.Mail()[0], "ItemTime"), "2026/12/29 오후 01:02:03");
}

// The home scene across the turn at 05:00.
struct HomeAcrossTheTurn : ::testing::Test {
    support::World w{At(Kst(2026, 12, 27, 4, 50))};
    Player p{w};
    NetWorkCheckManager* watcher = nullptr;
    void SetUp() override {
        ASSERT_TRUE(support::NewPlayer(w));
        ASSERT_TRUE(p.LoadToHome());
        watcher = w.Find("NetWorkCheckManager")->Get<NetWorkCheckManager>();
        p.SetQuest("Daily_Mission_03", 2, 1);
    }
};

TEST_F(HomeAcrossTheTurn, TheDailiesResetExactlyOnce) {
    w.Seconds(9 * 60);  // 04:59 and some seconds
    EXPECT_EQ(watcher->ResetsStarted(), 0);
    EXPECT_EQ(w.Store().GetInt("QuestCountDaily_Mission_03"), 2);
    w.Seconds(120);
    EXPECT_EQ(watcher->ResetsStarted(), 1);
    EXPECT_EQ(w.Store().GetInt("QuestCountDaily_Mission_03"), 0);
    EXPECT_EQ(Cell(p.Quest("Daily_Mission_03"), "QuestCount"), "0");
    EXPECT_EQ(w.Store().GetText("QuestResetTime"), "2026/12/28 05:00:00");
    EXPECT_EQ(Cell(p.Row("ProducerInform"), "QuestResetTime"), "2026/12/28 05:00:00");
    EXPECT_EQ(w.Store().GetInt("ConcertCount2"), 2);

    // Progress after the turn stays, in the scene and at the next loading.
    p.SetQuest("Daily_Mission_03", 1, 1);
    w.Seconds(3600);
    EXPECT_EQ(watcher->ResetsStarted(), 1);
    ASSERT_TRUE(p.LoadToHome());
    EXPECT_EQ(Cell(p.Quest("Daily_Mission_03"), "QuestCount"), "1");
    EXPECT_EQ(w.Store().GetInt("QuestCountDaily_Mission_03"), 1);
}

TEST_F(HomeAcrossTheTurn, TimeScaleZeroFreezesTheWatcherAndThePoll) {
    auto* poll = w.Find("NetTimeCheckManager")->Get<NetTimeCheckManager>();
    w.Engine().Time().SetTimeScale(0);
    w.Frames(30 * 60 * 20);  // twenty minutes of real time, past the turn
    EXPECT_EQ(watcher->ResetsStarted(), 0);
    EXPECT_EQ(poll->QueriesSent(), 0);
    EXPECT_EQ(w.Store().GetInt("QuestCountDaily_Mission_03"), 2);
    w.Engine().Time().SetTimeScale(1);
    w.Seconds(400);  // the wait runs out, the clock is past the turn: one reset
    EXPECT_EQ(watcher->ResetsStarted(), 1);
    EXPECT_EQ(w.Store().GetInt("QuestCountDaily_Mission_03"), 0);
    EXPECT_EQ(poll->QueriesSent(), 1);
}

// A player in the home scene in the morning.
struct HomeGuards : ::testing::Test {
    support::World w{At(Kst(2026, 12, 26, 10))};
    Player p{w};
    void SetUp() override {
        ASSERT_TRUE(support::NewPlayer(w));
        ASSERT_TRUE(p.LoadToHome());
    }
};

TEST_F(HomeGuards, StatusTwoAtThePollReturnsToTheTitle) {
    w.Service().SetServerStatus(2);
    w.Seconds(299);
    EXPECT_TRUE(w.FindAll("ServerDownPopUp").empty());
    w.Seconds(2);
    ASSERT_EQ(w.FindAll("ServerDownPopUp").size(), 1u);
    ASSERT_TRUE(w.Tap("ServerDownPopUp/Window/ConfirmButton"));
    EXPECT_TRUE(w.RunUntilScene("LoginStart", 30));
}

TEST_F(HomeGuards, AnExpiredTokenShowsTheQuitPopup) {
    // an expired session the client cannot renew: the refresh and the sign-in are refused too
    w.Service().FailNext("TokenCheck", 1, "401");
    w.Service().FailNext("RefreshToken", 1, "401");
    w.Service().FailNext("Login", 1, "401");
    w.Seconds(11);
    const auto popups = w.FindAll("InfoPopUp");
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(w.TextOf("Canvas/PopupParent/InfoPopUp/Window/MessageTx"),
              "로그인 정보가 만료되었습니다.\r\n게임을 다시 시작해 주세요.");
    EXPECT_FALSE(w.QuitRequested());
    ASSERT_TRUE(w.Tap("InfoPopUp/Window/ConfirmButton"));
    EXPECT_TRUE(w.QuitRequested());
}

}  // namespace
