// The shipped catalogue and the store's: every cash product is sold by the store at a price, and
// the store knows exactly the goods the game grants for it (else the service refuses them all).
#include <gtest/gtest.h>

#include <map>

#include "shop/ShopGroupManager.h"
#include "shop/ShopRules.h"
#include "support/World.h"

namespace {

TEST(ShopContent, EveryCashProductHasItsGoodsInTheStoreCatalogue) {
    support::World w(support::SignedIn());
    const auto catalogue = shop::ReadCatalogue(w.Client().GetChart("ShopInform"));
    ASSERT_FALSE(catalogue.empty());
    const auto store = backend::ReadStoreCatalogue(w.Content() / "Service" / "store.json");
    const CSVTable gifts = CSVReader::Read("TableList/DT_GiftList");
    const CSVTable shopRows = CSVReader::Read("TableList/DT_Shop");
    int cash = 0;
    for (const auto& item : catalogue) {
        SCOPED_TRACE(item.shopId);
        const std::string id = shop::Lower(item.shopId);
        // the item shop sells its goods itself: a currency, in the count of its list row
        if (item.group == "Item_Shop") {
            const backend::ChartRow* row = nullptr;
            for (const auto& r : w.Client().GetChart("ShopInform")->rows)
                if (r.Get("ShopID") == item.shopId) row = &r;
            ASSERT_NE(row, nullptr);
            EXPECT_TRUE(shop::IsCurrency(row->Get("Shop_Reward_1")));
            const CSVRow* listed = CSVReader::Find(shopRows, "ShopID", item.shopId);
            ASSERT_NE(listed, nullptr);
            EXPECT_GT(listed->Int("Item_Count"), 0);
            continue;
        }
        EXPECT_NE(shop::RouteOf(id), shop::Route::None);
        if (item.costType != "Cash") {
            EXPECT_TRUE(shop::IsCurrency(item.costType));
            continue;
        }
        ++cash;
        const backend::StoreProduct* product = nullptr;
        for (const auto& p : store)
            if (p.id == id) product = &p;
        ASSERT_NE(product, nullptr);
        EXPECT_EQ(product->price, item.price);
        std::map<std::string, std::int64_t> want;
        for (const auto& r : item.rewards) {
            if (r.id.empty()) continue;
            const bool gift = CSVReader::Find(gifts, "GiftID", r.id) != nullptr;
            want[(gift ? "GiftList." : "ResourceInform.") + r.id] += r.count;
        }
        if (id == shop::kPremiumId) {
            want["PostInform.Gem"] += 100;
            for (const auto& [column, n] : shop::PremiumBonus())
                want["ContentInform." + column] += n;
        }
        using Goods = std::map<std::string, std::int64_t>;
        const Goods have(product->goods.begin(), product->goods.end());
        EXPECT_EQ(have, want);
    }
    EXPECT_GT(cash, 0);
}

}  // namespace
