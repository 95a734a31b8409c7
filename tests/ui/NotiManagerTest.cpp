/*
 * Checks how NotiManager turns quest rows, stored counters, server time and mail into red dots and
 * matching "NotiState" flags in the local store. Rows and store values that the start must see are
 * put in before Build, whose first frame begins the reading. Later steps change the store or the
 * service and call one check again. Requests are answered on later frames, so frames run before
 * the service or the dots are examined. Failed requests end in two hooks that the fixture merely
 * counts.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <map>

#include "support/ContentFolder.h"
#include "support/World.h"
#include "ui/NotiManager.h"

namespace {

using namespace std::chrono;

// Each name serves both as the key in noti->dots and as the name of the object under Canvas, so a
// dot used by a test has to be listed here.
const char* const kDots[] = {
    "GiftNoti",   "GiftBuNoti", "MainTabNoti",    "QuestNoti",    "AlbumTabNoti", "MailBoxNoti",
    "CoinNoti",   "ScheNoti",   "TaskNoti",       "TrainingNoti", "TvNoti",       "DormitoryNoti",
    "FandomNoti", "PdTabNoti",  "EventStoryNoti", "StoryTabNoti", "RankGiftNoti", "RankGiftBuNoti"};

class NotiManagerTest : public ::testing::Test {
  protected:
    // This initializer takes precedence over the default one written at the member's declaration,
    // so the world is made from the fixture folder.
    NotiManagerTest() : world(support::SignedIn(support::FixtureFolder(), true)) {
        // 2026-12-26 10:00 in Korea
        world.Service().SetTime(sys_days(year{2026} / 12 / 26) + hours(1));
        // The rank gift dots light when this is 0, so 1 keeps them out of tests that are not about
        // them.
        world.Store().SetInt("RankGiftCheck", 1);
    }

    // Builds the scene; its first frame starts the quest read and the walk.
    void Build() {
        world.Build([this](engine::Scene& scene) {
            engine::SceneObject& canvas = scene.CreateObject("Canvas");
            noti = &scene.CreateObject("Noti").Add<NotiManager>();
            for (const char* name : kDots) {
                engine::SceneObject& dot = canvas.AddChild(name);
                // Every dot starts switched off, so one that is lit later was lit by the manager.
                dot.SetActive(false);
                noti->dots[name] = &dot;
            }
            // These stand where the retry scheme and the busy popup would be opened; counting the
            // calls shows which of the two a failure chose.
            noti->netReconnectManager.reconnectSet3 = [this] { ++reconnects; };
            noti->netReconnectManager.delaySet = [this] { ++busy; };
        });
    }

    // An object that does not exist counts as off, so a misspelt name would satisfy a check that
    // expects a dark dot.
    bool Dot(const std::string& name) {
        engine::SceneObject* dot = world.Scene().Find("Canvas/" + name);
        return dot != nullptr && dot->ActiveSelf();
    }

    // A QuestList row on the service, with its row key mirrored as the loading does.
    std::string AddQuest(const std::string& id, int count, int complete, int repeat = 1) {
        // In QuestComplete, 1 means still open, 0 reached and waiting to be claimed, and 2
        // claimed. A smaller number is therefore not an earlier state.
        backend::Reply r = world.Client().InsertSync("QuestList", {{"QuestID", id},
                                                                   {"QuestCount", count},
                                                                   {"QuestComplete", complete},
                                                                   {"QuestRepeatCount", repeat}});
        EXPECT_TRUE(r.IsSuccess()) << r.Describe();
        const std::string inDate = backend::TextOf(r.GetBody(), "inDate");
        world.Store().SetText("QuestIndate" + id, inDate);
        return inDate;
    }

    // Reads the service's own row, so a test can compare it with the mirror in the store. An
    // unknown id gives an empty value.
    backend::Json QuestRow(const std::string& id) {
        for (const auto& row : world.Rows("QuestList")) {
            if (backend::TextOf(row, "QuestID") == id) return row;
        }
        return {};
    }

    support::World world{support::SignedIn()};
    NotiManager* noti = nullptr;
    int reconnects = 0;
    int busy = 0;
};

TEST_F(NotiManagerTest, StartMirrorsQuestRowsAndWritesReachedQuestsBack) {
    AddQuest("Daily_Mission_01", 3, 1);  // target 3: reached
    AddQuest("Daily_Mission_02", 4, 1);  // target 5: not yet
    AddQuest("Achieve_Rank", 1, 1, 2);   // target 2 x 3
    Build();
    world.Frames(3);  // start, quest read, update

    auto& store = world.Store();
    EXPECT_EQ(store.GetInt("QuestCountDaily_Mission_02"), 4);
    EXPECT_EQ(store.GetInt("QuestRepeatCountAchieve_Rank"), 2);
    // The base target 2 is multiplied by the repeat count plus one: 2 x (2 + 1) = 6. The daily
    // below also has a repeat count, 1, but keeps its plain target of 3.
    EXPECT_EQ(store.GetInt("QuestMaxCountAchieve_Rank"), 6);
    EXPECT_EQ(store.GetInt("QuestMaxCountDaily_Mission_01"), 3);
    // Marking a reached quest is a second request that follows the read, so it needs frames of its
    // own.
    world.Frames(3);

    EXPECT_EQ(backend::IntOf(QuestRow("Daily_Mission_01"), "QuestComplete"), 0);
    EXPECT_EQ(backend::IntOf(QuestRow("Daily_Mission_02"), "QuestComplete"), 1);
    // This state is mirrored as text, while the counts above are mirrored as integers.
    EXPECT_EQ(store.GetText("QuestCompleteDaily_Mission_01"), "0");
    EXPECT_EQ(store.GetText("QuestCompleteDaily_Mission_02"), "1");
    // Achieve_Rank stands at 1 of 6, so the sole reached row is a daily, yet it is the achievement
    // flag that goes up.
    EXPECT_EQ(store.GetInt("NotiStateAchievementOn"), 1);
    EXPECT_TRUE(Dot("QuestNoti"));

    int audits = 0;
    for (const auto& log : world.AuditRows()) {
        if (log["logType"] != "QuestList") continue;
        ++audits;
        EXPECT_EQ(log["columns"]["questID"], "Daily_Mission_01");
        EXPECT_EQ(log["columns"]["Action"], "Get");
        EXPECT_EQ(log["columns"]["Target"], "QuestComplete");
        EXPECT_EQ(log["columns"]["Count"], 0);
    }
    // One row changed state, so one audit is written; rows that stay open leave none.
    EXPECT_EQ(audits, 1);
    EXPECT_EQ(reconnects, 0);
}

// A marking computed on a stale mirror lands after the row was claimed: the claimed row stays
// claimed, and a refused marking is nothing to retry.
TEST_F(NotiManagerTest, AMarkingThatLandsAfterTheClaimLeavesTheRowClaimed) {
    AddQuest("Daily_Mission_01", 3, 2);
    Build();
    world.Frames(3);
    // Makes the mirror disagree with the service: it says open with 3 of 3 reached, while the row
    // there is already claimed. The check below therefore tries to mark it.
    world.Store().SetText("QuestCompleteDaily_Mission_01", "1");
    world.Store().SetInt("QuestCountDaily_Mission_01", 3);
    noti->QuestNotiCheck();
    world.Frames(3);
    // The write must depend on the row's state at the service. An unconditional one would turn 2
    // back into 0 and let the reward be claimed twice.
    EXPECT_EQ(backend::IntOf(QuestRow("Daily_Mission_01"), "QuestComplete"), 2);
    EXPECT_NE(world.Store().GetText("QuestCompleteDaily_Mission_01"), "0");
    EXPECT_EQ(reconnects, 0);
}

TEST_F(NotiManagerTest, WaitingDailiesRaiseTheDailyFlagAndKeepTheirTargets) {
    // Both rows are already at 0 on the service, so they wait to be claimed and nothing has to be
    // written back.
    AddQuest("Daily_Mission_01", 3, 0);
    AddQuest("Daily_Mission_02", 5, 0);
    Build();
    world.Frames(4);
    EXPECT_EQ(world.Store().GetInt("NotiStateDailyOn"), 1);
    EXPECT_EQ(world.Store().GetInt("QuestMaxCountDaily_Mission_01"), 3);
    EXPECT_EQ(world.Store().GetInt("QuestMaxCountDaily_Mission_02"), 5);
    EXPECT_FALSE(world.Store().HasKey("NotiStateAchievementOn"));
    EXPECT_TRUE(Dot("QuestNoti"));
}

TEST_F(NotiManagerTest, FavorAchievementCountsTheMembersFavorLevel) {
    AddQuest("Achieve_FavorCheck_Peyra", 0, 1);
    // The row's own count stays 0 throughout. What decides is this member's favor level, held as
    // text: 4 is too low and 5 reaches the target.
    world.Store().SetText("ChFavorLvCh3", "4");
    Build();
    world.Frames(4);
    EXPECT_EQ(backend::IntOf(QuestRow("Achieve_FavorCheck_Peyra"), "QuestComplete"), 1);
    EXPECT_FALSE(Dot("QuestNoti"));

    world.Store().SetText("ChFavorLvCh3", "5");
    noti->QuestNotiCheck();
    world.Frames(3);
    EXPECT_EQ(backend::IntOf(QuestRow("Achieve_FavorCheck_Peyra"), "QuestComplete"), 0);
    EXPECT_EQ(world.Store().GetText("QuestCompleteAchieve_FavorCheck_Peyra"), "0");
    EXPECT_TRUE(Dot("QuestNoti"));
}

TEST_F(NotiManagerTest, MainQuestReachesItsTargetByCondition) {
    // One main quest with the counters it looks at; counters not named are absent from the store.
    struct Case {
        const char* quest;
        std::map<std::string, int> counters;
        bool reached;
    };
    // The cases sit on both sides of each limit: 9 and 10 for royalty, two cards and one at level
    // 5 or more, and a popularity sum of 149 and 150. The fourth case follows a reached one, so it
    // also shows the flag and dot going off again.
    const Case cases[] = {
        {"Main_Royalty", {{"QuestCountMain_Royalty", 9}}, false},
        {"Main_Royalty", {{"QuestCountMain_Royalty", 10}}, true},
        // two owned cards at level 5 or more are needed
        {"Main_CardLevel",
         {{"PcTotalCount", 3}, {"PCLvC0", 5}, {"PCLvC1", 4}, {"PCLvC2", 6}},
         true},
        {"Main_CardLevel",
         {{"PcTotalCount", 3}, {"PCLvC0", 5}, {"PCLvC1", 4}, {"PCLvC2", 1}},
         false},
        // popularity of all five members against target + ConditionID_1 (100 + 50)
        {"Main_PopCheck_1",
         {{"ChTotalUpPopularityCh1", 100}, {"ChTotalUpPopularityCh5", 49}},
         false},
        {"Main_PopCheck_1",
         {{"ChTotalUpPopularityCh1", 100}, {"ChTotalUpPopularityCh5", 50}},
         true},
    };
    // One scene serves all cases, so each round has to clear the counters left by the one before.
    Build();
    world.Frames(3);
    auto& store = world.Store();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quest);
        for (const char* k : {"QuestCountMain_Royalty", "PcTotalCount", "ChTotalUpPopularityCh1",
                              "ChTotalUpPopularityCh5", "PCLvC0", "PCLvC1", "PCLvC2"}) {
            store.DeleteKey(k);
        }
        // Card levels are found in two steps: PCID0 holds the card id "C0", and PCLvC0 holds the
        // level of that card.
        for (const char* j : {"0", "1", "2"}) {
            std::string key = "PCID", card = "C";
            key += j;
            card += j;
            store.SetText(key, card);
        }
        // Names the main quest that is checked; the others are not looked at.
        store.SetText("MainQuestIDKey", c.quest);
        store.SetInt(std::string("QuestRepeatCount") + c.quest, 1);
        for (const auto& [k, v] : c.counters) store.SetInt(k, v);
        noti->QuestNotiCheck();
        EXPECT_EQ(store.GetInt("NotiStateMainOn"), c.reached ? 1 : 0);
        EXPECT_EQ(Dot("QuestNoti"), c.reached);
    }
}

TEST_F(NotiManagerTest, CounterRulesSwitchTheirDotsAndFlags) {
    Build();
    world.Frames(3);
    auto& store = world.Store();

    store.SetInt("Gift_Ticket", 2);
    store.SetInt("NotiStateGiftOn", 1);
    store.SetInt("CoinCountCheck", 1);
    store.SetInt("ActionPointCount", 3);
    store.SetInt("TaskCount", 1);
    store.SetInt("TrainingCount", 2);
    store.SetInt("SchApCh3", 2);
    store.SetInt("VisitCount", 1);
    // Five keys are enough for the story dots; the second half of the test uses 4, one too few.
    store.SetInt("StoryKeyCount", 5);
    // This one works the other way round from the counters above: 0 lights the rank gift dots and
    // 1 clears them.
    store.SetInt("RankGiftCheck", 0);
    noti->NotiTotalCheck();
    for (const char* dot : {"GiftBuNoti", "MainTabNoti", "GiftNoti", "CoinNoti", "ScheNoti",
                            "TaskNoti", "TrainingNoti", "TvNoti", "FandomNoti", "PdTabNoti",
                            "StoryTabNoti", "EventStoryNoti", "RankGiftNoti", "RankGiftBuNoti"}) {
        EXPECT_TRUE(Dot(dot)) << dot;
    }
    for (const char* key : {"NotiStateGiftTicket", "NotiStateRoyaltyCount", "NotiStateStageCount",
                            "NotiStateTaskCount", "NotiStateTrainingCount", "NotiStateTVCount",
                            "NotiStateFandomCount"}) {
        EXPECT_EQ(store.GetInt(key), 1) << key;
    }

    // everything spent: the rules that clear do, the others keep what they raised
    for (const char* key : {"Gift_Ticket", "NotiStateGiftOn", "CoinCountCheck", "ActionPointCount",
                            "TaskCount", "TrainingCount", "SchApCh3", "VisitCount"}) {
        store.SetInt(key, 0);
    }
    store.SetInt("StoryKeyCount", 4);
    store.SetInt("RankGiftCheck", 1);
    // The clock stands at 10:00 in Korea, inside the day window, where a visit not yet made lights
    // the dormitory dot.
    store.SetInt("DormitoryStartCheck", 1);  // the day window's visit is made
    noti->NotiTotalCheck();
    for (const char* dot :
         {"GiftBuNoti", "TaskNoti", "TrainingNoti", "TvNoti", "FandomNoti", "PdTabNoti",
          "StoryTabNoti", "EventStoryNoti", "RankGiftNoti", "RankGiftBuNoti"}) {
        EXPECT_FALSE(Dot(dot)) << dot;
    }
    for (const char* dot : {"MainTabNoti", "GiftNoti", "CoinNoti", "ScheNoti"}) {
        EXPECT_TRUE(Dot(dot)) << dot << " is never switched off by its rule";
    }
    // A cleared flag is removed, not set to 0, so the check is for the key itself.
    for (const char* key : {"NotiStateGiftTicket", "NotiStateTaskCount", "NotiStateTrainingCount",
                            "NotiStateTVCount", "NotiStateFandomCount"}) {
        EXPECT_FALSE(store.HasKey(key)) << key;
    }
    // These two flags belong to rules that only ever raise, and they stay up although their
    // counters are 0.
    EXPECT_EQ(store.GetInt("NotiStateRoyaltyCount"), 1);
    EXPECT_EQ(store.GetInt("NotiStateStageCount"), 1);
}

TEST_F(NotiManagerTest, OneMemberWithTvPointsLightsTheTvAndProducerTabDots) {
    Build();
    world.Frames(3);
    // One member with points is enough; the other members have no such key at all.
    world.Store().SetInt("SchApCh3", 2);
    noti->NotiTotalCheck();
    EXPECT_TRUE(Dot("TvNoti"));
    EXPECT_TRUE(Dot("PdTabNoti"));
    EXPECT_TRUE(noti->tvCheck);
}

TEST_F(NotiManagerTest, CardUnlockNeedsTenMaterialsOfTheCardsAlbum) {
    Build();
    world.Frames(3);
    auto& store = world.Store();
    store.SetInt("Item_Album03", 10);
    // A card that has a level counts as owned, so its flag has to go even though its album has
    // enough materials.
    store.SetInt("PCLvAlbum03_02_Osku", 1);  // already unlocked
    // This flag and the next are planted beforehand, to show that the check removes outdated flags
    // as well as adding new ones.
    store.SetInt("PhotoNotiAlbum03_02_Osku", 1);
    store.SetInt("PhotoNotiAlbum09_01_Lavo", 1);  // an album without materials
    noti->CardUnlock();
    EXPECT_EQ(store.GetInt("PhotoNotiAlbum03_01_Peyra"), 1);
    EXPECT_FALSE(store.HasKey("PhotoNotiAlbum03_02_Osku"));
    EXPECT_FALSE(store.HasKey("PhotoNotiAlbum09_01_Lavo"));
    EXPECT_FALSE(store.HasKey("PhotoNotiAlbum01_01_Midra"));
    EXPECT_TRUE(Dot("AlbumTabNoti"));

    // One material short of ten withdraws the flag, and with no flagged card left the tab's dot
    // goes off too.
    store.SetInt("Item_Album03", 9);
    noti->CardUnlock();
    EXPECT_FALSE(store.HasKey("PhotoNotiAlbum03_01_Peyra"));
    EXPECT_FALSE(Dot("AlbumTabNoti"));
}

TEST_F(NotiManagerTest, DormitoryWindowsFollowTheServerHourAndTheGameDay) {
    struct Case {
        const char* what;
        sys_seconds now;        // UTC; Korea is 9 hours ahead
        // The text has a Korean day-half marker before a twelve-hour time: 오전 is morning and 오후
        // afternoon, so 오후 07:00:00 is 19:00.
        const char* lastVisit;  // "DormitoryTime"
        // Stored as DormitoryStartCheck and DormitoryEndCheck, one for each of the day's two
        // windows.
        int dayVisited, nightVisited;
        bool on;
        bool visitsCleared;
    };
    // Midnight UTC is 09:00 in Korea, so adding 1, 6 and 10 hours gives 10:00, 15:00 and 19:00.
    const sys_days dec26 = year{2026} / 12 / 26;
    // Seven hours before this is 17:00 UTC on the 31st, which is 02:00 on the 1st in Korea. The
    // game day turns at 05:00, so the visits still count.
    const sys_days jan1 = year{2027} / 1 / 1;
    const Case cases[] = {
        {"15:00, night window not open yet", dec26 + hours(6), "2026/12/26 오전 10:00:00", 0, 0,
         false, false},
        {"19:00, night window open", dec26 + hours(10), "2026/12/26 오전 10:00:00", 0, 0, true,
         false},
        {"19:00, night visit made", dec26 + hours(10), "2026/12/26 오후 06:30:00", 0, 1, false,
         false},
        {"10:00, day window open", dec26 + hours(1), "2026/12/25 오전 10:00:00", 0, 0, true, true},
        // last visit on the 31st, today the 1st: a new game day although the day number is smaller
        {"month turn", jan1 + hours(10), "2026/12/31 오후 07:00:00", 0, 1, true, true},
        // 02:00 on the 1st still belongs to the game day of the 31st
        {"before 05:00", jan1 - hours(7), "2026/12/31 오후 07:00:00", 1, 1, false, false},
    };
    Build();
    world.Frames(3);
    auto& store = world.Store();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world.Service().SetTime(c.now);
        store.SetText("DormitoryTime", c.lastVisit);
        store.SetInt("DormitoryStartCheck", c.dayVisited);
        store.SetInt("DormitoryEndCheck", c.nightVisited);
        noti->DormitoryNotiSet();
        EXPECT_EQ(Dot("DormitoryNoti"), c.on);
        EXPECT_EQ(store.GetInt("NotiStateDormitoryOn"), c.on ? 1 : 0);
        // The key was written just before the call, even when its value is 0, so its absence means
        // that the method removed it for a new game day.
        EXPECT_EQ(!store.HasKey("DormitoryStartCheck"), c.visitsCleared);
    }
}

TEST_F(NotiManagerTest, MailDotShowsForPlayerMailOrServiceMail) {
    Build();
    world.Frames(4);
    EXPECT_FALSE(Dot("MailBoxNoti"));

    world.Service().PostAdminMail("선물", "받으세요", "Normal", "Gem", 10,
                                  system_clock::now() + hours(24 * 30));
    // Mail arriving at the service does not light the dot by itself; the check has to run again
    // and get its answer.
    noti->MailCheck();
    world.Frames(4);
    EXPECT_TRUE(Dot("MailBoxNoti"));
    EXPECT_TRUE(Dot("MainTabNoti"));
    EXPECT_EQ(world.Store().GetInt("NotiStateNewMail"), 1);
}

TEST_F(NotiManagerTest, ServiceMailFailingWith500IsRetriedThreeTimesASecondApart) {
    Build();
    world.Frames(8);
    // Set beforehand to show who touches it: the failures below leave it at 1, and the later
    // success removes it.
    world.Store().SetInt("ConnectCount", 1);
    // Four failures use up the first try and its three retries.
    world.Service().FailNext("PostList", 4, "500");
    noti->MailCheck2();
    world.Frames(2);
    EXPECT_EQ(world.Store().GetInt("MailCheck2Delay"), 0);
    world.Seconds(1.0);
    world.Frames(1);
    EXPECT_EQ(world.Store().GetInt("MailCheck2Delay"), 1);
    // The counter reaches 3 with the last retry. Not until that one has failed as well is the
    // retry scheme called, once, with ConnectKey naming the step to repeat.
    world.Seconds(2.2);
    EXPECT_EQ(world.Store().GetInt("MailCheck2Delay"), 3);
    EXPECT_EQ(reconnects, 0);
    world.Seconds(1.2);
    EXPECT_EQ(reconnects, 1);
    EXPECT_EQ(world.Store().GetText("ConnectKey"), "MailCheck2");
    EXPECT_EQ(world.Store().GetInt("ConnectCount"), 1);

    // the retry scheme runs it again and this time it answers
    noti->MailCheck2();
    world.Frames(2);
    // Success removes both counters, so a later failure starts again with a full set of retries.
    EXPECT_FALSE(world.Store().HasKey("MailCheck2Delay"));
    EXPECT_FALSE(world.Store().HasKey("ConnectCount"));
}

TEST_F(NotiManagerTest, FailedQuestReadGoesToTheRetrySchemeAndBusyToTheBusyPopup) {
    // Limited to reads of QuestList, so other reads made at the start cannot use up the failure.
    // It is set before Build because the first frame starts this read.
    world.Service().FailNext("GetRows", 1, "400", "QuestList");
    Build();
    world.Frames(3);
    EXPECT_EQ(reconnects, 1);
    EXPECT_EQ(world.Store().GetText("ConnectKey"), "QuestSetting");

    world.Service().FailNext("GetRows", 1, "403", "QuestList");
    noti->QuestSetting();
    world.Frames(3);
    // Status 403 means busy and goes to the other hook, so the reconnect count stays at 1.
    EXPECT_EQ(busy, 1);
    EXPECT_EQ(reconnects, 1);

    const auto steps = noti->RetrySteps();
    ASSERT_EQ(steps.size(), 4u);
    // The same key was stored as ConnectKey by the failure above, which is what links a failed
    // request to the step that repeats it.
    EXPECT_EQ(steps[0].key, "QuestSetting");
    EXPECT_EQ(steps[3].key, "MailCheck2");
    for (const auto& s : steps) EXPECT_EQ(s.table, 3);
}

}  // namespace
