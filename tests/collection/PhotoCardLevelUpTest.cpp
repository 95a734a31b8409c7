// Level-ups on the embedded service: one transaction per press, sent once under a lost reply,
// refused whole when the service holds less than the mirror, an unlock made by its retry, a band
// costume with its grade bonus on the service.
#include <gtest/gtest.h>

#include "collection/PhotoWorld.h"

namespace {

using photo_test::kFirst;
using photo_test::PhotoWorld;

// The key under which the local store mirrors the first card's level. The tests compare it with
// the PhotoCardLv column on the service.
const std::string kLv = std::string("PCLv") + kFirst;

// The coins that count steps cost when the first is taken from level from, at 10 + 2 * level each.
// CoinSum(14, 1) is 38, and CoinSum(14, 10) adds levels 14 to 23 to make 470.
int CoinSum(int from, int count) {
    int s = 0;
    for (int l = from; l < from + count; ++l) s += int((10 + 2 * l));
    return s;
}

// Ten steps from 14 stop exactly at 24, the level whose own step needs a confirmation, so one
// press can take all ten. Card, coins, popularity, ranking score and quest are read from the
// service, then the store and the list are checked against the same figures.
TEST(PhotoCardLevelUp, TenStepsAreOneTransaction) {
    PhotoWorld t;
    t.Open();
    t.SetFirstLevel(14);
    t.SetRow("ResourceInform", {{"Coin", 1000}});
    const std::int64_t popularity = t.MemberCell(1, "TotalPopularity");
    const std::int64_t rank = t.Int("ProducerInform", "PopularRankPoint");
    t.Select(1, 1);
    EXPECT_EQ(t.Detail("DetailLvTx"), "Lv.14");
    ASSERT_TRUE(t.TapDetail("LevelUpBu10"));
    EXPECT_EQ(backend::IntOf(t.CardRow(kFirst), "PhotoCardLv"), 24);
    EXPECT_EQ(t.Int("ResourceInform", "Coin"), 1000 - CoinSum(14, 10));
    // Each of the ten levels gives 2 popularity, and the producer's ranking score rises by the
    // same 20.
    EXPECT_EQ(t.MemberCell(1, "TotalPopularity"), popularity + 20);
    EXPECT_EQ(t.Int("ProducerInform", "PopularRankPoint"), rank + 20);
    // The daily mission counts levels gained, not presses: one press of ten steps adds 10.
    EXPECT_EQ(t.QuestCount("Daily_Mission_01"), 10);
    EXPECT_EQ(t.Store().GetInt(kLv), 24);
    EXPECT_EQ(t.Store().GetInt("Coin"), 1000 - CoinSum(14, 10));
    EXPECT_EQ(t.Text(std::string(photo_test::kList) + "AlbumRow1/Card1/LevelBox/LevelTx"), "Lv.24");
    EXPECT_FALSE(t.list->AwaitingRetry());
}

// The press must count exactly once although its first reply never arrives. A second application
// would show up in the level, in the 470 coins or in the quest count of 10.
TEST(PhotoCardLevelUp, ALostReplyIsSentAgainAndAppliedOnce) {
    PhotoWorld t;
    t.Open();
    t.SetFirstLevel(14);
    t.SetRow("ResourceInform", {{"Coin", 1000}});
    t.Select(1, 1);
    t.W().Service().LoseNext("Transaction", 1);
    ASSERT_TRUE(t.TapDetail("LevelUpBu10"));
    t.Settle();
    EXPECT_EQ(backend::IntOf(t.CardRow(kFirst), "PhotoCardLv"), 24);
    EXPECT_EQ(t.Int("ResourceInform", "Coin"), 1000 - CoinSum(14, 10));
    EXPECT_EQ(t.QuestCount("Daily_Mission_01"), 10);
    EXPECT_FALSE(t.list->AwaitingRetry());
    EXPECT_FALSE(t.Store().HasKey("ConnectCount"));
}

TEST(PhotoCardLevelUp, WhileARetryWaitsThePressesDoNothing) {
    PhotoWorld t;
    t.Open();
    t.SetFirstLevel(14);
    t.SetRow("ResourceInform", {{"Coin", 1000}});
    t.Select(1, 1);
    // three failures: two silent retries, then the retry popup waits for the player
    t.W().Service().FailNext("Transaction", 3, "500");
    ASSERT_TRUE(t.TapDetail("LevelUpBu1"));
    t.Settle();
    // The popup must really be waiting here, or the second press below would prove nothing.
    ASSERT_TRUE(t.list->AwaitingRetry());
    // This calls the list directly instead of tapping the button, so the list itself has to ignore
    // the press while a retry waits.
    t.list->LevelUpBu(1);
    t.Settle();
    // The mirror moved to 15 with the first press while the service still holds 14. A mirror of 16
    // would mean that the second press was counted too.
    EXPECT_EQ(t.Store().GetInt(kLv), 15);
    EXPECT_EQ(backend::IntOf(t.CardRow(kFirst), "PhotoCardLv"), 14);
    // Confirming the popup sends the waiting press again. The service then reaches 15 and takes
    // the price of a single step, 38 coins, which leaves 962.
    ASSERT_TRUE(t.W().Tap("Canvas/PopupParent/InfoPopUp/Window/ConfirmButton"));
    t.Settle();
    EXPECT_EQ(backend::IntOf(t.CardRow(kFirst), "PhotoCardLv"), 15);
    EXPECT_EQ(t.Int("ResourceInform", "Coin"), 1000 - CoinSum(14, 1));
    EXPECT_FALSE(t.list->AwaitingRetry());
}

TEST(PhotoCardLevelUp, TheServiceHoldingLessRefusesTheWholePress) {
    PhotoWorld t;
    t.Open();
    t.SetFirstLevel(14);
    t.Select(1, 1);
    // the mirror covers the price, the service does not
    ASSERT_TRUE(t.W()
                    .Client()
                    .UpdateSync("ResourceInform", backend::InDateOf(t.Row("ResourceInform")),
                                {{"Coin", 10}})
                    .IsSuccess());
    // The mirror is set on its own, after the service row, so the two disagree: the press is
    // planned against 1000 coins and costs 470, while the service holds 10.
    t.Store().SetInt("Coin", 1000);
    const std::int64_t popularity = t.MemberCell(1, "TotalPopularity");
    // Taken before the press, because the press may raise the mirror ahead of the reply and a
    // refusal has to bring it back to this value.
    const int mirror = t.Store().GetInt("ChTotalPopularityCh1");
    ASSERT_TRUE(t.TapDetail("LevelUpBu10"));
    t.Settle();
    EXPECT_EQ(backend::IntOf(t.CardRow(kFirst), "PhotoCardLv"), 14);
    EXPECT_EQ(t.Int("ResourceInform", "Coin"), 10);
    EXPECT_EQ(t.MemberCell(1, "TotalPopularity"), popularity);
    EXPECT_EQ(t.QuestCount("Daily_Mission_01"), 0);
    // the mirrors go back to what the service holds
    EXPECT_EQ(t.Store().GetInt(kLv), 14);
    // The mirror ends at the service's 10, not at the 1000 it held before the press. A refusal
    // therefore takes over the service's figure instead of just undoing the price.
    EXPECT_EQ(t.Store().GetInt("Coin"), 10);
    EXPECT_EQ(t.Store().GetInt("ChTotalPopularityCh1"), mirror);
    EXPECT_EQ(t.Text("Canvas/HeadLineBG/HeadLineTx"), "재화가 부족합니다.");
}

TEST(PhotoCardLevelUp, AnUnlockFailingOnceIsMadeByItsRetry) {
    PhotoWorld t;
    t.Open();
    t.SetRow("ResourceInform", {{"Item_Album01", 25}});
    // The count is taken before the unlock and compared as a difference, so progress made earlier
    // does not disturb the check.
    const int gets = t.QuestCount("Achieve_CardLevel");
    t.Select(1, 2);  // Tovel's first card, locked
    EXPECT_TRUE(t.W().IsActive(std::string(photo_test::kDetail) + "UnlockBu"));
    t.W().Service().FailNext("Transaction", 1, "500");
    ASSERT_TRUE(t.TapDetail("UnlockBu"));
    ASSERT_TRUE(t.W().Tap("Canvas/PopupParent/PhotoConfirmPopUp/Window/OkButton"));
    t.Settle();
    // Exactly one row may exist after the failure and the retry. The price of 10 material is also
    // taken once, from 25 to 15, on the service and in the mirror.
    EXPECT_EQ(t.CardRows("Album01_02_Tovel"), 1);
    EXPECT_EQ(t.Int("ResourceInform", "Item_Album01"), 15);
    EXPECT_EQ(t.Store().GetInt("Item_Album01"), 15);
    EXPECT_EQ(t.Store().GetInt("PCLvAlbum01_02_Tovel"), 1);
    // The store has to hold the in-date of the row that the retry inserted, since that value
    // identifies the row in later updates.
    EXPECT_EQ(t.Store().GetText("PCIndateAlbum01_02_Tovel"),
              backend::InDateOf(t.CardRow("Album01_02_Tovel")));
    EXPECT_TRUE(t.W().IsActive("Canvas/AlbumGroup/CardGetGroup"));
    EXPECT_EQ(t.QuestCount("Achieve_CardLevel"), gets + 1);
}

// The step from 49 to 50 enters the Skin band, so one press brings the level, the costume, its
// grade bonus and the level-50 quest together. Both the service rows and the reward popup are
// checked.
TEST(PhotoCardLevelUp, ASkinRewardRaisesTheServiceGradePercent) {
    PhotoWorld t;
    t.Open();
    t.SetFirstLevel(49);
    t.SetRow("ResourceInform", {{"Coin", 5000}, {"Item_Album01", 50}});
    t.Select(1, 1);
    const std::int64_t grade = t.MemberCell(1, "GradePercent");
    const std::int64_t up = t.MemberCell(1, "TotalUpPopularity");
    ASSERT_TRUE(t.TapDetail("LevelUpBu1"));  // 49 asks first
    ASSERT_TRUE(t.W().Tap("Canvas/PopupParent/PhotoConfirmPopUp/Window/OkButton"));
    t.Settle();
    EXPECT_EQ(backend::IntOf(t.CardRow(kFirst), "PhotoCardLv"), 50);
    EXPECT_EQ(t.MemberCell(1, "GradePercent"), grade + 10);
    // The level itself adds 2 and the costume's grade bonus adds 10, so the total rises by 12,
    // while GradePercent above rises by the bonus alone.
    EXPECT_EQ(t.MemberCell(1, "TotalUpPopularity"), up + 2 + 10);
    bool found = false;
    // The costume must have a row and must not be locked for the member. A missing ChLock1 column
    // counts as unlocked, and only the value "Y" fails the check.
    for (const auto& r : t.W().Rows("UserCostumeList"))
        if (backend::TextOf(r, "CostumeID") == "CC_Midra_Skin_Album01_1") {
            found = true;
            EXPECT_FALSE(backend::HasColumn(r, "ChLock1") && backend::TextOf(r, "ChLock1") == "Y");
        }
    EXPECT_TRUE(found);
    EXPECT_EQ(t.QuestCount("Achieve_CardLevel_50"), 1);
    EXPECT_EQ(t.QuestCount("Achieve_CostumeCheck"), 1);
    EXPECT_TRUE(t.W().IsActive("Canvas/PopupParent/CostumeRewardPopUp"));
}

}  // namespace

namespace {

TEST(PhotoCardLevelUp, AMemberNumberOutsideOneToFiveWritesNoMemberRow) {
    PhotoWorld t;
    t.Open();
    t.SetFirstLevel(14);
    t.SetRow("ResourceInform", {{"Coin", 1000}});
    t.Select(1, 1);
    // The number is replaced after the card is selected, so the press itself meets 7, which
    // matches none of the five members.
    t.Store().SetText("TargetPhotoChNum", "7");
    std::vector<std::int64_t> before;
    for (int m = 1; m <= 5; ++m) before.push_back(t.MemberCell(m, "TotalPopularity"));
    const std::int64_t rank = t.Int("ProducerInform", "PopularRankPoint");
    t.list->LevelUpBu(1);
    EXPECT_EQ(t.list->popularityPopUp, nullptr);
    t.Settle();
    // The card still gains its level. Only the parts that belong to a member are left out: the
    // popularity, the ranking score and the popup.
    EXPECT_EQ(backend::IntOf(t.CardRow(kFirst), "PhotoCardLv"), 15);
    for (int m = 1; m <= 5; ++m) EXPECT_EQ(t.MemberCell(m, "TotalPopularity"), before[m - 1]);
    EXPECT_EQ(t.Int("ProducerInform", "PopularRankPoint"), rank);
}

}  // namespace

namespace {

TEST(PhotoCardLevelUp, AStaleLevelIsRefusedWithoutTheShortMessage) {
    PhotoWorld t;
    t.Open();
    t.SetFirstLevel(14);
    t.SetRow("ResourceInform", {{"Coin", 1000}});
    t.Select(1, 1);
    // the card rose elsewhere; the mirror still reads 14
    ASSERT_TRUE(t.W()
                    .Client()
                    .UpdateSync("PhotoCardInform", backend::InDateOf(t.CardRow(kFirst)),
                                {{"PhotoCardLv", 20}})
                    .IsSuccess());
    ASSERT_TRUE(t.TapDetail("LevelUpBu1"));
    t.Settle();
    // The press was planned as 14 to 15. Had it been written, the card would have dropped from 20
    // to 15, so the service row must stay as it is.
    EXPECT_EQ(backend::IntOf(t.CardRow(kFirst), "PhotoCardLv"), 20);
    EXPECT_EQ(t.Int("ResourceInform", "Coin"), 1000);
    // The mirror takes the newer level from the service, so the next press is planned from 20. The
    // coins go back to the full 1000.
    EXPECT_EQ(t.Store().GetInt(kLv), 20);
    EXPECT_EQ(t.Store().GetInt("Coin"), 1000);
    EXPECT_NE(t.Text("Canvas/HeadLineBG/HeadLineTx"), "재화가 부족합니다.");
    // its quest progress was refused with it
    EXPECT_EQ(t.QuestCount("Daily_Mission_01"), 0);
}

// A press the busy popup stops: nothing of it lands, neither the card, the coins, the member's
// popularity, the ranking score nor the daily mission.
TEST(PhotoCardLevelUp, ABusyStopWritesNothingOfThePress) {
    PhotoWorld t;
    t.Open();
    t.SetFirstLevel(14);
    t.SetRow("ResourceInform", {{"Coin", 1000}});
    const std::int64_t popularity = t.MemberCell(1, "TotalPopularity");
    const std::int64_t rank = t.Int("ProducerInform", "PopularRankPoint");
    t.Select(1, 1);
    // One transaction that touches PhotoCardInform fails with 403. Unlike the failures with 500
    // above, this one brings up the popup after a single failure.
    t.W().Service().FailNext("Transaction", 1, "403", "PhotoCardInform");
    ASSERT_TRUE(t.TapDetail("LevelUpBu10"));
    t.W().Seconds(2);
    EXPECT_TRUE(t.W().IsActive("Canvas/PopupParent/InfoPopUp"));
    EXPECT_EQ(backend::IntOf(t.CardRow(kFirst), "PhotoCardLv"), 14);
    EXPECT_EQ(t.Int("ResourceInform", "Coin"), 1000);
    EXPECT_EQ(t.MemberCell(1, "TotalPopularity"), popularity);
    EXPECT_EQ(t.Int("ProducerInform", "PopularRankPoint"), rank);
    EXPECT_EQ(t.QuestCount("Daily_Mission_01"), 0);
}

}  // namespace
