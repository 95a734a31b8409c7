#pragma once
// The quest rules that need no service: targets by kind, progress by kind and condition type,
// the main chain's advance over "NextQuestID" and where a quest not yet done sends the player.
// Everything is measured from the values handed in, so a claim can measure fresh rows the same
// way the banner measures the mirror.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"

namespace quests {

enum class QuestKind { Main, Daily, Achievement };

struct QuestReward {
    std::string id, type;
    int count = 0;
};

// One row of `QuestInform` or `MissionQuestInform`.
struct QuestDef {
    std::string id, questType, conditionType, maxCount, nextQuestId;
    int conditionId = 0;  // "ConditionID_1", empty 0
    int unlockStageCount = 0;
    int repeatCountMax = 0;
    int mainQuestCount = 0;
    QuestReward reward1, reward2;  // reward2 has an empty id when the quest has one reward
};

// A chart's rows in chart order; cells that do not read as numbers count 0.
std::vector<QuestDef> ReadQuestChart(const backend::Chart* chart);
const QuestDef* FindQuest(const std::vector<QuestDef>& defs, std::string_view id);

QuestKind KindOf(std::string_view listType);  // "Main", "Daily", anything else Achievement
// "MaxCount" of a tiered row: its first 8 characters skipped; of a daily row: read whole.
int PerTierCount(std::string_view maxCount);
int WholeCount(std::string_view maxCount);
// The target at a tier; 0 for a quest the chart does not hold (no claim can start on it).
int Target(QuestKind kind, const QuestDef* def, int tier);

// What progress is measured on, gathered by the caller from fresh rows or from the mirror.
struct Counters {
    std::vector<int> cardLevels;  // one per photo card
    int lastStageCount = 0;
    std::array<int, 5> popularity{};  // members 1..5
    std::array<int, 5> level{};
    std::array<int, 5> favorLevel{};
    int fandomLevel = 0;
    int questCount = 0;  // the quest's own count
    // Banner-only counters.
    int playUserLevel = 0, trainingTotal = 0, dormitoryTotal = 0, giftGiveCount = 0, storyCount = 0;
};

int CardsAtLevel(const std::vector<int>& levels, int level);
int PopularitySum(const std::array<int, 5>& popularity);
// The claim's measure by kind and condition type.
int Progress(QuestKind kind, const QuestDef& def, const Counters& c);
// The banner's measure of the main quest (more counters than the claim's).
int BannerProgress(const QuestDef& def, const Counters& c);

// The counters as the local mirror holds them, with the quest's own count.
Counters MirrorCounters(const std::string& questId);
// Whether the claim of this quest must measure photo cards or member rows fresh.
bool MeasuresCards(QuestKind kind, const QuestDef& def);
bool MeasuresPopularity(QuestKind kind, const QuestDef& def);

// The next main quest after `current`; `tierOf` gives the mirror tier of a quest ID.
std::string NextMainQuest(const std::vector<QuestDef>& defs, const std::string& current,
                          int lastStageCount, const std::function<int(const std::string&)>& tierOf);

// Where a quest below its target sends the player, by condition type ("" for nowhere).
enum class Jump {
    None,
    Album,
    ScheduleMap,
    Training,
    Gift,
    Costume,
    TvSchedule,
    PdTask,
    Royalty,
    Fandom,
    Dormitory,
    Story
};
Jump JumpOf(std::string_view conditionType);

// Saturating add of two counts.
int AddCounts(int a, int b);

}  // namespace quests
