// The stage run in the game's own home scene: the start checks, the settlement's one transaction
// on the embedded service (lost replies and failures included), the member steps on game time,
// the skip and the hand-over.
#include <gtest/gtest.h>

#include "stages/StageRunWorld.h"
#include "startup/retry/RetryCatalog.h"
#include "support/ServiceCalls.h"

namespace {

using stagerun_test::RunWorld;
using support::ServiceCalls;

// The narrowing to int keeps the comparisons below in one type; it suits the small counts used in
// these tests.
int Cell(const backend::Json& row, const char* column) {
    return static_cast<int>(backend::IntOf(row, column));
}

// A first-stage run clears it in one go: the whole outcome in one transaction, mirrored once.
TEST(StageSettlementRun, FirstStageClearsInOneTransaction) {
    RunWorld t;
    t.Open();
    // The balances are taken before the start, so the checks compare differences and do not depend
    // on what a new player owns.
    const int coinBefore = int(t.Coin());
    const int itemBefore = Cell(t.Resource(), "Item_Album01");
    const int pointsBefore = int(t.ContentInt("ActionPointCount"));
    t.StartFirstStage();
    ASSERT_TRUE(t.PlayToResult());
    const auto& o = *t.start->Outcome();
    EXPECT_EQ(o.reached, 5);
    EXPECT_EQ(o.newSteps, 5);
    ASSERT_TRUE(o.advance);
    // The clear moves the player to 10102, records 10101 as the highest cleared id and sets the
    // progress back to 0 for the new stage.
    EXPECT_EQ(t.ContentInt("LastStageID"), 10102);
    EXPECT_EQ(t.ContentInt("StageUnlockID"), 10101);
    EXPECT_EQ(t.ContentInt("StageState"), 0);
    EXPECT_EQ(t.ContentInt("StageStateCount"), 0);
    EXPECT_EQ(t.ContentInt("ActionPointCount"), pointsBefore - 1);
    EXPECT_EQ(int(t.Coin()), coinBefore + o.coin);
    // The coins are drawn at random for each of the five new steps, between 40 and 80 a step, so
    // the total lies from 200 to 400.
    EXPECT_GE(o.coin, 40 * 5);
    EXPECT_LE(o.coin, 80 * 5);
    // The item drop is random as well. The expected gain is taken from the outcome, which also
    // proves that the written row and the reported outcome agree.
    const int itemGain = o.drops[0].dropped ? o.drops[0].amount : 0;
    EXPECT_EQ(Cell(t.Resource(), "Item_Album01"), itemBefore + itemGain);
    // the result's keys and the mirrors
    EXPECT_EQ(t.Store().GetInt("OriStageCount"), 5);
    EXPECT_EQ(t.Store().GetInt("StageCompleteCheck"), 1);
    EXPECT_EQ(t.Store().GetInt("StageStoryCheck"), 1);
    EXPECT_EQ(t.Store().GetInt("LastStageID"), 10102);
    EXPECT_EQ(t.Store().GetText("LastStageCard"), "Album01_01_Midra");
    EXPECT_EQ(t.Store().GetInt("Coin"), coinBefore + o.coin);
    EXPECT_EQ(t.Store().GetInt("ActionPointCount"), pointsBefore - 1);
    // The daily mission is counted by requests that follow the result, so they must have finished
    // before it is read.
    t.Settle();
    EXPECT_EQ(t.QuestCount("Daily_Mission_03"), 1);
    // a re-run of the entry after the run settled applies nothing again
    t.Store().SetText("ConnectKey", "FailProducerCor");
    t.net->ConfirmBu();
    t.Settle();
    EXPECT_EQ(int(t.Coin()), coinBefore + o.coin);
    EXPECT_EQ(t.ContentInt("ActionPointCount"), pointsBefore - 1);
}

TEST(StageSettlementRun, AppliedButReplyLostSettlesOnce) {
    RunWorld t;
    t.Open();
    const int coinBefore = int(t.Coin());
    const int pointsBefore = int(t.ContentInt("ActionPointCount"));
    // The service carries out the write and only the answer is lost, so the client sees a failure
    // although everything is stored. Sending it again blindly would take a second action point.
    t.world->Service().LoseNext("Transaction", 1);
    t.StartFirstStage();
    ASSERT_TRUE(t.PlayToResult());
    const auto& o = *t.start->Outcome();
    EXPECT_EQ(int(t.Coin()), coinBefore + o.coin);
    EXPECT_EQ(t.ContentInt("ActionPointCount"), pointsBefore - 1);
    EXPECT_EQ(t.ContentInt("LastStageID"), 10102);
    EXPECT_EQ(t.Store().GetInt("Coin"), coinBefore + o.coin);
    // The failure count is gone, so the recovery is complete and a later fault does not start
    // closer to the retry popup.
    EXPECT_FALSE(t.Store().HasKey("ConnectCount"));
}

TEST(StageSettlementRun, TooFewPointsOnlyOpenTheRefill) {
    RunWorld t;
    t.Open();
    // Only the local copy is set to 0. That is enough to refuse the start, before any run or
    // transaction begins.
    t.Store().SetInt("ActionPointCount", 0);
    t.StartFirstStage();
    t.Settle();
    EXPECT_EQ(t.Store().GetText("TempContentKey"), "ActionPointCount") << "the points' refill";
    EXPECT_FALSE(t.start->Running());
    // A refused start leaves no tutorial mark and keeps the stage popup open, so the player can
    // try again after the refill.
    EXPECT_FALSE(t.Store().HasKey("ScTutoCheck"));
    EXPECT_FALSE(t.world->IsActive("Canvas/ScheduleGroup/StageRunGroup"));
    EXPECT_TRUE(t.world->IsActive("Canvas/ScheduleGroup/StagePopUp"));
}

// The service count below the cost (the mirror said enough): the step condition refuses the
// whole write; nothing is settled or spent, the show stops with the refill popup instead of a
// result, and the map reads the count the service holds.
TEST(StageSettlementRun, ServiceCountBelowTheCostRefusesEverything) {
    RunWorld t;
    t.Open();
    const int coinBefore = int(t.Coin());
    // The local copy says 5 while the service holds 0, so the first check passes and the refusal
    // has to come from the transaction.
    t.SetContent({{"ActionPointCount", 0}});
    t.Store().SetInt("ActionPointCount", 5);
    t.StartFirstStage();
    // Three seconds would be enough for two more members at 1.5 seconds each, so a step still at 1
    // shows that the show really stopped.
    t.world->Seconds(3);
    t.Settle();
    EXPECT_FALSE(t.start->Running());
    EXPECT_EQ(t.Step(), 1) << "no member after the first";
    EXPECT_FALSE(t.world->IsActive("Canvas/ScheduleGroup/StageRunGroup"));
    EXPECT_EQ(t.Store().GetText("TempContentKey"), "ActionPointCount");
    EXPECT_EQ(t.result->endCheck, 0) << "no result opens for a refused run";
    EXPECT_EQ(t.ContentInt("ActionPointCount"), 0);
    EXPECT_EQ(t.ContentInt("LastStageID"), 10101);
    EXPECT_EQ(int(t.Coin()), coinBefore);
    // The result's keys must be missing too. If they were written before the answer, the next
    // result would show a clear that never took place.
    EXPECT_FALSE(t.Store().HasKey("StageCompleteCheck"));
    EXPECT_EQ(t.Store().GetInt("CoinUpCount"), 0);
    EXPECT_EQ(t.Store().GetInt("ActionPointCount"), 0) << "the map read the service's count";
    EXPECT_FALSE(t.Store().HasKey("ScTutoCheck"));
}

TEST(StageSettlementRun, InfinityFailedWriteResendsTheInfinityEntry) {
    RunWorld t;
    t.Open();
    // the infinity stage opened by 10120, its row there
    ASSERT_TRUE(t.world->Client()
                    .InsertSync("InfinityStage", {{"IfStageID", "20001"},
                                                  {"IfStageCount", 1},
                                                  {"IfStageState", 150},
                                                  {"IfStageStateCount", 0}})
                    .IsSuccess());
    t.Store().SetInt("InfinityCheck", 1);
    t.Store().SetInt("LastScheduleID", 20001);
    t.Store().SetInt("IfStageState20001", 150);
    t.Store().SetInt("IfStageCount20001", 1);
    t.Store().SetInt("StageTotalPoint", 100);
    t.Store().SetInt("ChStageNum", 0);
    for (int k = 0; k < 5; ++k) t.Store().SetInt("ChStartNum" + std::to_string(k), k + 1);
    // Here the write is refused and not applied, unlike a lost reply, so it has to be sent again
    // for the run to settle.
    t.world->Service().FailNext("Transaction", 1, "500");
    t.start->StageStartReady();
    ASSERT_TRUE(t.PlayToResult());
    // The key names the infinity entry, so the repeat goes to the infinity table and not to the
    // normal stage's progress.
    EXPECT_EQ(t.Store().GetText("ConnectKey"), "InfinityConsumeCor");
    const auto rows = t.world->Rows("InfinityStage");
    ASSERT_EQ(rows.size(), 1u);
    // 150 + 100 against T1 = 200 + 20 x 1: one step
    EXPECT_EQ(Cell(rows[0], "IfStageStateCount"), 1);
    EXPECT_EQ(Cell(rows[0], "IfStageState"), 250);
    EXPECT_EQ(t.Store().GetInt("OriIfStageStateCount20001"), 1);
    // An infinity run costs two action points where the first normal stage costs one. The failed
    // first attempt has taken nothing.
    EXPECT_EQ(t.ContentInt("ActionPointCount"), 24 - 2);
}

TEST(StageSettlementRun, ClearingTheLastStageOfAnAlbumOpensItsInfinityRow) {
    RunWorld t;
    t.Store().SetText("LastStageCard", "Album01_05_Fenfen");
    t.Store().SetInt("LastStageID", 10120);
    t.Store().SetInt("StageUnlockID", 10119);
    t.Open();
    // The same progress is written to the service, because the constructor and the lines above
    // only changed the local store.
    t.SetContent({{"LastStageID", 10120},
                  {"StageUnlockID", 10119},
                  {"StageState", 1000},
                  {"StageStateCount", 3}});
    t.Store().SetInt("LastScheduleID", 10120);
    t.Store().SetInt("StageState", 1000);
    t.Store().SetInt("StageStateCount", 3);
    t.Store().SetInt("StageTotalPoint", 600);
    t.Store().SetInt("ChStageNum", 0);
    for (int k = 0; k < 5; ++k) t.Store().SetInt("ChStartNum" + std::to_string(k), k + 1);
    t.start->StageStartReady();
    ASSERT_TRUE(t.PlayToResult());
    t.Settle();
    const auto rows = t.world->Rows("InfinityStage");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(backend::TextOf(rows[0], "IfStageID"), "20001");
    // The new row's own key is mirrored at once, so later writes can address the row without
    // reading the table again.
    EXPECT_EQ(t.Store().GetText("IfStageIndate20001"), backend::InDateOf(rows[0]));
    // The next stage is the first one of the second album: the id jumps from 10120 to 10201 and is
    // not simply raised by one.
    EXPECT_EQ(t.ContentInt("LastStageID"), 10201);
    EXPECT_EQ(t.ContentInt("LastStageCount"), 20);
    // past stage 7 the hidden note is looked for again: today's is out
    EXPECT_FALSE(t.world->FindAll("UlmoNoteIcon").empty());
}

TEST(StageRun, MembersEveryOneAndAHalfSecondsThenTheHandOver) {
    RunWorld t;
    t.Open();
    t.StartFirstStage();
    ASSERT_TRUE(t.world->RunUntil([&t] { return t.Step() == 1; }, 10));
    // The first member is noted before the loop, since the loop only adds members 2 to 5.
    std::vector<int> order = {t.start->startNum};
    for (int step = 2; step <= 5; ++step) {
        // The 1.5 seconds end on the 48th frame. Checking after 47 and again after one more
        // catches a timer that is early or late by a single frame.
        t.world->Frames(47);
        EXPECT_EQ(t.Step(), step - 1) << "not yet at step " << step;
        t.world->Frames(1);
        EXPECT_EQ(t.Step(), step) << "due at step " << step;
        order.push_back(t.start->startNum);
    }
    std::vector<int> expected;
    for (int k = 0; k < 5; ++k)
        expected.push_back(t.Store().GetInt("ChStartNum" + std::to_string(k)));
    // The members appear in the order that the popup stored, weakest first, so the show must not
    // sort them again.
    EXPECT_EQ(order, expected);
    // The last member gets the same 48 frames as the others before the run hands over to the
    // result.
    t.world->Frames(47);
    EXPECT_FALSE(t.start->HandedOver());
    t.world->Frames(1);
    EXPECT_TRUE(t.start->HandedOver());
    EXPECT_EQ(t.camera->liveCamera->y, -26);
    EXPECT_FLOAT_EQ(t.camera->liveCamera->orthographicSize, 6.4f);
}

TEST(StageRun, SkipAtAnyStepOpensOneResult) {
    for (int at = 1; at <= 5; ++at) {
        RunWorld t;
        t.Open();
        t.StartFirstStage();
        // The larger limit covers the late steps: the fifth member comes only after four waits of
        // 48 frames.
        ASSERT_TRUE(t.world->RunUntil([&t, at] { return t.Step() == at; }, 400)) << at;
        // A few frames into the step its timer is running, which is the case where a skip could
        // lead to two hand-overs.
        t.world->Frames(5);
        ASSERT_TRUE(t.world->Tap("Canvas/ScheduleGroup/StageRunGroup/OptionGroup/SkipBu")) << at;
        ASSERT_TRUE(t.PlayToResult()) << at;
        t.world->Frames(60);  // the pending step timer must not hand over again
        // A skip moves the step straight to 5, whichever member was on stage, so later code sees a
        // run that was completed.
        EXPECT_EQ(t.Step(), 5) << at;
        EXPECT_NE(t.result->albumResult, nullptr) << at;
        // FindAll counts every popup of that name. A second hand-over would leave two, which
        // checking the pointer alone would not show.
        EXPECT_EQ(t.world->FindAll("AlbumResultPopUp").size(), 1u) << at;
        EXPECT_EQ(t.camera->liveCamera->x, 0) << at;
        EXPECT_EQ(t.camera->liveCamera->y, -26) << at;
        EXPECT_FALSE(t.world->IsActive("Canvas/ScheduleGroup/StageRunGroup/OptionGroup")) << at;
    }
}

TEST(StageRun, TimeScaleZeroHoldsTheRun) {
    RunWorld t;
    t.Open();
    t.StartFirstStage();
    ASSERT_TRUE(t.world->RunUntil([&t] { return t.Step() == 1; }, 10));
    // The scale is shared by the whole engine, so it has to go back to 1 before the run can
    // continue.
    engine::Time().SetTimeScale(0);
    // 200 frames would be enough for four more members at normal speed.
    t.world->Frames(200);
    EXPECT_EQ(t.Step(), 1);
    engine::Time().SetTimeScale(1);
    // The full 48 frames are still needed after the pause, so the frames spent at scale 0 did not
    // count towards the wait.
    t.world->Frames(48);
    EXPECT_EQ(t.Step(), 2);
}

TEST(StageRun, MusicVolumeAndPointTexts) {
    struct Case {
        const char* mute;
        float bgm;
        float volume;
    };
    // The music plays at a third of the stored value: 0.9 gives 0.3. Muted, the stored value is
    // ignored and 0.001 is used in its place, which gives 0.00033 and not silence.
    const Case cases[] = {{"true", 0.9f, 0.00033333336f}, {"false", 0.9f, 0.3f}};
    for (const Case& c : cases) {
        RunWorld t;
        t.Store().SetText("BgmMute", c.mute);
        t.Store().SetFloat("BGMValue", c.bgm);
        t.Open();
        t.StartFirstStage();
        ASSERT_TRUE(t.world->RunUntil([&t] { return t.Step() == 1; }, 10));
        EXPECT_FLOAT_EQ(t.start->stageAuSource->volume, c.volume) << c.mute;
    }
    const std::pair<int, const char*> points[] = {{1234, "1,234"}, {0, "0"}};
    for (const auto& [state, shown] : points) {
        RunWorld t;
        t.Open();
        // Set after Open and before the start, so the text is built from this value. 1234 checks
        // the thousands separator, and 0 must show a digit, not an empty text.
        t.Store().SetInt("StageState", state);
        t.StartFirstStage();
        ASSERT_TRUE(t.world->RunUntil([&t] { return t.Step() == 1; }, 10));
        EXPECT_EQ(t.Text("Canvas/ScheduleGroup/StageRunGroup/OptionGroup/AlbumPointTx"), shown);
    }
}

TEST(StageActing, ScaleFollowsTheRowsMultiples) {
    RunWorld t;
    t.Open();
    t.StartFirstStage();
    ASSERT_TRUE(t.world->RunUntil([&t] { return t.Step() == 1; }, 10));
    ASSERT_NE(t.acting->live2DModel, nullptr);
    const float w = t.acting->live2DModel->CanvasWidth();
    // The scale is 7.4 divided by the model's width, so models of different widths fill the same
    // space. The vertical scale has the same size with the sign reversed, which flips the picture
    // upright.
    EXPECT_FLOAT_EQ(t.acting->mmat.ScaleX(), 3.7f * 2 / w);
    EXPECT_FLOAT_EQ(t.acting->mmat.ScaleY(), -3.7f * 2 / w);
    // The table is replaced in memory with one row for member 2. Its multiple of 50 is a
    // percentage, so the expected scale is half of the one before.
    t.acting->live2dActionData = CSVReader::Parse(
        "ActingGroup_ID,Casting_Character,Character_Texture_ID,Body_Ani_ID,Face_Ani_ID,Desc,"
        "Character_Multiples,Character_Y\n"
        "Acting_10101,2,Story_Tovel_01,Body_Wave_01,Face_Smile,반쪽,50,-30\n");
    t.acting->ScheduleReady(2);
    ASSERT_NE(t.acting->live2DModel, nullptr);
    EXPECT_FLOAT_EQ(t.acting->mmat.ScaleX(), 3.7f * 2 / w / 2);
    EXPECT_EQ(t.Text("Canvas/ScheduleGroup/StageRunGroup/ActingDescTx"), "반쪽");
    // no row for the member: no model this step, the timer still runs
    t.acting->ScheduleReady(3);
    EXPECT_EQ(t.acting->live2DModel, nullptr);
}

}  // namespace

namespace {

// The stage room's catalog rows: every one has its owner in the home scene but the reward read
// that no step stores, whose re-run only logs.
TEST(StageRetryRows, EveryStageKeyHasItsOwnerButTheRewardRead) {
    RunWorld t;
    t.Open();
    std::vector<std::string> unowned;
    for (const RetryRow& row : retry::RetryCatalog()) {
        if (row.owner != "AlbumStageStartManager" && row.owner != "AlbumStageResultManager")
            continue;
        const std::string key(row.key);
        // A key counts as owned only if the registry has it under the same table as the catalog; a
        // match by name alone is not enough.
        if (t.net->Registry().TableOf(key) == row.table) continue;
        unowned.push_back(key);
    }
    EXPECT_EQ(unowned, (std::vector<std::string>{"StageStartRewardCor"}));
    // The number of waiting callbacks is the same before and after the confirm, so the unowned key
    // sends no request.
    const std::size_t pending = t.world->Client().PendingCallbacks();
    t.Store().SetText("ConnectKey", "StageStartRewardCor");
    t.net->ConfirmBu();
    EXPECT_EQ(t.world->Client().PendingCallbacks(), pending);
}

// Re-run by their keys: without a run the settlement entries write nothing; the infinity row is
// made once however often its step runs.
TEST(StageRetryRows, ReRunsWithTheirArguments) {
    RunWorld t;
    t.Open();
    const int points = int(t.ContentInt("ActionPointCount"));
    // Both settlement entries are called without a run. The action points stay the same, so an
    // entry does not trust the key alone and needs a run that is still open.
    for (const char* key : {"FailProducerCor", "InfinityConsumeCor"}) {
        t.Store().SetText("ConnectKey", key);
        t.net->ConfirmBu();
        t.Settle();
    }
    EXPECT_EQ(t.ContentInt("ActionPointCount"), points);
    // The step runs twice with the same argument. The second pass must find the row and leave it,
    // or the player would have two rows for one stage.
    for (int i = 0; i < 2; ++i) {
        t.Store().SetText("ConnectKey", "InfinityIns");
        // The argument is the cleared normal stage, not the infinity stage: 10220, the last of the
        // second album, leads to the row 20002.
        t.Store().SetText("idKey", "10220");
        t.net->ConfirmBu();
        t.Settle();
    }
    const auto rows = t.world->Rows("InfinityStage");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(backend::TextOf(rows[0], "IfStageID"), "20002");
    EXPECT_EQ(t.Store().GetText("IfStageIndate20002"), backend::InDateOf(rows[0]));
}

}  // namespace

namespace {

// A concert step wears the member's costume of set 2, whatever acting row is drawn.
TEST(StageActing, ConcertStepsWearTheSecondCostumeSet) {
    RunWorld t;
    t.Open();
    engine::LocalStore& s = t.Store();
    // In these keys the first digit is the member and the second the costume set, so 12 is member
    // 1 in set 2.
    s.SetText("Skin12", "CC_Midra_Skin_Basic_01");
    s.SetText("Hair12", "CC_Midra_Hair_Basic_01");
    s.SetText("Body12", "CC_Common_Body_SchoolC_01");
    s.SetInt("ConcertCheckNum", 1);
    s.SetText("StageActingKey", "Acting_30001");
    t.acting->ScheduleReady(1);
    ASSERT_NE(t.acting->live2DModel, nullptr);
    EXPECT_EQ(t.acting->live2DModel->Name(), "Midra");
    // Texture 2 is the body and texture 0 the skin. The set's own costume appears here even though
    // the acting row names a body of its own.
    EXPECT_NE(t.acting->live2DModel->TexturePath(2).find("CC_Common_Body_SchoolC_01"),
              std::string::npos);
    EXPECT_NE(t.acting->live2DModel->TexturePath(0).find("CC_Midra_Skin_Basic_01"),
              std::string::npos);
    // Without the concert mark the same call goes back to the basic body, so the costume is chosen
    // at each step and not kept from the last one.
    s.DeleteKey("ConcertCheckNum");
    t.acting->ScheduleReady(1);
    ASSERT_NE(t.acting->live2DModel, nullptr);
    EXPECT_NE(t.acting->live2DModel->TexturePath(2).find("CC_Common_Body_Basic_01"),
              std::string::npos);
}

}  // namespace

namespace {

// A skip before the settlement's write has answered: the result waits for the answer, then
// shows what was written.
TEST(StageRun, TheResultWaitsForTheSettlementsAnswer) {
    RunWorld t;
    t.Open();
    // The transaction's answer is held back long enough for the skip to come first. Only this kind
    // of request is delayed, so the run itself starts as usual.
    t.world->Service().DelayNext(1, 200, 0, "Transaction");
    t.StartFirstStage();
    ASSERT_TRUE(t.world->RunUntil([&t] { return t.Step() == 1; }, 10));
    t.world->Frames(3);
    t.start->StageSkipBu();
    t.world->Frames(20);
    // The show is over but the settlement is not, so these two states have to be kept apart.
    // Opening the result on the hand-over alone would show stars and rewards that nobody has
    // confirmed.
    EXPECT_TRUE(t.start->HandedOver());
    EXPECT_FALSE(t.start->Settled());
    EXPECT_EQ(t.result->albumResult, nullptr);
    ASSERT_TRUE(t.PlayToResult());
    t.world->Frames(2);
    EXPECT_NE(t.result->albumResult, nullptr);
    // The five steps come from the answered write, so the wait ended with the real outcome and not
    // with a default.
    EXPECT_EQ(t.Store().GetInt("OriStageCount"), 5);
}

}  // namespace
