// Cash products: the buy decision starts a store purchase; only a receipt the service redeems
// grants, once.
#include <gtest/gtest.h>

#include "shop/ShopWorld.h"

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

TEST(CashPurchase, AnAlteredReceiptIsRefusedAndFinished) {
    ShopWorld w;
    ASSERT_TRUE(w.ok);
    w.SetBalance("Gem", 10);
    w.shop->Tamper("price", "100");
    w.G().DiaBuyBu("item_shop_dia_100");
    ASSERT_TRUE(w.shop->Approve());
    w.Settle();
    EXPECT_EQ(w.Headline(), "확인할 수 없는 구매 내역입니다. 상품이 지급되지 않았습니다.");
    EXPECT_EQ(w.Cell("ResourceInform", "Gem"), 10);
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
