// The ranking screen, its lists and the daily rank gift in the game's own home scene, with other
// producers on the same embedded service.
#include <memory>

#include "fandom/FandomWorld.h"
#include "fandom/RankManager.h"
#include "fandom/RankTBList.h"

namespace {

using fandom_test::FandomWorld;

constexpr const char* kHolder = "Canvas/RankManagerGroup/";
constexpr const char* kGroup = "Canvas/RankManagerGroup/RankingGroup/";
constexpr const char* kFirsts = "Canvas/RankManagerGroup/RankingGroup/RankScroll/Content/";
constexpr const char* kView = "Canvas/RankManagerGroup/RankingGroup/TotalRankView/";

TEST(RankingLists, TheServerFilterComparesSecondParts) {
    struct Case {
        const char *extra, *own;
        bool kept;
    };
    // The server is the second part between semicolons, so "a;2;x" still matches "N;2". A side
    // without a second part never matches, not even "a;2" against a bare "2".
    const Case cases[] =
        {
            {"a;2", "N;2", true}, {"a;2;x", "N;2", true}, {"a;3", "N;2", false},
            {"a", "N;2", false},  {"a;2", "", false},     {"a;2", "2", false},
            {";2", "N;2", true},  // a producer without a nickname
        };
    for (const Case& c : cases)
        EXPECT_EQ(fandom::SameServer(c.extra, c.own), c.kept) << c.extra << " / " << c.own;
}

TEST(RankingLists, EveryBoardOfTheBuildIsOnTheService) {
    FandomWorld t;
    const fandom::RankBoards& b = fandom::Boards();
    std::vector<std::string> ids = {b.total, b.server, b.header, b.character};
    // Adds the five member boards to the four shared ones, so each id the build names is asked for
    // once.
    ids.insert(ids.end(), b.members.begin(), b.members.end());
    for (const std::string& id : ids) {
        std::optional<backend::Reply> got;
        t.world->Client().GetRankTop(backend::NoOwner, id, 1,
                                     [&](const backend::Reply& r) { got = r; });
        // The callback writes into a local of this loop pass, so the pass must not end before the
        // reply is there.
        ASSERT_TRUE(t.world->RunUntil([&] { return got.has_value(); })) << id;
        EXPECT_TRUE(got->IsSuccess()) << id << ": " << got->Describe();
    }
}

struct RankWorld : FandomWorld {
    RankManager* r = nullptr;
    // Holds the other clients for as long as the test runs. They are destroyed before the base
    // part of the world, which owns the service they were built on.
    std::vector<std::unique_ptr<backend::Client>> others;

    // Another producer on the service, signed in on a client of its own.
    void AddProducer(const std::string& id, const char* nick, std::vector<int> cells,
                     int rankPoint = 0) {
        auto c = std::make_unique<backend::Client>(world->Service());
        std::optional<backend::Reply> got;
        c->SignUp(backend::NoOwner, id, "pw-" + id + "-for-the-ranking-tests", "",
                  [&](const backend::Reply& reply) { got = reply; });
        // Delivers the reply on this client by hand, so no frame of the scene has to run.
        c->DeliverDue();
        ASSERT_TRUE(got && got->IsSuccess());
        if (nick) {
            // Cleared so that the reply to the sign-up cannot be taken for the reply to the
            // nickname.
            got.reset();
            c->CreateNickname(backend::NoOwner, nick,
                              [&](const backend::Reply& reply) { got = reply; });
            c->DeliverDue();
            ASSERT_TRUE(got && got->IsSuccess()) << got->Describe();
        }
        ASSERT_TRUE(c->InsertSync("ProducerInform",
                                  {{"PopularRankPoint", rankPoint}, {"ServerInform", "N;1"}})
                        .IsSuccess());
        for (std::size_t n = 0; n < cells.size(); ++n)
            ASSERT_TRUE(c->InsertSync("character", {{"ChID", "Ch" + std::to_string(n + 1)},
                                                    {"TotalUpPopularity", cells[n]}})
                            .IsSuccess());
        others.push_back(std::move(c));
    }
    void SetMembers(std::vector<int> cells) {
        const auto rows = world->Rows("character");
        for (std::size_t n = 0; n < cells.size(); ++n) {
            // The value goes into the local store as well as the member's row on the service, so
            // both agree whichever one the screen reads.
            Store().SetInt("ChTotalUpPopularityCh" + std::to_string(n + 1), cells[n]);
            for (const auto& row : rows) {
                if (backend::TextOf(row, "ChID") != "Ch" + std::to_string(n + 1)) continue;
                ASSERT_TRUE(world->Client()
                                .UpdateSync("character", backend::InDateOf(row),
                                            {{"TotalUpPopularity", cells[n]}})
                                .IsSuccess());
            }
        }
    }
    // Goes the player's way, through the gift tab and then the group's button. Members and
    // producers must be set before this, because the opening writes the score and reads the
    // boards.
    void OpenRanking() {
        Load();
        r = world->Find("RankManager")->Get<RankManager>();
        ASSERT_TRUE(Tap("Canvas/HomeMenu/RankGiftTab"));
        ASSERT_TRUE(Tap(std::string(kHolder) + "RankGroupSetBu"));
        ASSERT_TRUE(world->IsActive(std::string(kHolder) + "RankingGroup"));
    }
    bool GiftShown() { return world->IsActive(std::string(kGroup) + "RankingGiftBu"); }
    std::int64_t Gem() { return backend::IntOf(Resource(), "Gem"); }
};

TEST(RankingScreen, WritesTheScoreThenShowsFirstPlacesFromTheMembersCells) {
    RankWorld t;
    t.SetMembers({120, 80, 95, 60, 45});
    // a producer whose stored score is higher, but whose members are not
    t.AddProducer("4200000001", "별빛b2", {100, 200, 10, 10, 10}, 99999);
    t.OpenRanking();
    // 120 + 80 + 95 + 60 + 45 = 400, written to the service by the opening itself.
    EXPECT_EQ(backend::IntOf(t.Producer(), "PopularRankPoint"), 400);
    const auto logs = t.world->Service().LogRows("ProducerInform");
    ASSERT_FALSE(logs.empty());
    // The last log row is the newest, the one left by the write just checked.
    EXPECT_EQ(backend::IntOf(logs.back(), "Count"), 400);
    EXPECT_EQ(backend::TextOf(logs.back(), "Target"), "PopularRankPoint");
    // the total board: our 400 over the other's 330; a producer without a nickname shows none
    EXPECT_EQ(t.Text(std::string(kFirsts) + "TotalRankingBu/ScoreTx"), "400");
    EXPECT_EQ(t.Text(std::string(kFirsts) + "TotalRankingBu/NameTx"), "");
    // member boards were read when the panel started: Tovel's first is the other producer
    EXPECT_EQ(t.Text(std::string(kFirsts) + "MemberRankingBu2/ScoreTx"), "200");
    // Takes the component and not just its text, because the plain flag is checked as well as the
    // nickname.
    auto* name =
        t.world->Find(std::string(kFirsts) + "MemberRankingBu2/NameTx")->Get<engine::Text>();
    EXPECT_EQ(std::string(name->text), "별빛b2");
    EXPECT_TRUE(name->plain);
    EXPECT_EQ(t.Text(std::string(kFirsts) + "MemberRankingBu1/ScoreTx"), "120");
    // the back key hides the group at once
    t.world->Back();
    t.world->Frames(1);
    EXPECT_FALSE(t.world->IsActive(std::string(kHolder) + "RankingGroup"));
}

TEST(RankingScreen, BoardViewsTitlesMedalsOwnPlaceAndRecycledCells) {
    RankWorld t;
    t.SetMembers({10, 10, 10, 10, 10});
    // Seven producers with totals of 104, 114 and so on up to 164, all above the player's 50,
    // which puts the player eighth and last.
    for (int i = 0; i < 7; ++i)
        t.AddProducer("420000001" + std::to_string(i), nullptr, {100 + i * 10, 1, 1, 1, 1});
    t.OpenRanking();
    ASSERT_TRUE(t.Tap(std::string(kFirsts) + "TotalRankingBu"));
    EXPECT_EQ(t.Text(std::string(kView) + "TitleTx"), "벨루 인기도 랭킹");
    EXPECT_EQ(t.world->Find(std::string(kView) + "TitleImg")->Get<engine::Image>()->sprite,
              "UI/Ranking/Icon_Bellu");
    auto* list = t.world->Find(std::string(kView) + "TotalRankList")->Get<TotalRankTBList>();
    ASSERT_EQ(list->tableData.size(), 8u);
    // Five rows of 112 fill the view of 560, so eight rows cannot each need a cell of their own.
    EXPECT_LT(list->Cells().size(), 8u);  // rows of 112 in a view of 560: cells are reused
    EXPECT_EQ(list->tableData[0].scoreData, 164);
    EXPECT_EQ(list->tableData[7].scoreData, 50);
    for (auto* cell : list->Cells()) {
        auto* view = static_cast<TotalRankView*>(cell);
        const int rank = std::stoi(std::string(view->rankTx->text));
        // A reused cell may have shown a medal for its former row, so the medal has to be switched
        // off as well as on.
        EXPECT_EQ(view->topRankObj->ActiveSelf(), rank <= 3) << rank;
        if (rank <= 3) {
            EXPECT_EQ(view->topRankImg->sprite, "UI/Ranking/Medal_" + std::to_string(rank));
        }
    }
    EXPECT_EQ(t.Text(std::string(kView) + "MyScoreTx"), "50");
    EXPECT_EQ(t.Text(std::string(kView) + "MyRankTx"), "8");
    // a member's board, and a board the service does not have
    t.r->TotalRankingBu(fandom::Boards().members[1]);
    t.Settle();
    EXPECT_EQ(t.Text(std::string(kView) + "TitleTx"), "토벨 인기도 랭킹");
    EXPECT_EQ(list->tableData.front().scoreData, 10);
    // An id that matches no board falls back to the total board's title, and the player's own row
    // shows its waiting texts instead of the values of the board seen before.
    t.r->TotalRankingBu("NoSuchBoard");
    t.Settle();
    EXPECT_EQ(t.Text(std::string(kView) + "TitleTx"), "벨루 인기도 랭킹");
    EXPECT_EQ(t.Text(std::string(kView) + "MyNameTx"), "갱신중");
    EXPECT_EQ(t.Text(std::string(kView) + "MyScoreTx"), "갱신중");
    EXPECT_EQ(t.Text(std::string(kView) + "MyRankTx"), "-");
    ASSERT_TRUE(t.Tap(std::string(kView) + "RankingViewDownBu"));
    EXPECT_FALSE(t.world->IsActive(std::string(kView)));
}

TEST(RankingScreen, ServerListsKeepTheirServersRows) {
    RankWorld t;
    // This producer's members add up to 50 and the player's to 5, so the other one heads the
    // server list.
    t.AddProducer("4200000021", "같은서버", {10, 10, 10, 10, 10});
    t.SetMembers({1, 1, 1, 1, 1});
    t.Load();
    // The filter compares against this text, and both producers are on server 1, so each list row
    // reports a total of 2.
    t.Store().SetText("ServerInform", "N;1");
    // as the loading mirrors it from the player's member 1
    for (const auto& row : t.world->Rows("character"))
        if (backend::TextOf(row, "ChID") == "Ch1")
            t.Store().SetText("ChServerInform", backend::TextOf(row, "ChServerInform"));
    t.inform->RankingView();
    t.Settle();
    auto* list = t.world->Find("Canvas/RankGroup/RankList")->Get<RankTBList>();
    ASSERT_FALSE(list->tableData.empty());
    for (const RankListData& row : list->tableData) EXPECT_EQ(row.totalCountData, 2);
    EXPECT_EQ(t.Text("Canvas/RankGroup/RankHeader/ScoreTx"), "50");
    EXPECT_EQ(list->tableData[0].nickNameData, "같은서버");
    auto* cell = static_cast<RankView*>(list->Cells().front());
    EXPECT_EQ(std::string(cell->rankTx->text), "Rank.1");
    // the member list filled with the same opening: member 1's place on this server
    auto* members = t.world->Find("Canvas/RankGroup/CharacterRankList")->Get<CharacterRankTBList>();
    // AddProducer gives its character rows no server text, so the filter leaves just the player's
    // own member 1, in place 1.
    ASSERT_EQ(members->tableData.size(), 1u);
    EXPECT_EQ(members->tableData[0].nickNameData, "1");
    EXPECT_EQ(members->tableData[0].scoreData, 1);
    // without its server text (a row made before it was kept) the list keeps no row
    t.Store().DeleteKey("ChServerInform");
    // The view is closed and opened again so that the lists are read anew without the text.
    t.inform->RankViewDown();
    t.inform->RankingView();
    t.Settle();
    EXPECT_TRUE(members->tableData.empty());
}

TEST(RankGift, OnePayPerGameDayOnTheServiceClock) {
    RankWorld t;
    // The claim's stamp of 05:00 on the 17th is nine hours past at 14:00, so the opening finds the
    // day turned over: it clears the claim and moves the stamp to 05:00 on the 18th.
    t.world->SetServerTime(2026, 12, 17, 14, 0, 0);
    t.SetProducer({{"RankGiftResetTime", "2026/12/17 05:00:00"}, {"RankGiftCheck", 1}});
    t.OpenRanking();
    // yesterday's claim has turned over: the gift again
    EXPECT_EQ(backend::IntOf(t.Producer(), "RankGiftCheck"), 0);
    EXPECT_EQ(backend::TextOf(t.Producer(), "RankGiftResetTime"), "2026/12/18 05:00:00");
    ASSERT_TRUE(t.GiftShown());
    const std::int64_t gem = t.Gem();
    t.r->RankingGiftBu();
    // No frame runs between the two calls, so the second comes before any reply and must be
    // refused on the local state alone.
    t.r->RankingGiftBu();  // a second tap in the same frame
    // Hidden before the reply arrives, so there is no button left to tap while the claim is under
    // way.
    EXPECT_FALSE(t.GiftShown());
    t.Settle();
    EXPECT_EQ(t.Gem(), gem + 50);
    EXPECT_EQ(t.Store().GetInt("RankGiftCheck"), 1);
    // Claiming leaves the stamp alone; only the turn of the day moves it.
    EXPECT_EQ(backend::TextOf(t.Producer(), "RankGiftResetTime"), "2026/12/18 05:00:00");
    ASSERT_NE(t.r->rewardObj, nullptr);
    EXPECT_EQ(t.Text("Canvas/PopupParent/RankGiftPopUp/Window/CountTx"), "50");
    struct Check {
        int h, m, s;
        bool shown;
    };
    // The game day turns at 05:00, not at midnight: ten past midnight still counts as the 17th.
    // The time must be later than the stamp, so 05:00:00 itself stays hidden and 05:00:01 shows
    // the gift.
    for (const Check& c : {Check{0, 10, 0, false}, Check{5, 0, 0, false}, Check{5, 0, 1, true}}) {
        t.world->SetServerTime(2026, 12, 18, c.h, c.m, c.s);
        // Runs the day check again without opening the screen anew.
        t.r->ProducerSet();
        t.Settle();
        EXPECT_EQ(t.GiftShown(), c.shown) << c.h << ":" << c.m << ":" << c.s;
    }
    // The reset at 05:00:01 moved the stamp on by one day.
    EXPECT_EQ(backend::TextOf(t.Producer(), "RankGiftResetTime"), "2026/12/19 05:00:00");
}

TEST(RankGift, ALostReplyPaysOnce) {
    RankWorld t;
    t.OpenRanking();
    ASSERT_TRUE(t.GiftShown());
    const std::int64_t gem = t.Gem();
    // The service applies the payment and only its reply is lost, so the claim is sent again; a
    // second payment would show as 100 more.
    t.world->Service().LoseNext("Transaction", 1);
    ASSERT_TRUE(t.Tap(std::string(kGroup) + "RankingGiftBu"));
    // Once the repeat is answered, no claim may be left waiting to be sent.
    EXPECT_FALSE(t.r->ClaimPending());
    EXPECT_EQ(t.Gem(), gem + 50);
    EXPECT_EQ(t.Store().GetInt("RankGiftCheck"), 1);
}

TEST(RankGift, AResetNeverUndoesAClaimMadeAfterItsRead) {
    RankWorld t;
    t.SetProducer({{"RankGiftResetTime", "2026/01/01 05:00:00"}, {"RankGiftCheck", 1}});
    t.OpenRanking();
    // The opening has already reset the old row and moved its stamp, so the old values are put
    // back to make the next check want a reset.
    t.SetProducer({{"RankGiftResetTime", "2026/01/01 05:00:00"}, {"RankGiftCheck", 1}});
    // the check reads the old stamp; a claim elsewhere lands before its reset
    t.world->Service().DelayNext(1, 5, 0, "GetRows");
    t.r->ProducerSet();
    // One frame lets the read go out while its reply is held back, which leaves room for the
    // change below.
    t.world->Frames(1);
    // Writes straight to the service, past the player's client, as a claim made elsewhere would.
    t.world->Service().SetCell("ProducerInform", "RankGiftResetTime", "2099/01/01 05:00:00");
    t.Settle();
    // The reset rests on the stamp that was read. That stamp has changed since, so the reset must
    // not go through: the claim stays 1 and the newer stamp stays in place.
    EXPECT_EQ(backend::IntOf(t.Producer(), "RankGiftCheck"), 1);
    EXPECT_EQ(backend::TextOf(t.Producer(), "RankGiftResetTime"), "2099/01/01 05:00:00");
    EXPECT_FALSE(t.GiftShown());
}

}  // namespace
