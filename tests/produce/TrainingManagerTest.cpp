// The training room and one member's training: the growth walk, the room's gain, a collection and
// an upgrade and a training each written once (also when a reply is lost), the double-tap guard
// and the refill at a count of 0.
#include "ProduceWorld.h"
#include "produce/ProduceTrainingManager.h"
#include "produce/TrainingManager.h"
#include "support/RefillOffers.h"
#include "ui/UiKit.h"

namespace {

using produce_test::ProduceWorld;

backend::Chart Growth() {
    backend::Chart c;
    c.name = "LevelGrowth";
    for (int lv = 1; lv <= 4; ++lv)
        c.rows.push_back({{{"Lv", std::to_string(lv)}, {"MaxExp", "100"}}});
    return c;
}

TEST(TrainingGrowth, LevelsWalkUpTheChart) {
    const backend::Chart chart = Growth();
    struct Case {
        int level;
        std::int64_t exp, gain;
        int maxLevel;
        int toLevel;
        std::int64_t toExp;
        int gained;
    } cases[] = {
        {1, 50, 30, 10, 1, 80, 0},  {1, 50, 170, 10, 3, 20, 2},  // two levels at once
        {2, 90, 500, 4, 4, 0, 2},                                // the maximum keeps no experience
        {4, 10, 50, 4, 4, 10, 0},                                // at the maximum nothing changes
        {7, 0, 500, 10, 7, 500, 0},  // a level the chart does not hold stops the walk
    };
    for (const Case& c : cases) {
        const produce::GrowthStep s = produce::Grow(&chart, c.level, c.exp, c.gain, c.maxLevel);
        EXPECT_EQ(s.level, c.toLevel) << c.level << "+" << c.gain;
        EXPECT_EQ(s.exp, c.toExp) << c.level << "+" << c.gain;
        EXPECT_EQ(s.levelsGained, c.gained) << c.level << "+" << c.gain;
    }
}

TEST(TrainingRoomGain, RateTimesWholeMinutesUpToTheLimit) {
    EXPECT_EQ(produce::RoomGain(5, 60, 2 * 3600), 300);
    EXPECT_EQ(produce::RoomGain(5, 60, 59), 0);
    EXPECT_EQ(produce::RoomGain(5, 60, 10 * 60 + 59), 50);
    EXPECT_EQ(produce::RoomGain(5, 60, -3600), 0);  // a clock before the stamp
    EXPECT_EQ(produce::RoomGain(0, 0, 3600), 0);
}

struct Room : ProduceWorld {
    ProduceTrainingManager& R() {
        return *W().Find("ProduceTrainingManager")->Get<ProduceTrainingManager>();
    }
    TrainingManager& T() { return *W().Find("TrainingManager")->Get<TrainingManager>(); }
    void Open() {
        Hub().PdTrainingBu();
        Hub().TrainingReport();
        Settle();
    }
};

TEST(TrainingRoomFaults, ACollectionWhoseReplyIsLostIsAppliedOnce) {
    Room t;
    ASSERT_TRUE(t.Start());
    t.Set("ContentInform", "TrainingTime", "2026/12/26 오전 08:00:00");
    t.SetCh(3, "ChLv", 50);  // at the maximum level: left out
    t.SetCh(3, "ChExp", 7);
    t.W().SetServerTime(2026, 12, 26, 10);
    t.Open();
    ASSERT_NE(t.R().reportPopObj, nullptr);
    EXPECT_EQ(ui::NthText(t.R().reportPopObj, 4)->text, "+300");
    t.W().Seconds(61);  // the clock runs on; the gain stays at the limit
    EXPECT_EQ(ui::NthText(t.R().reportPopObj, 4)->text, "+300");
    t.W().Service().LoseNext("Transaction", 1);
    t.R().TrainingInformCheck();
    t.Settle();
    t.R().TrainingInformCheck();  // the retry: the same write
    // every member that levelled gets a popup, one after another in member order
    std::vector<std::string> shown;
    for (int i = 0; i < 300; ++i) {
        if (t.R().popIncreaseObj) {
            const std::string name = ui::NthText(t.R().popIncreaseObj, 2)->text;
            if (shown.empty() || shown.back() != name) shown.push_back(name);
        }
        t.W().Seconds(0.05);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"미드라", "토벨", "오스쿠", "라보"}));
    for (int n : {1, 2, 4, 5}) {
        EXPECT_EQ(t.ChCell(n, "ChLv"), "3") << n;  // 300 = 100 + 120 + 80
        EXPECT_EQ(t.ChCell(n, "ChExp"), "80") << n;
    }
    EXPECT_EQ(t.ChCell(3, "ChLv"), "50");
    EXPECT_EQ(t.ChCell(3, "ChExp"), "7");
    EXPECT_FALSE(t.Store().HasKey("LvUpCheckCh3"));
    // a second collection from the same load is refused: the clock has moved
    t.R().TrainingInformCheck();
    t.Settle();
    EXPECT_EQ(t.ChCell(1, "ChExp"), "80");
}

TEST(TrainingRoom, TwoUpgradesInARowEachCheckTheFreshBalance) {
    Room t;
    ASSERT_TRUE(t.Start());
    t.Set("ResourceInform", "Gem", 350);
    t.Open();
    t.R().TrainerBu();
    t.R().TrainerUpBu();
    t.Settle();
    t.R().TrainerUpBu();
    t.Settle();
    EXPECT_EQ(t.Cell("ContentInform", "TrainingLv"), "3");
    EXPECT_EQ(t.Cell("ResourceInform", "Gem"), "50");
    EXPECT_EQ(t.Cell("ContentInform", "TCoin"), "50");
    EXPECT_EQ(t.Store().GetInt("TrainingLv"), 3);
    // too few gems: nothing written
    t.R().TrainerUpBu();
    t.Settle();
    EXPECT_EQ(t.Cell("ContentInform", "TrainingLv"), "3");
    EXPECT_EQ(t.Cell("ResourceInform", "Gem"), "50");
    // the last level has no next row: no upgrade however many gems
    t.Set("ResourceInform", "Gem", 100000);
    t.Set("ContentInform", "TrainingLv", 5);
    t.R().TrainerUpBu();
    t.Settle();
    EXPECT_EQ(t.Cell("ContentInform", "TrainingLv"), "5");
    EXPECT_EQ(t.Cell("ResourceInform", "Gem"), "100000");
}

TEST(TrainingFaults, ATrainingWhoseReplyIsLostIsAppliedOnce) {
    Room t;
    ASSERT_TRUE(t.Start());
    t.Open();
    t.R().ChSelBu(4);
    const int meet = t.Store().GetInt("MeetCountCh4");
    t.W().Service().LoseNext("Transaction", 1);
    t.T().ChargingStartBu();
    t.Settle();
    t.T().ChUpdate();  // the retry: the same write
    t.Settle();
    t.T().ChUpdate();
    t.Settle();
    EXPECT_EQ(t.Cell("ContentInform", "TrainingCount"), "4");
    EXPECT_EQ(t.ChCell(4, "MeetCount"), std::to_string(meet + 1));
    EXPECT_EQ(t.ChCell(4, "ChLv"), "2");  // 5 x 30 = 150: one level of 100, 50 left
    EXPECT_EQ(t.ChCell(4, "ChExp"), "50");
    EXPECT_EQ(t.Store().GetInt("ChargingChNum"), 4);
    EXPECT_EQ(t.Store().GetText("DiffTypeCheck"), "Training");
    EXPECT_EQ(t.Store().GetInt("ChTrainingUpCheck"), 4);
    // the guard holds until the panel refreshes
    t.T().ChargingStartBu();
    t.Settle();
    EXPECT_EQ(t.Cell("ContentInform", "TrainingCount"), "4");
}

TEST(Training, ARoomLevelWithoutARowGivesNoExperienceButSpendsAndMeets) {
    Room t;
    ASSERT_TRUE(t.Start());
    t.Store().SetInt("TrainingLv", 9);
    t.Open();
    t.R().ChSelBu(2);
    const std::string exp = t.ChCell(2, "ChExp");
    t.T().ChargingStartBu();
    t.Settle();
    EXPECT_EQ(t.Cell("ContentInform", "TrainingCount"), "4");
    EXPECT_EQ(t.ChCell(2, "ChExp"), exp);
    EXPECT_EQ(t.ChCell(2, "MeetCount"), "1");
}

TEST(Training, NoChargeOpensTheRefillAndSpendsNothing) {
    Room t;
    ASSERT_TRUE(t.Start());
    t.Set("ContentInform", "TrainingCount", 0);
    t.Set("ContentInform", "TrainingCountTime", "2026/12/26 오전 10:00:00");
    t.W().SetServerTime(2026, 12, 26, 10);
    t.Open();
    t.T().ChargingStartBu();
    t.Settle();
    EXPECT_EQ(t.Store().GetText("TempContentKey"), "TrainingCount") << "the training's refill";
    EXPECT_EQ(support::RefillOffers(t.W()), 1u);
    EXPECT_EQ(t.Cell("ContentInform", "TrainingCount"), "0");
}

}  // namespace

namespace {

TEST(TrainingFaults, ABusyServiceWritesNothingAndGivesThePanelBack) {
    Room t;
    ASSERT_TRUE(t.Start());
    t.Open();
    t.R().ChSelBu(1);
    const std::string exp = t.ChCell(1, "ChExp");
    t.W().Service().FailNext("Transaction", 1, "403");
    t.T().ChargingStartBu();
    t.Settle();
    EXPECT_EQ(t.Cell("ContentInform", "TrainingCount"), "5");
    EXPECT_EQ(t.ChCell(1, "ChExp"), exp);
    EXPECT_TRUE(t.Active("Canvas/TrainingGroup"));
    EXPECT_EQ(t.T().charge->count, 5);
    EXPECT_FALSE(t.Store().HasKey("ChargingDoubleCheck"));
}

}  // namespace

namespace {

TEST(Training, OneTrainingCanTakeTwoLevelsWithTenPopularityEach) {
    Room t;
    ASSERT_TRUE(t.Start());
    t.Open();
    t.R().ChSelBu(5);
    t.Store().SetInt("TrainingLv", 1);  // 5 a minute: 150
    t.Store().SetInt("ChLvCh5", 1);
    t.Store().SetInt("ChExpCh5", 90);
    const int popularity = t.Store().GetInt("ChTotalPopularityCh5");
    t.T().ChargingStartBu();
    t.Settle();
    // 240: 100 for level 1, 120 for level 2, 20 left
    EXPECT_EQ(t.ChCell(5, "ChLv"), "3");
    EXPECT_EQ(t.ChCell(5, "ChExp"), "20");
    EXPECT_EQ(t.ChCell(5, "TotalPopularity"), std::to_string(popularity + 20));
    EXPECT_EQ(t.Store().GetInt("ChLvUpCheck"), 1);
    EXPECT_EQ(t.Store().GetInt("ChTotalUpPopularityCh5"),
              t.Store().GetInt("GradePercentCh5") + popularity + 20);
}

}  // namespace
