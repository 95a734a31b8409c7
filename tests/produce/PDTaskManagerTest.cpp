// The task panel through the home scene: choices that pay and spend once, the no-count card, the
// member lines, the start button and the faults of the retries.
#include <gtest/gtest.h>

#include "produce/PDTaskManager.h"
#include "produce/ProduceWorld.h"
#include "support/ServiceCalls.h"
#include "ui/TextLookup.h"

namespace {

using produce_test::ProduceWorld;
using support::ServiceCalls;

// The first task card. Its absence is how the tests tell that no pair is on offer.
constexpr const char* kCard1 = "Canvas/TaskGroup/TaskCards/TaskCard1";
constexpr const char* kReward = "Canvas/PopupParent/TaskRewardPopUp";

// Walks through the whole list instead of stopping at the first match, so that `rows` shows
// whether a gift was stored twice. Returns -1 when the player has no row for the gift, and
// otherwise the count in the last matching row.
int GiftCount(ProduceWorld& t, const std::string& id, int* rows = nullptr) {
    int count = -1, n = 0;
    for (const auto& row : t.W().Rows("GiftList"))
        if (backend::TextOf(row, "GiftID") == id) {
            count = int(backend::IntOf(row, "GiftCount"));
            ++n;
        }
    if (rows) *rows = n;
    return count;
}

// Each case follows one kind of reward to its place: hearts 12 + 5 = 17 and coins 100 + 300 = 400
// are columns of a row, while a gift is a row of its own that the choice has to create. The
// experience comes from the event chosen, 40 or 50.
TEST(TaskPanel, AChoicePaysItsRewardSpendsOneAndOffersANewPair) {
    struct Case {
        const char* what;
        const char* task;
        const char* before;  // the reward's column before (none for a gift)
        const char* table;
        const char* column;
        int expected;
        const char* exp;  // the event's producer experience
    } cases[] = {
        {"hearts over 12", "Task_Event_02", "12", "ContentInform", "Heart", 17, "40"},
        {"coins", "Task_Event_01", "100", "ResourceInform", "Coin", 400, "40"},
        {"a gift of which the player holds none", "Task_Event_03", nullptr, "GiftList",
         "Item_Gift_Flower_01", 1, "50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProduceWorld t;
        ASSERT_TRUE(t.Start());
        if (c.before) t.Set(c.table, c.column, std::stoi(c.before));
        // The pair is written before the panel opens, so the first card is the event under test
        // and not a drawn one.
        t.Offer(c.task, "Task_Event_04");
        t.OpenTask();
        ASSERT_NE(t.W().Find(kCard1), nullptr);
        EXPECT_EQ(t.W().TextOf(std::string(kCard1) + "/TitleTx").empty(), false);
        t.Task().SelConfirm1();
        t.Settle();
        ASSERT_NE(t.W().Find(kReward), nullptr);
        if (std::string(c.table) == "GiftList") {
            // For a gift `column` holds the gift's id. One row with count 1 is expected, since the
            // player had none before.
            int rows = 0;
            EXPECT_EQ(GiftCount(t, c.column, &rows), c.expected);
            EXPECT_EQ(rows, 1);
            EXPECT_EQ(t.Store().GetInt("NotiStateGiftOn"), 1);
        } else {
            EXPECT_EQ(t.Cell(c.table, c.column), std::to_string(c.expected));
            // Service and local store are both checked: the row is what counts, the local value is
            // what the views show.
            EXPECT_EQ(t.Store().GetInt(c.column), c.expected);
        }
        // A new player starts with 5 counts, so one choice leaves 4.
        EXPECT_EQ(t.Cell("ContentInform", "TaskCount"), "4");
        EXPECT_EQ(t.Cell("ContentInform", "TaskTotalPoint"), "1");
        EXPECT_EQ(t.Cell("ProducerInform", "Account_Exp"), c.exp);
        // a new pair is drawn and kept
        EXPECT_NE(t.Cell("ContentInform", "TaskID1"), "0");
        EXPECT_NE(t.W().Find(kCard1), nullptr);
        std::vector<std::string> reports;
        for (const auto& row : t.W().Service().LogRows("QuestList"))
            if (!backend::HasColumn(row, "QuestComplete"))
                reports.push_back(backend::TextOf(row, "Target"));
        // Rows with "QuestComplete" are left out, which leaves the progress reports. Comparing the
        // whole vector also fixes their order and rules out a third or doubled report.
        EXPECT_EQ(reports, (std::vector<std::string>{"Main_PdTask", "Daily_Mission_08"}));
    }
}

// The pair lives on the player's row and not in the scene. If loading drew again, a restart could
// be used to reroll the offer.
TEST(TaskPanel, AStoredPairComesBackAfterARestart) {
    ProduceWorld t;
    ASSERT_TRUE(t.Start());
    t.OpenTask();
    const std::string first = t.Cell("ContentInform", "TaskID1");
    const std::string second = t.Cell("ContentInform", "TaskID2");
    // Guards the comparison below: "0" stands for no pair, and two missing pairs would also be
    // equal.
    ASSERT_NE(first, "0");
    ASSERT_NE(first, second);
    const std::string title = t.W().TextOf(std::string(kCard1) + "/TitleTx");
    // the scene again, as after a restart: the same pair without a new draw
    t.W().Load("LoadingScene");
    ASSERT_TRUE(t.W().RunUntilScene("Scene_Main"));
    t.Settle();
    t.OpenTask();
    EXPECT_EQ(t.Cell("ContentInform", "TaskID1"), first);
    EXPECT_EQ(t.Cell("ContentInform", "TaskID2"), second);
    EXPECT_EQ(t.W().TextOf(std::string(kCard1) + "/TitleTx"), title);
}

// What else drew from the engine's generator before (the frames a slow reply adds) never
// changes the pairs offered.
TEST(TaskPanel, PairDrawsDoNotFollowTheEnginesGenerator) {
    // Plays six rounds in a new world and returns the pairs drawn. Writing "0" for both ids
    // empties the offer, so that opening the panel has to draw. The engine's generator is advanced
    // by `engineDraws` before each round.
    auto play = [](int engineDraws) {
        ProduceWorld t;
        EXPECT_TRUE(t.Start());
        std::vector<std::string> drawn;
        for (int round = 0; round < 6; ++round) {
            for (int i = 0; i < engineDraws; ++i) engine::Random().Range(0, 1000);
            t.Offer("0", "0");
            t.OpenTask();
            drawn.push_back(t.Cell("ContentInform", "TaskID1") + "," +
                            t.Cell("ContentInform", "TaskID2"));
        }
        return drawn;
    };
    // The run without extra draws is the yardstick. It works because a new world repeats the same
    // six pairs, so a difference further down can come from the engine draws alone.
    const std::vector<std::string> clean = play(0);
    // No pair may start with the id "0". Otherwise a panel that draws nothing would pass the
    // comparison with equal, empty offers.
    for (const std::string& pair : clean) EXPECT_EQ(pair.find("0,"), std::string::npos) << pair;
    // 1, 7 and 40 draws move the engine's generator to different places; if the pairs came from
    // it, at least the later rounds would be likely to differ.
    for (int draws : {1, 7, 40}) EXPECT_EQ(play(draws), clean) << draws << " engine draws";
}

// The task panel of a rank-4 producer holding `exp` experience, offered two event tasks.
void OpenTaskAtRank4(ProduceWorld& t, int exp) {
    // Rank and experience have to be on the row before the panel opens, as the panel works with
    // what it read then. Task_Event_01 stands first, so SelConfirm1() adds 40 experience.
    t.Set("ProducerInform", "Account_Lv", 4);
    t.Set("ProducerInform", "Account_Exp", exp);
    t.Offer("Task_Event_01", "Task_Event_02");
    t.OpenTask();
}

// Follows one rank-up through the places that must agree: the popup with old and new rank, the
// producer's row, the local store, the quest report and the panel's own label.
TEST(TaskPanel, ARankUpShowsItsPopupAndReportsOnce) {
    ProduceWorld t;
    ASSERT_TRUE(t.Start());
    // rank 4 needs 300 in the shipped chart: 280 + 40 rises to rank 5 with 20
    OpenTaskAtRank4(t, 280);
    EXPECT_EQ(t.W().TextOf("Canvas/TaskGroup/RankTx"), "RANK.4");
    t.Task().SelConfirm1();
    t.Settle();
    const std::string popup = "Canvas/PopupParent/ProducerRankPopUp/Window/";
    EXPECT_EQ(t.W().TextOf(popup + "RankTx"), "5");
    EXPECT_EQ(t.W().TextOf(popup + "OldRankTx"), "4");
    EXPECT_EQ(t.W().TextOf(popup + "NewRankTx"), "5");
    EXPECT_EQ(t.Cell("ProducerInform", "Account_Lv"), "5");
    EXPECT_EQ(t.Cell("ProducerInform", "Account_Exp"), "20");
    // the list's locks follow the rank at once
    EXPECT_EQ(t.Store().GetInt("PlayUserLevel"), 5);
    EXPECT_FLOAT_EQ(t.Store().GetFloat("PlayUserExp"), 20);
    // Counts instead of looking for one, because a second report of the same rank-up would advance
    // the achievement twice.
    int reports = 0;
    for (const auto& row : t.W().Service().LogRows("QuestList"))
        if (backend::TextOf(row, "Target") == "Achieve_Rank") ++reports;
    EXPECT_EQ(reports, 1);
    // The panel's label is looked at after 2.1 s, while the row and the local values are expected
    // as soon as the write has settled.
    t.W().Seconds(2.1);
    EXPECT_EQ(t.W().TextOf("Canvas/TaskGroup/RankTx"), "RANK.5");
    // the back key closes the reward popup, then the rank-up popup, then the panel
    t.W().Back();
    EXPECT_EQ(t.W().Find(kReward), nullptr);
    EXPECT_TRUE(t.Active("Canvas/TaskGroup"));
    t.W().Back();
    EXPECT_EQ(t.W().Find("Canvas/PopupParent/ProducerRankPopUp"), nullptr);
    EXPECT_TRUE(t.Active("Canvas/TaskGroup"));
    t.W().Back();
    EXPECT_FALSE(t.Active("Canvas/TaskGroup"));
}

TEST(TaskPanel, TheTopBarShowsTheExperienceATaskAdded) {
    ProduceWorld t;
    ASSERT_TRUE(t.Start());
    // rank 4 needs 300 in the shipped chart: 110 + 40 fills half of it
    OpenTaskAtRank4(t, 110);
    t.Task().SelConfirm1();
    t.Settle();
    ASSERT_EQ(t.Cell("ProducerInform", "Account_Exp"), "150");
    // Going home has to refresh the top bar from the new experience: 150 of 300 gives the text 50%
    // and a fill of 0.5. With the old 110 it would stand near 37%.
    t.View().HomeSceneMove();
    t.W().Frames(1);
    EXPECT_EQ(t.W().TextOf("Canvas/TopBar/UserExpTx"), "50%");
    EXPECT_FLOAT_EQ(t.W().Find("Canvas/TopBar/UserExpBar")->Get<engine::Image>()->fillAmount, 0.5f);
}

// With no count left there are two ways to the refill, the card's button and the start button.
// Both must name the task count as what is to be refilled, and neither may take the count below 0.
TEST(TaskPanel, NoCountOffersTheRefillAndSpendsNothing) {
    ProduceWorld t;
    ASSERT_TRUE(t.Start());
    t.Set("ContentInform", "TaskCount", 0);
    t.OpenTask();
    EXPECT_EQ(t.W().Find(kCard1), nullptr);
    ASSERT_TRUE(t.W().Tap("Canvas/TaskGroup/TaskCards/NoCountCard/ChargeBu"));
    EXPECT_EQ(t.Store().GetText("TempContentKey"), "TaskCount") << "the task count's refill";
    EXPECT_EQ(t.W().Find("Canvas/TaskGroup/TaskCards/NoCountCard"), nullptr);
    // the start button too opens the refill and spends nothing, once the offer is closed
    t.W().Frames(3);
    ASSERT_TRUE(t.W().Tap("Canvas/PopupParent/GemRefillPopUp/Window/CloseBu"));
    // Removes the mark left by the first way, so that the next check proves that the start button
    // wrote it anew.
    t.Store().DeleteKey("TempContentKey");
    ASSERT_TRUE(t.W().Tap("Canvas/TaskGroup/TaskStartBu"));
    EXPECT_EQ(t.Store().GetText("TempContentKey"), "TaskCount");
    EXPECT_TRUE(t.Active("Canvas/TaskGroup"));
    t.Settle();
    // Read after Settle(), so that a write sent by mistake would have arrived by now.
    EXPECT_EQ(t.Cell("ContentInform", "TaskCount"), "0");
    EXPECT_EQ(t.Cell("ContentInform", "TaskTotalPoint"), "0");
}

TEST(TaskPanel, TheLineAfterATaskIsOfItsFinishAndTheNextOfTheTap) {
    ProduceWorld t;
    ASSERT_TRUE(t.Start());
    // Goes back from the text on screen to the kind of line it is, since the line itself may vary.
    // "(none)" shows in the failure message when the text is in no PdTask row of the table.
    auto lineOf = [](const std::string& text) {
        for (const CSVRow& row : CSVReader::Read("TableList/DT_Dialogue_Interaction"))
            if (row.Text("Text_Dialogue_Key") == text && row.Text("Dialogue_Type") == "PdTask")
                return row.Text("Action_Type");
        return std::string("(none)");
    };
    t.OpenTask();
    const std::string dialogue = "Canvas/TaskGroup/DialogueTx";
    EXPECT_EQ(lineOf(t.W().TextOf(dialogue)), "Button_1");
    t.Task().SelConfirm1();
    t.Settle();
    // A finished task leaves a mark that selects the "Button_2" lines for one showing. The mark
    // must be used up at once, or the next set-up and the next tap would speak of the finish
    // again.
    EXPECT_EQ(lineOf(t.W().TextOf(dialogue)), "Button_2");
    EXPECT_FALSE(t.Store().HasKey("TaskActionTypeKey"));
    t.Task().DefaultSet();
    t.Settle();
    EXPECT_EQ(lineOf(t.W().TextOf(dialogue)), "Button_1");
    t.Task().TaskTouchBu();
    EXPECT_EQ(lineOf(t.W().TextOf(dialogue)), "Button_1");
}

// The cases are traced as current member, member taken, step before and step after. Members 0 and
// 7 fall back to 1. The condition rises by one step, 0 to 1 or 1 to 2, and a step of 2 stays at 2,
// though the count is still spent.
TEST(TaskPanel, TheStartButtonTakesTheShownMemberAndRaisesHerCondition) {
    struct Case {
        int current;
        int member;
        int stepBefore;
        int stepAfter;
    } cases[] = {{3, 3, 0, 1}, {3, 3, 2, 2}, {0, 1, 1, 2}, {7, 1, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        ProduceWorld t;
        ASSERT_TRUE(t.Start());
        const std::string key = t.Store().GetText("ChIndateCh" + std::to_string(c.member));
        // The step is set on the service's row and, below, in the local store, so that both start
        // from the same value.
        ASSERT_TRUE(
            t.W().Client().UpdateSync("character", key, {{"PowerStep", c.stepBefore}}).IsSuccess());
        t.Store().SetInt("PowerStepCh" + std::to_string(c.member), c.stepBefore);
        t.OpenTask();
        // Set after the panel has opened and right before the press, so the press is sure to meet
        // this value.
        t.Store().SetInt("CurrentCharacter", c.current);
        ServiceCalls::Clear();
        ASSERT_TRUE(t.W().Tap("Canvas/TaskGroup/TaskStartBu"));
        // Checked before Settle(): the member and the "Task" mark must be in place at the press,
        // without waiting for a reply.
        EXPECT_EQ(t.Store().GetInt("TaskChNum"), c.member);
        EXPECT_EQ(t.Store().GetInt("CurrentCharacter"), c.member);
        EXPECT_EQ(t.Store().GetText("DiffTypeCheck"), "Task");
        t.Settle();
        // the reaction view tells the result over three taps, then the panel comes back
        EXPECT_FALSE(t.Active("Canvas/TaskGroup"));
        // Each round is a full press and release at the same point, with two frames for the view
        // to take it. One tap fewer would leave the reaction open and the panel hidden.
        for (int i = 0; i < 3; ++i) {
            t.W().Engine().PressAt({360, 210});
            t.W().Engine().ReleaseAt({360, 210});
            t.W().Frames(2);
        }
        t.W().Seconds(0.5);
        t.Settle();
        EXPECT_EQ(t.Store().GetInt("PowerStepCh" + std::to_string(c.member)), c.stepAfter);
        EXPECT_EQ(t.CellOf("character", key, "PowerStep"), std::to_string(c.stepAfter));
        EXPECT_EQ(t.Cell("ContentInform", "TaskCount"), "4");
        EXPECT_EQ(t.Cell("ContentInform", "TaskTotalPoint"), "1");
        // the reaction's end shows the panel again, set up anew
        EXPECT_TRUE(t.Active("Canvas/TaskGroup"));
        // The panel comes back with the reduced count and not with the 5/5 it had when it was
        // left.
        EXPECT_EQ(t.W().TextOf("Canvas/TaskGroup/TaskCountTx"), "4/5");
    }
}

// The quest row's count on the service.
int QuestCount(ProduceWorld& t, const std::string& id) {
    // Gives -1 when there is no such row. Callers take the count before the choice and compare the
    // difference, so they do not depend on where a quest starts.
    for (const auto& row : t.W().Rows("QuestList"))
        if (backend::TextOf(row, "QuestID") == id) return int(backend::IntOf(row, "QuestCount"));
    return -1;
}

// The choice is one transaction over the reward, the count, the experience and the quests. When
// its reply is lost the panel sends it again by itself, and the service must recognise it: hearts
// go 12 to 17 and not to 22, and the count goes to 4 and not to 3.
TEST(TaskPanelFaults, AChoiceWhoseReplyIsLostIsSentAgainAndLandsOnce) {
    ProduceWorld t;
    ASSERT_TRUE(t.Start());
    t.Set("ContentInform", "Heart", 12);
    t.Offer("Task_Event_02", "Task_Event_01");
    t.OpenTask();
    const std::size_t auditBefore = t.W().Service().LogRows("BuyInform").size();
    const int daily = QuestCount(t, "Daily_Mission_08");
    t.W().Service().LoseNext("Transaction", 1, "ContentInform");
    t.Task().SelConfirm1();
    t.Settle();
    // Proves that the fault was met. If the choice had sent no matching transaction, the fault
    // would still be listed and the other checks would say nothing about a resend.
    EXPECT_EQ(t.W().Service().DescribeFaults().find("lose the reply"), std::string::npos);
    EXPECT_EQ(t.Cell("ContentInform", "Heart"), "17");
    EXPECT_EQ(t.Store().GetInt("Heart"), 17);
    EXPECT_EQ(t.Cell("ContentInform", "TaskCount"), "4");
    EXPECT_EQ(t.Cell("ProducerInform", "Account_Exp"), "40");
    EXPECT_EQ(QuestCount(t, "Daily_Mission_08"), daily + 1);
    // One new audit row, although the write was sent twice.
    EXPECT_EQ(t.W().Service().LogRows("BuyInform").size(), auditBefore + 1);
    // The count of tries must be gone after the success, or the next failing write would start
    // with fewer tries.
    EXPECT_FALSE(t.Store().HasKey("ConnectCount"));
}

// The counterpart of the lost reply: here the service refuses with 500 and books nothing. After
// the third failure the panel stops trying by itself and leaves the next attempt to the player.
TEST(TaskPanelFaults, AChoiceFailingThreeTimesAsksAndAppliesOnce) {
    ProduceWorld t;
    ASSERT_TRUE(t.Start());
    t.Offer("Task_Event_01", "Task_Event_02");
    t.OpenTask();
    const int main = QuestCount(t, "Main_PdTask");
    // Limited to transactions that touch ContentInform and to three of them, so the fourth send,
    // made by the popup's button, goes through.
    t.W().Service().FailNext("Transaction", 3, "500", "ContentInform");
    t.Task().SelConfirm1();
    t.Settle();
    const std::string popup = "Canvas/PopupParent/InfoPopUp";
    ASSERT_NE(t.W().Find(popup), nullptr);
    // Holds the step that the popup's button is to run again.
    EXPECT_EQ(t.Store().GetText("ConnectKey"), "TaskContentSet");
    // nothing of the choice is on the service yet
    EXPECT_EQ(t.Cell("ProducerInform", "Account_Exp"), "0");
    EXPECT_EQ(t.Cell("ResourceInform", "Coin"), "100");
    EXPECT_EQ(t.Cell("ContentInform", "TaskCount"), "5");
    EXPECT_EQ(QuestCount(t, "Main_PdTask"), main);
    // The popup has several texts, so it is enough that one of them is the question.
    bool asked = false;
    for (engine::Text* text : t.W().Find(popup)->GetAllInChildren<engine::Text>())
        asked = asked || text->text == *TextLookup::Read("System_MSS_38");
    EXPECT_TRUE(asked);
    // its button re-sends the one write: the whole choice lands once
    engine::Button* retry = nullptr;
    // Keeps the last button found, which is the one that sends again.
    for (engine::Button* b : t.W().Find(popup)->GetAllInChildren<engine::Button>()) retry = b;
    ASSERT_NE(retry, nullptr);
    retry->OnClick().Invoke();
    t.Settle();
    EXPECT_EQ(t.Cell("ProducerInform", "Account_Exp"), "40");
    EXPECT_EQ(t.Cell("ResourceInform", "Coin"), "400");
    EXPECT_EQ(t.Cell("ContentInform", "TaskCount"), "4");
    EXPECT_EQ(QuestCount(t, "Main_PdTask"), main + 1);
    // the steps of the choice's other keys are stale now: they send nothing more
    t.Task().ProducerUpdate(1);
    t.Task().InformUpdate("ResourceInform", t.Store().GetText("ResourceIndate"), 1);
    t.Task().ContentSet();
    t.Settle();
    EXPECT_EQ(t.Cell("ProducerInform", "Account_Exp"), "40");
    EXPECT_EQ(t.Cell("ResourceInform", "Coin"), "400");
    EXPECT_EQ(t.W().Service().LogRows("ProducerInform").size(), 1u);
}

// The service holds no count where the panel showed one, or the producer's row moved since it was
// read: the choice is refused whole, so neither its reward, its experience nor its quests land.
TEST(TaskPanelFaults, AChoiceTheServiceRefusesPaysNothing) {
    // `value` is written to the service after the panel has read its rows. `exp` is what the
    // producer must hold afterwards: still 0, or the 30 written elsewhere, but not 40 or 70.
    struct Case {
        const char* what;
        const char* table;
        const char* column;
        int value;
        const char* exp;  // the producer's experience after
    } cases[] = {
        {"no count on the service", "ContentInform", "TaskCount", 0, "0"},
        {"the experience moved elsewhere", "ProducerInform", "Account_Exp", 30, "30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProduceWorld t;
        ASSERT_TRUE(t.Start());
        t.Set("ContentInform", "Heart", 12);
        t.Offer("Task_Event_02", "Task_Event_01");
        // Has to come before the write below. The panel then works with 5 counts and 0 experience,
        // which the service no longer holds.
        t.OpenTask();
        ASSERT_NE(t.W().Find(kCard1), nullptr);
        const int main = QuestCount(t, "Main_PdTask");
        const int daily = QuestCount(t, "Daily_Mission_08");
        // behind the panel's back
        const auto row = t.Row(c.table);
        ASSERT_TRUE(t.W()
                        .Client()
                        .UpdateSync(c.table, backend::InDateOf(row), {{c.column, c.value}})
                        .IsSuccess());
        t.Task().SelConfirm1();
        t.Settle();
        EXPECT_EQ(t.Cell("ContentInform", "Heart"), "12");
        // The local hearts must not run ahead to 17, or the views would show a reward that was
        // refused.
        EXPECT_EQ(t.Store().GetInt("Heart"), 12);
        EXPECT_EQ(t.Cell("ProducerInform", "Account_Exp"), c.exp);
        EXPECT_EQ(t.Cell("ContentInform", "TaskTotalPoint"), "0");
        // The pair stays on offer, as the choice was not made.
        EXPECT_EQ(t.Cell("ContentInform", "TaskID1"), "Task_Event_02");
        EXPECT_EQ(QuestCount(t, "Main_PdTask"), main);
        EXPECT_EQ(QuestCount(t, "Daily_Mission_08"), daily);
        // its reward popup goes; the panel shows what the service holds
        EXPECT_EQ(t.W().Find(kReward), nullptr);
        EXPECT_FALSE(t.Active("Canvas/PopupParent/InfoPopUp"));
        // The two refusals leave different panels. With the count at 0 the refill card takes the
        // place of the pair; when just the experience had moved, the counts remain and the cards
        // come back.
        if (c.value == 0) {
            EXPECT_NE(t.W().Find("Canvas/TaskGroup/TaskCards/NoCountCard"), nullptr);
            EXPECT_EQ(t.Store().GetInt("TaskCount"), 0);
        } else {
            EXPECT_NE(t.W().Find(kCard1), nullptr);
        }
    }
}

// Follows the limit by the clock. The reads at 0, 1 and 2 s fail and the one at 3 s succeeds, so
// the step is still 0 after 2.9 s and is 1 half a second later.
TEST(TaskPanelFaults, ConditionReadsStopAfterThreeMore) {
    ProduceWorld t;
    ASSERT_TRUE(t.Start());
    t.OpenTask();
    t.Store().SetInt("CurrentCharacter", 1);
    // Three failing reads, a second apart: the fourth read takes the row.
    t.W().Service().FailNext("GetRows", 3, "500", "character");
    t.Task().TaskStartBu();
    t.W().Seconds(2.9);
    EXPECT_EQ(t.Store().GetInt("PowerStepCh1"), 0);
    t.W().Seconds(0.5);
    t.Settle();
    EXPECT_EQ(t.Store().GetInt("PowerStepCh1"), 1);
    EXPECT_EQ(t.Cell("character", "PowerStep"), "1");

    // A read that always fails: four reads, then none.
    t.Task().DefaultSet();
    t.Settle();
    // Five faults for four reads. The one left over is the proof: with four, a panel that stops
    // and one that goes on reading would both have used them up.
    t.W().Service().FailNext("GetRows", 5, "500", "character");
    t.Task().TaskStartBu();
    // Far longer than the four reads need, so that a fifth would have shown.
    t.W().Seconds(20);
    // One fault of five is still waiting, so exactly four reads were made. The text is compared as
    // a whole, including the line for the reply delay.
    EXPECT_EQ(t.W().Service().DescribeFaults(),
              "fail next 1 GetRows on character with 500\nreply delay 0 frames\n");
    t.W().Service().ClearFaults();
}

}  // namespace

namespace {

// The count is not kept by a timer but worked out from the stamp on the row. A stamp 10 minutes
// old earns nothing and leaves 3; one 40 minutes old earns one and gives 4. Coming back into focus
// must do this sum again.
TEST(TaskPanel, BackInFocusTheCountIsDerivedAgainFromTheStamp) {
    produce_test::ProduceWorld t;
    ASSERT_TRUE(t.Start());
    // Counts back from the server's time, not the device's, and writes it in the stamp format of
    // the row.
    auto ago = [](int minutes) {
        return culture::FormatStamp(
            culture::AddDuration(*charge::ServerNow(), std::chrono::minutes(-minutes)));
    };
    t.Set("ContentInform", "TaskCount", 3);
    t.Set("ContentInform", "TaskCountTime", ago(10));
    t.OpenTask();
    EXPECT_EQ(t.W().TextOf("Canvas/TaskGroup/TaskCountTx"), "3/5");
    t.W().Engine().SetFocus(false);
    // One frame lets the loss of focus take effect before the stamp is moved and the focus
    // returns.
    t.W().Frames(1);
    // the time away, as the stamp on the row tells it: one period and more
    t.Set("ContentInform", "TaskCountTime", ago(40));
    t.W().Engine().SetFocus(true);
    t.Settle();
    // Row, local store and label must all tell 4; if the label alone had changed, the next choice
    // would still be judged by the old count on the service.
    EXPECT_EQ(t.Cell("ContentInform", "TaskCount"), "4");
    EXPECT_EQ(t.Store().GetInt("TaskCount"), 4);
    EXPECT_EQ(t.W().TextOf("Canvas/TaskGroup/TaskCountTx"), "4/5");
}

}  // namespace
