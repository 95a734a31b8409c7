// The TV schedule: its single-precision figures, the default member, the bonus plans, the day
// chain and its reset stamp; appearances, refills and the bonus each written once, also when a
// reply is lost.
#include "ProduceWorld.h"
#include "produce/ProduceTVManager.h"
#include "ui/UiKit.h"

namespace {

using produce_test::ProduceWorld;

TEST(TvFigures, GainAndTargetAreSinglePrecisionProducts) {
    struct Case {
        const char* factor;
        std::int64_t value;
        std::int64_t gain, target;
    } cases[] = {
        {"1.2", 50, 61, 60},  // a double product gives 60 for the gain
        {"1.1", 100, 110, 110}, {"1.1", 10, 11, 11},
        {"0.29", 100, 29, 29},  // a double product gives 28 for the target
        {"0.57", 100, 57, 57},
    };
    for (const Case& c : cases) {
        const float f = produce::ParseBonus(c.factor);
        EXPECT_EQ(produce::TvGain(f, c.value), c.gain) << c.factor << " x " << c.value;
        EXPECT_EQ(produce::TvTarget(f, c.value, 0), c.target) << c.factor << " x " << c.value;
    }
    EXPECT_EQ(produce::TvTarget(0.5f, 620, 50), 360);
    EXPECT_EQ(produce::ParseBonus("abc"), 0.0f);
}

TEST(TvFigures, TheDefaultMember) {
    using M = produce::TvMember;
    struct Case {
        std::vector<M> rows;
        std::int64_t remaining;
        int member;
    } cases[] = {
        // one whose gain alone reaches beats a larger one
        {{{1, 5, 300}, {2, 5, 150}, {3, 5, 90}}, 120, 2},
        // equal gains: the first row
        {{{4, 5, 150}, {2, 5, 150}}, 100, 4},
        // none reaches: the smallest
        {{{1, 5, 30}, {2, 5, 20}, {3, 5, 40}}, 500, 2},
        // members without points do not count
        {{{1, 0, 10}, {5, 2, 60}}, 20, 5},
        // nobody has points: member 1
        {{{3, 0, 10}}, 5, 1},
        // a stored bonus 0 gives a gain of 0, the smallest
        {{{1, 5, 0}, {2, 5, 100}}, 500, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(produce::DefaultMember(c.rows, c.remaining), c.member);
}

backend::Json Member(int n, int ap, const char* bonus, int total) {
    auto cell = [](const char* type, std::string v) { return backend::Json{{type, v}}; };
    return {{"ChID", cell("S", "Ch" + std::to_string(n))},
            {"SchAp", cell("N", std::to_string(ap))},
            {"SchPopBonus", cell("S", bonus)},
            {"TotalUpPopularity", cell("N", std::to_string(total))},
            {"inDate", cell("S", "row" + std::to_string(n))}};
}

TEST(TvBonus, PlansByType) {
    backend::Json rows = backend::Json::array();
    for (int n = 1; n <= 5; ++n) rows.push_back(Member(n, 3, "1.2", 100));
    // points: the whole part is added, the count-up runs from v - a
    auto ap = produce::PlanBonus("ApRecover", 1.5f, rows, 2);
    ASSERT_EQ(ap.size(), 1u);
    EXPECT_EQ(ap[0].member, 2);
    EXPECT_TRUE(ap[0].points);
    EXPECT_EQ(ap[0].apAdd, 1);
    EXPECT_EQ(ap[0].countUpTo, 4);
    EXPECT_FLOAT_EQ(ap[0].countUpFrom, 2.5f);
    // popularity: one decimal place stored, the count-up ends at the unrounded gain
    auto pop = produce::PlanBonus("Pop", 0.3f, rows, 3);
    ASSERT_EQ(pop.size(), 1u);
    EXPECT_EQ(pop[0].bonusText, "1.5");
    EXPECT_EQ(pop[0].countUpTo, produce::TvGain(1.2f + 0.3f, 100));
    EXPECT_EQ(pop[0].countUpFrom, float(produce::TvGain(1.2f, 100)));
    // an unknown type is a popularity bonus of the selected member
    auto unknown = produce::PlanBonus("Sing", 0.3f, rows, 4);
    ASSERT_EQ(unknown.size(), 1u);
    EXPECT_FALSE(unknown[0].points);
    EXPECT_EQ(unknown[0].member, 4);
    // "_All": every member
    EXPECT_EQ(produce::PlanBonus("Pop_All", 0.2f, rows, 1).size(), 5u);
    auto all = produce::PlanBonus("ApRecover_All", 1.0f, rows, 1);
    ASSERT_EQ(all.size(), 5u);
    EXPECT_TRUE(all[4].points);
    EXPECT_EQ(all[4].countUpTo, 4);
}

TEST(TvDayChain, ResetStampAndDaySteps) {
    // before 05:00 the next reset is that morning, after it the next day's, across a month's end
    EXPECT_EQ(produce::NextResetStamp({2026, 12, 26, 1, 0, 0}), "2026/12/26 오전 05:00:00");
    EXPECT_EQ(produce::NextResetStamp({2026, 12, 26, 5, 0, 0}), "2026/12/27 오전 05:00:00");
    EXPECT_EQ(produce::NextResetStamp({2026, 12, 31, 23, 0, 0}), "2027/01/01 오전 05:00:00");
    const CSVTable table = CSVReader::Parse("Sch_ID,Sch_Day\n1,1\n2,1\n3,2\n4,4\n");
    struct Case {
        int step, drawn;
        std::size_t count;
    } cases[] = {{1, 1, 2}, {2, 2, 1}, {3, 2, 1}, {4, 4, 1}, {9, 4, 1}, {0, 0, 0}};
    for (const Case& c : cases) {
        int drawn = -1;
        EXPECT_EQ(produce::DayCandidates(table, c.step, &drawn).size(), c.count) << c.step;
        EXPECT_EQ(drawn, c.drawn) << c.step;
    }
}

struct Tv : ProduceWorld {
    ProduceTVManager& M() { return *W().Find("ProduceTVManager")->Get<ProduceTVManager>(); }
    void Open() {
        Hub().PdTvBu();
        Settle();
        // the schedule of the day closes a second after its button
        if (M().schDayPopObj) {
            M().SchDayPopDown();
            W().Seconds(1.2);
            Settle();
        }
    }
    void Appear() {
        M().TvConfirmBu();
        Settle();
        W().Seconds(2.5);
        Settle();
    }
    int Number(const std::string& table, const char* column) {
        const std::string v = Cell(table, column);
        return v.empty() ? 0 : std::stoi(v);
    }
};

TEST(TvPanel, TheFirstRefreshOfTheDayDrawsStepOneAndRestoresEveryone) {
    Tv t;
    ASSERT_TRUE(t.Start());
    t.Set("ContentInform", "SchResetTime", "2026/12/20 오전 05:00:00");
    t.Set("ContentInform", "SchDayCount", 3);
    t.Set("ContentInform", "SchID", 1005);
    t.Set("ContentInform", "SchPopProgress", 40);
    t.SetCh(2, "SchAp", 0);
    t.SetCh(2, "SchPopBonus", "1.7");
    t.W().SetServerTime(2026, 12, 26, 1);
    t.Open();
    EXPECT_EQ(t.Cell("ContentInform", "SchDayCount"), "1");
    EXPECT_EQ(t.Cell("ContentInform", "SchPopProgress"), "0");
    EXPECT_EQ(t.Cell("ContentInform", "SchResetTime"), "2026/12/26 오전 05:00:00");
    const std::string id = t.Cell("ContentInform", "SchID");
    EXPECT_TRUE(id == "1001" || id == "1002") << id;
    EXPECT_EQ(t.ChCell(2, "SchAp"), "5");
    EXPECT_EQ(t.ChCell(2, "SchPopBonus"), "1");
    EXPECT_EQ(t.M().chApTxList[1]->text, "5/5");
    EXPECT_EQ(t.Store().GetInt("SchApCh2"), 5);
}

TEST(TvFaults, AnAppearanceWhoseReplyIsLostIsAppliedOnce) {
    Tv t;
    ASSERT_TRUE(t.Start());
    t.Open();
    const int m = t.Store().GetInt("PdTvChNum");
    ASSERT_GE(m, 1);
    const int count = t.Number("ContentInform", "SchCount");
    t.W().Service().LoseNext("Transaction", 1);
    t.M().TvConfirmBu();
    t.Settle();
    EXPECT_EQ(t.Store().GetText("ConnectKey"), "TvConfirmSet");
    t.M().TvConfirmSet();
    t.Settle();
    EXPECT_EQ(t.ChCell(m, "SchAp"), "4");
    EXPECT_EQ(t.ChCell(m, "MeetCount"), "1");
    EXPECT_EQ(t.Number("ContentInform", "SchCount"), count + 1);
    EXPECT_EQ(t.Store().GetInt("SchApCh" + std::to_string(m)), 4);
    t.M().TvConfirmSet();  // nothing left to send
    t.Settle();
    EXPECT_EQ(t.ChCell(m, "SchAp"), "4");
}

TEST(TvPanel, TheTargetPaysBothRewardsOnceAfterTheBar) {
    Tv t;
    ASSERT_TRUE(t.Start());
    t.Open();
    // the panel's schedule is 1002 (a reward ID twice) with the target all but reached
    t.Set("ContentInform", "SchID", 1002);
    t.M().TvDBSet();
    t.Settle();
    t.M().schPopProgress = t.M().totalPopuPoint - 1;
    const int gems = t.Number("ResourceInform", "Gem");
    t.M().TvConfirmBu();
    t.Settle();
    EXPECT_EQ(t.Number("ResourceInform", "Gem"), gems + 15);
    EXPECT_EQ(t.M().rewardMultiObj, nullptr);
    t.W().Seconds(1.5);
    EXPECT_EQ(t.M().rewardMultiObj, nullptr);  // the bar runs first
    t.W().Seconds(1.0);
    t.Settle();
    ASSERT_NE(t.M().rewardMultiObj, nullptr);
    EXPECT_EQ(t.Number("ResourceInform", "Gem"), gems + 15);
}

TEST(TvFaults, ARefillIsBoundedAndAppliedOnce) {
    Tv t;
    ASSERT_TRUE(t.Start());
    t.Set("ContentInform", "Heart", 3);
    t.Open();
    const int m = t.Store().GetInt("PdTvChNum");
    t.SetCh(m, "SchAp", 0);
    t.M().TvConfirmBu();
    t.Settle();
    ASSERT_NE(t.M().heartPopObj, nullptr);
    for (int i = 0; i < 5; ++i) t.M().HeartPlus();
    EXPECT_EQ(t.Store().GetFloat("TempHeart"), 3.0f);  // stops at the hearts shown
    for (int i = 0; i < 5; ++i) t.M().HeartMinus();
    EXPECT_EQ(t.Store().GetFloat("TempHeart"), 0.0f);
    t.M().HeartSet(2.7f);  // the fraction is dropped
    t.W().Service().LoseNext("Transaction", 1);
    t.M().PointResetConfirm();
    t.Settle();
    EXPECT_EQ(t.Store().GetText("ConnectKey"), "ProduceReUpdate");
    t.M().ProduceReUpdate();
    t.Settle();
    t.M().ProduceReUpdate();
    t.Settle();
    EXPECT_EQ(t.Cell("ContentInform", "Heart"), "1");
    EXPECT_EQ(t.ChCell(m, "SchAp"), "2");
}

TEST(TvFaults, ABonusWhoseReplyIsLostIsAppliedOnce) {
    Tv t;
    ASSERT_TRUE(t.Start());
    t.Open();
    t.Set("ContentInform", "SchID", 1004);  // every member +1 point
    t.Set("ContentInform", "SchPopProgress", 100000);
    t.M().TvDBSet();
    t.Settle();
    ASSERT_NE(t.M().bonusPopObj, nullptr);
    t.W().Service().LoseNext("Transaction", 1);
    t.M().TvConfirmBu();
    t.Settle();
    EXPECT_EQ(t.Store().GetText("ConnectKey"), "ProduUpdate");
    t.M().ProduUpdate();
    t.Settle();
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(t.ChCell(n, "SchAp"), "6") << n;
    EXPECT_EQ(t.Store().GetInt("SchApCh5"), 6);
    t.W().Seconds(1.5);
    t.Settle();
    // the next step is drawn after the clear
    EXPECT_EQ(t.Cell("ContentInform", "SchDayCount"), "2");
    EXPECT_EQ(t.Cell("ContentInform", "SchPopProgress"), "0");
}

}  // namespace
