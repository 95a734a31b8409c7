// The costume room on the shipped content: the states of a listed costume, and the purchase on the
// embedded service (what it writes, what it charges, the grade bonus) with its faults.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "collection/CostumeWorld.h"
#include "collection/PhotoCardUi.h"
#include "support/ContentFolder.h"
#include "support/TempDir.h"

namespace {

using costume_test::CostumeWorld;
using costume_test::kBar;
using costume_test::kBuy;

// One key for two places: the ticket column of the `ResourceInform` row on the service and the
// balance mirrored in the local store, so the tests read both sides by the same name.
constexpr const char* kTicket = "Item_CostumeTr_S";

// Member 2's room on the given part tab (1 Body, 2 Skin, 3 Hair), set 1, holding `tickets`
// costume tickets and `coins` coins on the service and in the mirror.
void Open(CostumeWorld& t, int tab, int tickets, int coins = 0) {
    t.OpenRoom(2);
    // Written while the room is already open, so the tab is tapped afterwards, once the balances
    // are in place.
    t.SetRow("ResourceInform", {{kTicket, tickets}, {"Coin", coins}});
    ASSERT_TRUE(t.W().Tap(std::string(kBar) + "TabMenu" + std::to_string(tab)));
    t.Settle();
}

TEST(CostumeStates, OwnedShowsNoPriceLockedAsksForStagesShortOpensThePopupInRed) {
    CostumeWorld t;
    t.OpenRoom(2);
    // No `SetRow` here, unlike Open: the third part of this test needs a player who holds no
    // tickets at all.
    engine::LocalStore& s = t.Store();
    // owned though the stages are short of its unlock: neither price nor lock
    s.SetText("CostumeLock2CC_Tovel_Hair_Room_02", "Y");
    ASSERT_TRUE(t.W().Tap(std::string(kBar) + "TabMenu3"));
    t.Settle();
    // Slot scrolls the list and gives the cell with the slot's index in it, or a null cell when
    // the costume is not listed. The null check therefore has to come before the first use of the
    // pointer.
    auto [owned, k] = t.Slot("CC_Tovel_Hair_Room_02");
    ASSERT_NE(owned, nullptr);
    EXPECT_FALSE(owned->slots[std::size_t(k)].priceGroup->ActiveSelf());
    EXPECT_FALSE(owned->slots[std::size_t(k)].lock->ActiveSelf());

    // locked by the stages: a headline, no popup
    ASSERT_TRUE(t.W().Tap(std::string(kBar) + "TabMenu1"));
    t.Settle();
    auto [locked, j] = t.Slot("CC_Tovel_Body_Room_03");
    ASSERT_NE(locked, nullptr);
    // Read before `TapCostume`, which looks the slot up and scrolls again; a cell pointer is good
    // for the position it was found at.
    EXPECT_TRUE(locked->slots[std::size_t(j)].lock->ActiveSelf());
    EXPECT_EQ(locked->slots[std::size_t(j)].unlockTx->text, "30 스테이지 클리어 후 구매");
    ASSERT_TRUE(t.TapCostume("CC_Tovel_Body_Room_03"));
    EXPECT_EQ(t.Headline(), "스테이지를 더 진행하면 구매할 수 있어요.");
    EXPECT_FALSE(t.Active("Canvas/PopupParent/CostumeBuyPopUp"));

    // buyable but short: the price in red, and the popup opens
    auto [shortCell, i] = t.Slot("CC_Tovel_Body_Room_01");
    ASSERT_NE(shortCell, nullptr);
    // Held 0 against a price of 2 colours the price but does not block the tap, in contrast to the
    // stage lock above, which answers with a headline only.
    EXPECT_EQ(shortCell->slots[std::size_t(i)].priceTx->color, photocards::kRed);
    ASSERT_TRUE(t.TapCostume("CC_Tovel_Body_Room_01"));
    EXPECT_TRUE(t.Active("Canvas/PopupParent/CostumeBuyPopUp"));
    EXPECT_EQ(t.Text(std::string(kBuy) + "PriceTx"), "x2");
    EXPECT_EQ(t.Text(std::string(kBuy) + "HeldTx"), "x0");
    // Opening the popup leaves the chosen costume and its price in the store.
    // `ACostumeWithoutAChartRowIsNotSold` fills the same keys by hand to confirm without a popup.
    EXPECT_EQ(s.GetText("CostumeIDKey"), "CC_Tovel_Body_Room_01");
    EXPECT_EQ(s.GetInt("CostPriceData"), 2);
}

// Each case seeds the service with ownership rows, buys through the real taps and compares the
// balance, the member's grade and popularity, the quest count and the costume's rows with their
// values before. `charged` 0 stands for a costume she already owns, where the purchase still ends
// well but nothing is paid.
TEST(CostumePurchase, WritesChargesAndAddsTheBonusAsTheServiceRowsSay) {
    struct Case {
        const char* name;
        const char* costume;
        int tab;
        std::vector<backend::Json> rows;  // the costume's rows before
        int held;                         // tickets, or coins for the coin costumes
        const char* resource;
        int charged, bonus;
        std::size_t rowsAfter;
        std::vector<std::pair<std::string, std::string>> cells;  // of the buyer's row
    };
    // A Body has one row for all members, with a Y or N column for each of the five. The owner's
    // column alone is Y: owner 3 gives N, N, Y, N, N.
    auto body = [](const char* id, int owner) {
        backend::Json r = {{"CostumeID", id}, {"Parts", "Body"}, {"Character_ID", owner}};
        for (int n = 1; n <= 5; ++n) r["ChLock" + std::to_string(n)] = n == owner ? "Y" : "N";
        return r;
    };
    // A Skin row carries no lock columns; `Character_ID` alone says whose it is, so two members
    // owning the same skin means two rows.
    auto skin = [](const char* id, int owner) {
        return backend::Json{{"CostumeID", id}, {"Parts", "Skin"}, {"Character_ID", owner}};
    };
    // The row counts show the difference between the parts. A Body of member 3 bought by member 2
    // stays one row, gains a Y in `ChLock2` and keeps the one in `ChLock3`. A Skin of member 1
    // bought by member 2 becomes two rows. The case with 2 tickets for a price of 2 pins the
    // limit: an equal balance is enough and ends at 0.
    const Case cases[] = {
        {"body without a row",
         "CC_Tovel_Body_Room_01",
         1,
         {},
         3,
         kTicket,
         2,
         10,
         1,
         {{"ChLock1", "N"}, {"ChLock2", "Y"}, {"ChLock3", "N"}, {"ChLock5", "N"}}},
        {"body of member 3",
         "CC_Common_Body_Room_Jacket",
         1,
         {body("CC_Common_Body_Room_Jacket", 3)},
         3,
         kTicket,
         3,
         20,
         1,
         {{"ChLock2", "Y"}, {"ChLock3", "Y"}, {"ChLock1", "N"}}},
        {"body hers already",
         "CC_Common_Body_Room_Jacket",
         1,
         {body("CC_Common_Body_Room_Jacket", 2)},
         3,
         kTicket,
         0,
         0,
         1,
         {{"ChLock2", "Y"}}},
        {"skin without a row",
         "CC_Tovel_Skin_Room_01",
         2,
         {},
         600,
         "Coin",
         500,
         0,
         1,
         {{"Character_ID", "2"}, {"Parts", "Skin"}, {"ChLock2", ""}}},
        {"skin of member 1",
         "CC_Tovel_Skin_Room_01",
         2,
         {skin("CC_Tovel_Skin_Room_01", 1)},
         500,
         "Coin",
         500,
         0,
         2,
         {{"Character_ID", "2"}}},
        {"skin hers already",
         "CC_Tovel_Skin_Room_01",
         2,
         {skin("CC_Tovel_Skin_Room_01", 2)},
         500,
         "Coin",
         0,
         0,
         1,
         {{"Character_ID", "2"}}},
        {"held equal to the price",
         "CC_Tovel_Body_Room_01",
         1,
         {},
         2,
         kTicket,
         2,
         10,
         1,
         {{"ChLock2", "Y"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so neither rows nor balances carry over from the case before.
        CostumeWorld t;
        const bool coins = std::string(c.resource) == "Coin";
        Open(t, c.tab, coins ? 0 : c.held, coins ? c.held : 0);
        // Inserted after Open has drawn the tab, so a costume she already owns is still offered.
        // The confirm then has to learn of the ownership from the service, which the cases charged
        // 0 rely on.
        for (const backend::Json& r : c.rows)
            ASSERT_TRUE(t.W().Client().InsertSync("UserCostumeList", r).IsSuccess());
        // Kept as values from before the purchase, because the checks below are on the change: the
        // body without a row must add 10 to both the percent and the total.
        const std::int64_t percent = t.MemberCell(2, "GradePercent");
        const std::int64_t total = t.MemberCell(2, "TotalUpPopularity");
        const int quest = t.QuestCount("Achieve_CostumeCheck");
        ASSERT_TRUE(t.TapCostume(c.costume));
        ASSERT_TRUE(t.Confirm());

        EXPECT_EQ(t.Int("ResourceInform", c.resource), c.held - c.charged);
        // The mirror must follow the service to the same number: 3 tickets less 2 leaves 1 in
        // both.
        EXPECT_EQ(t.Store().GetInt(c.resource), c.held - c.charged);
        EXPECT_EQ(t.MemberCell(2, "GradePercent"), percent + c.bonus);
        EXPECT_EQ(t.MemberCell(2, "TotalUpPopularity"), total + c.bonus);
        // Expected in the cases charged 0 as well: finding the costume owned on the service also
        // sets the local ownership flag.
        EXPECT_EQ(t.Store().GetText(std::string("CostumeLock2") + c.costume), "Y");
        // The quest counts purchases that were paid for, so an already owned costume leaves it as
        // it was.
        EXPECT_EQ(t.QuestCount("Achieve_CostumeCheck"), quest + (c.charged > 0 ? 1 : 0));
        const auto rows = t.Owned(c.costume);
        ASSERT_EQ(rows.size(), c.rowsAfter);
        const backend::Json* mine = nullptr;
        // A Body's single row is hers whatever its `Character_ID` says, so it is taken as it is;
        // among Skin rows only the one of member 2 counts. With the skin of member 1 there are two
        // rows, and this picks the new one.
        for (const backend::Json& r : rows)
            if (backend::TextOf(r, "Parts") == "Body" || backend::IntOf(r, "Character_ID") == 2)
                mine = &r;
        ASSERT_NE(mine, nullptr);
        for (const auto& [column, value] : c.cells)
            EXPECT_EQ(support::Cell(*mine, column), value) << column;
        if (c.charged > 0) {
            EXPECT_NE(t.room->rewardPopUp, nullptr);
        }
        // The bar's ticket text is compared only when tickets were the price; for a coin costume
        // `held` is a coin amount.
        if (c.charged > 0 && !coins) {
            EXPECT_EQ(t.Text(std::string(kBar) + "TicketTx"), std::to_string(c.held - c.charged));
        }
    }
}

// The skin costs 500 coins and adds no bonus, yet the popularity popup still appears. Its gain
// reads +0 and its total ends on the number it started from.
TEST(CostumePurchase, AGradeZeroCostumeCountsThePopularityFromOldToOld) {
    CostumeWorld t;
    Open(t, 2, 0, 500);
    const int old = t.Store().GetInt("ChTotalUpPopularityCh2");
    ASSERT_TRUE(t.TapCostume("CC_Tovel_Skin_Room_01"));
    ASSERT_TRUE(t.Confirm());
    ASSERT_NE(t.room->popularityPopUp, nullptr);
    EXPECT_EQ(t.Text("Canvas/PopupParent/PopularityPopUp/GainTx"), "+0");
    EXPECT_EQ(t.Text("Canvas/PopupParent/PopularityPopUp/NameTx"), "토벨");
    // Lets the popup's clock run before the total is read; the gain and the name are checked right
    // away.
    t.W().Seconds(1.2);
    EXPECT_EQ(t.Text("Canvas/PopupParent/PopularityPopUp/TotalTx"), std::to_string(old));
    EXPECT_EQ(t.Store().GetInt("ChTotalUpPopularityCh2"), old);
}

TEST(CostumePurchase, AServiceBalanceBelowThePriceRefusesAndLowersTheMirror) {
    CostumeWorld t;
    Open(t, 1, 1);
    // Set after Open, which would otherwise write 1 over it. With a price of 2 the mirror's 5 lets
    // the purchase start and the service's 1 refuses it, after which the mirror must come down to
    // 1.
    t.Store().SetInt(kTicket, 5);  // the mirror thinks there is enough
    ASSERT_TRUE(t.TapCostume("CC_Tovel_Body_Room_01"));
    ASSERT_TRUE(t.Confirm());
    EXPECT_EQ(t.Headline(), "재화가 부족합니다.");
    EXPECT_EQ(t.Int("ResourceInform", kTicket), 1);
    EXPECT_EQ(t.Store().GetInt(kTicket), 1);
    EXPECT_TRUE(t.Owned("CC_Tovel_Body_Room_01").empty());
    EXPECT_NE(t.Store().GetText("CostumeLock2CC_Tovel_Body_Room_01"), "Y");
}

TEST(CostumePurchase, ALostReplyChargesGrantsAndAddsTheBonusOnce) {
    CostumeWorld t;
    Open(t, 1, 3);
    const std::int64_t percent = t.MemberCell(2, "GradePercent");
    ASSERT_TRUE(t.TapCostume("CC_Tovel_Body_Room_01"));
    // Armed after the tap, so that the transaction hit is the confirm's own. The write takes
    // effect and only its answer is lost: repeating it blindly would take 2 tickets twice and add
    // the bonus twice, while the checks want 3 - 2 = 1 ticket, one row and +10.
    t.W().Service().LoseNext("Transaction", 1);
    ASSERT_TRUE(t.Confirm());
    t.W().Seconds(1);
    t.Settle();
    EXPECT_EQ(t.Int("ResourceInform", kTicket), 1);
    EXPECT_EQ(t.Store().GetInt(kTicket), 1);
    EXPECT_EQ(t.Owned("CC_Tovel_Body_Room_01").size(), 1u);
    EXPECT_EQ(t.MemberCell(2, "GradePercent"), percent + 10);
    EXPECT_EQ(t.Store().GetText("CostumeLock2CC_Tovel_Body_Room_01"), "Y");
    // The running-purchase state has to end on this path too, not only after a plain success.
    EXPECT_FALSE(t.room->Purchasing());
}

TEST(CostumePurchase, TwoConfirmsMakeOnePurchase) {
    CostumeWorld t;
    // 6 tickets would pay for three purchases at 2 each, so a short balance cannot be what stops
    // the second and third confirm. The end must be 6 - 2 = 4.
    Open(t, 1, 6);
    ASSERT_TRUE(t.TapCostume("CC_Tovel_Body_Room_01"));
    // Called directly and without a Settle between them, so the second confirm arrives before the
    // first purchase has been given time to finish.
    t.room->CostumeConfirmBu();
    t.room->CostumeConfirmBu();
    t.Settle();
    t.room->CostumeConfirmBu();  // hers now: nothing more is charged
    t.Settle();
    EXPECT_EQ(t.Int("ResourceInform", kTicket), 4);
    EXPECT_EQ(t.Owned("CC_Tovel_Body_Room_01").size(), 1u);
}

TEST(CostumePurchase, ACostumeWithoutAChartRowIsNotSold) {
    CostumeWorld t;
    Open(t, 1, 0, 100);
    // a photo-card costume: the room shows it locked, and the chart sells nothing of it
    ASSERT_TRUE(t.TapCostume("CC_Tovel_Body_Album01_1"));
    EXPECT_FALSE(t.Active("Canvas/PopupParent/CostumeBuyPopUp"));
    // Fills in by hand what the popup would have stored. A price of 0 coins against 100 held
    // passes any balance check, which leaves the absent chart row as the reason for refusing.
    t.Store().SetText("CostumeIDKey", "CC_Tovel_Body_Album01_1");
    t.Store().SetText("CostType", "Coin");
    t.Store().SetInt("CostPriceData", 0);
    t.room->CostumeConfirmBu();
    t.Settle();
    EXPECT_TRUE(t.Owned("CC_Tovel_Body_Album01_1").empty());
    EXPECT_EQ(t.Int("ResourceInform", "Coin"), 100);
    EXPECT_NE(t.Store().GetText("CostumeLock2CC_Tovel_Body_Album01_1"), "Y");
    EXPECT_FALSE(t.room->Purchasing());
}

TEST(CostumePurchase, AnOwnershipReadFailingThreeTimesOffersItsRetry) {
    CostumeWorld t;
    Open(t, 1, 3);
    ASSERT_TRUE(t.TapCostume("CC_Tovel_Body_Room_01"));
    // Exactly three failures: the first confirm uses them up and ends in the info popup with the 3
    // tickets untouched, so the retry behind the popup's button reads normally and buys, leaving
    // 1.
    t.W().Service().FailNext("GetRows", 3, "500", "UserCostumeList");
    ASSERT_TRUE(t.Confirm());
    t.W().Seconds(1);
    t.Settle();
    ASSERT_TRUE(t.Active("Canvas/PopupParent/InfoPopUp"));
    EXPECT_EQ(t.Text("Canvas/PopupParent/InfoPopUp/Window/MessageTx"),
              "네트워크 연결이 불안정합니다. 다시 시도해 주세요.");
    EXPECT_EQ(t.Int("ResourceInform", kTicket), 3);
    ASSERT_TRUE(t.W().Tap("Canvas/PopupParent/InfoPopUp/Window/ConfirmButton"));
    t.W().Seconds(1);
    t.Settle();
    EXPECT_EQ(t.Int("ResourceInform", kTicket), 1);
    EXPECT_EQ(t.Owned("CC_Tovel_Body_Room_01").size(), 1u);
}

TEST(CostumePurchase, WearNowEquipsAndKeepsItInTheMembersRow) {
    CostumeWorld t;
    Open(t, 1, 3);
    ASSERT_TRUE(t.TapCostume("CC_Tovel_Body_Room_01"));
    ASSERT_TRUE(t.Confirm());
    ASSERT_TRUE(t.W().Tap("Canvas/PopupParent/CostumeRewardPopUp/Window/WearButton"));
    t.Settle();
    // The two digits in the key are the member and the set: member 2, set 1. `CostumeIndate21`
    // holds the inDate of the service row for the same pair.
    EXPECT_EQ(t.Store().GetText("Body21"), "CC_Tovel_Body_Room_01");
    const std::string row = t.Store().GetText("CostumeIndate21");
    // Without this flag the loop would pass silently when no row has that inDate.
    bool found = false;
    for (const auto& r : t.W().Rows("CostumeInform"))
        if (backend::InDateOf(r) == row) {
            EXPECT_EQ(backend::TextOf(r, "BodyTxId"), "CC_Tovel_Body_Room_01");
            found = true;
        }
    EXPECT_TRUE(found);
    EXPECT_FALSE(t.Active("Canvas/PopupParent/CostumeRewardPopUp"));
}

}  // namespace

namespace {

TEST(CostumeBackKey, ClosesTheRewardPopupAndTakesTheBuyPopupAwayWithTheRoom) {
    CostumeWorld t;
    Open(t, 1, 3);
    ASSERT_TRUE(t.TapCostume("CC_Tovel_Body_Room_01"));
    ASSERT_TRUE(t.Active("Canvas/PopupParent/CostumeBuyPopUp"));
    // One back key press closes the popup and the room under it together; nothing was confirmed,
    // so the 3 tickets remain for the second half.
    t.W().Back();
    t.Settle();
    EXPECT_FALSE(t.Active("Canvas/CostumeListBar"));
    EXPECT_FALSE(t.Active("Canvas/PopupParent/CostumeBuyPopUp"));
    // the home's exit question comes with every back key there
    if (t.Active("Canvas/PopupParent/ExitPopUp")) {
        ASSERT_TRUE(t.W().Tap("Canvas/PopupParent/ExitPopUp/Window/CancelButton"));
    }

    ASSERT_TRUE(t.W().Tap("Canvas/HomeMenu/CostumeBu")) << t.W().Engine().InputError();
    t.Settle();
    ASSERT_TRUE(t.TapCostume("CC_Tovel_Body_Room_01"));
    ASSERT_TRUE(t.Confirm());
    ASSERT_TRUE(t.Active("Canvas/PopupParent/CostumeRewardPopUp"));
    // Here the back key only dismisses the reward; the costume was already granted, so its row
    // must still be there.
    t.W().Back();
    t.Settle();
    EXPECT_FALSE(t.Active("Canvas/PopupParent/CostumeRewardPopUp"));
    EXPECT_EQ(t.Owned("CC_Tovel_Body_Room_01").size(), 1u);
}

}  // namespace

namespace {

TEST(CostumeList, AFailingOwnedListReadBacksOffThenStopsAndTheNextChangeReadsAgain) {
    CostumeWorld t;
    t.OpenRoom(2);
    const std::size_t rows = t.room->tableData.size();
    ASSERT_GT(rows, 0u);
    // More failures than the reads are expected to need, so that the room gives up by itself and
    // does not succeed on a late try.
    t.W().Service().FailNext("GetRows", 10, "500", "UserCostumeList");
    ASSERT_TRUE(t.W().Tap(std::string(kBar) + "TabMenu2"));  // the skins, read in vain
    // Long enough for the waits between the repeated reads to pass and for the final log line to
    // be written.
    t.W().Seconds(8);
    t.Settle();
    bool stopped = false;
    for (const std::string& line : t.W().Engine().Logs())
        stopped = stopped || line.find("the owned costumes could not be read") != std::string::npos;
    EXPECT_TRUE(stopped);
    EXPECT_EQ(t.room->tableData.size(), rows);  // the list keeps what it showed
    // Drops the failures still queued, which would otherwise hit the read started by the next tap.
    t.W().Service().ClearFaults();
    ASSERT_TRUE(t.W().Tap(std::string(kBar) + "TabMenu2"));
    t.Settle();
    ASSERT_FALSE(t.room->tableData.empty());
    // The row count alone could belong to the old list; a skin in the first slot shows that the
    // tab's own costumes arrived.
    EXPECT_EQ(t.room->tableData[0].costumeIDKey[0], "CC_Tovel_Skin_Basic_01");
}

}  // namespace

namespace {

TEST(CostumePurchase, AMemberNumberOutsideTheFiveBuysNothing) {
    CostumeWorld t;
    Open(t, 1, 3);
    ASSERT_TRUE(t.TapCostume("CC_Tovel_Body_Room_01"));
    // Changed once the popup is open, so the confirm is the step that meets the number 6. The lock
    // columns go from 1 to 5, and there is none for it to write.
    t.Store().SetInt("CurrentCharacter", 6);
    ASSERT_TRUE(t.Confirm());
    EXPECT_EQ(t.Int("ResourceInform", kTicket), 3);
    EXPECT_TRUE(t.Owned("CC_Tovel_Body_Room_01").empty());
    EXPECT_FALSE(t.room->Purchasing());
}

}  // namespace

namespace {

// The shipped content with one chart row changed: the costume costs nothing of a column that is
// no currency, which no balance check would stop.
TEST(CostumePurchase, ACostTypeThatIsNoCurrencyWritesNothing) {
    support::TempDir dir("costume-chart");
    const std::filesystem::path content = dir.path / "content";
    // Works on a copy, so the chart edit below leaves the shipped content as it is for the other
    // tests.
    std::filesystem::copy(support::ContentFolder(), content,
                          std::filesystem::copy_options::recursive);
    const std::filesystem::path chart = content / "Service" / "Charts" / "CostumeInform.csv";
    std::string text;
    {
        std::ifstream in(chart);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string row = "CC_Tovel_Body_Room_01,2,Item_CostumeTr_S";
    // Stops the test if the chart's row reads differently: `replace` throws when given `npos` as
    // its position.
    ASSERT_NE(text.find(row), std::string::npos);
    text.replace(text.find(row), row.size(), "CC_Tovel_Body_Room_01,0,ContentIndate");
    // The temporary stream truncates the file and is flushed and closed at the end of this
    // statement, before the world that uses the chart is built.
    std::ofstream(chart) << text;

    CostumeWorld t;
    support::WorldOptions o;
    o.frameTime = CostumeWorld::kFrame;
    o.content = content;
    t.world.reset();  // one engine at a time
    t.world = std::make_unique<support::World>(o);
    Open(t, 1, 3);
    // The whole row is kept, so a write to whichever of its columns shows up in the comparison
    // after the confirm.
    const auto before = t.Row("ContentInform");
    ASSERT_TRUE(t.TapCostume("CC_Tovel_Body_Room_01"));
    ASSERT_TRUE(t.Confirm());
    EXPECT_EQ(t.Int("ResourceInform", kTicket), 3);
    EXPECT_TRUE(t.Owned("CC_Tovel_Body_Room_01").empty());
    EXPECT_EQ(t.Row("ContentInform"), before);
    EXPECT_FALSE(t.room->Purchasing());
}

}  // namespace
