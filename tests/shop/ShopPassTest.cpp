// The pass steps: drawn by progress and counters, claimed in order, one claim at a time, each in
// one write that raises its counter and grants its reward once.
#include <gtest/gtest.h>

#include "shop/ShopPassTBList.h"
#include "shop/ShopWorld.h"

namespace {

using shop_test::ShopWorld;

// Ends in a slash so that a step's name can be appended directly.
constexpr const char* kList = "Canvas/ShopGroup/ShopPassGroup/ShopPassList/Content/";

class Pass {
  public:
    // The ASSERT macros return from the function and cannot be used in a constructor, so a failed
    // setup is recorded here and the test body still runs.
    Pass() { EXPECT_TRUE(w.ok); }

    ShopPassTBList& L() {
        return *w.W().Find("Canvas/ShopGroup/ShopPassGroup/ShopPassList")->Get<ShopPassTBList>();
    }
    // Sets the service's row and the store together, so the claim and the drawn marks start from
    // the same counter.
    void SetProducer(const std::string& column, int v) {
        const auto rows = w.W().Rows("ProducerInform");
        w.W().Client().UpdateSync("ProducerInform", backend::InDateOf(rows.at(0)), {{column, v}});
        w.Store().SetInt(column, v);
    }
    void Open(const std::string& group) {
        // The shop is opened only the first time; a later call just switches the list to another
        // pass.
        if (!w.W().IsActive("Canvas/ShopGroup")) w.OpenShop();
        w.M().ShopPassSet(group);
        w.Settle();
    }
    bool TapStep(int step, const char* side) {
        // The result is kept before settling: true means the tap was taken, not that the reward
        // was granted.
        const bool ok =
            w.W().Tap(std::string(kList) + "PassStep" + std::to_string(step) + "/" + side);
        w.Settle();
        return ok;
    }
    bool Mark(int step, const char* side, const char* mark) {
        return w.W().IsActive(std::string(kList) + "PassStep" + std::to_string(step) + "/" + side +
                              "/" + mark);
    }
    // Does nothing when no reward popup is up, so it can follow a claim whatever came of it.
    void ClosePopup() {
        if (w.Popup("RewardPopUp")) w.W().Tap("Canvas/PopupParent/RewardPopUp/Window/OkButton");
    }
    // The service's value, which tests compare with the store's where both matter.
    std::int64_t Producer(const char* column) { return w.Cell("ProducerInform", column); }

    ShopWorld w;
};

TEST(PassClaim, StepsPayInOrderAndTheMarksMoveOn) {
    Pass p;
    p.w.Store().SetInt("LastStageCount", 12);
    const std::int64_t coin = p.w.Cell("ResourceInform", "Coin");
    p.Open("Growth_Package");
    // Progress 12 has opened step 3, since the lock is tested before the order and the refusal
    // below is the one about the order.
    ASSERT_TRUE(p.TapStep(3, "FreeBu"));
    EXPECT_EQ(p.w.Headline(), "앞 단계의 보상을 먼저 받아 주세요.");
    // The counter holds the next step to claim, not the number claimed: it starts at 1 and becomes
    // 2 once step 1 is paid.
    EXPECT_EQ(p.Producer("PassGrowthFree"), 1);

    ASSERT_TRUE(p.TapStep(1, "FreeBu"));
    EXPECT_EQ(p.w.Cell("ResourceInform", "Coin"), coin + 1000);
    EXPECT_EQ(p.Producer("PassGrowthFree"), 2);
    EXPECT_EQ(p.w.Store().GetInt("PassGrowthFree"), 2);
    EXPECT_EQ(p.w.Store().GetInt("Coin"), coin + 1000);
    ASSERT_NE(p.w.Popup("RewardPopUp"), nullptr);
    EXPECT_EQ(p.w.W().TextOf("Canvas/PopupParent/RewardPopUp/Window/CountTx"), "1000");
    p.ClosePopup();
    EXPECT_TRUE(p.Mark(1, "FreeBu", "Claimed"));
    EXPECT_FALSE(p.Mark(1, "FreeBu", "Claimable"));
    EXPECT_TRUE(p.Mark(2, "FreeBu", "Claimable"));

    // Step 1 is now below the counter of 2, so it is refused as already received and the coins
    // stay at one reward of 1000.
    ASSERT_TRUE(p.TapStep(1, "FreeBu"));
    EXPECT_EQ(p.w.Headline(), "이미 받은 보상입니다.");
    EXPECT_EQ(p.w.Cell("ResourceInform", "Coin"), coin + 1000);
    // the other counters stayed
    EXPECT_EQ(p.Producer("PassGrowthPay"), 1);
    EXPECT_EQ(p.Producer("PassCostumeFree"), 1);
    EXPECT_EQ(p.Producer("PassCostumePay"), 1);
}

TEST(PassClaim, TheLockAndThePassComeBeforeTheOrder) {
    Pass p;
    // Progress 4 opens step 1 but not step 2, which needs 8.
    p.w.Store().SetInt("LastStageCount", 4);
    p.Open("Growth_Package");
    // not bought: the paid side is offered but refused
    EXPECT_TRUE(p.Mark(1, "PayBu", "Claimable"));
    ASSERT_TRUE(p.TapStep(1, "PayBu"));
    EXPECT_EQ(p.w.Headline(), "패스를 구매하면 받을 수 있는 보상입니다.");
    // The refused paid side must leave its counter at 1, or the player would lose step 1 when
    // buying the pass later.
    EXPECT_EQ(p.Producer("PassGrowthPay"), 1);
    // a locked step: its progress, and its overlay takes the tap
    EXPECT_TRUE(p.w.W().IsActive(std::string(kList) + "PassStep2/LockObj"));
    EXPECT_EQ(p.w.W().TextOf(std::string(kList) + "PassStep2/LockObj/LockCountTx"), "(4/8)");
    EXPECT_FALSE(p.TapStep(2, "FreeBu"));  // under the overlay
    ASSERT_TRUE(p.TapStep(2, "LockObj"));
    EXPECT_EQ(p.w.Headline(), "아직 잠겨 있는 단계입니다. 조건을 달성하면 받을 수 있습니다.");
    // and the claim tests the lock itself, whatever the screen shows
    p.SetProducer("PassGrowthFree", 2);
    // The table counts from 0, so at(1) is step 2. The counter was set to 2, which makes it the
    // next in order and leaves the lock as the only ground for refusal.
    p.L().Claim(p.L().tableData.at(1), "Free");
    p.w.Settle();
    EXPECT_EQ(p.w.Headline(), "아직 잠겨 있는 단계입니다. 조건을 달성하면 받을 수 있습니다.");
    EXPECT_EQ(p.Producer("PassGrowthFree"), 2);
}

TEST(PassClaim, ADoubleTapAndALostReplyEachPayOnce) {
    Pass p;
    p.w.Store().SetInt("LastStageCount", 12);
    const std::int64_t coin = p.w.Cell("ResourceInform", "Coin");
    p.Open("Growth_Package");
    const std::string free1 = std::string(kList) + "PassStep1/FreeBu";
    // Tapped directly and not through TapStep, which would settle in between; the second tap must
    // come before the first claim has run its course.
    p.w.W().Tap(free1);
    p.w.W().Tap(free1);
    p.w.Settle();
    p.ClosePopup();
    EXPECT_EQ(p.w.Cell("ResourceInform", "Coin"), coin + 1000);
    EXPECT_EQ(p.Producer("PassGrowthFree"), 2);

    const std::int64_t glasses = p.w.Cell("ResourceInform", "SandGlass");
    // The claim is carried out but its answer is lost, so it is sent again and must still pay only
    // once.
    p.w.W().Service().LoseNext("Transaction", 1);
    p.w.W().Tap(std::string(kList) + "PassStep2/FreeBu");
    p.w.Settle(20);
    EXPECT_FALSE(p.L().Claiming());
    // One reward is 2 glasses and one step on the counter; paying twice would show 4 more glasses.
    EXPECT_EQ(p.w.Cell("ResourceInform", "SandGlass"), glasses + 2);
    EXPECT_EQ(p.Producer("PassGrowthFree"), 3);
    EXPECT_EQ(p.w.Store().GetInt("PassGrowthFree"), 3);
    EXPECT_EQ(p.w.Store().GetInt("SandGlass"), glasses + 2);
}

TEST(PassClaim, AGiftAddsToItsRowOrMakesOneAndEachPassKeepsItsCounter) {
    Pass p;
    p.w.Store().SetInt("LastStageCount", 16);
    p.w.Store().SetInt("SchCount", 8);
    p.SetProducer("PassGrowthFree", 4);
    p.SetProducer("PassCostumeFree", 4);
    // Reads the first matching row. "none" tells a missing row apart from one with a count, which
    // the first claim depends on.
    auto flowers = [&p]() -> std::string {
        for (const auto& g : p.w.W().Rows("GiftList"))
            if (support::Cell(g, "GiftID") == "Item_Gift_Flower_01")
                return support::Cell(g, "GiftCount");
        return "none";
    };
    ASSERT_EQ(flowers(), "none");
    p.Open("Growth_Package");
    // Index 3 is step 4, the next one for both passes after the counters were set to 4.
    p.L().Claim(p.L().tableData.at(3), "Free");
    p.w.Settle();
    EXPECT_EQ(flowers(), "1");
    EXPECT_EQ(p.Producer("PassGrowthFree"), 5);
    p.ClosePopup();

    p.Open("Costume_Package");
    ASSERT_EQ(p.L().tableData.size(), 10u);
    p.L().Claim(p.L().tableData.at(3), "Free");
    p.w.Settle();
    // The second gift must raise the existing row. If it made another row, the helper would still
    // find the first one and read "1".
    EXPECT_EQ(flowers(), "2");
    EXPECT_EQ(p.Producer("PassCostumeFree"), 5);
    // The Growth counter keeps its 5 while the Costume one moves, so a claim raises only the
    // counter of the pass on show.
    EXPECT_EQ(p.Producer("PassGrowthFree"), 5);
    EXPECT_EQ(p.Producer("PassCostumePay"), 1);
}

TEST(PassClaim, OnlyAPaidGemRewardRedrawsTheGemTexts) {
    Pass p;
    p.w.Store().SetInt("LastStageCount", 12);
    // The pass counts as bought through this row in the service. It is added before Open, so the
    // list is drawn with it.
    ASSERT_TRUE(
        p.w.W()
            .Client()
            .InsertSync("ShopInform",
                        {{"ShopID", "item_growthpackage"}, {"BuyCount", 1}, {"BuyMaxCount", 1}})
            .IsSuccess());
    // Makes step 3 the next free one, so its Gem reward can be claimed without taking steps 1 and
    // 2.
    p.SetProducer("PassGrowthFree", 3);
    p.Open("Growth_Package");
    const std::string gemTx = p.w.W().TextOf("Canvas/TopBar/GemTx");
    p.TapStep(3, "FreeBu");  // 30 Gem
    EXPECT_EQ(p.w.Store().GetInt("Gem"), 30);
    // The free reward reached the store, but the top bar keeps the text it had before the claim.
    EXPECT_EQ(p.w.W().TextOf("Canvas/TopBar/GemTx"), gemTx);
    p.ClosePopup();
    p.TapStep(1, "PayBu");  // 100 Gem
    // The 30 from the free side and 100 from the paid side make 130. Both Gem texts then show the
    // full sum, so the redraw also brings in the earlier 30.
    EXPECT_EQ(p.w.Cell("ResourceInform", "Gem"), 130);
    EXPECT_EQ(p.w.W().TextOf("Canvas/TopBar/GemTx"), "130");
    EXPECT_EQ(p.w.W().TextOf("Canvas/ShopGroup/GemTx"), "130");
    EXPECT_EQ(p.Producer("PassGrowthPay"), 2);
}

}  // namespace
