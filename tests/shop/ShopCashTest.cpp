// Cash products: the buy decision starts a store purchase; only a receipt the service redeems
// grants, once.
#include <gtest/gtest.h>

#include "shop/ShopWorld.h"
#include "support/Accounts.h"

namespace {

using shop_test::ShopWorld;

TEST(CashPurchase, AGemPackIsGrantedOnlyAfterApprovalAndAReplayGrantsNothing) {
    ShopWorld w;
    ASSERT_TRUE(w.ok);
    w.SetBalance("Gem", 1200);
    w.G().DiaBuyBu("item_shop_dia_300");
    w.Settle();
    EXPECT_TRUE(w.shop->Waiting());
    EXPECT_EQ(w.Cell("ResourceInform", "Gem"), 1200);  // nothing before approval
    ASSERT_TRUE(w.shop->Approve());
    w.Settle();
    EXPECT_EQ(w.Cell("ResourceInform", "Gem"), 1500);
    EXPECT_EQ(w.Store().GetInt("Gem"), 1500);
    EXPECT_EQ(w.W().TextOf("Canvas/ShopGroup/GemTx"), "1,500");
    ASSERT_NE(w.Popup("RewardPopUp"), nullptr);
    EXPECT_EQ(w.W().TextOf("Canvas/PopupParent/RewardPopUp/Window/CountTx"), "300");
    EXPECT_TRUE(w.shop->Pending().empty());  // finished

    ASSERT_TRUE(w.shop->Replay());
    w.Settle();
    EXPECT_EQ(w.Headline(), "이미 지급된 구매 내역입니다.");
    EXPECT_EQ(w.Cell("ResourceInform", "Gem"), 1500);
    EXPECT_TRUE(w.shop->Pending().empty());
}

TEST(CashPurchase, CancelledOrFailedGrantsNothing) {
    ShopWorld w;
    ASSERT_TRUE(w.ok);
    w.SetBalance("Gem", 10);
    w.G().DiaBuyBu("item_shop_dia_100");
    ASSERT_TRUE(w.shop->Cancel());
    w.Settle();
    w.G().DiaBuyBu("item_shop_dia_100");
    ASSERT_TRUE(w.shop->Fail());
    w.Settle();
    EXPECT_EQ(w.Headline(), "구매를 완료하지 못했습니다. 잠시 뒤에 다시 시도해 주세요.");
    EXPECT_EQ(w.Cell("ResourceInform", "Gem"), 10);
}

// A refusal that is not the service's "already granted to this account" never finishes a paid
// receipt: the player is told, nothing is granted, and the next start tries it again.
TEST(CashPurchase, ARefusedReceiptStaysPendingAndIsTriedAgainAtTheNextStart) {
    struct Case {
        const char* name;
        const char* status;  // a planned refusal of a valid receipt; empty: an altered receipt
        int gemsAfterRestart;
    } cases[] = {{"altered", "", 10}, {"one 409", "409", 110}, {"one 400", "400", 110}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShopWorld w;
        ASSERT_TRUE(w.ok);
        w.SetBalance("Gem", 10);
        if (*c.status)
            w.W().Service().FailNext("RedeemReceipt", 1, c.status);
        else
            w.shop->Tamper("price", "100");
        w.G().DiaBuyBu("item_shop_dia_100");
        ASSERT_TRUE(w.shop->Approve());
        w.Settle();
        EXPECT_EQ(w.Headline(), "확인할 수 없는 구매 내역입니다. 상품이 지급되지 않았습니다.");
        EXPECT_EQ(w.Cell("ResourceInform", "Gem"), 10);
        EXPECT_EQ(w.shop->Pending().size(), 1u);
        // not again before the next start
        w.Settle(30);
        EXPECT_EQ(w.W().Service().LogRows("BuyInform").size(), 0u);

        w.W().Load("Scene_Main");
        w.Settle(10);
        EXPECT_EQ(w.Cell("ResourceInform", "Gem"), c.gemsAfterRestart);
        EXPECT_EQ(w.shop->Pending().size(), *c.status ? 0u : 1u);
    }
}

// A receipt names the account that paid: another player signed in on the same device leaves it
// pending and is told nothing; its owner redeems it at their next start.
TEST(CashPurchase, AReceiptWaitsForTheAccountThatPaidForIt) {
    ShopWorld w;
    ASSERT_TRUE(w.ok);
    w.SetBalance("Gem", 0);
    const std::string owner = w.Store().GetText("PlayUserIndate");
    // the game went before the store answered
    w.shop->SetListener({}, nullptr);
    ASSERT_TRUE(w.shop->Buy("item_shop_dia_100", owner));
    ASSERT_TRUE(w.shop->Approve());

    ASSERT_TRUE(support::NewPlayer(w.W(), "0098765432"));
    const auto other = w.W().Rows("ProducerInform");
    ASSERT_EQ(other.size(), 1u);
    ASSERT_TRUE(w.W()
                    .Client()
                    .UpdateSync("ProducerInform", backend::InDateOf(other[0]),
                                {{"TutoStep", 8}, {"UserNickName", "다른PD"}})
                    .IsSuccess());
    ASSERT_TRUE(support::LoadToHome(w.W()));
    w.Settle(10);
    ASSERT_NE(w.Store().GetText("PlayUserIndate"), owner);
    EXPECT_EQ(w.shop->Pending().size(), 1u);
    EXPECT_EQ(w.Cell("ResourceInform", "Gem"), 0);
    EXPECT_NE(w.Headline(), "이미 지급된 구매 내역입니다.");

    ASSERT_TRUE(support::SignIn(w.W()));
    ASSERT_TRUE(support::LoadToHome(w.W()));
    w.Settle(10);
    EXPECT_EQ(w.Store().GetText("PlayUserIndate"), owner);
    EXPECT_EQ(w.Cell("ResourceInform", "Gem"), 100);
    EXPECT_TRUE(w.shop->Pending().empty());
}

// The service's own word that this account holds the goods finishes the receipt without them.
TEST(CashPurchase, AReceiptGrantedToThisAccountIsFinishedWithoutGoods) {
    ShopWorld w;
    ASSERT_TRUE(w.ok);
    w.SetBalance("Gem", 0);
    w.G().DiaBuyBu("item_shop_dia_100");
    ASSERT_TRUE(w.shop->Approve());
    w.Settle();
    ASSERT_EQ(w.Cell("ResourceInform", "Gem"), 100);
    // three days on, the service has let the first reply go (a later write prunes it) but
    // keeps the receipt
    w.W().Service().MoveClock(std::chrono::hours(24 * 3));
    ASSERT_TRUE(support::SignIn(w.W()));  // the session's token ran out meanwhile
    const auto resource = w.W().Rows("ResourceInform").at(0);
    ASSERT_TRUE(w.W()
                    .Client()
                    .UpdateAddSync("ResourceInform", backend::InDateOf(resource), {{"Coin", 0}})
                    .IsSuccess());
    ASSERT_TRUE(w.shop->Replay());
    w.Settle();
    EXPECT_EQ(w.Headline(), "이미 지급된 구매 내역입니다.");
    EXPECT_EQ(w.Cell("ResourceInform", "Gem"), 100);
    EXPECT_TRUE(w.shop->Pending().empty());
}

TEST(CashPurchase, AReceiptApprovedBeforeAQuitIsRedeemedOnceAtTheNextStart) {
    ShopWorld w;
    ASSERT_TRUE(w.ok);
    w.SetBalance("Gem", 0);
    // the game went before the store answered: nobody hears the approval
    w.shop->SetListener({}, nullptr);
    ASSERT_TRUE(w.shop->Buy("item_shop_dia_100", w.Store().GetText("PlayUserIndate")));
    ASSERT_TRUE(w.shop->Approve());
    EXPECT_EQ(w.Cell("ResourceInform", "Gem"), 0);
    w.W().Load("Scene_Main");
    w.Settle(10);
    EXPECT_EQ(w.Cell("ResourceInform", "Gem"), 100);
    EXPECT_TRUE(w.shop->Pending().empty());
    w.W().Load("Scene_Main");
    w.Settle(10);
    EXPECT_EQ(w.Cell("ResourceInform", "Gem"), 100);
}

TEST(CashPurchase, ThePremiumPassGrantsItsMonthOnceThroughALostReply) {
    ShopWorld w;
    ASSERT_TRUE(w.ok);
    w.W().SetServerTime(2024, 3, 1, 10);
    const auto content = w.W().Rows("ContentInform");
    const std::vector<std::pair<std::string, int>> before = {
        {"ConcertCount1", 0}, {"ConcertCount2", 0},    {"ConcertCount3", 0},
        {"TaskCount", 3},     {"CoinCountCheck", 5},   {"TrainingCount", 1},
        {"VisitCount", 2},    {"ActionPointCount", 10}};
    backend::Json set = backend::Json::object();
    for (const auto& [c, n] : before) set[c] = n;
    ASSERT_TRUE(w.W()
                    .Client()
                    .UpdateSync("ContentInform", backend::InDateOf(content.at(0)), set)
                    .IsSuccess());
    w.M().PremiumBuyCheck();
    w.Settle();
    ASSERT_TRUE(w.W().Tap("Canvas/PopupParent/ShopBuyConfirmPopUp/Window/OkButton"));
    w.Settle();
    w.W().Service().LoseNext("RedeemReceipt", 1);
    ASSERT_TRUE(w.shop->Approve());
    w.Settle(10);

    const auto producer = w.W().Rows("ProducerInform").at(0);
    EXPECT_EQ(support::Cell(producer, "PremiumActive"), "Y");
    EXPECT_EQ(support::Cell(producer, "PremiumLastDay"), "2024/03/31 오전 10:00:00");
    const auto mail = w.W().Rows("PostInform");
    ASSERT_EQ(mail.size(), 1u);
    EXPECT_EQ(support::Cell(mail[0], "ItemTime"), "2024/03/04 오전 10:00:00");
    EXPECT_EQ(support::Cell(mail[0], "Count"), "100");
    const int want[] = {1, 1, 1, 5, 7, 3, 3, 18};
    for (std::size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(before[i].first);
        EXPECT_EQ(w.Cell("ContentInform", before[i].first), want[i]);
        EXPECT_EQ(w.Store().GetInt(before[i].first), want[i]);
    }
    EXPECT_EQ(w.Store().GetText("PremiumActive"), "Y");
    EXPECT_EQ(w.W().TextOf("Canvas/ShopGroup/ShopPremiumGroup/PremiumBuyTx"), "구매 완료");
    EXPECT_TRUE(w.shop->Pending().empty());
    w.M().PremiumBuyCheck();
    w.Settle();
    EXPECT_EQ(w.Popup("ShopBuyConfirmPopUp"), nullptr);
}

}  // namespace
