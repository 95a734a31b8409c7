/*
 * Runs the album package offer in a loaded rewards world and checks when it opens, what its popup
 * shows and what it asks of the shop. The fixture slips a recording shop between the offer and the
 * scene's own shop, and the tests read the purchases back from the shared call list as plain text
 * lines. Opening stores a stage count, calls the story or the shop entry point, lets the world
 * settle and then looks for the popup. Popup images and texts are addressed by their order in the
 * hierarchy, so adding or moving one in the popup shifts the ordinals used here.
 */
#include <gtest/gtest.h>

#include "game/rooms/ShopServices.h"
#include "home/AlbumPackageOffer.h"
#include "home/RewardsWorld.h"
#include "support/RecordingShop.h"
#include "support/ServiceCalls.h"

namespace {

using home_test::RewardsWorld;

const char* const kPopup = "Canvas/PopupParent/ShopAlbumPopUp";

class Offer : public ::testing::Test {
  protected:
    // Declared before the world so that it is destroyed after it: the offer inside the world keeps
    // a raw pointer to this recorder until the world is gone.
    support::RecordingShop shop;
    void SetUp() override {
        ASSERT_TRUE(w.ok);
        ASSERT_TRUE(w.W().Client().LoadAllChartsSync().IsSuccess());
        w.Load();
        // what the offer asks of the shop is recorded on its way to the scene's shop
        shop.shop = O().shop;
        // The scene's shop has to be saved before this assignment. The other way round the
        // recorder would forward to itself.
        O().shop = &shop;
    }
    AlbumPackageOffer& O() { return w.Get<AlbumPackageOffer>(); }
    // What the offer asked of the shop, price texts aside.
    std::vector<std::string> Sold() {
        std::vector<std::string> out;
        for (const auto& c : support::ServiceCalls::All()) {
            // Keeps the shop calls as one line, the name and then the arguments with spaces
            // between, such as "ShopGrantManager.StartPurchase package_album02_01".
            if (c.name == "ShopGrantManager.PriceText" || !c.name.starts_with("Shop")) continue;
            std::string line = c.name;
            for (const auto& a : c.args) line += " " + a;
            out.push_back(line);
        }
        return out;
    }
    // Opens the offer at a stage count, after a stage story or from the shop.
    bool Open(int stage, bool fromShop) {
        // The count must be stored before the entry point runs, because the choice of group
        // depends on it.
        w.Store().SetInt("LastStageCount", stage);
        if (fromShop)
            O().ReShopItemCheck();
        else
            O().ShopItemCheck();
        w.Settle(3);
        return w.W().Find(kPopup) != nullptr;
    }
    // Ordinals count from 1, so 1 is the first image below the popup and 0 would wrap to a huge
    // index. The popup must be open, since the found object is used without a test.
    engine::Image* ImageOf(int ordinal) {
        return w.W().Find(kPopup)->GetAllInChildren<engine::Image>()[std::size_t(ordinal - 1)];
    }
    std::string TextOf(int ordinal) {
        return w.W().Find(kPopup)->GetAllInChildren<engine::Text>()[std::size_t(ordinal - 1)]->text;
    }
    std::string Headline() { return w.W().TextOf("Canvas/HeadLineBG/HeadLineTx"); }
    RewardsWorld w;
};

// The two entry points differ at stage 15: the shop still offers the first group there, while a
// story offers nothing. At 12 both open it, at 20 neither does, and at 24 the shop has moved on to
// the second group.
TEST_F(Offer, OpensForTheGroupOfTheStageCount) {
    struct Case {
        int stage;
        bool fromShop;
        const char* group;  // none: no offer
    };
    const Case cases[] = {
        {12, false, "1집 앨범 패키지"}, {12, true, "1집 앨범 패키지"}, {15, false, nullptr},
        {15, true, "1집 앨범 패키지"},  {20, false, nullptr},          {20, true, nullptr},
        {24, true, "2집 앨범 패키지"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stage) + (c.fromShop ? " shop" : " story"));
        const bool open = Open(c.stage, c.fromShop);
        EXPECT_EQ(open, c.group != nullptr);
        if (!open) continue;
        EXPECT_EQ(TextOf(1), c.group);
        // Closes the popup, or the next case would find this one and count it as opened.
        O().ShopAlbumDown();
        w.Settle(1);
    }
}

TEST_F(Offer, OverlappingGroupsOfferTheFirst) {
    // Stage 15 lies inside all three ranges. The first row is passed over because its type is
    // Package, and of the two Album rows the earlier one wins.
    O().shopGroupListData = CSVReader::Parse(
        "ShopGroupID,ShopType,Unlock_Stage_Count,Lock_Stage_Count,Shop_Name_Text,Shop_Desc_Text\n"
        "Other,Package,10,30,다른 상품,\n"
        "Album_Group_01,Album,10,30,첫 번째,\n"
        "Album_Group_02,Album,12,30,두 번째,\n");
    ASSERT_TRUE(Open(15, true));
    EXPECT_EQ(TextOf(1), "첫 번째");
}

// Covers the shipped package with three rewards, then a replaced list whose package costs 0 and
// has two.
TEST_F(Offer, ShowsThePackageItsRewardsAndItsPrice) {
    ASSERT_TRUE(Open(12, false));
    EXPECT_EQ(w.Store().GetText("ShopAlbumID"), "Package_Album01_01");
    EXPECT_EQ(w.Store().GetText("ShopRewardKey1"), "Item_Gift_Body_Shop_01");
    EXPECT_EQ(TextOf(3), "특별한 선물 세트와 다이아, 앨범 티켓을 함께 드립니다.");
    EXPECT_EQ(TextOf(4), "");  // the store's price text (none before the shop is built)
    EXPECT_EQ(TextOf(5), "1");
    EXPECT_EQ(TextOf(6), "300");
    EXPECT_EQ(TextOf(7), "5");
    EXPECT_EQ(ImageOf(3)->sprite, "Icon/Reward/Icon_AlbumCD");
    EXPECT_EQ(ImageOf(9)->sprite, "Icon/ItemBorder/ITemBox_Common_PopUp_S");  // a grade-3 gift
    EXPECT_EQ(ImageOf(10)->sprite, "Icon/Gift/Icon_Gift_Body_Shop_01");
    EXPECT_EQ(ImageOf(11)->sprite, "Icon/ItemBorder/ITemBox_Common_PopUp_S");
    EXPECT_EQ(ImageOf(12)->sprite, "Icon/Reward/Icon_Gem");
    EXPECT_EQ(ImageOf(13)->sprite, "Icon/ItemBorder/ITemBox_Common_PopUp_B");
    O().ShopAlbumDown();
    w.Settle(1);

    O().shopListData = CSVReader::Parse(
        "ShopID,ShopGroup,Item_Price,Item_Icon,Shop_Desc,Reward_1_ID,Reward_1_Count,Reward_2_ID,"
        "Reward_2_Count,Reward_3_ID,Reward_3_Count\n"
        "Package_Album02_01,Album_Group_02,0,Icon/Reward/Icon_AlbumCD,설명,"
        "Item_Gift_Perfume_01,2,Item_Album02,10,,\n");
    ASSERT_TRUE(Open(24, true));
    // The expected text is a backslash followed by the digit 0, two characters and not a null
    // character.
    EXPECT_EQ(TextOf(4), "\\0");  // price 0
    EXPECT_EQ(ImageOf(9)->sprite, "Icon/ItemBorder/ITemBox_Common_PopUp_A");
    EXPECT_EQ(TextOf(7), "");  // no third reward: the template's count
}

// Reward slots keep their places when one is blank. Images 9 and 10 belong to the first reward, 11
// and 12 to the second, 13 and 14 to the third, so with the second left empty the gems still land
// in image 14 and text 7.
TEST_F(Offer, TemplateContentStaysWhereNoRowFillsIt) {
    O().giftListData = CSVReader::Parse(
        "GiftID,Gift_Name_Text,Gift_Desc_Text,Gift_Grade,Gift_Icon\n"
        "Item_Gift_Body_Shop_01,세트,,4,Icon/Gift/Icon_Gift_Body_Shop_01\n");
    O().shopListData = CSVReader::Parse(
        "ShopID,ShopGroup,Item_Price,Item_Icon,Shop_Desc,Reward_1_ID,Reward_1_Count,Reward_2_ID,"
        "Reward_2_Count,Reward_3_ID,Reward_3_Count\n"
        "Package_Album01_01,Album_Group_01,300,Icon/Reward/Icon_AlbumCD,설명,"
        "Item_Gift_Body_Shop_01,1,,,Gem,7\n");
    ASSERT_TRUE(Open(12, true));
    EXPECT_EQ(ImageOf(9)->sprite, "Icon/ItemBorder/ITemBox_Common_PopUp_F");  // grade 4: template's
    EXPECT_EQ(ImageOf(11)->sprite, "Icon/ItemBorder/ITemBox_Common_PopUp_F");
    EXPECT_EQ(ImageOf(12)->sprite, "");
    EXPECT_EQ(TextOf(6), "");
    EXPECT_EQ(ImageOf(14)->sprite, "Icon/Reward/Icon_Gem");
    EXPECT_EQ(TextOf(7), "7");
}

TEST_F(Offer, BoughtPackageSaysSoAndSellsNothing) {
    // One purchase out of a maximum of one means sold out. The ID is stored in lower case while
    // the chart writes Package_Album01_01, and the two must still match.
    w.W().Client().InsertSync(
        "ShopInform", {{"ShopID", "package_album01_01"}, {"BuyCount", 1}, {"BuyMaxCount", 1}});
    ASSERT_TRUE(Open(12, false));
    EXPECT_EQ(TextOf(4), "구매 완료");
    // The button still takes the tap, but it leads to a banner instead of the confirm popup.
    ASSERT_TRUE(w.W().Tap(std::string(kPopup) + "/Window/BuyButton"));
    EXPECT_EQ(w.W().Find("Canvas/PopupParent/ShopConfirmPopUp"), nullptr);
    w.Settle(2);
    EXPECT_EQ(Headline(), "이미 구매한 상품입니다.");
}

// The price is 300 gems, so 300 is just enough and 299 is one short. The cash package starts a
// store purchase with no gems at all, and both calls carry the ID in lower case.
TEST_F(Offer, ConfirmPaysOrStartsThePurchase) {
    struct Case {
        const char* name;
        int stage;
        int gem;
        const char* call;      // the shop's call; none
        const char* headline;  // the banner; none
    };
    const Case cases[] = {
        {"gems enough", 12, 300, "ShopGroupManager.ShopResourceUpdate Gem 300 package_album01_01",
         nullptr},
        {"gems short", 12, 299, nullptr, "재화가 부족합니다."},
        {"cash", 24, 0, "ShopGrantManager.StartPurchase package_album02_01", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The call list is shared between cases, so leftovers would show up in this case's sales.
        support::ServiceCalls::Clear();
        w.Store().SetInt("Gem", c.gem);
        ASSERT_TRUE(Open(c.stage, true));
        ASSERT_TRUE(w.W().Tap(std::string(kPopup) + "/Window/BuyButton"));
        EXPECT_EQ(w.W().TextOf("Canvas/PopupParent/ShopConfirmPopUp/Window/MessageTx"),
                  "이 패키지를 구매하시겠습니까?\n\r구매한 상품은 우편함이 아닌 바로 지급됩니다.");
        ASSERT_TRUE(w.W().Tap("Canvas/PopupParent/ShopConfirmPopUp/Window/OkButton"));
        w.Settle(2);
        // The offer closes after the confirmation in all three cases, including the one that could
        // not pay.
        EXPECT_EQ(w.W().Find(kPopup), nullptr);
        const std::vector<std::string> sold = Sold();
        if (c.call != nullptr) {
            EXPECT_EQ(sold, std::vector<std::string>{c.call});
        } else {
            EXPECT_TRUE(sold.empty());
        }
        if (c.headline != nullptr) {
            EXPECT_EQ(Headline(), c.headline);
        }
    }
}

TEST_F(Offer, ACostTypeThatIsNoCurrencySellsNothing) {
    // The store holds 100 of this value against a cost of 5, so the refusal comes from the type
    // and not from a short balance.
    O().shopData = {{"Package_Album01_01", 5, "ContentIndate"}};
    w.Store().SetInt("ContentIndate", 100);
    support::ServiceCalls::Clear();
    ASSERT_TRUE(Open(12, true));
    ASSERT_TRUE(w.W().Tap(std::string(kPopup) + "/Window/BuyButton"));
    ASSERT_TRUE(w.W().Tap("Canvas/PopupParent/ShopConfirmPopUp/Window/OkButton"));
    EXPECT_TRUE(Sold().empty());
}

TEST_F(Offer, BackKeyClosesTheOfferOnly) {
    ASSERT_TRUE(Open(12, true));
    ASSERT_TRUE(w.W().Tap(std::string(kPopup) + "/Window/BuyButton"));
    ASSERT_NE(w.W().Find("Canvas/PopupParent/ShopConfirmPopUp"), nullptr);
    // Back reaches the offer although the confirm popup was opened after it, and the confirm popup
    // stays.
    w.W().Back();
    w.Settle(1);
    EXPECT_EQ(w.W().Find(kPopup), nullptr);
    EXPECT_NE(w.W().Find("Canvas/PopupParent/ShopConfirmPopUp"), nullptr);
}

TEST_F(Offer, PurchaseRecordRisesByAdditionOnce) {
    w.Store().SetText("ShopAlbumID", "Package_Album01_01");
    O().ShopInformSet();  // no row yet: a new one
    w.Settle(5);
    ASSERT_EQ(w.Count("ShopInform"), 1u);
    EXPECT_EQ(w.Int("ShopInform", "BuyCount"), 1);
    // The second call adds to the existing row, and the reply to that addition is lost. The count
    // must end at 2: adding again blindly would give 3, and giving up on an addition that never
    // landed would leave 1.
    w.Service().LoseNext("UpdateAdd", 1, "ShopInform");
    O().ShopInformSet();
    w.Settle(20);
    EXPECT_EQ(w.Int("ShopInform", "BuyCount"), 2);
    EXPECT_EQ(w.Logs("ContentInform"), 1u);
}

}  // namespace
