// Gift boxes through the real layers: the charge as one conditional write, the draws of the
// service's file, every reward stored once in draw order (also with a lost reply), the cards and
// the grid; and the prices and the draw replies a box accepts.
#include <gtest/gtest.h>

#include "gifts/GiftOpenManager.h"
#include "gifts/GiftScene.h"
#include "produce/ProduceWorld.h"

namespace {

// Tickets pay only when they cover all the boxes, and the two currencies are never mixed: 9
// tickets with 1800 gems for ten boxes cost the full 1800 gems and no ticket. With 3 tickets and
// 150 gems ten boxes have no price at all, which a null column and amount 0 express.
TEST(GiftBoxPrice, TicketsFirstThenGemsThatCoverIt) {
    struct Case {
        int boxes;
        std::int64_t tickets, gems;
        const char* column;
        int amount;
    } cases[] = {
        {1, 3, 150, "Gift_Ticket", 1}, {10, 3, 150, nullptr, 0},       {1, 0, 200, "Gem", 200},
        {1, 0, 199, nullptr, 0},       {10, 10, 0, "Gift_Ticket", 10}, {10, 9, 1800, "Gem", 1800},
    };
    for (const Case& c : cases) {
        const gifts::BoxPrice p = gifts::PriceOf(c.boxes, c.tickets, c.gems);
        // A null column is turned into empty text on both sides, because a std::string must not be
        // built from a null pointer.
        EXPECT_EQ(p.column ? std::string(p.column) : "", c.column ? c.column : "")
            << c.boxes << " " << c.tickets << " " << c.gems;
        EXPECT_EQ(p.amount, c.amount);
    }
    // the shown price: the gem price once the tickets do not allow it
    EXPECT_EQ(gifts::ShownPrice(10, 3).amount, 1800);
}

// The count arrives as text. Anything but a positive whole number becomes 0, so "2.5" is not cut
// down to 2. The draw itself is still returned then; only a reply without an element gives no
// draw.
TEST(GiftBoxDraw, OnlyAPositiveWholeCountIsTaken) {
    for (auto [count, taken] : {std::pair{"3", 3}, {"0", 0}, {"-1", 0}, {"2.5", 0}, {"x", 0}}) {
        const auto d = gifts::ReadDraw(backend::Reply::Success(
            {{"element",
              {{"Reward_ID", "Coin"}, {"Reward_Type", "Normal"}, {"Reward_Count", count}}}}));
        ASSERT_TRUE(d);
        EXPECT_EQ(d->count, taken) << count;
    }
    EXPECT_FALSE(gifts::ReadDraw(backend::Reply::Success({})));
}

// The helpers read the service's rows afresh on each call, so the checks see what was really
// stored and not the local mirror.
struct Boxes : produce_test::ProduceWorld {
    GiftOpenManager& M() { return *W().Find("GiftOpenManager")->Get<GiftOpenManager>(); }
    backend::Json Resource() { return W().Rows("ResourceInform")[0]; }
    std::int64_t Res(const std::string& column) {
        const std::string v = support::Cell(Resource(), column);
        // An empty cell counts as 0; std::stoll would throw on empty text.
        return v.empty() ? 0 : std::stoll(v);
    }
    // Changes the service's row, not the local store, so the tests call it before they open the
    // popup.
    void SetTickets(int n) {
        ASSERT_TRUE(
            W().Client()
                .UpdateSync("ResourceInform", backend::InDateOf(Resource()), {{"Gift_Ticket", n}})
                .IsSuccess());
    }
    int GiftCount(const std::string& id) {
        for (const auto& row : W().Rows("GiftList"))
            if (support::Cell(row, "GiftID") == id)
                return std::stoi(support::Cell(row, "GiftCount"));
        return 0;
    }
};

TEST(GiftBoxes, TenBoxesChargeOnceAndStoreEveryRewardOnceInDrawOrder) {
    Boxes t;
    ASSERT_TRUE(t.Load());
    t.SetTickets(10);
    // The seed makes the draws repeat from run to run. The checks below don't depend on which
    // rewards come out, as they are worked out from the manager's own lists.
    t.W().Service().SeedDraws(7);
    const std::int64_t coins = t.Res("Coin"), gems = t.Res("Gem");
    t.M().GiftOpenPopUp();
    t.Settle();
    EXPECT_EQ(t.Text("Canvas/GiftOpenPopUp/TenOpenBu/PriceTx"), "10");
    // one store's reply is lost: it is sent again and applies once
    t.W().Service().LoseNext("UpdateAdd", 1);
    t.M().TenOpenBu();
    t.Settle();
    EXPECT_EQ(t.Res("Gift_Ticket"), 0);
    ASSERT_EQ(t.M().rewardIds.size(), 10u);
    // The expected balances are the old ones plus what the ten draws say. A reward stored twice
    // after the lost reply, or skipped, would break the sum.
    std::int64_t wantCoins = coins, wantGems = gems;
    std::map<std::string, int> wantGifts;
    for (std::size_t i = 0; i < 10; ++i) {
        if (t.M().rewardTypes[i] == "Gift") ++wantGifts[t.M().rewardIds[i]];
        if (t.M().rewardIds[i] == "Coin") wantCoins += t.M().rewardCounts[i];
        if (t.M().rewardIds[i] == "Gem") wantGems += t.M().rewardCounts[i];
    }
    EXPECT_EQ(t.Res("Coin"), wantCoins);
    EXPECT_EQ(t.Res("Gem"), wantGems);
    for (const auto& [id, n] : wantGifts) EXPECT_EQ(t.GiftCount(id), n) << id;
    // Gifts drawn more than once share a row, so the list has as many rows as there are different
    // gift IDs.
    EXPECT_EQ(t.W().Rows("GiftList").size(), wantGifts.size());
    // ten cards, then the grid
    for (int i = 0; i < 10; ++i) {
        ASSERT_NE(t.W().Find("Canvas/GiftRevealBG/GiftCard"), nullptr) << i;
        // Each confirm closes one card and the frame after it brings up the next; after the tenth
        // the grid stands in their place.
        t.M().ConfirmCancel();
        t.W().Frames(1);
    }
    EXPECT_NE(t.W().Find("Canvas/PopupParent/GiftAllView"), nullptr);
    // The ten tickets are spent, so the grid's button now shows the gem price for ten boxes.
    EXPECT_EQ(t.Text("Canvas/PopupParent/GiftAllView/TenOpenBu/PriceTx"), "1800");
}

TEST(GiftBoxes, TheTutorialsBoxIsPaidAndHoldsItsGiftWithoutADraw) {
    Boxes t;
    ASSERT_TRUE(t.Load());
    t.SetTickets(1);
    t.M().GiftOpenPopUp();
    t.Settle();
    // With GiftKeyData set, the box holds the gift it names instead of a drawn one. Opening uses
    // the key up, so it cannot decide a later box as well.
    t.Store().SetText("GiftKeyData", "Item_Gift_Body_Shop_01");
    t.M().OneOpenBu();
    t.Settle();
    EXPECT_EQ(t.Res("Gift_Ticket"), 0);
    EXPECT_EQ(t.GiftCount("Item_Gift_Body_Shop_01"), 1);
    EXPECT_FALSE(t.Store().HasKey("GiftKeyData"));
    EXPECT_EQ(t.Text("Canvas/GiftRevealBG/GiftCard/CountTx"), "1");
    // no tickets and too few gems: nothing is bought
    t.M().ConfirmCancel();
    t.M().OneOpenBu();
    t.Settle();
    // The count staying at 1 shows that the second press, which could not be paid for, handed out
    // nothing.
    EXPECT_EQ(t.GiftCount("Item_Gift_Body_Shop_01"), 1);
}

TEST(GiftBoxes, ARewardOffTheListIsPaidForButStoresNothingAndShowsAnEmptyCard) {
    Boxes t;
    ASSERT_TRUE(t.Load());
    t.SetTickets(1);
    t.M().GiftOpenPopUp();
    t.Settle();
    const auto giftRows = t.W().Rows("GiftList").size();
    t.Store().SetText("GiftKeyData", "Gem\"; DROP");
    t.M().OneOpenBu();
    t.Settle();
    // The ticket is gone even though the box held nothing that can be stored: the charge is not
    // given back.
    EXPECT_EQ(t.Res("Gift_Ticket"), 0);
    EXPECT_EQ(t.W().Rows("GiftList").size(), giftRows);
    EXPECT_EQ(t.Text("Canvas/GiftRevealBG/GiftCard/NameTx"), "");
    EXPECT_EQ(t.Text("Canvas/GiftRevealBG/GiftCard/DescTx"), "");
}

}  // namespace
