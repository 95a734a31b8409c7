/*
 * Checks when a quest counts as reached, which main quest follows another, and where a quest's
 * condition leads the player. Target turns a definition and a tier into the amount needed, and
 * Progress reads the matching amount from the counters; the two are only meaningful together.
 * NextMainQuest walks the chart by next-quest IDs, with stage and tier deciding what is passed
 * over. Definitions and counters are built in memory.
 */
#include <gtest/gtest.h>

#include <map>

#include "game/QuestRules.h"

using namespace quests;

namespace {

// maxCount is text in two forms: a plain number for daily quests, or a prefix with the per-tier
// number after the underscore, as in "Achieve_5". c1 becomes conditionId, whose meaning depends on
// the condition type. Fields not set here keep QuestDef's defaults.
QuestDef Def(std::string id, std::string type, std::string cond, std::string maxCount, int c1 = 0,
             int repeatMax = 1) {
    QuestDef d;
    d.id = std::move(id);
    d.questType = std::move(type);
    d.conditionType = std::move(cond);
    d.maxCount = std::move(maxCount);
    d.conditionId = c1;
    d.repeatCountMax = repeatMax;
    return d;
}

}  // namespace

TEST(QuestRules, TargetsAndProgressByKindAndCondition) {
    struct Case {
        const char* what;
        QuestKind kind;
        QuestDef def;
        int tier;
        Counters counters;
        int target;
        bool reached;
    };
    Counters seven;
    seven.questCount = 7;
    Counters pop;
    pop.popularity = {1000, 1000, 300, 100, 100};  // 2500
    Counters popShort = pop;
    // Takes a single point from the last member, so the sum is 2499 against a target of 2500.
    popShort.popularity[4] = 99;
    Counters cards;
    // Three of the four levels are at least 30, and 30 itself counts. In the next set 29 just
    // misses, leaving two.
    cards.cardLevels = {30, 31, 45, 12};
    Counters twoCards;
    twoCards.cardLevels = {30, 29, 45};
    Counters levels;
    // Member numbers are one-based: conditionId 3 reads index 2, the 9 here, and conditionId 2
    // reads index 1 of the favor levels below.
    levels.level = {1, 1, 9, 1, 1};
    Counters favor;
    favor.favorLevel = {0, 4, 0, 0, 0};
    Counters fandom;
    fandom.fandomLevel = 3;
    // A decoy: reading the quest count instead of the fandom level would reach the target of 4,
    // while level 3 must not.
    fandom.questCount = 99;
    // Achievement and main targets are the per-tier number times the tier, so 5 at tier 3 needs 15
    // and a count of 7 falls short. For PopCheck conditionId is added on top, 1000 x 2 + 500; for
    // CardLevel it is the level a card must have, and for LvCheck and FavorCheck the member. The
    // tier is not capped by repeatCountMax: the fandom case has a maximum of 1 and still gets
    // target 4 at tier 4.
    const Case cases[] = {
        {"achievement tier 1 of 3", QuestKind::Achievement,
         Def("A", "Achievement", "Rank", "Achieve_5", 0, 3), 1, seven, 5, true},
        {"achievement tier 3 of 3", QuestKind::Achievement,
         Def("A", "Achievement", "Rank", "Achieve_5", 0, 3), 3, seven, 15, false},
        {"daily 7 of 5", QuestKind::Daily, Def("D", "Daily", "Royalty", "5"), 1, seven, 5, true},
        {"daily ignores the tier", QuestKind::Daily, Def("D", "Daily", "Royalty", "5"), 4, seven, 5,
         true},
        {"main popularity 1000 x 2 + 500", QuestKind::Main,
         Def("M", "Main", "PopCheck", "MainQst_1000", 500), 2, pop, 2500, true},
        {"main popularity one short", QuestKind::Main,
         Def("M", "Main", "PopCheck", "MainQst_1000", 500), 2, popShort, 2500, false},
        {"main three cards at 30", QuestKind::Main, Def("M", "Main", "CardLevel", "MainQst_3", 30),
         1, cards, 3, true},
        {"main two cards at 30", QuestKind::Main, Def("M", "Main", "CardLevel", "MainQst_3", 30), 1,
         twoCards, 3, false},
        {"member level", QuestKind::Achievement, Def("L", "Achievement", "LvCheck", "Achieve_3", 3),
         3, levels, 9, true},
        {"member number out of range", QuestKind::Achievement,
         Def("L", "Achievement", "LvCheck", "Achieve_1", 7), 1, levels, 1, false},
        {"favor level", QuestKind::Achievement,
         Def("F", "Achievement", "FavorCheck", "Achieve_2", 2), 2, favor, 4, true},
        {"fandom level, not the count", QuestKind::Achievement,
         Def("F", "Achievement", "FandomCheck", "Achieve_1", 0), 4, fandom, 4, false},
        {"malformed per-tier count", QuestKind::Achievement,
         Def("X", "Achievement", "Rank", "Achieve_x", 0), 1, seven, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int target = Target(c.kind, &c.def, c.tier);
        EXPECT_EQ(target, c.target);
        // The target > 0 test has to come first: the malformed count yields target 0, which a
        // progress of 7 would otherwise meet.
        EXPECT_EQ(target > 0 && Progress(c.kind, c.def, c.counters) >= target, c.reached);
    }
    // An ID the chart does not hold: target 0, so no claim can start.
    EXPECT_EQ(Target(QuestKind::Main, nullptr, 1), 0);
    EXPECT_EQ(Target(QuestKind::Daily, nullptr, 1), 0);
}

// The walk begins at the quest after the given one and passes over a candidate whose unlock count
// is above the last stage or whose tier is above its repeat maximum. Equality is enough: an unlock
// count of 20 opens at stage 20.
TEST(QuestRules, MainChainAdvance) {
    auto row = [](std::string id, std::string next, int unlock, int repeatMax) {
        QuestDef d = Def(std::move(id), "Main", "Royalty", "MainQst_1", 0, repeatMax);
        d.nextQuestId = std::move(next);
        d.unlockStageCount = unlock;
        return d;
    };
    struct Case {
        const char* what;
        std::vector<QuestDef> defs;
        std::string from;
        int lastStage;
        std::map<std::string, int> tiers;
        std::string next;
    };
    // The chart is followed downwards only. When a candidate's row lies above the current one, or
    // it has no row, the walk ends and returns that candidate even if it is locked: with B above
    // A, B is returned despite needing 50 stages. In the tier case B is at 2 of 1 and is passed
    // over, while C at 1 of 2 is taken.
    const Case cases[] = {
        {"a locked quest is passed over",
         {row("A", "B", 0, 1), row("B", "C", 20, 1), row("C", "D", 0, 1)},
         "A",
         10,
         {},
         "C"},
        {"the next quest opens", {row("A", "B", 0, 1), row("B", "C", 20, 1)}, "A", 20, {}, "B"},
        {"locked to the end: the last candidate",
         {row("A", "B", 0, 1), row("B", "C", 20, 1), row("C", "D", 20, 1)},
         "A",
         10,
         {},
         "D"},
        {"a chain leading backwards ends on its candidate",
         {row("B", "C", 0, 1), row("A", "B", 0, 1), row("C", "A", 99, 1)},
         "A",
         0,
         {},
         "B"},
        {"backwards to a locked quest stops there",
         {row("B", "C", 50, 1), row("A", "B", 0, 1)},
         "A",
         0,
         {},
         "B"},
        {"tiers used up are passed over",
         {row("A", "B", 0, 1), row("B", "C", 0, 1), row("C", "", 0, 2)},
         "A",
         0,
         {{"B", 2}, {"C", 1}},
         "C"},
        {"the end of the chain", {row("A", "", 0, 1)}, "A", 0, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Quests missing from the map are at tier 1, so with a maximum of 1 they are still open.
        auto tierOf = [&](const std::string& q) {
            auto it = c.tiers.find(q);
            return it == c.tiers.end() ? 1 : it->second;
        };
        EXPECT_EQ(NextMainQuest(c.defs, c.from, c.lastStage, tierOf), c.next);
    }
}

// Several conditions may share one destination, as CardLevel and CardLevelCount both lead to the
// album. Jump::None is a regular result, here for DailyMission, so code that acts on a jump has to
// handle it.
TEST(QuestRules, JumpsByConditionType) {
    const std::pair<const char*, Jump> cases[] = {
        {"CardLevel", Jump::Album},        {"CardLevelCount", Jump::Album},
        {"StageCheck", Jump::ScheduleMap}, {"Concert", Jump::ScheduleMap},
        {"LvCheck", Jump::Training},       {"Gacha", Jump::Gift},
        {"CostumeCheck", Jump::Costume},   {"PdSchedule", Jump::TvSchedule},
        {"PdTask", Jump::PdTask},          {"Royalty", Jump::Royalty},
        {"FandomCheck", Jump::Fandom},     {"PdDormitory", Jump::Dormitory},
        {"MainStory", Jump::Story},        {"DailyMission", Jump::None},
    };
    for (const auto& [type, jump] : cases) {
        SCOPED_TRACE(type);
        EXPECT_EQ(JumpOf(type), jump);
    }
}
