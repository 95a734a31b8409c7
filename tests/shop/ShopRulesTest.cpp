/*
 * Checks the shop's buying rules directly, without opening a shop screen. A small hand-made chart
 * goes through ReadCatalogue, and DecideBuy then weighs one product against the player's purchase
 * rows and a balance lookup to reach a verdict. RouteOf is checked separately on IDs just inside
 * and just outside its lists. A product needs both a usable currency and a route to be payable, so
 * the chart holds one row that fails on each.
 */
#include <gtest/gtest.h>

#include "shop/ShopRules.h"
#include "support/World.h"

namespace {

// All rows carry the same reward, Coin 10, so differences between verdicts come from the ID, cost
// type, price or limit.
backend::Chart Catalogue() {
    backend::Chart c;
    c.name = "ShopInform";
    auto row = [&](const char* id, const char* cost, const char* price, const char* max) {
        backend::ChartRow r;
        r.cells = {{"ShopID", id},         {"Cost_Type", cost},     {"Item_Price", price},
                   {"Item_MaxCount", max}, {"Reward_1_ID", "Coin"}, {"Reward_1_Count", "10"}};
        c.rows.push_back(r);
    };
    row("Item_GiftGacha_Package_1", "Gem", "300", "0");
    row("Item_GiftGacha_Package_2", "Gem", "300", "1");
    row("Item_Shop_Dia_100", "Cash", "1200", "0");
    row("Item_GiftGacha_Package_3", "Heart", "10", "0");  // no currency of the grant helper
    row("Unrouted_Package", "Gem", "10", "0");
    return c;
}

TEST(BuyLimit, DecidesCashPaySoldOutShortOrUnknown) {
    support::World w;  // the data tables of the shipped content
    const backend::Chart chart = Catalogue();
    const auto catalogue = shop::ReadCatalogue(&chart);
    const backend::Json noRows = backend::Json::array();
    // Builds a one-row purchase table in which each cell is wrapped in a type tag: S for text, N
    // for a number written as a string. The row carries its own BuyMaxCount, separate from the
    // catalogue's limit.
    auto row = [](const char* id, int bought, int max) {
        return backend::Json::array({{{"ShopID", {{"S", id}}},
                                      {"BuyCount", {{"N", std::to_string(bought)}}},
                                      {"BuyMaxCount", {{"N", std::to_string(max)}}},
                                      {"inDate", {{"S", "row-1"}}}}});
    };
    struct Case {
        const char* name;
        const char* id;
        backend::Json rows;
        int gem;
        shop::Verdict want;
    };
    // Holding 300 against a price of 300 pays, and 299 is short. Package 1 has no limit in the
    // chart, yet a row saying 1 of 1 still makes it sold out. Purchase rows match in lower case,
    // but the ID asked for must match the catalogue's spelling exactly.
    const Case cases[] = {
        {"no limit, no row", "Item_GiftGacha_Package_1", noRows, 300, shop::Verdict::Pay},
        {"no limit, bought often", "Item_GiftGacha_Package_1",
         row("item_giftgacha_package_1", 9, 0), 300, shop::Verdict::Pay},
        {"1 of 1 whatever the catalogue says now", "Item_GiftGacha_Package_1",
         row("item_giftgacha_package_1", 1, 1), 300, shop::Verdict::SoldOut},
        {"catalogue limit 1, none bought", "Item_GiftGacha_Package_2", noRows, 300,
         shop::Verdict::Pay},
        {"a lower-case row matches", "Item_GiftGacha_Package_2",
         row("item_giftgacha_package_2", 1, 1), 300, shop::Verdict::SoldOut},
        {"local balance short", "Item_GiftGacha_Package_1", noRows, 299, shop::Verdict::Short},
        {"cash", "Item_Shop_Dia_100", noRows, 0, shop::Verdict::Cash},
        {"no catalogue row", "Item_Nothing", noRows, 1000, shop::Verdict::Unknown},
        {"ids compare exactly", "item_giftgacha_package_1", noRows, 1000, shop::Verdict::Unknown},
        {"cost type no currency", "Item_GiftGacha_Package_3", noRows, 1000, shop::Verdict::Unknown},
        {"no route grants it", "Unrouted_Package", noRows, 1000, shop::Verdict::Unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The lookup answers 0 for currencies other than Gem, so a rule that read the wrong column
        // would turn the Pay cases into Short.
        const auto d = shop::DecideBuy(
            catalogue, c.rows, c.id, [&](const std::string& k) { return k == "Gem" ? c.gem : 0; });
        EXPECT_EQ(d.verdict, c.want);
    }
}

// Routes take lower-case IDs, unlike the catalogue lookup above. The lists end where they end:
// gift package 6 has a route and 7 has none, and album 05_05 has one while 06_01 does not.
TEST(Routes, ListsAreExactAndCover) {
    EXPECT_EQ(shop::RouteOf("item_shop_dia_300"), shop::Route::Dia);
    EXPECT_EQ(shop::RouteOf("Item_Shop_Dia_300"), shop::Route::None);
    EXPECT_EQ(shop::RouteOf("item_premiumpackage"), shop::Route::Premium);
    EXPECT_EQ(shop::RouteOf("item_costume_package"), shop::Route::Pass);
    EXPECT_EQ(shop::RouteOf("item_giftgacha_package_6"), shop::Route::Gift);
    EXPECT_EQ(shop::RouteOf("item_giftgacha_package_7"), shop::Route::None);
    EXPECT_EQ(shop::RouteOf("package_album05_05"), shop::Route::Album);
    EXPECT_EQ(shop::RouteOf("package_album06_01"), shop::Route::None);
}

}  // namespace
