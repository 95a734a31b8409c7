// The shop screen: the group list, taps by type, the pass group and the back key.
#include <gtest/gtest.h>

#include "shop/ShopGroupTBList.h"
#include "shop/ShopWorld.h"
#include "support/ServiceCalls.h"

namespace {

using shop_test::ShopWorld;

// The list's rows in order (cells exist only for the rows in view).
std::vector<std::string> Rows(ShopWorld& w) {
    // Reads the list's own data instead of scene objects, so rows scrolled out of view are
    // included and the order can be compared.
    std::vector<std::string> out;
    auto* list = w.W().Find("Canvas/ShopGroup/ShopGroupList")->Get<ShopGroupTBList>();
    for (const ShopGroupListData& d : list->tableData) out.push_back(d.shopGroupIDData);
    return out;
}

TEST(ShopScreen, ListsTheGroupsOfTheStageCountByOrderAndShowsTheGems) {
    ShopWorld w;
    ASSERT_TRUE(w.ok);
    struct Case {
        int stage;
        int gem;
        const char* gemText;
        std::vector<std::string> rows;
    };
    // Groups can leave the list as well as join it: Album_Group_01 shows at stage count 12, but at
    // neither 0 nor 20. The gem values also cover the thousands separators.
    const Case cases[] = {
        {0, 0, "0", {"Shop_Premium_Package", "GiftGacha_Package", "Growth_Package"}},
        {12,
         1000000,
         "1,000,000",
         {"Shop_Premium_Package", "GiftGacha_Package", "Growth_Package", "Costume_Package",
          "Album_Group_01"}},
        {20,
         5,
         "5",
         {"Shop_Premium_Package", "GiftGacha_Package", "Growth_Package", "Costume_Package"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        // Both values are stored before the shop opens, because opening it is what the test
        // expects to pick them up.
        w.Store().SetInt("LastStageCount", c.stage);
        w.Store().SetInt("Gem", c.gem);
        w.OpenShop();
        EXPECT_EQ(w.W().TextOf("Canvas/ShopGroup/GemTx"), c.gemText);
        EXPECT_EQ(Rows(w), c.rows);
        EXPECT_NE(w.W().Find("Canvas/ShopGroup/ShopGroupList/Content/ShopGroup_" + c.rows[0]),
                  nullptr);
        w.CloseShop();
    }
}

TEST(ShopScreen, RowsOpenWhatTheirTypeNames) {
    ShopWorld w;
    ASSERT_TRUE(w.ok);
    w.OpenShop();
    const std::string list = "Canvas/ShopGroup/ShopGroupList/Content/";
    ASSERT_TRUE(w.W().Tap(list + "ShopGroup_Shop_Premium_Package"));
    EXPECT_TRUE(w.W().IsActive("Canvas/ShopGroup/ShopPremiumGroup"));
    EXPECT_EQ(w.W().TextOf("Canvas/ShopGroup/ShopPremiumGroup/PremiumBuyTx"), "₩9,900");
    // Hidden directly instead of through its own button, so that the next tap starts from the
    // plain list.
    w.W().Find("Canvas/ShopGroup/ShopPremiumGroup")->SetActive(false);
    ASSERT_TRUE(w.W().Tap(list + "ShopGroup_GiftGacha_Package"));
    EXPECT_NE(w.Popup("ShopPackagePopUp"), nullptr);
    w.M().ShopPackageDown();
    w.Settle(1);
    support::ServiceCalls::Clear();
    ASSERT_TRUE(w.W().Tap(list + "ShopGroup_Growth_Package"));
    w.Settle(3);
    EXPECT_TRUE(w.W().IsActive("Canvas/ShopGroup/ShopPassGroup"));
    EXPECT_EQ(w.Store().GetText("PassGroupKey"), "Growth_Package");
    EXPECT_NE(w.W().Find("Canvas/ShopGroup/ShopPassGroup/ShopPassList/Content/PassStep1"), nullptr);
    // The price, as long as the pass has not been bought. The same label shows a sold text once a
    // purchase row exists, as the next test checks.
    EXPECT_EQ(w.W().TextOf("Canvas/ShopGroup/ShopPassGroup/ShopPassTx"), "500");
}

TEST(ShopScreen, ABoughtPassSaysSoAndItsBuyButtonSellsNothing) {
    ShopWorld w;
    ASSERT_TRUE(w.ok);
    // The purchase exists on the service alone; the local store is not touched. The record's ID,
    // item_growthpackage, is spelled differently from the group name Growth_Package used to open
    // the pass.
    ASSERT_TRUE(
        w.W()
            .Client()
            .InsertSync("ShopInform",
                        {{"ShopID", "item_growthpackage"}, {"BuyCount", 1}, {"BuyMaxCount", 1}})
            .IsSuccess());
    w.OpenShop();
    w.M().ShopPassSet("Growth_Package");
    w.Settle(3);
    EXPECT_EQ(w.W().TextOf("Canvas/ShopGroup/ShopPassGroup/ShopPassTx"), "구매 완료");
    // The buy button can still be tapped after the purchase, so the refusal has to come from the
    // handler: a headline, and no confirmation popup.
    ASSERT_TRUE(w.W().Tap("Canvas/ShopGroup/ShopPassGroup/PassBuyBu"));
    w.Settle(3);
    EXPECT_EQ(w.Headline(), "이미 구매한 상품입니다. 기간이 끝난 뒤에 다시 구매할 수 있습니다.");
    EXPECT_EQ(w.Popup("ShopBuyConfirmPopUp"), nullptr);
}

TEST(ShopScreen, ClosingThePassGroupSetsItsBadgeByTheUnlockedSteps) {
    ShopWorld w;
    ASSERT_TRUE(w.ok);
    engine::SceneObject* badge = w.W().Find("Canvas/ShopGroup/ShopPassGroup/PassNoti");
    ASSERT_NE(badge, nullptr);
    struct Case {
        int stage;
        int free;
        bool before;
        bool after;
    };
    // Where the badge must change, it starts in the opposite state, so leaving it alone cannot
    // pass. At stage count 3 both starting states are tried, because there the right result is no
    // change.
    const Case cases[] = {
        {3, 0, true, true},    // no step unlocked: as it was
        {3, 0, false, false},  // likewise
        {4, 1, false, true},   // an unlocked step not claimed yet
        {16, 5, true, false},  // every unlocked step claimed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        w.Store().SetInt("LastStageCount", c.stage);
        w.Store().SetInt("PassGrowthFree", c.free);
        badge->SetActive(c.before);
        // No frame runs between this call and the checks, so the badge and the closed group must
        // both be in place when it returns.
        w.M().ShopPassDown();
        EXPECT_EQ(badge->ActiveSelf(), c.after);
        EXPECT_FALSE(w.W().Find("Canvas/ShopGroup/ShopPassGroup")->ActiveSelf());
    }
}

TEST(ShopScreen, APackagePopupKeepsNoIdOfAnEarlierOneInItsEmptySlots) {
    ShopWorld w;
    ASSERT_TRUE(w.ok);
    // Stands for what an earlier popup with six products left behind. The album group fills slot 1
    // only, so the key for slot 6 has to be removed, not just left unwritten.
    w.Store().SetText("ShopIDKey6", "Item_GiftGacha_Package_6");
    w.Store().SetText("ShopIDKey5", "Item_GiftGacha_Package_5");
    w.M().ShopPackageSet("Album_Group_01");  // one product
    w.Settle(1);
    EXPECT_EQ(w.Store().GetText("ShopIDKey1"), "Package_Album01_01");
    EXPECT_FALSE(w.Store().HasKey("ShopIDKey6"));
    // The empty slot's button still takes the tap. With the old key in place, it would offer a
    // product that this popup does not show.
    ASSERT_TRUE(w.W().Tap("Canvas/PopupParent/ShopPackagePopUp/Window/Slot6/BuyBu6"));
    EXPECT_EQ(w.Popup("ShopBuyConfirmPopUp"), nullptr);
}

TEST(ShopScreen, TheBackKeyClosesOneThingAtATime) {
    ShopWorld w;
    ASSERT_TRUE(w.ok);
    w.OpenShop();
    engine::SceneObject* pass = w.W().Find("Canvas/ShopGroup/ShopPassGroup");
    engine::SceneObject* premium = w.W().Find("Canvas/ShopGroup/ShopPremiumGroup");
    struct Case {
        const char* name;
        std::function<void()> open;
        std::function<bool()> closed;
    };
    // The cases form one sequence, and their order matters: an empty open step relies on what the
    // previous back press left. The first opens two things and expects one to close, and the
    // second expects the other to follow.
    const Case cases[] = {
        {"the confirmation first, the pass group stays",
         [&] {
             pass->SetActive(true);
             w.M().ShopBuyCheck("Item_GiftGacha_Package_1");
         },
         [&] { return w.Popup("ShopBuyConfirmPopUp") == nullptr && pass->ActiveSelf(); }},
        {"then the pass group", [] {}, [&] { return !pass->ActiveSelf(); }},
        {"the premium panel before a package popup",
         [&] {
             premium->SetActive(true);
             w.M().ShopPackageSet("GiftGacha_Package");
         },
         [&] { return !premium->ActiveSelf() && w.Popup("ShopPackagePopUp") != nullptr; }},
        {"then the package popup", [] {},
         [&] { return w.Popup("ShopPackagePopUp") == nullptr && w.M().exitPopUp == nullptr; }},
        {"nothing open: the exit popup", [] {}, [&] { return w.M().exitPopUp != nullptr; }},
        {"pressed again: it closes", [] {}, [&] { return w.M().exitPopUp == nullptr; }},
    };
    // One frame runs before the key press, so what was just opened is in place, and one after it,
    // so the closing has taken effect.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        w.Settle(1);
        w.W().Back();
        w.Settle(1);
        EXPECT_TRUE(c.closed());
    }
    // Bringing up the exit popup and dismissing it with the back key must not count as a request
    // to quit.
    EXPECT_FALSE(w.W().QuitRequested());
}

}  // namespace
