// The costume shop: what is listed under which tab, try on, confirm and equip, and a purchase
// that pays the catalogue price and writes the ownership once.
#include <gtest/gtest.h>

#include "shop/ShopManager.h"
#include "shop/ShopTBList.h"
#include "shop/ShopWorld.h"

namespace {

using shop_test::ShopWorld;

// The tests check the listing on small tables, then tap through the real panel and compare the
// service's rows, the local mirror and the popup. A purchase takes two taps on a costume, one to
// try it on and one to ask, and then the popup's OkButton. The selection left by the first tap
// gives the second its meaning, so a test that starts a new round must clear it. Settle has to
// follow a tap before its effects are read.
constexpr const char* kCells = "Canvas/ShopGroup/CostumeShopPanel/CostumeList/Content/";
constexpr const char* kConfirm = "Canvas/PopupParent/ShopBuyConfirmPopUp/Window/";

TEST(CostumeShopRows, OnlyCostumesOnSaleWithARewardRowAreListedUnderTheirTab) {
    // One costume for each case: a and d are on sale under different types, b is marked N, c has
    // no mark, e belongs to another part, and f is on sale but missing from the rewards table.
    const CSVTable costumes = CSVReader::Parse(
        "CostumeID,Part,Shop_Display,Costume_Price,Cost_Type\n"
        "a,Body,R,10,Gem\nb,Body,N,10,Gem\nc,Body,,10,Gem\nd,Body,Y,10,Coin\n"
        "e,Hair,Y,10,Coin\nf,Body,R,10,Gem\n");
    const CSVTable rewards = CSVReader::Parse(
        "Reward_ID,Reward_Name_Text,Reward_Icon,Reward_Grade\n"
        "a,A,ia,2\nb,B,ib,0\nc,C,ic,0\nd,D,id,1\ne,E,ie,1\n");
    // Joins the listed ids in order, so one comparison checks both which costumes are listed and
    // how many.
    auto ids = [&](const char* type, const char* part) {
        std::string out;
        for (const auto& r : shop::CostumeRows(costumes, rewards, type, part)) out += r.costumeID;
        return out;
    };
    EXPECT_EQ(ids("R", "Body"), "a");  // f has no reward row
    EXPECT_EQ(ids("Y", "Body"), "d");
    EXPECT_EQ(ids("Y", "Hair"), "e");
    // Even a request for type N lists nothing, though b carries that mark and has a reward row.
    EXPECT_EQ(ids("N", "Body"), "");
    const auto rows = shop::CostumeRows(costumes, rewards, "R", "");
    ASSERT_EQ(rows.size(), 1u);
    // Name and grade come from the rewards table, joined by id to the costume's own row.
    EXPECT_EQ(rows[0].name, "A");
    EXPECT_EQ(rows[0].grade, 2);
}

class CostumeShop {
  public:
    // The shop must be open before its costume panel is chosen, and the cells are looked up only
    // after the panel has settled.
    CostumeShop() {
        EXPECT_TRUE(w.ok);
        w.OpenShop();
        w.W().Find("ShopRoom")->Get<ShopManager>()->CostumeShop();
        w.Settle(3);
    }
    // Returns whether the tap itself landed; what it led to has to be checked separately, after
    // the wait.
    bool TapCostume(const std::string& id) {
        const bool ok = w.W().Tap(std::string(kCells) + "Costume_" + id + "/CostumeBu");
        w.Settle();
        return ok;
    }
    // The service's ownership rows for one costume, not the mirror's. Its size shows whether a
    // purchase wrote none, one or several.
    std::vector<backend::Json> RowsOf(const std::string& id) {
        std::vector<backend::Json> out;
        for (const auto& r : w.W().Rows("UserCostumeList"))
            if (support::Cell(r, "CostumeID") == id) out.push_back(r);
        return out;
    }
    ShopWorld w;
};

TEST(CostumeShopBuy, FirstTapTriesOnSecondConfirmsAndAnOwnedOneIsPutOn) {
    CostumeShop s;
    const std::string id = "CC_Midra_Body_Shop_02";  // 5000 coins
    // Member 1 is the current one, so the purchase below has to unlock ChLock1 and leave ChLock2
    // at N.
    s.w.Store().SetInt("CurrentCharacter", 1);
    // Exactly the price, so one payment ends at 0.
    s.w.SetBalance("Coin", 5000);
    ASSERT_TRUE(s.TapCostume(id));
    EXPECT_EQ(s.w.Popup("ShopBuyConfirmPopUp"), nullptr);
    EXPECT_EQ(s.w.Store().GetText("TmpCostumeIDKey"), id);
    EXPECT_FALSE(s.w.Store().GetText("SelCostume").empty());
    EXPECT_EQ(s.w.Store().GetText("Body11"), id);  // worn while tried on
    ASSERT_TRUE(s.TapCostume(id));
    ASSERT_NE(s.w.Popup("ShopBuyConfirmPopUp"), nullptr);
    EXPECT_EQ(s.w.W().TextOf(std::string(kConfirm) + "MessageTx"),
              "코인 5000개로\r\n미드라의 미드라 캐주얼 재킷을(를) 구매하시겠습니까?");
    ASSERT_TRUE(s.w.W().Tap(std::string(kConfirm) + "OkButton"));
    s.w.Settle();
    // The service and the mirror are checked separately, because the purchase has to bring both to
    // the same balance.
    EXPECT_EQ(s.w.Cell("ResourceInform", "Coin"), 0);
    EXPECT_EQ(s.w.Store().GetInt("Coin"), 0);
    const auto rows = s.RowsOf(id);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(support::Cell(rows[0], "ChLock1"), "Y");
    EXPECT_EQ(support::Cell(rows[0], "ChLock2"), "N");
    EXPECT_EQ(s.w.Store().GetText("CostumeLock1" + id), "Y");
    EXPECT_TRUE(s.w.W().IsActive(std::string(kCells) + "Costume_" + id + "/OwnedMark"));

    // owned: a tap puts it on and opens nothing
    ASSERT_TRUE(s.TapCostume(id));
    EXPECT_EQ(s.w.Popup("ShopBuyConfirmPopUp"), nullptr);
    // Still one row: wearing an owned costume writes no second ownership.
    EXPECT_EQ(s.RowsOf(id).size(), 1u);
}

TEST(CostumeShopBuy, TheServiceBalanceDecidesAndAnotherMembersBodyRowGainsOnlyThisMember) {
    CostumeShop s;
    const std::string id = "CC_Midra_Body_Shop_01";  // 300 Gem
    s.w.Store().SetInt("CurrentCharacter", 1);
    // the mirror shows 500 Gem, the service holds 100
    s.w.SetBalance("Gem", 100, false);
    // The price of 300 lies between the two balances: judged by the mirror's 500 the purchase
    // would pass, judged by the service's 100 it must fail.
    s.w.Store().SetInt("Gem", 500);
    s.TapCostume(id);
    s.TapCostume(id);
    ASSERT_TRUE(s.w.W().Tap(std::string(kConfirm) + "OkButton"));
    s.w.Settle();
    EXPECT_EQ(s.w.Cell("ResourceInform", "Gem"), 100);
    EXPECT_TRUE(s.RowsOf(id).empty());
    // The refusal appears in the same popup, with its message replaced; the next tap on OkButton
    // only closes it.
    EXPECT_EQ(s.w.W().TextOf(std::string(kConfirm) + "MessageTx"),
              "재화가 부족합니다.\r\n충전한 뒤에 다시 시도해 주세요.");
    EXPECT_NE(s.w.Store().GetText("CostumeLock1" + id), "Y");
    ASSERT_TRUE(s.w.W().Tap(std::string(kConfirm) + "OkButton"));
    EXPECT_EQ(s.w.Popup("ShopBuyConfirmPopUp"), nullptr);

    // member 2 holds the body already
    ASSERT_TRUE(s.w.W()
                    .Client()
                    .InsertSync("UserCostumeList", {{"CostumeID", id},
                                                    {"Parts", "Body"},
                                                    {"Character_ID", 1},
                                                    {"ChLock1", "N"},
                                                    {"ChLock2", "Y"},
                                                    {"ChLock3", "N"},
                                                    {"ChLock4", "N"},
                                                    {"ChLock5", "N"}})
                    .IsSuccess());
    s.w.SetBalance("Gem", 300);
    // The purchase loses one reply on the way, so it can finish only by being sent again; the
    // longer Settle below leaves time for that.
    s.w.W().Service().LoseNext("Transaction", 1);
    // Forgets the costume selected in the refused round, so the two taps below again mean try on
    // and then confirm.
    s.w.Store().DeleteKey("SelCostume");
    s.TapCostume(id);
    s.TapCostume(id);
    ASSERT_TRUE(s.w.W().Tap(std::string(kConfirm) + "OkButton"));
    s.w.Settle(20);
    EXPECT_FALSE(s.w.M().Purchasing());
    // 300 - 300 = 0, paid once in spite of the lost reply.
    EXPECT_EQ(s.w.Cell("ResourceInform", "Gem"), 0);
    const auto rows = s.RowsOf(id);
    // The existing row is updated instead of a second one being added: member 1 is now unlocked,
    // member 2 stays unlocked and member 3 stays locked.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(support::Cell(rows[0], "ChLock1"), "Y");
    EXPECT_EQ(support::Cell(rows[0], "ChLock2"), "Y");
    EXPECT_EQ(support::Cell(rows[0], "ChLock3"), "N");
    EXPECT_EQ(s.w.Store().GetText("CostumeLock1" + id), "Y");
    EXPECT_EQ(s.w.Store().GetInt("Gem"), 0);
}

}  // namespace
