// The stage result: the album points and stars, the comments' figures and fan lines, the reward
// slots, the chain's taps and the end step; and the show's gauges against the settlement.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "stages/StageRules.h"
#include "stages/StageRunWorld.h"
#include "stages/StageSettlement.h"
#include "support/ServiceCalls.h"
#include "ui/UiKit.h"

namespace {

using stagerun_test::RunWorld;
using Result = AlbumStageResultManager;

const char* kResult = "Canvas/ScheduleGroup/StageResultGroup/";

// AlbumOf decides which number the count-up ends on. A cleared stage or finished loop uses the
// full sum of the gauges, because the stored state has already gone back to 0; otherwise the state
// after the run is used as it is.
TEST(StageResult, AlbumPointsAndStars) {
    struct Case {
        const char* what;
        std::array<std::int32_t, 5> gauge;
        std::int32_t growth;
        // The reached steps become the stars unchanged, and 5 is also what selects the full sum as
        // the target.
        int loops, reached;
        std::int64_t after, target;
        int stars;
    };
    // Cleared: 10 + 20 + 30 + 40 + 50 = 150, although the state after is 0. Three steps: the
    // target is 700, not the full 1500. In the loop case the growth is added once per finished
    // loop and not once per gauge: 5 x 10 + 15 x 2 = 80.
    const Case cases[] = {
        {"cleared", {10, 20, 30, 40, 50}, 0, 0, 5, 0, 150, 5},
        {"three steps", {100, 200, 300, 400, 500}, 0, 0, 3, 700, 700, 3},
        {"a loop completed at loop 2", {10, 10, 10, 10, 10}, 15, 2, 5, 0, 80, 5},
        {"nothing yet", {10, 20, 30, 40, 50}, 0, 0, 0, 5, 5, 0},
    };
    for (const Case& c : cases) {
        const Result::Album a = Result::AlbumOf(c.gauge, c.growth, c.loops, c.reached, c.after);
        EXPECT_EQ(a.target, c.target) << c.what;
        EXPECT_EQ(a.stars, c.stars) << c.what;
    }
}

TEST(StageResult, AudienceFigures) {
    struct Case {
        std::int64_t total, first, second;
    };
    // The first figures fit total / 230 rounded to the nearest whole number, with halves going to
    // the even one: 115 is 0.5 and gives 0, while 345 is 1.5 and gives 2. The second figures fit
    // 10 + total / 70 rounded down: 69 stays at 10, 345 gives 10 + 4, and 7000 gives 10 + 100.
    const Case cases[] = {{115, 0, 11}, {345, 2, 14}, {69, 0, 10}, {7000, 30, 110}, {0, 0, 10}};
    for (const Case& c : cases) {
        EXPECT_EQ(Result::FirstFigure(c.total), c.first) << c.total;
        EXPECT_EQ(Result::SecondFigure(c.total), c.second) << c.total;
    }
}

TEST(StageResult, FanLineDraws) {
    RunWorld t;  // the engine's seeded generator
    for (int i = 0; i < 50; ++i) {
        // Four lines are drawn whatever the size of the pool. Three candidates cannot fill them
        // without a repeat, so the set has to be smaller than four.
        const auto three = Result::DrawLines(3);
        ASSERT_EQ(three.size(), 4u);
        EXPECT_LT(std::set<int>(three.begin(), three.end()).size(), 4u);
        // With enough candidates the four indexes all differ, and they stay within 0 to 5, so they
        // can index the pool directly.
        const auto six = Result::DrawLines(6);
        ASSERT_EQ(six.size(), 4u);
        EXPECT_EQ(std::set<int>(six.begin(), six.end()).size(), 4u);
        for (int v : six) EXPECT_TRUE(v >= 0 && v < 6);
    }
    // An empty pool gives no indexes at all, so a caller cannot count on four entries.
    EXPECT_TRUE(Result::DrawLines(0).empty());
}

// A normal run's result as the run opens it: the stars, the count-up with its taps, the
// comments with lines of the story progress, the rewards, then the map again.
TEST(StageResult, TheChainOfANormalRun) {
    RunWorld t;
    t.Open();
    engine::LocalStore& s = t.Store();
    s.SetInt("LastScheduleID", 10102);  // sizes 120, 120, 240, 240, 360
    // The keys up to the item count stand in for a settled run: the result reads them from the
    // store, so it can be opened here without playing a stage.
    s.SetInt("OriStageCount", 5);
    s.SetInt("StageTotalPoint", 400);
    // With no story read, the comments may come from chat rows filtered for 0 or 1, and the set of
    // allowed texts further down is built the same way.
    s.SetInt("StoryCount", 0);
    s.SetInt("StageCompleteCheck", 1);
    s.SetInt("CoinUpCount", 250);
    s.SetInt("ItemUpCountItem_Album01", 3);
    t.result->ResultManager();
    t.world->Frames(2);
    ASSERT_NE(t.result->albumResult, nullptr);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(t.world->Find(std::string(kResult) + "AlbumResultPopUp/Star" + std::to_string(k))
                      ->Get<engine::Image>()
                      ->sprite,
                  t.result->fullStar);
    // V = T5 = 1080; counted up from 680
    const std::string label = std::string(kResult) + "AlbumResultPopUp/PointTx";
    // Only the sign is compared, because after two frames the number is still on its way from 680
    // to 1080.
    EXPECT_EQ(t.Text(label).substr(0, 1), "+");
    // The first five taps leave the popup open, and only the sixth moves on to the comments. A
    // player tapping quickly therefore does not lose the album result at once.
    for (int tap = 1; tap <= 5; ++tap) {
        ASSERT_TRUE(t.world->Tap(std::string(kResult) + "AlbumResultPopUp/NextBu")) << tap;
        EXPECT_NE(t.result->albumResult, nullptr) << tap;
    }
    ASSERT_TRUE(t.world->Tap(std::string(kResult) + "AlbumResultPopUp/NextBu"));
    t.world->Frames(1);
    EXPECT_EQ(t.result->albumResult, nullptr);
    ASSERT_NE(t.result->comments, nullptr);
    const std::string c = std::string(kResult) + "CommentPopUp/";
    EXPECT_EQ(t.Text(c + "TotalTx"), "400");
    // The total of 400 gives 400 / 230 = 1.74, shown as 2, and 10 + 400 / 70 = 15 after rounding
    // down.
    EXPECT_EQ(t.Text(c + "FigureTx1"), "2");
    EXPECT_EQ(t.Text(c + "FigureTx2"), "15");
    const CSVTable chat = CSVReader::Read("TableList/DT_ScheduleChat");
    std::set<std::string> allowed;
    for (const CSVRow& r : chat)
        if (r.Text("Story_Count_Filter") == "0" || r.Text("Story_Count_Filter") == "1")
            allowed.insert(r.Text("Chat_Text"));
    // The lines are drawn at random, so the test asks only that each shown text is one of the
    // allowed rows.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(allowed.count(t.Text(c + "Line" + std::to_string(i) + "/ChatTx")), 1u) << i;

    ASSERT_TRUE(t.world->Tap(c + "NextBu"));
    ASSERT_NE(t.result->rewards, nullptr);
    const std::string r = std::string(kResult) + "RewardPopUp/";
    EXPECT_TRUE(t.world->IsActive(r + "Header1"));
    EXPECT_FALSE(t.world->IsActive(r + "Header2"));
    EXPECT_EQ(t.Text(r + "Slot0/CountTx"), "250");
    EXPECT_EQ(t.Text(r + "Slot1/CountTx"), "3");
    EXPECT_EQ(t.Text(r + "Slot2/CountTx"), "");
    // The gains are removed once they have been shown. A key left behind would add this run's
    // coins to the reward popup of the next result.
    EXPECT_FALSE(s.HasKey("CoinUpCount"));
    EXPECT_FALSE(s.HasKey("ItemUpCountItem_Album01"));
    // the end runs once: an infinity run goes back to its list, a second end does nothing
    s.SetInt("InfinityCheck", 1);
    ASSERT_TRUE(t.world->Tap(r + "NextBu"));
    t.Settle();
    EXPECT_FALSE(t.world->IsActive("Canvas/ScheduleGroup/StageResultGroup"));
    // The key chooses the way back, here to the infinity list, and is used up in doing so. The
    // next result would otherwise return to the list as well.
    EXPECT_FALSE(s.HasKey("InfinityCheck"));
    EXPECT_TRUE(t.world->IsActive("Canvas/ScheduleGroup/InfinityGroup"));
    // The key is put back as a probe: it survives the second call, so that call stopped before
    // touching anything.
    s.SetInt("InfinityCheck", 1);
    t.result->ResultEnd();
    EXPECT_EQ(s.GetInt("InfinityCheck"), 1);
}

TEST(StageResult, ConcertOpensOnTheComments) {
    RunWorld t;
    t.Open();
    // This key alone turns the result into a concert's: no album popup is built and the chain
    // starts at the comments.
    t.Store().SetInt("ConcertCheckNum", 1);
    t.Store().SetText("ConcertIDKey", "30001");
    t.Store().SetInt("StageTotalPoint", 7000);
    t.result->ResultManager();
    t.world->Frames(1);
    EXPECT_EQ(t.result->albumResult, nullptr);
    ASSERT_NE(t.result->comments, nullptr);
    EXPECT_EQ(t.Text(std::string(kResult) + "CommentPopUp/FigureTx1"), "30");
    EXPECT_EQ(t.Text(std::string(kResult) + "CommentPopUp/FigureTx2"), "110");
    // The mark is used up when the result opens, not at its end, so a later normal run is not
    // taken for a concert.
    EXPECT_FALSE(t.Store().HasKey("ConcertCheckNum"));
    EXPECT_EQ(t.result->stageItem1, "Item_Album06");
}

TEST(StageResult, NoGainShowsEmptySlotsAndTheSecondHeader) {
    RunWorld t;
    t.Open();
    // No gain keys are written. Their absence, and not a zero, is what the reward step meets here.
    t.Store().SetInt("LastScheduleID", 10101);
    t.result->ResultManager();
    t.world->Frames(40);  // the count-up is over
    // The steps are called directly, which saves the taps and keeps the test on what the popups
    // show.
    t.result->CommentStep();
    t.result->RewardStep();
    const std::string r = std::string(kResult) + "RewardPopUp/";
    EXPECT_FALSE(t.world->IsActive(r + "Header1"));
    // The second header takes the place of the first when nothing was gained; the two are never
    // shown together.
    EXPECT_TRUE(t.world->IsActive(r + "Header2"));
    for (int i = 0; i < 3; ++i) {
        const std::string slot = r + "Slot" + std::to_string(i);
        EXPECT_EQ(t.Text(slot + "/CountTx"), "") << i;
        // An empty slot gets the null picture explicitly, so no icon from the layout is left
        // showing.
        EXPECT_EQ(t.world->Find(slot + "/IconImg")->Get<engine::Image>()->sprite,
                  "Icon/Character/PT_Character_Null");
    }
}

TEST(StageResult, FailedTutorialReadRetriesTheEnd) {
    RunWorld t;
    t.Open();
    engine::LocalStore& s = t.Store();
    // The tutorial mark and step make the end read ProducerInform. That read is the one that fails
    // below.
    s.SetInt("ScTutoCheck", 1);
    s.SetInt("TutoStep", 3);
    s.SetInt("LastScheduleID", 10101);
    t.result->ResultManager();
    t.world->Frames(40);
    t.result->CommentStep();
    t.result->RewardStep();
    // The faults are armed just before the end step so that no earlier read uses them up. Three
    // are needed because the first failures are repeated without asking the player.
    t.world->Service().FailNext("GetRows", 3, "500", "ProducerInform");
    t.result->EndStep();
    t.Settle();
    // The stored key names the step to run again, and the popup's confirm button finds the end
    // through it.
    EXPECT_EQ(s.GetText("ConnectKey"), "AlbumResultEnd");
    // three failures in a row: the retry popup offers the end again
    EXPECT_EQ(t.result->endCheck, 1);
    // The three faults are spent by now, so the same step succeeds. endCheck falls from 1 to 0,
    // and the failure count is removed so that the next fault starts counting from the beginning.
    t.net->ConfirmBu3();
    t.Settle();
    EXPECT_EQ(t.result->endCheck, 0);
    EXPECT_FALSE(s.HasKey("ConnectCount"));
}

TEST(StageResult, AClearOffersTheStageStory) {
    RunWorld t;
    t.Open();
    engine::LocalStore& s = t.Store();
    s.SetInt("LastScheduleID", 10101);
    // The settlement leaves this mark when a stage is cleared for the first time; together with
    // the story key it makes the end step offer the story instead of going straight to the map.
    s.SetInt("StageStoryCheck", 1);
    s.SetText("StageStoryKey", "Story_Stage_10101");
    t.result->ResultManager();
    t.world->Frames(40);
    t.result->CommentStep();
    t.result->RewardStep();
    t.result->EndStep();
    ASSERT_NE(t.result->storyPopup, nullptr);
    EXPECT_EQ(ui::NthText(t.result->storyPopup, 1)->text, "첫 무대 연습실 뒷이야기");
    EXPECT_EQ(s.GetText("StoryGroupKey"), "Stage_01");
    support::ServiceCalls::Clear();
    // The back key closes the offer, and the story starts afterwards anyway, so closing this popup
    // does not decline it.
    t.world->Back();
    t.world->Frames(2);
    EXPECT_EQ(t.result->storyPopup, nullptr);
    // the stage's story plays from its group's table; its skip button ends it
    t.world->Seconds(1.5);
    EXPECT_EQ(t.world->TextOf("Canvas/StoryGroup/OnlyStoryObj/OnlyStoryTx"),
              "연습실에서 있었던 일.");
    // the same back key reached the home view, whose exit question is answered first
    if (t.world->Find("Canvas/PopupParent/ExitPopUp")) {
        ASSERT_TRUE(t.world->Tap("Canvas/PopupParent/ExitPopUp/Window/CancelButton"));
    }
    ASSERT_TRUE(t.world->Tap("Canvas/StoryGroup/SkipBu")) << t.world->Engine().InputError();
    t.Settle();
    // the story's end returns to the map
    EXPECT_FALSE(s.HasKey("ReCallCheck"));
    EXPECT_TRUE(t.world->IsActive("Canvas/ScheduleGroup/StageGroup"));
}

// Random gauges, states and points: the show's five steps count the steps the settlement found.
TEST(StageShow, GaugesAgreeWithTheSettlement) {
    // The fixed seed lies outside the loop: the rounds differ from each other, but a failing round
    // comes back with the same numbers on the next run.
    std::mt19937 gen(11);
    auto between = [&gen](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(gen);
    };
    for (int round = 0; round < 12; ++round) {
        // Odd rounds play the infinity stage and even rounds the first normal stage, six of each.
        const bool infinity = round % 2 == 1;
        RunWorld t;
        t.Open();
        engine::LocalStore& s = t.Store();
        const std::string id = infinity ? "20001" : "10101";
        stages::StageRow* row = nullptr;
        // The pointer leads into the run manager's own rows, so the random gauges written through
        // it are what both the show and the settlement work with.
        for (auto& r : t.start->jsonStage)
            if (r.id == id) row = &r;
        ASSERT_NE(row, nullptr);
        for (auto& g : row->gauge) g = between(2, 300);
        row->growth = infinity ? between(0, 50) : 0;
        const int loops = infinity ? between(0, 3) : 0;
        std::array<double, 5> sizes{};
        for (std::size_t k = 0; k < 5; ++k) sizes[k] = row->gauge[k];
        const int state = between(0, infinity ? 200 : 1500);
        // The step count is computed from the random state by the settlement's own rule. Two
        // independent random values could describe a state that no run leaves behind.
        int count = stages::GaugeOf(sizes, row->growth, loops, state).reached;
        // Five steps would be a finished loop, which is settled at once and does not stay in a
        // row, so an infinity run starts with four at most.
        if (infinity && count == 5) count = 4;
        std::int32_t total = 0;
        for (int m = 1; m <= 5; ++m) {
            const int p = between(0, 250);
            s.SetInt("ChProgressPoint" + std::to_string(m), p);
            // The total must equal the members' sum: the show adds the points member by member,
            // while the settlement uses the total.
            total += p;
        }
        for (int k = 0; k < 5; ++k) s.SetInt("ChStartNum" + std::to_string(k), 5 - k);
        s.SetInt("StageTotalPoint", total);
        s.SetInt("ChStageNum", 0);
        if (infinity) {
            // Infinity progress lives in its own table, one row per stage. The store keys below
            // repeat the same numbers so that the service and the local copy agree when the run
            // starts.
            ASSERT_TRUE(t.world->Client()
                            .InsertSync("InfinityStage", {{"IfStageID", id},
                                                          {"IfStageCount", loops},
                                                          {"IfStageState", state},
                                                          {"IfStageStateCount", count}})
                            .IsSuccess());
            s.SetInt("InfinityCheck", 1);
            s.SetInt("LastScheduleID", 20001);
            s.SetInt("IfStageState" + id, state);
            s.SetInt("IfStageCount" + id, loops);
            s.SetInt("IfStageStateCount" + id, count);
        } else {
            t.SetContent({{"StageState", state}, {"StageStateCount", count}});
            s.SetInt("LastScheduleID", 10101);
            s.SetInt("StageState", state);
            s.SetInt("StageStateCount", count);
        }
        t.start->StageStartReady();
        ASSERT_TRUE(t.PlayToResult()) << round;
        // The hand-over comes before the last gauge has finished moving, so counting the marks at
        // once could miss the final step.
        t.world->Frames(64);  // the last step's gauge runs out
        const auto& o = *t.start->Outcome();
        // Two separate counts are compared: the steps that the show animated and the new steps
        // that the settlement paid for.
        EXPECT_EQ(t.start->oriRewardCount, o.newSteps) << round;
        int lit = 0;
        for (engine::Image* mark : t.start->stageStepList2)
            lit += mark->sprite == t.start->stagePlusImg ? 1 : 0;
        // The lit marks include the steps from before this run, so they are compared with all
        // reached steps and not only the new ones.
        EXPECT_EQ(lit, o.reached) << round;
    }
}

}  // namespace
