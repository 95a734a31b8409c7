// The panel's and the boxes' rules: list order, the daily limit and its reset, box prices and the
// draws a box stores.
#include <gtest/gtest.h>

#include "gifts/GiftTBList.h"

namespace {

TEST(GiftList, BonusComesFirstThenGradeAndReadOrderAmongEquals) {
    std::vector<GiftListData> list = {
        {"", "a", "", 1, 1, 1, 0}, {"", "b", "", 3, 1, 1, 1}, {"", "c", "", 0, 1, 2, 2},
        {"", "d", "", 3, 1, 1, 3}, {"", "e", "", 2, 1, 2, 4},
    };
    gifts::SortGiftList(list);
    std::string order;
    for (const GiftListData& d : list) order += d.giftKey;
    EXPECT_EQ(order, "ecbda");
}

TEST(GiftList, TheDailyLimitAddsThePremiumShare) {
    backend::Chart chart;
    chart.rows.push_back({{{"ContentType", "PdTask"}, {"DailyMax", "9"}, {"PremiumMax", "9"}}});
    chart.rows.push_back({{{"ContentType", "ChGift"}, {"DailyMax", "5"}, {"PremiumMax", "3"}}});
    EXPECT_EQ(gifts::DailyGiveLimit(&chart, true), 8);
    EXPECT_EQ(gifts::DailyGiveLimit(&chart, false), 5);
    EXPECT_EQ(gifts::DailyGiveLimit(nullptr, true), 0);
}

TEST(GiftList, AResetIsDueOnlyOnceItsStampHasPassed) {
    const culture::DateTime now{2026, 12, 29, 5, 0, 0};
    EXPECT_FALSE(gifts::GiftResetDue("2026/12/29 오전 05:00:00", now));
    EXPECT_TRUE(gifts::GiftResetDue("2026/12/29 오전 04:59:59", now));
    EXPECT_TRUE(gifts::GiftResetDue("", now));
    // the next stamp is the first 05:00 after the server time: the same day before 05:00
    EXPECT_EQ(gifts::NextGiftStamp({2026, 12, 29, 3, 0, 0}), "2026/12/29 오전 05:00:00");
    EXPECT_EQ(gifts::NextGiftStamp({2026, 12, 29, 5, 0, 1}), "2026/12/30 오전 05:00:00");
}

}  // namespace
