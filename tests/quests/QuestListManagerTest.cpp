/*
 * Drives the quest manager's reports and re-reads against the embedded service and compares three
 * records of a quest: the service row, the audit log and the local mirror. A report adds to the
 * service row and writes an audit row, and the ordinary ones then read the rows back into the
 * mirror. That re-read may also mark a quest as claimable, which changes the row's state and never
 * its count. Replies arrive over later frames, so Settle has to run between an action and its
 * checks.
 */
#include <gtest/gtest.h>

#include <functional>

#include "quests/QuestListManager.h"
#include "quests/QuestWorld.h"

using quest_test::QuestWorld;

namespace {

std::vector<backend::Json> Logs(QuestWorld& t, const std::string& type) {
    return t.Service().LogRows(type);
}

}  // namespace

// Each report adds on the service once, also when its reply is lost or it fails and re-runs; its
// audit row counts the mirror's count plus the addend.
TEST(QuestReports, AddOnceAndAuditTheCountPlusTheAddend) {
    struct Case {
        const char* what;
        std::function<void(QuestListManager&)> report;
        std::function<void(backend::EmbeddedService&)> fault;
        int serviceCount;
        int auditCount;
        bool rereads;
    };
    const auto none = [](backend::EmbeddedService&) {};
    // Every case starts from a count of 7, so one report of 1 must give 8 and one of 10 must give
    // 17. With a lost reply the addition is already on the service, and a retry that added again
    // would give 9.
    const Case cases[] = {
        {"+1", [](QuestListManager& m) { m.QuestUpdateSet("Daily_Mission_07"); }, none, 8, 8, true},
        {"+10", [](QuestListManager& m) { m.QuestUpdateSet10("Daily_Mission_07"); }, none, 17, 17,
         true},
        {"main, no re-read", [](QuestListManager& m) { m.MainQuestUpdateSet("Daily_Mission_07"); },
         none, 8, 8, false},
        {"applied, reply lost", [](QuestListManager& m) { m.QuestUpdateSet("Daily_Mission_07"); },
         [](backend::EmbeddedService& s) { s.LoseNext("UpdateAdd", 1); }, 8, 8, true},
        {"fails twice", [](QuestListManager& m) { m.QuestUpdateSet("Daily_Mission_07"); },
         [](backend::EmbeddedService& s) { s.FailNext("UpdateAdd", 2, "500"); }, 8, 8, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QuestWorld t;
        t.SetQuest("Daily_Mission_07", 7);
        c.fault(t.Service());
        c.report(*t.manager);
        t.Settle();
        EXPECT_EQ(t.Quest("Daily_Mission_07", "QuestCount"), c.serviceCount);
        std::vector<backend::Json> logs;  // the report's rows, not a marking's
        // A count of 7 or more is past this quest's target of 3, so a re-read can mark it and log
        // a row of the same type. Those rows carry a QuestComplete column, which tells them apart
        // from the report's own.
        for (const auto& row : Logs(t, "QuestList"))
            if (!backend::HasColumn(row, "QuestComplete")) logs.push_back(row);
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_EQ(backend::TextOf(logs[0], "Target"), "Daily_Mission_07");
        EXPECT_EQ(backend::IntOf(logs[0], "Count"), c.auditCount);
        // the mirror follows only a re-read
        EXPECT_EQ(t.Store().GetInt("QuestCountDaily_Mission_07"), c.rereads ? c.serviceCount : 7);
        // The retry counter must be gone once the report is through, or a later call would start
        // with attempts already used up.
        EXPECT_FALSE(t.Store().HasKey("ConnectCount"));
    }
}

TEST(QuestReports, AQuestWithoutARowIsSkippedWithOneLine) {
    QuestWorld t;
    // Remembers where the engine's log ends, so that lines written during setup are not counted.
    const auto before = t.world->Engine().Logs().size();
    t.manager->QuestUpdateSet("Daily_Mission_99");
    t.Settle();
    int lines = 0;
    const auto& logs = t.world->Engine().Logs();
    for (std::size_t i = before; i < logs.size(); ++i)
        if (logs[i].find("Daily_Mission_99") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(Logs(t, "QuestList").empty());
}

// The re-read marks a quest in progress that reached the target it computes from the chart and
// the row's tier; claimed rows and rows below their target stay as they are.
TEST(QuestReread, MarksOnlyRowsInProgressAtTheirTarget) {
    struct Case {
        const char* what;
        const char* quest;
        int count, state, tier;
        int staleTarget;  // a stored target left from an earlier tier
        int wantState;
    };
    // Targets follow the tier: Achieve_Rank needs 5 per tier, so tier 2 is met at 10, while tier 3
    // needs 15 and a count of 12 stays in progress. Using the stored 10 would mark that row too
    // early.
    const Case cases[] = {
        {"daily at its target", "Daily_Mission_07", 3, 1, 1, 0, 0},
        {"daily already claimed", "Daily_Mission_07", 3, 2, 1, 3, 2},
        {"daily below", "Daily_Mission_07", 2, 1, 1, 3, 1},
        {"achievement tier 3 needs 15, the stored 10 is stale", "Achieve_Rank", 12, 1, 3, 10, 1},
        {"achievement tier 2 at 10", "Achieve_Rank", 10, 1, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QuestWorld t;
        t.SetQuest(c.quest, c.count, c.state, c.tier, false);
        t.Store().SetInt(std::string("QuestMaxCount") + c.quest, c.staleTarget);
        // Cleared so that a badge state left from setup cannot pass for one lit by this marking.
        t.Store().DeleteKey("NotiStateMainOn");
        t.manager->QuestSubCountReset();
        t.Settle();
        EXPECT_EQ(t.Quest(c.quest, "QuestComplete"), c.wantState);
        EXPECT_EQ(t.Store().GetText(std::string("QuestComplete") + c.quest),
                  std::to_string(c.wantState));
        EXPECT_EQ(t.Store().GetInt(std::string("QuestCount") + c.quest), c.count);
        EXPECT_EQ(t.Quest(c.quest, "QuestCount"), c.count);
        // a marking lights the home quest badge
        EXPECT_EQ(t.world->IsActive("Canvas/HomeMenu/MissionBu/QuestNoti"),
                  c.wantState == 0 && c.state == 1);
    }
}

// The row's own count is 1 while the fandom level is 4. The mirror must take the level, and the
// quest still becomes claimable.
TEST(QuestReread, TheFandomAchievementMirrorsTheFandomLevel) {
    QuestWorld t;
    t.Store().SetInt("FandomLv", 4);
    t.SetQuest("Achieve_FandomCheck", 1, 1, 1, false);
    t.manager->QuestSubCountReset();
    t.Settle();
    EXPECT_EQ(t.Store().GetInt("QuestCountAchieve_FandomCheck"), 4);
    EXPECT_EQ(t.Quest("Achieve_FandomCheck", "QuestComplete"), 0);
}

// A count of 5 is past the target of 3, so QuestSubCountReset would mark this row. QuestListReady
// only copies it to the mirror and leaves the state at 1.
TEST(QuestReread, QuestListReadyMirrorsWithoutMarking) {
    QuestWorld t;
    t.SetQuest("Daily_Mission_07", 5, 1, 1, false);
    t.manager->QuestListReady();
    t.Settle();
    EXPECT_EQ(t.Store().GetInt("QuestCountDaily_Mission_07"), 5);
    EXPECT_EQ(t.Quest("Daily_Mission_07", "QuestComplete"), 1);
}
