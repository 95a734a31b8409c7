/*
 * Checks the plans that a loading makes from server rows: which columns to repair, which local
 * keys to store and which steps go into a transaction. Rows are built by hand, passed to a Plan
 * function with a fixed time, and the returned plan is compared; nothing is sent or stored here.
 * Server columns are compared as whole JSON objects, so a surplus column fails as surely as a
 * missing one. Local writes are looked up one key at a time, so further keys may be present
 * without a failure.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "game/LoadingResetPlans.h"

namespace resets {
namespace {

using Json = nlohmann::json;

// Every cell is of kind 'S' with its value as text, numbers included, so the plans have to
// convert. A column left out of the list is absent from the row, which is how the tests express an
// old account.
ReplyRow Row(std::initializer_list<std::pair<const char*, const char*>> cells) {
    ReplyRow r;
    for (auto [k, v] : cells) r[k] = ReplyCell{'S', v, {}};
    return r;
}

culture::DateTime At(int month, int day, int hour, int minute = 0) {
    return culture::DateTime{2026, month, day, hour, minute, 0, 0};
}

// Gives the first write for the key, or null when the plan has none, which some tests expect. The
// pointer leads into the plan's own list and is valid only while that plan lives unchanged.
const StoreWrite* Find(const StoreWrites& w, const std::string& key) {
    auto it = std::find_if(w.begin(), w.end(), [&](const StoreWrite& s) { return s.key == key; });
    return it == w.end() ? nullptr : &*it;
}

TEST(LoadingResetPlans, StampsTakeTheMorningDesignator) {
    // The hour passed in does not matter for the day stamps: 15:00 still gives 05:00 of that day.
    // Only the stamp of tomorrow goes without the designator, and it has to roll over the month
    // end, from 31 March to 1 April.
    EXPECT_EQ(TodayStamp(At(3, 10, 15)), "2026/03/10 오전 05:00:00");
    EXPECT_EQ(TomorrowStamp(At(3, 31, 23)), "2026/04/01 05:00:00");
    EXPECT_EQ(MomentStamp(At(3, 10, 15, 7)), "2026/03/10 오후 03:07:00");
    // The stamps read back to the same moments.
    EXPECT_EQ(culture::ParseDate(TodayStamp(At(3, 10, 15))), At(3, 10, 5));
    // Without the designator 03:07 would read back as the night hour, so this guards the afternoon
    // half of the 12-hour form.
    EXPECT_EQ(culture::ParseDate(MomentStamp(At(3, 10, 15, 7))), At(3, 10, 15, 7));
}

TEST(LoadingResetPlans, ProducerRepairsAndPremium) {
    const auto now = At(4, 1, 9);
    // An old row: no pass columns at all. Defaults go back; no premium check at this loading.
    const ProducerPlan old = PlanProducer(Row({{"UserNickName", "벨루"}}), now);
    // Both pass dates default to today's turn and the rank gift to tomorrow's. PopularRankPoint is
    // absent from the row too, yet it is not among the repairs.
    EXPECT_EQ(old.writeBack, (Json{{"PremiumActive", "N"},
                                   {"PremiumAcquire", "2026/04/01 오전 05:00:00"},
                                   {"PremiumLastDay", "2026/04/01 오전 05:00:00"},
                                   {"PassGrowthFree", 1},
                                   {"PassGrowthPay", 1},
                                   {"PassCostumeFree", 1},
                                   {"PassCostumePay", 1},
                                   {"RankGiftCheck", 0},
                                   {"RankGiftResetTime", "2026/04/02 05:00:00"}}));
    EXPECT_FALSE(old.mailExpiry);

    const ReplyRow full = Row({{"PremiumActive", "Y"},
                               {"PremiumAcquire", "2026/03/31 오후 11:00:00"},
                               {"PremiumLastDay", "2026/04/20 오전 05:00:00"},
                               {"PassGrowthFree", "1"},
                               {"PassGrowthPay", "1"},
                               {"PassCostumeFree", "0"},
                               {"PassCostumePay", "1"},
                               {"PopularRankPoint", "5"},
                               {"RankGiftCheck", "0"},
                               {"RankGiftResetTime", "2026/04/02 05:00:00"}});
    // a complete row: nothing to write back (the ranking score goes with the member totals)
    const ProducerPlan mail = PlanProducer(full, now);
    EXPECT_EQ(mail.writeBack, Json::object());
    ASSERT_TRUE(mail.mailExpiry);
    // The mail is due because the last one, on 31 March at 23:00, lies before the turn of 1 April
    // and the pass runs until 20 April. It expires three days after now, hour included.
    EXPECT_EQ(*mail.mailExpiry, At(4, 4, 9));
    EXPECT_TRUE(mail.local.empty());

    ReplyRow ended = full;
    // The new end, 31 March at 22:00, lies before the turn of 1 April, so the pass is over at
    // 09:00. The rest of the row is unchanged, which ties the different outcome to this cell.
    ended["PremiumLastDay"].text = "2026/03/31 오후 10:00:00";
    const ProducerPlan end = PlanProducer(ended, now);
    EXPECT_EQ(end.writeBack, (Json{{"PremiumActive", "N"}}));
    EXPECT_FALSE(end.mailExpiry);
    // The ended pass has to reach the local store as well as the server row, or the two would
    // disagree after the loading.
    ASSERT_NE(Find(end.local, "PremiumActive"), nullptr);
    EXPECT_EQ(Find(end.local, "PremiumActive")->text, "N");
}

TEST(LoadingResetPlans, ResourceAndContentRepairs) {
    EXPECT_EQ(PlanResource(Row({{"Coin", "5"}})), (Json{{"Item_HairTr_S", 0}}));
    // A column that exists is left alone whatever it holds, and the plan is then empty rather than
    // an empty object.
    EXPECT_FALSE(PlanResource(Row({{"Item_HairTr_S", "3"}})));

    const ContentPlan old =
        PlanContent(Row({{"ConcertCount1", "2"}, {"SchCount", "1"}}), At(3, 10, 12));
    EXPECT_EQ(Find(old.local, "LoginTimeData")->text, "Afternoon");
    // SchCount is in the row and so is not repaired. ConcertCount2 is missing as well, but it does
    // not belong to the columns this plan fills in.
    EXPECT_EQ(old.writeBack, (Json{{"ConcertCount3", 2},
                                   {"TrainingChargingCount", 0},
                                   {"TaskChargingCount", 0},
                                   {"FandomChargingCount", 0},
                                   {"CoinChargingCount", 0},
                                   {"ActionChargingCount", 0},
                                   {"ChargingResetTime", "2026/03/11 05:00:00"}}));
    // The reset time "x" is no date and still asks for no repair: a column's presence decides, not
    // its content.
    const ContentPlan full = PlanContent(Row({{"ConcertCount3", "1"},
                                              {"SchCount", "0"},
                                              {"TrainingChargingCount", "0"},
                                              {"TaskChargingCount", "0"},
                                              {"FandomChargingCount", "0"},
                                              {"CoinChargingCount", "0"},
                                              {"ActionChargingCount", "0"},
                                              {"ChargingResetTime", "x"}}),
                                         At(3, 10, 3));
    // The login band is stored even when there is nothing to write back; 03:00 falls into Common.
    EXPECT_EQ(Find(full.local, "LoginTimeData")->text, "Common");
    EXPECT_FALSE(full.writeBack);
}

TEST(LoadingResetPlans, MemberTotalsAndTheirTransaction) {
    MemberContext ctx;
    // Chart entries carry the member number, the growth per level and the base value. The two
    // lists below are indexed by member number less one, so 25 goes to member 1 and 4 to member 3.
    ctx.chart = {{"1", 10, 100}, {"3", 5, 50}};
    ctx.albumPoints = {25, 0, 4, 0, 0};
    ctx.gradeBonus = {50, 0, 0, 0, 0};
    ctx.fandomLv = 1;
    ctx.centerCh = 3;
    ctx.deviceToday = At(3, 10, 22);
    ctx.playUserIndate = "p1";
    // Member 3 comes first on purpose: the steps follow the order of the rows, not the member
    // numbers. The second row lacks the gift and meeting columns, so its step shows their
    // defaults.
    const std::vector<ReplyRow> rows = {
        Row({{"ChID", "Ch3"},
             {"ChLv", "2"},
             {"inDate", "k3"},
             {"GiftGiveCount", "4"},
             {"GiftNextTime", "2026/03/11 오전 05:00:00"},
             {"MeetCount", "2"}}),
        Row({{"ChID", "Ch1"}, {"ChLv", "3"}, {"GradePercent", "30"}, {"inDate", "k1"}}),
    };
    const WritePlan plan = PlanMemberTotals(rows, ctx);
    // Ch3: 50 + 5x2 + 4 + 10 + 50 (centre); Ch1: 100 + 30 + 25 + 10, grade max(30, 50).
    EXPECT_EQ(Find(plan.local, "ChTotalPopularityCh3")->i, 124);
    // Without a grade bonus the raised total equals the plain one.
    EXPECT_EQ(Find(plan.local, "ChTotalUpPopularityCh3")->i, 124);
    EXPECT_EQ(Find(plan.local, "GrowthValueCh3")->i, 5);
    EXPECT_EQ(Find(plan.local, "ChTotalPopularityCh1")->i, 165);
    EXPECT_EQ(Find(plan.local, "GradePercentCh1")->i, 50);
    // The grade is added as points, not applied as a percentage: 165 + 50 = 215.
    EXPECT_EQ(Find(plan.local, "RankTotalPointCh1")->i, 215);
    // Stops the test here if the count is wrong, since the checks below index into the steps.
    ASSERT_EQ(plan.steps.size(), 3u);
    EXPECT_EQ(plan.steps[0].table, "character");
    EXPECT_EQ(plan.steps[0].inDate, "k3");
    // A value the row already has is carried over, and the text "4" goes out as the number 4.
    EXPECT_EQ(plan.steps[0].columns["GiftGiveCount"], 4);
    EXPECT_EQ(plan.steps[0].columns["GiftNextTime"], "2026/03/11 오전 05:00:00");
    // The missing gift time becomes the turn after deviceToday: 10 March at 22:00 gives 11 March
    // at 05:00. The missing counts become 0.
    EXPECT_EQ(plan.steps[1].columns, (Json{{"GradePercent", 50},
                                           {"TotalPopularity", 165},
                                           {"TotalUpPopularity", 215},
                                           {"GiftGiveCount", 0},
                                           {"GiftNextTime", "2026/03/11 오전 05:00:00"},
                                           {"MeetCount", 0}}));
    // the ranking score of these totals, in the same transaction
    EXPECT_EQ(plan.steps[2].table, "ProducerInform");
    EXPECT_EQ(plan.steps[2].inDate, "p1");
    // The score sums the raised totals, so member 1 counts with 215 and not with 165; the result
    // is 339.
    EXPECT_EQ(plan.steps[2].columns, (Json{{"PopularRankPoint", 124 + 215}}));
}

TEST(LoadingResetPlans, RankPoints) {
    // Without a row there is no inDate to write to, so the plan stays empty.
    EXPECT_TRUE(PlanRankPoints({}, {}).steps.empty());
    const RankPlan plan =
        PlanRankPoints({Row({{"inDate", "r1"}}), Row({{"inDate", "r2"}})}, {1, 2, 3, 4, 5});
    // Two rows came in but only the first is written; the five points go to the members' columns
    // in member order.
    ASSERT_EQ(plan.steps.size(), 1u);
    EXPECT_EQ(plan.steps[0].inDate, "r1");
    EXPECT_EQ(plan.steps[0].columns, (Json{{"MidraPopuPoint", 1},
                                           {"TovelPopuPoint", 2},
                                           {"PeyraPopuPoint", 3},
                                           {"OskuPopuPoint", 4},
                                           {"LavoPopuPoint", 5}}));
}

TEST(LoadingResetPlans, DailyReset) {
    DailyResetInput in;
    // Each row stands for one rule: 01 has progress and is reset, 02 has count 0 and is skipped,
    // Achieve_Rank is not on the daily list, and 00 comes last here to show that the list sets the
    // order.
    in.questRows = {
        Row({{"QuestID", "Daily_Mission_01"},
             {"QuestCount", "3"},
             {"QuestComplete", "2"},
             {"inDate", "q1"}}),
        Row({{"QuestID", "Daily_Mission_02"},
             {"QuestCount", "0"},
             {"QuestComplete", "2"},
             {"inDate", "q2"}}),
        Row({{"QuestID", "Achieve_Rank"},
             {"QuestCount", "9"},
             {"QuestComplete", "1"},
             {"inDate", "q3"}}),
        Row({{"QuestID", "Daily_Mission_00"},
             {"QuestCount", "1"},
             {"QuestComplete", "1"},
             {"inDate", "q0"}}),
    };
    in.dailyQuestIds = {"Daily_Mission_00", "Daily_Mission_01", "Daily_Mission_02"};
    in.concertCounts = {3, 3, 3};
    in.playUserIndate = "p";
    in.contentIndate = "c";
    in.now = At(3, 11, 3);  // before the turn: the next one is today's 05:00
    const DailyResetPlan plan = PlanDailyReset(in);
    EXPECT_EQ(plan.nextStamp, "2026/03/11 05:00:00");

    // Two quests, the content row and the producer row; a skipped quest leaves no empty step
    // behind.
    ASSERT_EQ(plan.steps.size(), 4u);
    EXPECT_EQ(plan.steps[0].inDate, "q0");  // chart order
    EXPECT_EQ(plan.steps[1].inDate, "q1");
    EXPECT_EQ(plan.steps[1].columns,
              (Json{{"QuestComplete", 1}, {"QuestCount", 0}, {"QuestRepeatCount", 1}}));
    EXPECT_EQ(plan.steps[2].table, "ContentInform");
    // The concert counts are taken from the input as they are, the charging counts go to 0, and
    // both times get the same next stamp.
    EXPECT_EQ(plan.steps[2].columns, (Json{{"ConcertCount1", 3},
                                           {"ConcertCount2", 3},
                                           {"ConcertCount3", 3},
                                           {"TrainingChargingCount", 0},
                                           {"TaskChargingCount", 0},
                                           {"FandomChargingCount", 0},
                                           {"CoinChargingCount", 0},
                                           {"ActionChargingCount", 0},
                                           {"ConcertTime", "2026/03/11 05:00:00"},
                                           {"ChargingResetTime", "2026/03/11 05:00:00"}}));
    EXPECT_EQ(plan.steps[3].table, "ProducerInform");
    EXPECT_EQ(plan.steps[3].columns, (Json{{"QuestResetTime", "2026/03/11 05:00:00"}}));

    // The local keys mirror the quest step, but the completion state is stored as text while the
    // counts are integers.
    EXPECT_EQ(Find(plan.local, "QuestCountDaily_Mission_01")->i, 0);
    EXPECT_EQ(Find(plan.local, "QuestCompleteDaily_Mission_01")->text, "1");
    EXPECT_EQ(Find(plan.local, "QuestRepeatCountDaily_Mission_01")->i, 1);
    EXPECT_EQ(Find(plan.local, "QuestIndateDaily_Mission_01")->text, "q1");
    EXPECT_EQ(Find(plan.local, "QuestCompleteDaily_Mission_02"),
              nullptr);  // count 0: left as it is
    EXPECT_EQ(Find(plan.local, "QuestCountAchieve_Rank"), nullptr);
    EXPECT_EQ(Find(plan.local, "ConcertCount2")->i, 3);
    EXPECT_EQ(Find(plan.local, "QuestResetTime")->text, "2026/03/11 05:00:00");
    EXPECT_EQ(Find(plan.local, "ChargingResetTime")->text, "2026/03/11 05:00:00");
    EXPECT_EQ(Find(plan.local, "ConcertTime"), nullptr);  // no local key

    // The same input an hour past the turn moves the stamp to the following day, so it depends on
    // now and not on the rows.
    in.now = At(3, 11, 6);
    EXPECT_EQ(PlanDailyReset(in).nextStamp, "2026/03/12 05:00:00");
}

}  // namespace
}  // namespace resets
