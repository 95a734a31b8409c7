// The collection book on the shipped content: entry states, the badge of the other tabs, and the
// gem reward paid once on the embedded service, whatever its replies do.
#include <gtest/gtest.h>

#include <string>

#include "collection/CostumeWorld.h"

namespace {

using costume_test::CostumeWorld;

constexpr const char* kBasic = "Coll_Basic_01";  // member 1's basic set: owned from the start

// Two of the Casual entry's three costumes are unlocked here, which gives "(2/3)", while the basic
// entry is full at "(3/3)". Only the full one may change gems or create a row.
TEST(CollectionBook, AnEntryInProgressDoesNothingAndACompleteOnePaysOnce) {
    CostumeWorld t;
    t.OpenRoom(1, false);
    t.Store().SetText("CostumeLock1CC_Common_Body_Room_Hoodie", "Y");
    t.Store().SetText("CostumeLock1CC_Midra_Skin_Room_01", "Y");
    t.OpenBook();
    // The balance is read after the book opens and later checks are relative to it, so they hold
    // for whatever amount the account starts with.
    const std::int64_t gems = t.Int("ResourceInform", "Gem");
    EXPECT_EQ(t.Count("Coll_Room_Casual_01"), "(2/3)");
    EXPECT_EQ(t.State("Coll_Room_Casual_01"), "진행중");
    // Press has to succeed on an unfinished entry too; that nothing was paid shows in the
    // unchanged gems and the absence of a row.
    ASSERT_TRUE(t.Press("Coll_Room_Casual_01"));
    EXPECT_EQ(t.Int("ResourceInform", "Gem"), gems);
    EXPECT_TRUE(t.EntryRows("Coll_Room_Casual_01").empty());

    EXPECT_EQ(t.Count(kBasic), "(3/3)");
    EXPECT_EQ(t.State(kBasic), "보상받기");
    ASSERT_TRUE(t.Press(kBasic));
    EXPECT_EQ(t.Int("ResourceInform", "Gem"), gems + 50);
    // The locally stored "Gem" must follow the service's balance, otherwise the two would disagree
    // after a reward.
    EXPECT_EQ(t.Store().GetInt("Gem"), gems + 50);
    ASSERT_EQ(t.EntryRows(kBasic).size(), 1u);  // no row before: the reward made it
    EXPECT_EQ(backend::IntOf(t.EntryRows(kBasic)[0], "CollComplete"), 1);
    EXPECT_EQ(t.State(kBasic), "완료");
    EXPECT_TRUE(t.Active("Canvas/PopupParent/RewardToolTip"));
    EXPECT_EQ(ui::NthText(t.book->rewardPopUp, 1)->text, "50");
    // The popup is confirmed before the second press. A repeated payment would show as gems + 100
    // instead of gems + 50.
    t.book->RewardConfirmBu();
    ASSERT_TRUE(t.Press(kBasic));
    EXPECT_EQ(t.Int("ResourceInform", "Gem"), gems + 50);
    // The paid entry makes up the 1; the Casual entry at 2 of 3 is not counted.
    EXPECT_EQ(t.Text("Canvas/CollListObj/CollTotalTx"), "1 / 3");
}

TEST(CollectionBook, OnlyTheMembersOwnCompleteEntriesOfOtherTabsLightTheBadge) {
    CostumeWorld t;
    t.OpenRoom(2, false);
    // member 2's sets all lack a costume; member 1's basic set stays complete
    t.Store().DeleteKey("CostumeLock2CC_Tovel_Skin_Basic_01");
    t.Store().SetText("CollType", "Album");
    t.OpenBook("Album");
    // The last three characters of an ID carry the member, as in "Coll_Basic_01" giving "_01". An
    // ID shorter than three characters would make substr throw.
    for (const CollectionListData& d : t.book->tableData)
        EXPECT_EQ(d.collID.substr(d.collID.size() - 3), "_02") << d.collID;
    // Member 1's complete, unpaid basic set must not light the badge while member 2 is current.
    EXPECT_FALSE(t.book->badge->ActiveSelf());
    // Only the current member changes and the tab stays on Album, so the badge that LoadData now
    // lights comes from member 1's entry in another tab.
    t.Store().SetInt("CurrentCharacter", 1);
    t.book->LoadData();
    EXPECT_TRUE(t.book->badge->ActiveSelf());
}

// With no costumes, 0 of 0 counts as complete, so the entry goes straight to the claimable state
// instead of staying in progress.
TEST(CollectionBook, AnEntryWithoutCostumesIsReadyAndItsRowIsMadeWhenPaid) {
    CostumeWorld t;
    t.OpenRoom(1, false);
    t.OpenBook();
    const std::int64_t gems = t.Int("ResourceInform", "Gem");
    CollectionListData empty;
    empty.collID = "Coll_Without_Costumes";
    empty.collName = " 빈 세트 ";
    empty.collIconPath[0] = "";
    empty.gemCount = 30;
    // The hand-made entry replaces the whole table, which is why its cell is found at index 0.
    t.book->tableData = {empty};
    t.book->UpdateContents();
    t.W().Frames(1);
    // static_cast checks nothing at run time, so this relies on the book's cells being
    // CollectionView objects.
    auto* cell = static_cast<CollectionView*>(t.book->Cells().at(0));
    EXPECT_EQ(cell->countTx->text, "(0/0)");
    EXPECT_EQ(cell->stateTx->text, "보상받기");
    // Only the outer spaces of the name are trimmed; the one between the words stays.
    EXPECT_EQ(cell->titleTx->text, "빈 세트");
    // The cell's handler is called directly here, and Settle has to run before the rows and gems
    // are read.
    cell->CollectoinComplete();
    t.Settle();
    ASSERT_EQ(t.EntryRows("Coll_Without_Costumes").size(), 1u);
    EXPECT_EQ(backend::IntOf(t.EntryRows("Coll_Without_Costumes")[0], "CollComplete"), 1);
    EXPECT_EQ(t.Int("ResourceInform", "Gem"), gems + 30);
    EXPECT_EQ(t.Store().GetInt("CollectionCompleteColl_Without_Costumes"), 1);
}

// After a lost reply the entry must stay claimable so the player can press again. The two presses
// together must add 50, not 100, in the service's balance and in the local copy alike.
TEST(CollectionBook, ALostReplyPaysOnceOnTheNextPress) {
    CostumeWorld t;
    t.OpenRoom(1, false);
    t.OpenBook();
    const std::int64_t gems = t.Int("ResourceInform", "Gem");
    t.W().Service().LoseNext("Transaction", 1);
    ASSERT_TRUE(t.Press(kBasic));
    EXPECT_EQ(t.State(kBasic), "보상받기");
    ASSERT_TRUE(t.Press(kBasic));
    EXPECT_EQ(t.Int("ResourceInform", "Gem"), gems + 50);
    EXPECT_EQ(t.Store().GetInt("Gem"), gems + 50);
    EXPECT_EQ(t.State(kBasic), "완료");
}

TEST(CollectionBook, ARewardTakenElsewhereIsDoneAndPaysNothing) {
    CostumeWorld t;
    t.OpenRoom(1, false);
    // The row is inserted before the book opens, so that opening it stores the row's ID under
    // "CollectionInDate" plus the entry ID. The update further down needs that ID.
    ASSERT_TRUE(t.W()
                    .Client()
                    .InsertSync("CollectionInform", {{"CollID", kBasic}, {"CollComplete", 0}})
                    .IsSuccess());
    t.OpenBook();
    const std::int64_t gems = t.Int("ResourceInform", "Gem");
    const std::string row = t.Store().GetText(std::string("CollectionInDate") + kBasic);
    ASSERT_FALSE(row.empty());
    EXPECT_EQ(t.State(kBasic), "보상받기");
    // another device takes it meanwhile
    ASSERT_TRUE(
        t.W().Client().UpdateSync("CollectionInform", row, {{"CollComplete", 1}}).IsSuccess());
    // Zeroing the local copy makes the later check meaningful: it can equal gems again only if the
    // press brings the real balance back from the service.
    t.Store().SetInt("Gem", 0);
    ASSERT_TRUE(t.Press(kBasic));
    EXPECT_EQ(t.Int("ResourceInform", "Gem"), gems);
    EXPECT_EQ(t.Store().GetInt("Gem"), gems);
    // The entry ends as done although this press paid nothing, since the row was already complete.
    EXPECT_EQ(t.State(kBasic), "완료");
}

// Here the insert follows OpenBook, so the row exists on the service while its ID is not stored
// locally. The press must complete that row; a second one would make the size check fail.
TEST(CollectionBook, AnEntryWithoutAStoredRowIdFindsItsRow) {
    CostumeWorld t;
    t.OpenRoom(1, false);
    t.OpenBook();
    const std::int64_t gems = t.Int("ResourceInform", "Gem");
    ASSERT_TRUE(t.W()
                    .Client()
                    .InsertSync("CollectionInform", {{"CollID", kBasic}, {"CollComplete", 0}})
                    .IsSuccess());
    ASSERT_TRUE(t.Store().GetText(std::string("CollectionInDate") + kBasic).empty());
    ASSERT_TRUE(t.Press(kBasic));
    ASSERT_EQ(t.EntryRows(kBasic).size(), 1u);
    EXPECT_EQ(backend::IntOf(t.EntryRows(kBasic)[0], "CollComplete"), 1);
    EXPECT_EQ(t.Int("ResourceInform", "Gem"), gems + 50);
}

}  // namespace
