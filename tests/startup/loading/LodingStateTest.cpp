// The loading scene against the embedded service: a new player's rows are mirrored into the
// local store and the home scene follows; failures take the retry road.
#include <gtest/gtest.h>

#include "startup/loading/LodingState.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "support/Accounts.h"
#include "support/World.h"

namespace {

// Every test starts from a freshly made player. The account is made in SetUp, where a fatal
// failure keeps the test body from running against a half-made world.
struct Loading : ::testing::Test {
    support::World w;
    void SetUp() override { ASSERT_TRUE(support::NewPlayer(w)); }
    // Returns false if the home scene does not come within the limit, so a chain stuck on a popup
    // fails the test instead of hanging it.
    bool LoadToHome() {
        w.Load("LoadingScene");
        return w.RunUntilScene("Scene_Main", 600);
    }
    std::size_t Popups() { return w.FindAll("InfoPopUp").size(); }
};

TEST_F(Loading, NewPlayerIsMirroredAndEntersTheHomeScene) {
    w.Store().SetInt("FirstLogin", 1);
    // A leftover from earlier play, planted so that its absence after the loading proves the
    // clearing.
    w.Store().SetText("GiftSelCheck", "Y");
    ASSERT_TRUE(LoadToHome());
    auto& s = w.Store();
    EXPECT_EQ(LodingState::nextScene, "Scene_Main");
    // one key per table, spot values of a new player
    EXPECT_EQ(s.GetText("Skin11"), "CC_Midra_Skin_Basic_01");
    EXPECT_EQ(s.GetText("Body52"), "CC_Common_Body_SchoolC_01");
    EXPECT_EQ(s.GetInt("PlayUserLevel"), 1);
    EXPECT_EQ(s.GetText("UserNickName"), "N");
    EXPECT_EQ(s.GetText("MainQuestIDKey"), "Main_Royalty");
    EXPECT_EQ(s.GetInt("Coin"), 100);
    EXPECT_EQ(s.GetInt("Gift_Ticket"), 1);
    EXPECT_EQ(s.GetInt("ActionPointCount"), 24);
    EXPECT_EQ(s.GetInt("LastStageID"), 10101);
    EXPECT_EQ(s.GetText("CostumeID0"), "CC_Midra_Skin_Basic_01");
    // Indexes start at 0, so the 16 costumes counted below end at CostumeID15.
    EXPECT_EQ(s.GetText("CostumeID15"), "CC_Common_Body_SchoolC_01");
    // The same costume is "Y" under 2 and "N" under 1: the number belongs to the key, and the two
    // locks must not overwrite each other.
    EXPECT_EQ(s.GetText("CostumeLock2CC_Common_Body_Basic_02"), "Y");
    EXPECT_EQ(s.GetText("CostumeLock1CC_Common_Body_Basic_02"), "N");
    EXPECT_EQ(s.GetInt("CostumeTotalCount"), 16);
    EXPECT_EQ(s.GetText("PCID0"), "Album01_01_Midra");
    EXPECT_EQ(s.GetInt("PCLvAlbum01_01_Midra"), 1);
    EXPECT_EQ(s.GetText("PCGradeAlbum01_01_Midra"), "1");
    EXPECT_EQ(s.GetInt("PcTotalCount"), 1);
    EXPECT_EQ(s.GetText("ChID1"), "Ch1");
    EXPECT_EQ(s.GetText("ChID5"), "Ch5");
    EXPECT_EQ(s.GetText("ChPopularLvCh3"), "1");
    EXPECT_EQ(s.GetInt("SchApCh4"), 5);
    EXPECT_EQ(s.GetInt("QuestCountAchieve_Rank"), 1);
    EXPECT_EQ(s.GetText("QuestCompleteDaily_Mission_01"), "1");
    EXPECT_FALSE(s.GetText("RankInDate").empty());
    EXPECT_FALSE(s.GetText("PlayUserIndate").empty());
    // the grade chart's values
    EXPECT_EQ(s.GetInt("LvValue2"), 3);
    // cleared at the start, prologue handed over, a clean run leaves no retry count
    EXPECT_FALSE(s.HasKey("GiftSelCheck"));
    EXPECT_EQ(s.GetText("StoryKey"), "Dialogue_P01_S000");
    EXPECT_FALSE(s.HasKey("ConnectCount"));
}

// A card the player no longer owns keeps its lock, grade and awakening keys; its level key goes.
TEST_F(Loading, CardNoLongerOwnedLosesOnlyItsLevelKey) {
    auto& s = w.Store();
    // Planted as if left from an earlier loading. The new player owns only Album01_01_Midra, so no
    // row of the reply rewrites these four keys.
    s.SetInt("PCLvAlbum01_02_Tovel", 7);
    s.SetText("PCLockAlbum01_02_Tovel", "Y");
    s.SetText("PCGradeAlbum01_02_Tovel", "2");
    s.SetInt("PhotoAwakeAlbum01_02_Tovel", 1);
    ASSERT_TRUE(LoadToHome());
    EXPECT_FALSE(s.HasKey("PCLvAlbum01_02_Tovel"));
    EXPECT_EQ(s.GetText("PCLockAlbum01_02_Tovel"), "Y");
    EXPECT_EQ(s.GetText("PCGradeAlbum01_02_Tovel"), "2");
    EXPECT_EQ(s.GetInt("PhotoAwakeAlbum01_02_Tovel"), 1);
    EXPECT_EQ(s.GetInt("PCLvAlbum01_01_Midra"), 1)
        << "the owned card's level is written after the clearing";
}

TEST_F(Loading, ReturningPlayerWithANicknameGetsNoPrologue) {
    auto rows = w.Rows("ProducerInform");
    ASSERT_EQ(rows.size(), 1u);
    // Changes the service's row, not the local key, because the loading mirrors the nickname from
    // there. The new player's "N" is what brings the prologue.
    ASSERT_TRUE(
        w.Client()
            .UpdateSync("ProducerInform", backend::InDateOf(rows[0]), {{"UserNickName", "벨루"}})
            .IsSuccess());
    w.Store().SetText("StoryKey", "Story_Kept");
    ASSERT_TRUE(LoadToHome());
    EXPECT_EQ(w.Store().GetText("UserNickName"), "벨루");
    EXPECT_EQ(w.Store().GetText("StoryKey"), "Story_Kept");
}

TEST_F(Loading, PlayerWithoutNicknameGetsThePrologueAgain) {
    // Any stored story gives way to the prologue while the nickname is still unset; the test above
    // shows the opposite case.
    w.Store().SetText("StoryKey", "Other");
    ASSERT_TRUE(LoadToHome());
    EXPECT_EQ(w.Store().GetText("StoryKey"), "Dialogue_P01_S000");
}

// A failed read is re-sent alone; the reads do not clear the count on success.
TEST_F(Loading, FailedReadIsRetriedAndTheChainGoesOn) {
    // Two failures are the most a step takes without a popup. The third attempt succeeds, and the
    // count of 2 stays in the store with the step's name.
    w.Service().FailNext("GetRows", 2, "500", "ResourceInform");
    ASSERT_TRUE(LoadToHome());
    EXPECT_EQ(Popups(), 0u);
    EXPECT_EQ(w.Store().GetText("ConnectKey"), "LodingResourceCor");
    EXPECT_EQ(w.Store().GetInt("ConnectCount"), 2);
    EXPECT_EQ(w.Store().GetInt("Coin"), 100);
}

TEST_F(Loading, ThirdFailureShowsTheRetryPopupWhoseButtonResumes) {
    // Exactly three failures: they bring up the popup and are then used up, so the resend behind
    // the button gets through.
    w.Service().FailNext("GetRows", 3, "500", "character");
    w.Load("LoadingScene");
    ASSERT_TRUE(w.RunUntil([&] { return Popups() == 1; }, 300));
    EXPECT_EQ(w.SceneName(), "LoadingScene");
    EXPECT_EQ(w.Store().GetInt("Coin"), 100) << "the earlier steps' keys stay";
    // The failing step has written nothing, while the coins mirrored by an earlier step are
    // already stored.
    EXPECT_FALSE(w.Store().HasKey("ChID1"));
    ASSERT_TRUE(w.Tap("InfoPopUp/Window/ConfirmButton"));
    ASSERT_TRUE(w.RunUntilScene("Scene_Main", 300));
    EXPECT_EQ(w.Store().GetText("ChID1"), "Ch1");
}

TEST_F(Loading, BusyReadShowsTheBusyPopup) {
    // A single 403 is enough. Unlike the 500s above it is not re-sent first, and the popup's
    // button quits instead of resuming.
    w.Service().FailNext("GetRows", 1, "403", "QuestList");
    w.Load("LoadingScene");
    ASSERT_TRUE(w.RunUntil([&] { return Popups() == 1; }, 300));
    EXPECT_EQ(w.TextOf("Canvas/PopupParent/InfoPopUp/Window/MessageTx"),
              NetworkReconnectManager::kBusyText);
    w.Frames(60);
    EXPECT_EQ(w.SceneName(), "LoadingScene") << "the chain waits; the busy popup only quits";
    ASSERT_TRUE(w.Tap("InfoPopUp/Window/ConfirmButton"));
    EXPECT_TRUE(w.QuitRequested());
}

// A reply the mirror refuses takes the retry road and writes none of its keys.
TEST_F(Loading, MalformedRowTakesTheRetryRoadWithoutPartialKeys) {
    // QuestCount holds a map where a number belongs. The row stays on the service, so each resend
    // meets it again and the popup comes without any queued failure.
    ASSERT_TRUE(w.Client()
                    .InsertSync("QuestList", {{"QuestID", "Broken_Quest"},
                                              {"QuestCount", {{"not", "a number"}}}})
                    .IsSuccess());
    w.Load("LoadingScene");
    ASSERT_TRUE(w.RunUntil([&] { return Popups() == 1; }, 300));
    EXPECT_EQ(w.Store().GetText("ConnectKey"), "LodingQuestCor");
    // Daily_Mission_01 is a sound row of the same reply. Its key is missing too, so a reply is
    // written whole or not at all.
    EXPECT_FALSE(w.Store().HasKey("QuestCountDaily_Mission_01"));
    EXPECT_FALSE(w.Store().HasKey("QuestIndateBroken_Quest"));
    EXPECT_EQ(w.SceneName(), "LoadingScene");
}

TEST_F(Loading, MissingRequiredRowIsARetryableFailure) {
    auto rows = w.Rows("CharacterRankInform");
    ASSERT_EQ(rows.size(), 1u);
    // An empty reply is a success for the service, yet this step needs its row and therefore
    // treats the reply as failed.
    ASSERT_TRUE(
        w.Client().DeleteSync("CharacterRankInform", backend::InDateOf(rows[0])).IsSuccess());
    w.Load("LoadingScene");
    ASSERT_TRUE(w.RunUntil([&] { return Popups() == 1; }, 300));
    EXPECT_EQ(w.Store().GetText("ConnectKey"), "LodingCharacterRankCor");
    EXPECT_EQ(w.SceneName(), "LoadingScene");
    // The row comes back and the popup's button finishes the loading.
    ASSERT_TRUE(w.Client().InsertSync("CharacterRankInform", {{"NickName", "null"}}).IsSuccess());
    ASSERT_TRUE(w.Tap("InfoPopUp/Window/ConfirmButton"));
    EXPECT_TRUE(w.RunUntilScene("Scene_Main", 300));
}

TEST_F(Loading, FailedServerTimeIsTheStepsFailure) {
    // The time is asked for within the producer step, so its failure is stored under that step's
    // name and the step is run again.
    w.Service().FailNext("ServerTime", 1, "500");
    ASSERT_TRUE(LoadToHome());
    EXPECT_EQ(w.Store().GetText("ConnectKey"), "LodingProducerCor");
    EXPECT_FALSE(w.Store().GetText("PremiumAcquire").empty());
}

TEST_F(Loading, ProgressWaitsTwoFramesThenDropsFractions) {
    w.Service().SetReplyDelay(100000);  // the chart step never answers: its bar runs alone
    w.Load("LoadingScene");
    auto* bar = w.Find("Canvas/ProgressBar")->Get<engine::Image>();
    EXPECT_EQ(w.TextOf("Canvas/ProgressTx"), "0%");
    // The scene's first frame starts the chart step and its progress task.
    w.Frames(1);
    std::uint64_t started = w.Engine().Time().FrameCount();
    int idle = 0;
    // The limit of ten keeps a bar that never moves from looping forever; idle then ends at 10 and
    // the check below fails.
    while (bar->fillAmount == 0.0f && idle < 10) {
        w.Frames(1);
        ++idle;
    }
    // The starting frame and the first one counted here leave the bar at 0; the second one counted
    // moves it, which makes idle 2.
    EXPECT_EQ(idle, 2) << "nothing in the task's first two frames, then it moves; started at frame "
                       << started;
    EXPECT_LT(bar->fillAmount, 0.1f);
    w.Seconds(2);
    // With its step unanswered the bar stops at that step's share of 0.1, however long it waits,
    // and the label shows it as 10%.
    EXPECT_FLOAT_EQ(bar->fillAmount, 0.1f);
    EXPECT_EQ(w.TextOf("Canvas/ProgressTx"), "10%");
}

TEST(LoadScene, StoresTheNameAndChangesTheScene) {
    support::World w;
    w.Load("LoadingScene");
    // Holds back the replies so that the loading cannot reach the home scene by itself; only the
    // call below can explain the change.
    w.Service().SetReplyDelay(100000);
    LodingState::LoadScene("Scene_Main");
    EXPECT_EQ(LodingState::nextScene, "Scene_Main");
    w.Frames(1);
    EXPECT_EQ(w.SceneName(), "Scene_Main");
}

}  // namespace
