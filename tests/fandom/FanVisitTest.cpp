// The fan-visit screen: the visit maths on scripted draws, and visits through its controls in the
// game's own home scene on the embedded service.
#include <chrono>
#include <deque>

#include "fandom/FanVisitList.h"
#include "fandom/FandomRules.h"
#include "fandom/FandomWorld.h"
#include "game/ProduceRules.h"
#include "support/RefillOffers.h"
#include "support/ServiceCalls.h"

namespace {

using fandom_test::FandomWorld;
using fandom_test::kPanel;
using std::chrono::minutes;
using support::ServiceCalls;

constexpr const char* kVisit = "Canvas/FanGroup/FanVisitGroup/";

// Draws taken in order from a script; each must lie in the range asked for.
struct Script {
    std::deque<int> values;
    int operator()(int lo, int hi) {
        EXPECT_FALSE(values.empty()) << "a draw past the script in " << lo << ".." << hi;
        if (values.empty()) return lo;
        const int v = values.front();
        values.pop_front();
        EXPECT_TRUE(v >= lo && v < hi) << v << " outside " << lo << ".." << hi;
        return v;
    }
};

TEST(FanVisitMaths, FanExperienceByGradeAndCondition) {
    Script s{{13, 13, 13}};
    auto draw = [&s](int lo, int hi) { return s(lo, hi); };
    // grade 2 draws in 10..24; condition steps 1, 2 and 0
    EXPECT_EQ(fandom::PowerScaled(fandom::FanExp(2, 0, draw), 1), 19);
    EXPECT_EQ(fandom::PowerScaled(fandom::FanExp(2, 0, draw), 2), 26);
    EXPECT_EQ(fandom::PowerScaled(fandom::FanExp(2, 0, draw), 0), 13);
    // another grade draws nothing and keeps the fan before's value
    EXPECT_EQ(fandom::FanExp(4, 0, draw), 0);
    EXPECT_EQ(fandom::FanExp(4, 17, draw), 17);
    EXPECT_EQ(fandom::FanPercentText(1, 8), "12.50%");
    EXPECT_EQ(fandom::FanPercentText(5, 0), "0.00%");
    EXPECT_EQ(fandom::FillOf(5, 0), 0.0f);
}

TEST(FanVisitMaths, EventDrawWalksTheWeights) {
    struct Case {
        std::vector<int> weights;
        int r;
        std::size_t row;
    };
    const Case cases[] = {{{600, 300, 100}, 600, 0},
                          {{600, 300, 100}, 601, 1},
                          {{600, 300, 100}, 1000, 2},
                          {{600, 200, 100}, 950, 0}};  // past every row: the first
    for (const Case& c : cases) EXPECT_EQ(produce::DrawFanEvent(c.weights, c.r), c.row) << c.r;
}

fandom::VisitInput Input() {
    fandom::VisitInput in;
    in.grade = 3;
    in.level = 1;
    in.levels = {{"1", 30}, {"2", 60}, {"3", 0}};
    in.chatMembers = {1, 2};
    in.powerSteps = {2, 0, 0, 0, 0};
    in.maxPoint = 100;
    in.events.resize(2);
    in.events[0].id = 11;
    in.events[0].grade = 1;
    in.events[1].id = 12;
    in.events[1].grade = 3;
    in.weights = {500, 500};
    return in;
}

TEST(FanVisitMaths, LevelsEachAskTheirOwnRequirement) {
    {
        // experience equal to the requirement: one level, nothing left
        fandom::VisitInput in = Input();
        in.exp = 4;
        Script s{{1, 26, 1, 700}};  // one fan, 26 experience, member 2 (step 0), a draw
        const fandom::VisitOutcome out =
            fandom::PlanVisit(in, [&s](int a, int b) { return s(a, b); });
        EXPECT_EQ(out.level, 2);
        EXPECT_EQ(out.exp, 0);
        EXPECT_EQ(out.levelsGained, 1);
        EXPECT_EQ(out.grade, 3);  // the level-up's draw picks the grade of the fans after it
    }
    {
        // 30 then 60: two fans of 34 doubled climb two levels
        fandom::VisitInput in = Input();
        Script s{{2, 34, 0, 501, 34, 0, 501}};
        const fandom::VisitOutcome out =
            fandom::PlanVisit(in, [&s](int a, int b) { return s(a, b); });
        EXPECT_EQ(out.levelsGained, 2);
        EXPECT_EQ(out.level, 3);
        EXPECT_EQ(out.exp, 68 - 30 + 68 - 60);
        EXPECT_EQ(out.gained, 136);
        EXPECT_TRUE(s.values.empty());
    }
    {
        // a requirement of 0 never levels up
        fandom::VisitInput in = Input();
        in.level = 3;
        Script s{{1, 30, 0}};
        const fandom::VisitOutcome out =
            fandom::PlanVisit(in, [&s](int a, int b) { return s(a, b); });
        EXPECT_EQ(out.levelsGained, 0);
        EXPECT_EQ(out.exp, 60);
    }
}

TEST(FanVisitMaths, AFullBarDrawsTheNextEvent) {
    fandom::VisitInput in = Input();
    in.grade = 5;  // no experience: no level-up draws in between
    in.stepPoint = 29;
    in.maxPoint = 30;
    Script s{{2, 1, 1, 501}};
    fandom::VisitOutcome out = fandom::PlanVisit(in, [&s](int a, int b) { return s(a, b); });
    ASSERT_TRUE(out.completion.has_value());
    EXPECT_EQ(out.completion->id, 12);
    EXPECT_EQ(out.stepPoint, 31);
    // without events, or with no target, the event goes on
    for (bool noEvents : {true, false}) {
        fandom::VisitInput again = in;
        if (noEvents) {
            again.events.clear();
            again.weights.clear();
        } else {
            again.maxPoint = 0;
        }
        Script t{{2, 1, 1}};
        out = fandom::PlanVisit(again, [&t](int a, int b) { return t(a, b); });
        EXPECT_FALSE(out.completion.has_value());
    }
    // no chat lines: no member, so no condition step
    in.chatMembers.clear();
    in.grade = 3;
    in.level = 3;
    in.stepPoint = 0;
    Script u{{1, 30}};
    out = fandom::PlanVisit(in, [&u](int a, int b) { return u(a, b); });
    EXPECT_EQ(out.gained, 30);
}

TEST(FanChatList, SixLinesWithPointsAndIcons) {
    const std::vector<fandom::ChatRow> chats = {{"1", "a"}, {"9", "b"}};
    const std::vector<std::pair<std::string, std::string>> icons = {{"1", "Icon/One"}};
    // per line: a grade roll, its points when a grade is drawn, the chat line
    Script s{{100, 80, 0, 950, 1, 700, 200, 0, 1000, 0, 950, 1, 1000, 0}};
    const auto lines = fandom::FanChatLines({600, 300}, {1, 2}, chats, icons,
                                            [&s](int a, int b) { return s(a, b); });
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].points, 80);
    EXPECT_EQ(lines[0].icon, "Icon/One");
    EXPECT_EQ(lines[1].points, 80);  // no grade: the line before's points
    EXPECT_EQ(lines[1].text, "b");
    EXPECT_EQ(lines[1].icon, "Icon/One");  // no member row: the line before's icon
    EXPECT_EQ(lines[2].points, 200);
    EXPECT_EQ(lines[5].points, 200);
    EXPECT_TRUE(s.values.empty());
    // no chat rows: empty lines
    Script e{{100, 90, 100, 90, 100, 90, 100, 90, 100, 90, 100, 90}};
    for (const auto& line :
         fandom::FanChatLines({600}, {1}, {}, icons, [&e](int a, int b) { return e(a, b); }))
        EXPECT_TRUE(line.text.empty());
}

// ---- The screen -------------------------------------------------------------------------------

struct VisitWorld : FandomWorld {
    FanVisitList* v = nullptr;
    void OpenVisits() {
        Open();
        v = world->Find("FanVisitList")->Get<FanVisitList>();
        ASSERT_TRUE(Tap(std::string(kPanel) + "FanVisitBu"));
        ASSERT_TRUE(world->IsActive("Canvas/FanGroup/FanVisitGroup"));
    }
    std::string Visit(const std::string& name) { return Text(kVisit + name); }
};

TEST(FanVisitScreen, OpensWithLevelChargesBarAndChatList) {
    VisitWorld t;
    t.SetResource({{"SandGlass", 12}});
    t.OpenVisits();
    EXPECT_EQ(t.Visit("LvTx"), "Lv.1");
    EXPECT_EQ(t.Visit("PercentTx"), "0.00%");
    EXPECT_EQ(t.Visit("LvBonusTx"), "10");
    EXPECT_EQ(t.Visit("VisitTx"), "3 / 3");
    EXPECT_EQ(t.Visit("SandGlassTx"), "12");
    EXPECT_EQ(t.Visit("FanTotalTx"), "0");
    const int max = t.Store().GetInt("FandomMaxPoint");
    EXPECT_GT(max, 0);
    EXPECT_EQ(t.Visit("EventBarTx"), "0 / " + std::to_string(max));
    // the chat list: six rows of 110 in a shorter view, so fewer cells than rows
    auto* list = t.world->Find("Canvas/FanGroup/FanVisitGroup/FanChatList")->Get<FanTBList>();
    ASSERT_EQ(list->tableData.size(), 6u);
    EXPECT_LT(list->Cells().size(), 6u);
    for (const FanListData& row : list->tableData) {
        EXPECT_FALSE(row.descTxData.empty());
        EXPECT_FALSE(row.chIconPathData.empty());
    }
    const std::string points = static_cast<FanView*>(list->Cells().front())->pointTx->text;
    EXPECT_EQ(points.front(), '+');
    EXPECT_EQ(points.back(), 'p');
    // the count is this screen's now, and the panel's again once it closes
    EXPECT_TRUE(t.v->charge->IsOwner());
    ASSERT_TRUE(t.Tap(std::string(kVisit) + "CloseBu"));
    EXPECT_FALSE(t.v->charge->IsOwner());
    EXPECT_TRUE(t.m->charge->IsOwner());
}

TEST(FanVisitScreen, AVisitIsOneWriteAppliedOnce) {
    for (bool lost : {false, true}) {
        VisitWorld t;
        const std::string stamp = t.StampAgo(minutes(1));
        t.SetContent({{"VisitCount", 3}, {"VisitCountTime", stamp}});
        t.OpenVisits();
        if (lost) t.world->Service().LoseNext("Transaction", 1);
        ASSERT_TRUE(t.Tap(std::string(kVisit) + "VisitBu")) << lost;
        EXPECT_FALSE(t.v->VisitPending()) << lost;
        const int fans = t.v->visitRandomCount;
        ASSERT_GE(fans, 1);
        EXPECT_EQ(t.ContentInt("VisitCount"), 2) << lost;
        EXPECT_NE(backend::TextOf(t.Content(), "VisitCountTime"), stamp) << "left the cap";
        EXPECT_EQ(t.ContentInt("VisitTotalPoint"), 1) << lost;
        EXPECT_EQ(t.ContentInt("FandomPoint"), 1) << lost;
        const std::int64_t exp = t.ContentInt("FandomTotalPoint");
        EXPECT_GT(exp, 0);
        const std::int64_t level = backend::IntOf(t.Producer(), "FandomLv");
        const std::int64_t left = backend::IntOf(t.Producer(), "FandomExp");
        // the shipped requirement of level 1 is 100: at most one level from five fans
        EXPECT_EQ(exp, left + (level - 1) * 100) << lost;
        EXPECT_EQ(t.MemberSum("TotalPopularity"), 50 * (level - 1)) << lost;
        EXPECT_EQ(t.ContentInt("FandomStepPoint"), fans) << lost;
        EXPECT_EQ(t.QuestCount("Daily_Mission_10"), 1) << lost;
        EXPECT_EQ(t.Store().GetInt("FandomTotalPoint"), exp) << lost;
        EXPECT_EQ(t.Visit("VisitTx"), "2 / 3") << lost;
        EXPECT_EQ(t.Visit("FanTotalTx"), std::to_string(exp)) << lost;
        // one visit per opening of the fan panel (a level-up popup may lie over the control)
        t.v->FanListSet();
        t.Settle();
        EXPECT_EQ(t.ContentInt("VisitCount"), 2) << lost;
        EXPECT_EQ(t.ContentInt("VisitTotalPoint"), 1) << lost;
    }
}

TEST(FanVisitScreen, TheVisitThatEndsAnEventPaysItsRewardsOnce) {
    for (bool lost : {false, true}) {
        SCOPED_TRACE(lost ? "reply lost" : "answered");
        VisitWorld t;
        // the first event of the chart, one fan short of its 100
        t.SetContent({{"FandomEventKey", 1}, {"FandomStepPoint", 99}});
        t.Store().SetInt("FandomEventKey", 1);
        t.Store().SetInt("FandomStepPoint", 99);
        const char* rewards[] = {"Coin", "Heart", "Item_Fandom_1", "Coin", "Gift_Ticket"};
        for (int i = 0; i < 5; ++i)
            t.Store().SetText("FanReward" + std::to_string(i + 1), rewards[i]);
        t.OpenVisits();
        ASSERT_EQ(t.Store().GetInt("FandomMaxPoint"), 100);
        const std::int64_t coin = backend::IntOf(t.Resource(), "Coin");
        const std::int64_t tickets = backend::IntOf(t.Resource(), "Gift_Ticket");
        const std::int64_t items = t.Item(1);
        const std::int64_t hearts = t.ContentInt("Heart");
        if (lost) t.world->Service().LoseNext("Transaction", 1);
        ASSERT_TRUE(t.Tap(std::string(kVisit) + "VisitBu"));
        EXPECT_FALSE(t.v->VisitPending());
        EXPECT_EQ(t.ContentInt("FandomStepPoint"), 0) << "the event ended";
        EXPECT_EQ(backend::IntOf(t.Resource(), "Coin"), coin + 2);
        EXPECT_EQ(backend::IntOf(t.Resource(), "Gift_Ticket"), tickets + 1);
        EXPECT_EQ(t.Item(1), items + 1);
        EXPECT_EQ(t.ContentInt("Heart"), hearts + 1);
        EXPECT_EQ(t.Store().GetInt("Coin"), coin + 2);
        EXPECT_EQ(t.Store().GetInt("Heart"), hearts + 1);
    }
}

TEST(FanVisitScreen, VisitBelowTheCapKeepsTheStamp) {
    VisitWorld t;
    const std::string stamp = t.StampAgo(minutes(1));
    t.SetContent({{"VisitCount", 2}, {"VisitCountTime", stamp}});
    t.OpenVisits();
    ASSERT_TRUE(t.Tap(std::string(kVisit) + "VisitBu"));
    EXPECT_EQ(t.ContentInt("VisitCount"), 1);
    EXPECT_EQ(backend::TextOf(t.Content(), "VisitCountTime"), stamp);
}

TEST(FanVisitScreen, NoChargeOpensTheRefill) {
    VisitWorld t;
    t.SetContent({{"VisitCount", 0}, {"VisitCountTime", t.StampAgo(minutes(1))}});
    t.OpenVisits();
    ASSERT_TRUE(t.Tap(std::string(kVisit) + "VisitBu"));
    EXPECT_EQ(t.Store().GetText("TempContentKey"), "VisitCount") << "the visits' refill";
    t.world->Frames(3);
    EXPECT_EQ(support::RefillOffers(*t.world), 1u);
    EXPECT_EQ(t.ContentInt("VisitTotalPoint"), 0);
}

TEST(FanVisitScreen, ARefusedVisitAppliesNothingAndReadsAgain) {
    VisitWorld t;
    t.OpenVisits();
    // the level changed on the service after the screen read it
    t.SetProducer({{"FandomExp", 7}});
    ASSERT_TRUE(t.Tap(std::string(kVisit) + "VisitBu"));
    EXPECT_EQ(t.ContentInt("VisitCount"), 3);
    EXPECT_EQ(t.ContentInt("VisitTotalPoint"), 0);
    EXPECT_EQ(t.QuestCount("Daily_Mission_10"), 0);
    EXPECT_EQ(t.Store().GetInt("VisitReady"), 0);
    EXPECT_EQ(t.Visit("VisitTx"), "3 / 3");
    // read again, the next tap visits
    ASSERT_TRUE(t.Tap(std::string(kVisit) + "VisitBu"));
    EXPECT_EQ(t.ContentInt("VisitTotalPoint"), 1);
}

TEST(FanVisitScreen, AFailingMemberReadBacksOffThenStops) {
    VisitWorld t;
    t.OpenVisits();
    // the first read and its three retries fail; a fifth would have succeeded
    t.world->Service().FailNext("GetRows", 4, "500", "character");
    ASSERT_TRUE(t.Tap(std::string(kVisit) + "VisitBu"));
    EXPECT_EQ(t.Store().GetInt("VisitReady"), 1);
    t.world->Seconds(30);
    t.Settle();
    EXPECT_EQ(t.Store().GetInt("VisitReady"), 0);
    EXPECT_EQ(t.ContentInt("VisitTotalPoint"), 0);
    EXPECT_EQ(t.ContentInt("VisitCount"), 3);
    // the guard is down: the next tap visits
    ASSERT_TRUE(t.Tap(std::string(kVisit) + "VisitBu"));
    EXPECT_EQ(t.ContentInt("VisitTotalPoint"), 1);
}

TEST(FanVisitScreen, ACountdownPeriodOnTheVisitScreenAddsOnePoint) {
    VisitWorld t;
    t.SetContent({{"VisitCount", 1}, {"VisitCountTime", t.StampAgo(minutes(59))}});
    t.OpenVisits();
    // both screens were open; only the owner counts down
    t.world->Seconds(61);
    t.Settle();
    EXPECT_EQ(t.ContentInt("VisitCount"), 2);
    EXPECT_EQ(t.Visit("VisitTx"), "2 / 3");
}

}  // namespace
