// Purchases for in-game currency: one write of price, record and goods; what the grant raises,
// records and shows after it.
#include <gtest/gtest.h>

#include "shop/ShopWorld.h"

namespace {

using shop_test::ShopWorld;

TEST(CurrencyPurchase, FirstGiftPackagePaysRecordsGrantsAndRebuildsThePopup) {
    ShopWorld w;
    ASSERT_TRUE(w.ok);
    w.SetBalance("Gem", 1000);
    // The starting amounts come from the content the world loads, so they are read here and the
    // checks below compare differences. Gem is the exception: it is set to 1000, which makes 900
    // after a price of 100 an exact value.
    const std::int64_t coin = w.Cell("ResourceInform", "Coin");
    const std::int64_t tickets = w.Cell("ResourceInform", "Gift_Ticket");
    w.M().ShopPackageSet("GiftGacha_Package");
    w.Settle(1);
    const std::string popup = "Canvas/PopupParent/ShopPackagePopUp/Window/";
    EXPECT_EQ(w.W().TextOf(popup + "Slot1/RemainTx"), "3/3 구매 가능");
    EXPECT_EQ(w.W().TextOf(popup + "Slot1/PriceTx"), "100");
    // The slot key keeps the catalogue's mixed-case ID, while the purchase record checked below
    // holds the same ID in lower case. Code that links the two has to allow for that.
    EXPECT_EQ(w.Store().GetText("ShopIDKey1"), "Item_GiftGacha_Package_1");
    ASSERT_TRUE(w.W().Tap(popup + "Slot1/BuyBu1"));
    ASSERT_TRUE(w.W().Tap("Canvas/PopupParent/ShopBuyConfirmPopUp/Window/OkButton"));
    w.Settle();

    EXPECT_EQ(w.Cell("ResourceInform", "Gem"), 900);
    EXPECT_EQ(w.Cell("ResourceInform", "Coin"), coin + 1000);
    EXPECT_EQ(w.Cell("ResourceInform", "Gift_Ticket"), tickets + 1);
    const auto rows = w.W().Rows("ShopInform");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(support::Cell(rows[0], "ShopID"), "item_giftgacha_package_1");
    EXPECT_EQ(support::Cell(rows[0], "BuyCount"), "1");
    EXPECT_EQ(support::Cell(rows[0], "BuyMaxCount"), "3");
    EXPECT_EQ(w.W().Service().LogRows("BuyInform").size(), 3u);
    // The local mirror has to follow the service after a purchase: the balance drops to 900 and
    // the per-product count, keyed by the lower-case ID, becomes 1.
    EXPECT_EQ(w.Store().GetInt("Gem"), 900);
    EXPECT_EQ(w.Store().GetInt("BuyCountitem_giftgacha_package_1"), 1);
    EXPECT_NE(w.Popup("RewardMultiPopUp"), nullptr);
    // The popup was not reopened, so going from 3/3 to 2/3 shows that the purchase itself rebuilt
    // the slots.
    EXPECT_EQ(w.W().TextOf(popup + "Slot1/RemainTx"), "2/3 구매 가능");
}

TEST(CurrencyPurchase, TheServiceBalanceDecidesAndNothingIsWrittenWhenShort) {
    ShopWorld w;
    ASSERT_TRUE(w.ok);
    // The two balances disagree on purpose. Against a price of 300 the mirror's 500 would be
    // enough and the service's 200 is not, so a decision made on the mirror would let the purchase
    // through.
    w.SetBalance("Gem", 200, false);
    w.Store().SetInt("Gem", 500);
    w.M().ShopResourceUpdate("Gem", 300, "item_giftgacha_package_4");
    w.Settle();
    EXPECT_EQ(w.Headline(), "재화가 부족합니다.");
    EXPECT_EQ(w.Cell("ResourceInform", "Gem"), 200);
    EXPECT_TRUE(w.W().Rows("ShopInform").empty());
    // The purchase flag has to drop on a refusal too, not just after a grant.
    EXPECT_FALSE(w.M().Purchasing());
}

TEST(CurrencyPurchase, ANameOrPriceTheCatalogueDoesNotSellPaysNothing) {
    ShopWorld w;
    ASSERT_TRUE(w.ok);
    w.SetBalance("Gem", 1000);
    struct Case {
        const char* column;
        int price;
        const char* id;
    };
    // The first three cases each break one part of a valid request: price, currency or ID. The
    // last names a real product, but with a column other than the Gem it is sold for.
    const Case cases[] = {{"Gem", 0, "item_giftgacha_package_4"},     // not its price
                          {"Coin", 300, "item_giftgacha_package_4"},  // not its currency
                          {"Gem", 300, "item_unknown"},               // no catalogue row
                          {"Cash", 0, "item_shop_dia_300"},           // never through here
                          {"ContentIndate", 1, "item_giftgacha_package_1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        w.M().ShopResourceUpdate(c.column, c.price, c.id);
        w.Settle();
        // One world serves all the cases, so a flag left set by one refusal would carry over into
        // the next call.
        EXPECT_FALSE(w.M().Purchasing());
    }
    // Checked once after the loop: a payment taken by one of the cases would still show in the
    // final balance.
    EXPECT_EQ(w.Cell("ResourceInform", "Gem"), 1000);
    EXPECT_TRUE(w.W().Rows("ShopInform").empty());
}

TEST(CurrencyPurchase, ALostReplyIsResentAndPaysAndGrantsOnce) {
    ShopWorld w;
    ASSERT_TRUE(w.ok);
    w.SetBalance("Gem", 1000);
    const std::int64_t coin = w.Cell("ResourceInform", "Coin");
    w.W().Service().LoseNext("Transaction", 1);
    w.M().ShopResourceUpdate("Gem", 100, "item_giftgacha_package_1");
    // More frames than the default six, which leaves time for the lost reply to be noticed and the
    // request sent again.
    w.Settle(10);
    EXPECT_FALSE(w.M().Purchasing());
    // Applying the resent request a second time would leave 800 Gem and add 2000 Coin, so these
    // exact amounts prove that it counted once.
    EXPECT_EQ(w.Cell("ResourceInform", "Gem"), 900);
    EXPECT_EQ(w.Cell("ResourceInform", "Coin"), coin + 1000);
    EXPECT_EQ(w.W().Rows("ShopInform").size(), 1u);
    EXPECT_EQ(w.Store().GetInt("Gem"), 900);
}

TEST(CurrencyPurchase, ARepeatBuyCountsUpWithinItsLimitOnly) {
    ShopWorld w;
    ASSERT_TRUE(w.ok);
    w.SetBalance("Gem", 5000);
    // The balance would cover all three attempts. The first takes 5000 down to 4000, and the other
    // two are stopped by the limit, not by lack of Gem.
    for (int i = 0; i < 3; ++i) {
        w.M().ShopResourceUpdate("Gem", 1000, "item_giftgacha_package_6");
        w.Settle();
    }
    const auto rows = w.W().Rows("ShopInform");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(support::Cell(rows[0], "BuyCount"), "1");  // its limit is 1
    EXPECT_EQ(w.Cell("ResourceInform", "Gem"), 4000);
    EXPECT_EQ(w.Headline(), "구매 가능 횟수를 모두 사용했습니다.");
}

TEST(CurrencyPurchase, AnAlbumPackageAddsItsGiftToTheRowItHas) {
    ShopWorld w;
    ASSERT_TRUE(w.ok);
    // The balance equals the price exactly, so this also covers the edge where 300 held must be
    // enough for 300 asked.
    w.SetBalance("Gem", 300);
    ASSERT_TRUE(
        w.W()
            .Client()
            .InsertSync("GiftList", {{"GiftID", "Item_Gift_Body_Shop_01"}, {"GiftCount", 2}})
            .IsSuccess());
    w.M().ShopResourceUpdate("Gem", 300, "package_album01_01");
    w.Settle();
    const auto gifts = w.W().Rows("GiftList");
    // Stays empty if no row has the gift, so a missing row fails the comparison as well. The row
    // starts at 2 and the package adds 1, which gives 3.
    std::string count;
    for (const auto& g : gifts)
        if (support::Cell(g, "GiftID") == "Item_Gift_Body_Shop_01")
            count = support::Cell(g, "GiftCount");
    EXPECT_EQ(count, "3");
    EXPECT_EQ(w.Cell("ResourceInform", "Gem"), 300);  // paid 300, got 300 back
    ASSERT_EQ(w.W().Rows("ShopInform").size(), 1u);
    EXPECT_NE(w.Popup("RewardMultiPopUp"), nullptr);
}

TEST(CurrencyPurchase, EachRewardLandsOnItsOwnColumnAndAnEmptyFirstRewardRecordsOnly) {
    ShopWorld w;
    ASSERT_TRUE(w.ok);
    // This catalogue replaces the shipped one, so prices and rewards are known. The second product
    // leaves its first reward empty and puts Coin 5 in the second place, which must not be
    // granted.
    w.M().UseCatalogue({
        {"Item_Shop_Dia_100", "Dia_Shop", "Gem", 50, 0, {{{"Coin", 300}, {}, {}}}},
        {"Item_GiftGacha_Package_1", "GiftGacha_Package", "Gem", 10, 0, {{{}, {"Coin", 5}, {}}}},
    });
    w.SetBalance("Gem", 100);
    const std::int64_t coin = w.Cell("ResourceInform", "Coin");
    w.G().DiaBuyBu("item_shop_dia_100");
    w.Settle();
    EXPECT_EQ(w.Cell("ResourceInform", "Gem"), 50);  // only the price
    EXPECT_EQ(w.Cell("ResourceInform", "Coin"), coin + 300);
    EXPECT_EQ(w.Store().GetInt("Coin"), coin + 300);

    // Closes the first purchase's reward popup. Otherwise it would still be there at the end, and
    // the check for no popup would say nothing about the second purchase.
    w.M().RewardPopUpCancel();
    w.M().ShopResourceUpdate("Gem", 10, "item_giftgacha_package_1");
    w.Settle();
    EXPECT_EQ(w.Cell("ResourceInform", "Gem"), 40);
    // Still only the 300 from the first product: with an empty first reward, the Coin 5 behind it
    // is skipped, although the price of 10 is taken and the purchase recorded.
    EXPECT_EQ(w.Cell("ResourceInform", "Coin"), coin + 300);
    EXPECT_EQ(w.W().Rows("ShopInform").size(), 1u);
    EXPECT_EQ(w.Popup("RewardMultiPopUp"), nullptr);
}

TEST(PremiumPass, ActiveOnTheServiceOnlyRefusesAfterTheRead) {
    ShopWorld w;
    ASSERT_TRUE(w.ok);
    const auto rows = w.W().Rows("ProducerInform");
    w.W().Client().UpdateSync("ProducerInform", backend::InDateOf(rows.at(0)),
                              {{"PremiumActive", "Y"}});
    // The mirror says the pass is not active, so a check that trusted it alone would go on to the
    // confirmation popup.
    w.Store().SetText("PremiumActive", "N");
    w.M().PremiumBuyCheck();
    w.Settle();
    EXPECT_EQ(w.Headline(), "이미 구매한 상품입니다. 기간이 끝난 뒤에 다시 구매할 수 있습니다.");
    EXPECT_EQ(w.Popup("ShopBuyConfirmPopUp"), nullptr);
}

}  // namespace
