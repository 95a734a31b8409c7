// The episode lock rule over every group content and unlock condition, just below and at the
// threshold.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "story/StoryRules.h"
#include "support/ContentChecks.h"

namespace {

// One row of the lock table: the episode's fields, the counter that drives it and the value at
// which it opens. The tests write threshold - 1 and then threshold to the counter, so threshold
// has to agree with whichever unlock field the condition uses.
struct LockCase {
    const char* content;
    const char* condition;
    const char* storyType;
    const char* counterKey;  // the progress the rule reads
    bool textCounter;        // a favor level kept as text
    // The condition decides which of the two is the limit. AlbumStage opens at unlockId 10105 and
    // PdTask at unlockLevel 10. Favor uses both: ID 4 selects the counter ChFavorLvCh4 and level 5
    // is the limit.
    int unlockId, unlockLevel;
    int threshold;
    bool keepsLockText;
};

// GoogleTest finds this by its name and argument type, and prints the row in readable form when a
// case fails.
void PrintTo(const LockCase& c, std::ostream* os) {
    *os << c.content << "/" << c.condition << "/" << c.storyType;
}

class StoryLockRulesTest : public ::testing::TestWithParam<LockCase> {
  protected:
    // GoogleTest builds a new fixture for each row, so each case gets its own content engine
    // before Progress writes to the store.
    support::ContentEngine e;
    // Writes the counter in the type the rule reads it in; a favor level is stored as text, the
    // others as integers.
    void Progress(const LockCase& c, int v) {
        if (c.textCounter)
            engine::Store().SetText(c.counterKey, std::to_string(v));
        else
            engine::Store().SetInt(c.counterKey, v);
    }
    // storyCount is 3 for every row, and the badge and new-mark expectations below compare against
    // that 3. Designated initializers must keep the order in which EpisodeRule declares its
    // members.
    story::EpisodeRule Rule(const LockCase& c) {
        return {.content = c.content,
                .condition = c.condition,
                .storyType = c.storyType,
                .lockText = "잠김",
                .storyKeyUse = "y",
                .unlockId = c.unlockId,
                .unlockLevel = c.unlockLevel,
                .storyCount = 3};
    }
};

TEST_P(StoryLockRulesTest, LockedJustBelowOpenAtTheThreshold) {
    const LockCase& c = GetParam();
    Progress(c, c.threshold - 1);
    story::EpisodeLook below = story::LookOf(Rule(c));
    EXPECT_TRUE(below.locked);
    EXPECT_EQ(below.lockText, c.keepsLockText ? "잠김" : "");
    EXPECT_EQ(below.threshold, c.threshold);
    EXPECT_FALSE(below.newMark);
    // Main and Favor keep the group's badge while locked; Event shows it below its count
    EXPECT_EQ(below.keyBadge, std::string(c.content) != "Event" || c.threshold - 1 < 3);

    Progress(c, c.threshold);
    story::EpisodeLook at = story::LookOf(Rule(c));
    EXPECT_FALSE(at.locked);
    const bool event = std::string(c.content) == "Event";
    // An Event badge depends on the count alone, not on the lock: PdDormitory opens at 2 and still
    // shows it, as 2 < 3, while PdTraining opens at 4 and does not.
    EXPECT_EQ(at.keyBadge, event && c.threshold < 3);
    EXPECT_EQ(at.newMark, std::string(c.content) == "Main");  // "StoryCount" 0 < 3
}

// The two Event/Stage rows set just the bought count and leave LastStageCount alone; the test
// after this one covers how the two combine. Meet counts under StoryCountStage, not under a key
// made from its own type.
INSTANTIATE_TEST_SUITE_P(
    EveryRow, StoryLockRulesTest,
    ::testing::Values(
        LockCase{"Main", "Stage", "", "LastStageCount", false, 3, 0, 3, true},
        LockCase{"Main", "Main", "", "LastStageCount", false, 3, 0, 3, false},
        LockCase{"Favor", "Favor", "", "ChFavorLvCh4", true, 4, 5, 5, false},
        LockCase{"Event", "AlbumStage", "", "LastStageID", false, 10105, 0, 10105, false},
        LockCase{"Event", "PdTask", "", "TaskTotalPoint", false, 0, 10, 10, false},
        LockCase{"Event", "PdTraining", "", "TrainingTotalPoint", false, 0, 4, 4, false},
        LockCase{"Event", "PdDormitory", "", "DormitoryTotalCount", false, 0, 2, 2, false},
        LockCase{"Event", "PdFandom", "", "FandomPoint", false, 0, 6, 6, false},
        LockCase{"Event", "UlmoNote", "", "UlmoCount", false, 0, 2, 2, false},
        LockCase{"Event", "Stage", "Task", "StoryCountTask", false, 2, 0, 2, true},
        LockCase{"Event", "Stage", "Meet", "StoryCountStage", false, 2, 0, 2, true}),
    [](const ::testing::TestParamInfo<LockCase>& info) {
        // Test names must be unique and made of letters, digits and underscores. Two rows share
        // Event and Stage, so the story type is needed to tell them apart, and an empty one
        // becomes "Any".
        return std::string(info.param.content) + "_" + info.param.condition + "_" +
               (info.param.storyType[0] ? info.param.storyType : "Any");
    });

TEST(StoryLockRules, StageBoughtEpisodeIsLockedOnlyWhileBothCountsAreBelow) {
    support::ContentEngine e;
    engine::LocalStore& s = engine::Store();
    const story::EpisodeRule rule{.content = "Event",
                                  .condition = "Stage",
                                  .storyType = "Task",
                                  .lockText = "잠김",
                                  .storyKeyUse = "",
                                  .unlockId = 5,
                                  .unlockLevel = 0,
                                  .storyCount = 1};
    struct Row {
        int bought, stage;
        bool locked;
    };
    // The four combinations around the limit of 5: reaching it with either count is enough to open
    // the episode.
    for (const Row& r : {Row{4, 4, true}, Row{5, 4, false}, Row{4, 5, false}, Row{5, 5, false}}) {
        s.SetInt("StoryCountTask", r.bought);
        s.SetInt("LastStageCount", r.stage);
        EXPECT_EQ(story::LookOf(rule).locked, r.locked) << r.bought << " " << r.stage;
    }
}

// With every limit at 0 any counter would pass, so the lock comes from the unknown condition
// itself. The rule's lock text is dropped in that case.
TEST(StoryLockRules, OutsideTheTableIsLockedWithoutText) {
    support::ContentEngine e;
    const story::EpisodeLook look = story::LookOf({.content = "Event",
                                                   .condition = "Somewhere",
                                                   .storyType = "",
                                                   .lockText = "잠김",
                                                   .storyKeyUse = "",
                                                   .unlockId = 0,
                                                   .unlockLevel = 0,
                                                   .storyCount = 0});
    EXPECT_TRUE(look.locked);
    EXPECT_EQ(look.lockText, "");
}

// The day turns at 05:00. From hour 5 on, the note returns at the next morning's turn, which for
// December 31 also rolls over the month and the year; before that it returns the same morning.
TEST(StoryLockRules, NoteComesBackAtTheNextDayTurn) {
    const struct {
        int hour;
        const char* back;
    } cases[] = {{23, "2027/01/01 05:00:00"},
                 {6, "2027/01/01 05:00:00"},
                 {5, "2027/01/01 05:00:00"},
                 // before the turn the game day is still yesterday's: it ends this morning
                 {1, "2026/12/31 05:00:00"},
                 {4, "2026/12/31 05:00:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(story::NoteReturnStamp({.year = 2026, .month = 12, .day = 31, .hour = c.hour}),
                  c.back)
            << c.hour;
}

}  // namespace
