// The item shop: rows paired from the table, buy buttons by currency, and a Gem purchase that
// pays and grants once.
#include <gtest/gtest.h>

#include "shop/ItemShopTBList.h"
#include "shop/ShopManager.h"
#include "shop/ShopWorld.h"

namespace {

using shop_test::ShopWorld;

// The tests check how table rows are paired into list rows, then buy through the real panel and
// compare balances and grants on the service and in the mirror. The currency decides the path: Gem
// opens the confirm popup, Coin opens nothing, and cash goes to the store without a popup. List
// rows are addressed by the id of their first item, with Slot1 and Slot2 for the pair.
constexpr const char* kRows = "Canvas/ShopGroup/ItemShopPanel/ItemShopList/Content/";

CSVTable Table(const std::string& text) { return CSVReader::Parse(text); }

TEST(ItemShopRows, ARowOfTheTabTakesTheNextRowWhateverItsTab) {
    const CSVTable t = Table(
        "ShopID,Tab_Display\n"
        "a,Item\nb,Item\nc,Item\nd,Gem\ne,Item\n");
    // The walk goes a with b, then c with d although d belongs to the Gem tab, then e with nothing
    // left to take. A row taken as a partner does not start a pair of its own, so b opens no row.
    const auto rows = shop::ItemShopRows(t, "Item");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].itemID1 + rows[0].itemID2, "ab");
    EXPECT_EQ(rows[1].itemID1 + rows[1].itemID2, "cd");
    EXPECT_EQ(rows[2].itemID1, "e");  // the last row alone
    EXPECT_EQ(rows[2].itemID2, "");
    EXPECT_TRUE(shop::ItemShopRows(t, "Package").empty());
}

class ItemShop {
  public:
    // Opens the shop, then its item panel, and waits, so the tests start with the list filled.
    ItemShop() {
        EXPECT_TRUE(w.ok);
        w.OpenShop();
        Shops().ItemShop();
        w.Settle(2);
    }
    ShopManager& Shops() { return *w.W().Find("ShopRoom")->Get<ShopManager>(); }
    // The result of the tap is not reported; a tab that failed to open shows up when a row of it
    // cannot be tapped.
    void Tab(const char* toggle) {
        w.W().Tap(std::string("Canvas/ShopGroup/ItemShopPanel/") + toggle);
        w.Settle(2);
    }
    ShopWorld w;
};

TEST(ItemShopBuy, AGemItemPaysAndGrantsOnceAndOtherCurrenciesOpenNothing) {
    ItemShop s;
    s.Tab("ItemTabToggle");
    // Exactly the price of the item, so one payment ends at 0 and the next attempt falls short.
    s.w.SetBalance("Gem", 50);
    // The player may already own some, so the grant is measured against this count.
    const std::int64_t glasses = s.w.Cell("ResourceInform", "SandGlass");
    ASSERT_TRUE(s.w.W().Tap(std::string(kRows) + "ItemRow_Item_Shop_SandGlass/Slot1/BuyBu"));
    ASSERT_NE(s.w.Popup("ShopBuyConfirmPopUp"), nullptr);
    EXPECT_EQ(s.w.W().TextOf("Canvas/PopupParent/ShopBuyConfirmPopUp/Window/MessageTx"),
              "다이아 50개로\r\n모래시계을(를) 구매하시겠습니까?");
    ASSERT_TRUE(s.w.W().Tap("Canvas/PopupParent/ShopBuyConfirmPopUp/Window/OkButton"));
    s.w.Settle();
    EXPECT_EQ(s.w.Cell("ResourceInform", "Gem"), 0);
    EXPECT_EQ(s.w.Cell("ResourceInform", "SandGlass"), glasses + 5);
    EXPECT_EQ(s.w.Store().GetInt("Gem"), 0);
    EXPECT_EQ(s.w.Store().GetInt("SandGlass"), glasses + 5);
    EXPECT_EQ(s.w.W().TextOf("Canvas/ShopGroup/ItemShopPanel/GemTx"), "0");

    // too few Gem now: the lack popup, nothing paid
    ASSERT_TRUE(s.w.W().Tap(std::string(kRows) + "ItemRow_Item_Shop_SandGlass/Slot1/BuyBu"));
    // The lack of Gem is told in the same popup that asks for confirmation, so only the message
    // tells the two apart.
    EXPECT_EQ(s.w.Popup("ShopBuyConfirmPopUp") != nullptr, true);
    EXPECT_EQ(s.w.W().TextOf("Canvas/PopupParent/ShopBuyConfirmPopUp/Window/MessageTx"),
              "재화가 부족합니다.\r\n충전한 뒤에 다시 시도해 주세요.");
    s.w.W().Back();
    s.w.Settle(1);
    EXPECT_EQ(s.w.Popup("ShopBuyConfirmPopUp"), nullptr);

    // a coin price opens nothing (the table's last row)
    s.w.SetBalance("Coin", 100000);
    s.w.W()
        .Find("Canvas/ShopGroup/ItemShopPanel/ItemShopList")
        ->Get<ItemShopTBList>()
        ->BuyCheck("Item_Shop_Coin_Glass", "모래시계 (코인)");
    s.w.Settle();
    EXPECT_EQ(s.w.Popup("ShopBuyConfirmPopUp"), nullptr);
    EXPECT_EQ(s.w.Cell("ResourceInform", "Coin"), 100000);
}

TEST(ItemShopBuy, ALostReplyIsSentAgainAndPaysOnce) {
    ItemShop s;
    s.Tab("PackageTabToggle");
    s.w.SetBalance("Gem", 1000);
    const std::int64_t fans = s.w.Cell("ResourceInform", "Item_Fandom_1");
    // Loses one reply to the purchase, so the client has to send it again.
    s.w.W().Service().LoseNext("Transaction", 1);
    ASSERT_TRUE(s.w.W().Tap(std::string(kRows) + "ItemRow_Item_Shop_Fandom_Set/Slot1/BuyBu"));
    ASSERT_TRUE(s.w.W().Tap("Canvas/PopupParent/ShopBuyConfirmPopUp/Window/OkButton"));
    s.w.Settle(20);
    EXPECT_FALSE(s.w.M().Purchasing());
    // 1000 - 200 = 800 and ten items more; a purchase applied twice would leave 600 and grant
    // twenty.
    EXPECT_EQ(s.w.Cell("ResourceInform", "Gem"), 800);
    EXPECT_EQ(s.w.Cell("ResourceInform", "Item_Fandom_1"), fans + 10);
    EXPECT_EQ(s.w.Store().GetInt("Gem"), 800);
}

TEST(ItemShopBuy, ACashPriceAsksTheStore) {
    ItemShop s;
    support::ServiceCalls::Clear();
    // Slot2 holds the second item of the pair, so the row is named after the 100 product while the
    // store is asked for the 200 one.
    ASSERT_TRUE(s.w.W().Tap(std::string(kRows) + "ItemRow_Item_Shop_Dia_100/Slot2/BuyBu"));
    s.w.Settle();
    EXPECT_EQ(s.w.Popup("ShopBuyConfirmPopUp"), nullptr);
    // Nothing is granted while the store's answer is still awaited.
    EXPECT_EQ(s.w.Cell("ResourceInform", "Gem"), 0);
    ASSERT_TRUE(s.w.shop->Waiting());
    EXPECT_EQ(s.w.shop->WaitingProduct(), "item_shop_dia_200");
}

}  // namespace
