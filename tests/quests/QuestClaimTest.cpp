// The claim road from the player's taps: one transaction that records the row, grants the
// rewards through the grant helper and moves the chain, paid once whatever the faults.
#include <gtest/gtest.h>

#include <functional>

#include "platform/culture.h"
#include "quests/QuestWorld.h"

using quest_test::QuestWorld;

namespace {

// Counts payments by their audit rows, so a claim granted twice would show as 2 even if the
// balances were checked too loosely. The prefix test keeps out resource rows that record something
// other than a quest reward.
int Claimed(QuestWorld& t) {
    int n = 0;
    for (const auto& row : t.Service().LogRows("ResourceInform"))
        if (backend::TextOf(row, "Target").starts_with("rewardKey1")) ++n;
    return n;
}

}  // namespace

// Each case must end in the same state: 1200 + 500 coins, 30 + 10 gems, one audit row and a
// claimed quest. A fault or a second tap may only change the road there. QuestComplete is 1 for a
// quest in progress, 0 for a claimable one and 2 for a claimed one.
TEST(QuestClaim, ADailyPaysBothRewardsInOneTransaction) {
    struct Case {
        const char* what;
        std::function<void(backend::EmbeddedService&)> fault;
        int taps;
    };
    const Case cases[] = {
        {"plain", [](backend::EmbeddedService&) {}, 1},
        {"applied, reply lost", [](backend::EmbeddedService& s) { s.LoseNext("Transaction", 1); },
         1},
        {"fails three times, then the retry popup",
         [](backend::EmbeddedService& s) { s.FailNext("Transaction", 3, "500"); }, 1},
        {"double tap", [](backend::EmbeddedService&) {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QuestWorld t;
        t.SetResource("Coin", 1200);
        t.SetResource("Gem", 30);
        t.SetQuest("Daily_Mission_02", 3);
        t.Open("Daily");
        ASSERT_EQ(t.world->TextOf(t.CellPath("Daily_Mission_02") + "/ClaimBu/Caption"),
                  "보상 받기");
        // Armed only after the panel is open and its button text checked, so the fault is left for
        // the calls that follow the tap.
        c.fault(t.Service());
        t.TapTimes(t.CellPath("Daily_Mission_02") + "/ClaimBu", c.taps);
        t.Settle();
        // A claim that gets through on its own leaves no such popup and skips this block. When the
        // popup is up, ConnectKey holds the name of the step to run again, and its confirm button
        // has to bring the claim to the same totals as an undisturbed one.
        if (t.world->Find("Canvas/PopupParent/InfoPopUp")) {
            EXPECT_EQ(t.Store().GetText("ConnectKey"), "QuestCheckCor");
            ASSERT_TRUE(t.world->Tap("Canvas/PopupParent/InfoPopUp/Window/ConfirmButton"));
            t.Settle();
        }
        ASSERT_TRUE(t.TapPopupConfirm());
        t.Settle();
        EXPECT_EQ(t.Cell("ResourceInform", "Coin"), 1700);
        EXPECT_EQ(t.Cell("ResourceInform", "Gem"), 40);
        EXPECT_EQ(t.Quest("Daily_Mission_02", "QuestComplete"), 2);
        // Claiming one daily also counts as progress for Daily_Mission_00, which must rise by 1
        // and not once per tap or retry.
        EXPECT_EQ(t.Quest("Daily_Mission_00", "QuestCount"), 1);
        EXPECT_EQ(Claimed(t), 1);
        for (const auto& row : t.Service().LogRows("ResourceInform")) {
            if (!backend::TextOf(row, "Target").starts_with("rewardKey1")) continue;
            // The audit text holds the balance after the grant, not the amount granted: 1200 + 500
            // gives 1700. A retry that added to an already paid balance would read 2200 here.
            EXPECT_EQ(backend::TextOf(row, "Target"), "rewardKey1 = 1700");
            EXPECT_EQ(backend::TextOf(row, "Target2"), "rewardKey2 = 40");
        }
        EXPECT_EQ(t.Store().GetInt("Coin"), 1700);
        EXPECT_EQ(t.world->TextOf("Canvas/TopBar/CoinTx"), culture::FormatCount(1700));
        EXPECT_EQ(t.Store().GetText("QuestCompleteDaily_Mission_02"), "2");
        // the panel opens again on the claim's tab, the claimed quest listed last
        EXPECT_TRUE(t.world->IsActive("Canvas/QuestListPanel"));
        ASSERT_FALSE(t.list->tableData.empty());
        EXPECT_EQ(t.list->tableData.back().questKey, "Daily_Mission_02");
        EXPECT_EQ(t.list->tableData.back().questCompleteCheck, 2);
        // a claimed quest starts no claim
        t.Store().SetText("QuestIDKey", "Daily_Mission_02");
        // Calls the manager directly, past the cell's button, so the refusal has to come from the
        // manager's own look at the quest's state.
        t.manager->ConfirmBu();
        t.Settle();
        EXPECT_EQ(t.world->Find("Canvas/PopupParent/QuestRewardPopUp"), nullptr);
        EXPECT_EQ(t.Cell("ResourceInform", "Coin"), 1700);
    }
}

// Two rewards with the same key must not overwrite each other: 200 and 100 coins on a balance of
// 100 make 400, where a lost addition would leave 300 or 200. A heart reward ignores the amount in
// its chart row, so 5 still adds one.
TEST(QuestClaim, RewardsMergeAndAHeartRewardAddsOne) {
    struct Case {
        const char* quest;
        const char* column;
        int before, after;
    };
    const Case cases[] = {
        {"Daily_Mission_03", "Coin", 100, 400},  // 200 and 100 "Coin": one addition of 300
        {"Daily_Mission_00", "Heart", 0, 1},     // "Heart" 5: one heart
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quest);
        QuestWorld t;
        t.SetQuest(c.quest, 5);
        t.Open("Daily");
        ASSERT_TRUE(t.world->Tap(t.CellPath(c.quest) + "/ClaimBu"))
            << t.world->Engine().InputError();
        ASSERT_TRUE(t.TapPopupConfirm());
        t.Settle();
        // Hearts are stored in the ContentInform row while coins are in ResourceInform, so the
        // check has to follow the column to its table.
        const std::string table =
            std::string(c.column) == "Heart" ? "ContentInform" : "ResourceInform";
        EXPECT_EQ(t.Cell(table, c.column), c.after);
        EXPECT_EQ(t.Quest(c.quest, "QuestComplete"), 2);
    }
}

// The target is 5 per tier, so the count is set to exactly meet it. At tier 1 a count of 5 is
// enough; the claim raises the tier to 2, whose target of 10 is not met, and the state goes back
// to 1. Tier 10 is the last: a count of 50 pays, the tier stays at 10 and the state becomes 2 for
// good.
TEST(QuestClaim, AchievementTiersRiseThenEnd) {
    struct Case {
        int tier;
        int wantTier, wantState;
    };
    for (const Case& c : {Case{1, 2, 1}, Case{10, 10, 2}}) {
        SCOPED_TRACE(c.tier);
        QuestWorld t;
        t.SetQuest("Achieve_Rank", 5 * c.tier, 0, c.tier);
        t.Open("Achievement");
        ASSERT_TRUE(t.world->Tap(t.CellPath("Achieve_Rank") + "/ClaimBu"));
        ASSERT_TRUE(t.TapPopupConfirm());
        t.Settle();
        EXPECT_EQ(t.Quest("Achieve_Rank", "QuestRepeatCount"), c.wantTier);
        EXPECT_EQ(t.Quest("Achieve_Rank", "QuestComplete"), c.wantState);
        EXPECT_EQ(t.Cell("ResourceInform", "Gem"), 10);
    }
}

// The claim measures fresh: a mirror ahead of the service, or a row claimed meanwhile, writes
// nothing and opens the panel again.
TEST(QuestClaim, AFreshMeasureBelowTargetWritesNothing) {
    QuestWorld t;
    t.SetQuest("Daily_Mission_02", 2);
    // Only the mirror reaches the target of 3; the service row stays at 2. A claim that trusted
    // the mirror would pay here.
    t.Store().SetInt("QuestCountDaily_Mission_02", 3);
    t.Store().SetText("QuestListType", "Daily");
    t.Store().SetText("QuestIDKey", "Daily_Mission_02");
    t.manager->ConfirmBu();
    t.Settle();
    EXPECT_EQ(t.world->Find("Canvas/PopupParent/QuestRewardPopUp"), nullptr);
    EXPECT_FALSE(t.manager->Claiming());
    EXPECT_EQ(t.Cell("ResourceInform", "Coin"), 100);
    EXPECT_EQ(t.Quest("Daily_Mission_02", "QuestComplete"), 1);
    EXPECT_EQ(t.Quest("Daily_Mission_00", "QuestCount"), 0);
    // The tab key has to survive the refused claim, as the panel opens again on that tab.
    EXPECT_EQ(t.Store().GetText("QuestListType"), "Daily");
    EXPECT_TRUE(t.world->IsActive("Canvas/QuestListPanel"));
    EXPECT_TRUE(t.Service().LogRows("QuestList").empty());
}

// A marking whose read saw the row in progress lands after the claim: the row stays claimed.
TEST(QuestClaim, AMarkingThatLandsAfterTheClaimChangesNothing) {
    QuestWorld t;
    t.SetQuest("Daily_Mission_02", 3, 1, 1, true);
    // Sets up the race: the re-read's reply, which still says in progress, is kept back while the
    // claim runs to its end.
    t.Service().DelayNext(1, 20, 0, "GetRows");
    t.manager->QuestSubCountReset();  // reads the row in progress, its reply held back
    t.Store().SetText("QuestListType", "Daily");
    t.Store().SetText("QuestIDKey", "Daily_Mission_02");
    t.manager->ConfirmBu();
    // A short fixed run lets the reward popup appear without waiting for the service to go quiet,
    // because the held reply is meant to arrive after the claim.
    t.world->Frames(8);
    ASSERT_TRUE(t.TapPopupConfirm());
    t.Settle();
    EXPECT_EQ(t.Quest("Daily_Mission_02", "QuestComplete"), 2);
    EXPECT_EQ(t.Cell("ResourceInform", "Coin"), 600);
    // A second re-read brings the mirror in line with the service, which shows that the late
    // marking did not turn the claimed row claimable again.
    t.manager->QuestSubCountReset();
    t.Settle();
    EXPECT_EQ(t.Store().GetText("QuestCompleteDaily_Mission_02"), "2");
}

TEST(QuestClaim, UnknownQuestsAndTheChainEndStartNoClaim) {
    const char* const cases[][2] = {
        {"Daily", "Daily_Mission_99"}, {"Main", ""}, {"Main", "Main_X"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[1]);
        QuestWorld t;
        t.Store().SetText("QuestListType", c[0]);
        // The main tab takes its quest from MainQuestIDKey and the daily tab from QuestIDKey, so
        // the id must go under the key that belongs to the tab or the claim would look at another
        // quest.
        t.Store().SetText(std::string(c[0]) == "Main" ? "MainQuestIDKey" : "QuestIDKey", c[1]);
        t.manager->ConfirmBu();
        t.Settle();
        EXPECT_FALSE(t.manager->Claiming());
        EXPECT_EQ(t.world->Find("Canvas/PopupParent/QuestRewardPopUp"), nullptr);
        EXPECT_TRUE(t.Service().LogRows("QuestList").empty());
    }
}

// The main tab: the banner reads done only when a claim passes; two taps pay once and the chain
// moves on.
TEST(QuestClaim, TheMainQuestPaysOnceAndTheChainMovesOn) {
    QuestWorld t;
    t.manager->MainQuestUpdateSet("Main_Royalty");
    t.Settle();
    // The main report adds on the service without reading back, so this re-read is needed before
    // the banner can show the quest as done.
    t.manager->QuestSubCountReset();
    t.Settle();
    EXPECT_EQ(t.world->TextOf("Canvas/QuestObj/QuestTx"), "로열티 코인 받기 (완료)");
    t.Open("Main");
    EXPECT_EQ(t.world->TextOf("Canvas/QuestListPanel/MainView/CountTx"), "1/1");
    t.TapTimes("Canvas/QuestListPanel/MainView/ClaimBu", 2);
    t.manager->ConfirmBu();  // and once more while its popup is open
    t.Settle();
    // the second tap may land on the popup's button, which lies under the finger
    if (t.world->Find("Canvas/PopupParent/QuestRewardPopUp")) {
        ASSERT_TRUE(t.TapPopupConfirm());
    }
    t.Settle();
    // However the extra taps landed, one payment is allowed: one audit row, 600 coins and 10 gems.
    EXPECT_EQ(Claimed(t), 1);
    EXPECT_EQ(t.Cell("ResourceInform", "Coin"), 600);
    EXPECT_EQ(t.Cell("ResourceInform", "Gem"), 10);
    EXPECT_EQ(t.Quest("Main_Royalty", "QuestRepeatCount"), 2);
    // The chain's position is kept twice, in the ProducerInform row and in the mirror, and the
    // claim must move both. If only one moved, the next claim and the next load could disagree on
    // the current quest.
    EXPECT_EQ(backend::TextOf(t.Row("ProducerInform"), "MainQuestIDKey"), "Main_CardLevel");
    EXPECT_EQ(t.Store().GetText("MainQuestIDKey"), "Main_CardLevel");
    EXPECT_EQ(t.Store().GetInt("MainQuestCount"), 1);
    // Redraws the banner from the mirror within the call, so the text can be checked without
    // another Settle.
    t.manager->QuestCountReset();
    EXPECT_EQ(t.world->TextOf("Canvas/QuestObj/QuestTx"), "포토카드 첫 성장 (진행중)");
}
