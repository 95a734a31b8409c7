/*
 * Reads quest charts into definitions, then computes targets and progress from them and a Counters
 * value. A claim compares Target with Progress, while the banner uses BannerProgress, which knows
 * more condition types. MirrorCounters is the one function here that reads stored keys; the others
 * work on their arguments alone. NextMainQuest walks the chain, and JumpOf maps a condition type
 * to a destination.
 */
#include "game/QuestRules.h"

#include <cstdint>
#include <limits>
#include <utility>

#include "game/SharedKeys.h"
#include "platform/engine.h"
#include "ui/ContentNumber.h"
#include "ui/UiKeys.h"

namespace quests {

namespace {

// Strips spaces and quotes from both ends and a carriage return from the tail, so a cell holding
// "12" in quotes still reads as 12. Text that is still no number gives 0.
int ParseInt(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '"')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '"' || text.back() == '\r'))
        text.remove_suffix(1);
    return ui::ContentNumber<int>(text).value_or(0);
}

// Returns a 64-bit value already inside the int range, so the callers' int casts lose nothing.
std::int64_t Clamp32(std::int64_t v) {
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return v;
}

// Gives -1 for a number outside 1..5; callers must check it before indexing the five-member
// arrays.
int MemberIndex(int member) { return member >= 1 && member <= 5 ? member - 1 : -1; }

}  // namespace

int AddCounts(int a, int b) { return int(Clamp32(std::int64_t{a} + b)); }

std::vector<QuestDef> ReadQuestChart(const backend::Chart* chart) {
    std::vector<QuestDef> defs;
    if (chart == nullptr) return defs;
    for (const backend::ChartRow& r : chart->rows) {
        QuestDef d;
        d.id = r.Get("QuestID");
        d.questType = r.Get("QuestType");
        d.conditionType = r.Get("ConditionType");
        d.conditionId = ParseInt(r.Get("ConditionID_1"));
        // Kept as text because its reading depends on the quest kind, which Target knows and this
        // reader does not.
        d.maxCount = r.Get("MaxCount");
        d.nextQuestId = r.Get("NextQuestID");
        d.unlockStageCount = ParseInt(r.Get("UnLock_Stage_Count"));
        d.repeatCountMax = ParseInt(r.Get("RepeatCountMax"));
        d.mainQuestCount = ParseInt(r.Get("MainQuest_Count"));
        d.reward1 = {r.Get("Reward_1_ID"), r.Get("Reward_1_Type"),
                     ParseInt(r.Get("Reward_1_Count"))};
        if (!r.Get("Reward_2_ID").empty())
            d.reward2 = {r.Get("Reward_2_ID"), r.Get("Reward_2_Type"),
                         ParseInt(r.Get("Reward_2_Count"))};
        defs.push_back(std::move(d));
    }
    return defs;
}

// The pointer refers into defs and is valid only while that vector lives and is not changed. With
// duplicate IDs the first row wins.
const QuestDef* FindQuest(const std::vector<QuestDef>& defs, std::string_view id) {
    for (const QuestDef& d : defs)
        if (d.id == id) return &d;
    return nullptr;
}

QuestKind KindOf(std::string_view listType) {
    if (listType == "Main") return QuestKind::Main;
    if (listType == "Daily") return QuestKind::Daily;
    return QuestKind::Achievement;
}

// The length check also keeps substr from throwing on short text. Eight characters or fewer give
// 0; eight characters followed by 30 give 30.
int PerTierCount(std::string_view maxCount) {
    return maxCount.size() > 8 ? ParseInt(maxCount.substr(8)) : 0;
}

int WholeCount(std::string_view maxCount) { return ParseInt(maxCount); }

// A daily target ignores the tier. Otherwise tier 3 at 10 per tier gives 30, and a main "PopCheck"
// quest adds its condition ID as a starting offset, so 500 makes it 530. The product is formed in
// 64 bits and clamped afterwards.
int Target(QuestKind kind, const QuestDef* def, int tier) {
    if (def == nullptr) return 0;
    if (kind == QuestKind::Daily) return WholeCount(def->maxCount);
    std::int64_t t = std::int64_t{tier} * PerTierCount(def->maxCount);
    if (kind == QuestKind::Main && def->conditionType == "PopCheck") t += def->conditionId;
    return int(Clamp32(t));
}

int CardsAtLevel(const std::vector<int>& levels, int level) {
    int n = 0;
    for (int l : levels)
        if (l >= level) ++n;
    return n;
}

int PopularitySum(const std::array<int, 5>& popularity) {
    int sum = 0;
    for (int p : popularity) sum = AddCounts(sum, p);
    return sum;
}

// The kind plays no part because Progress tests "CardLevel" before it looks at the kind. This
// check and MeasuresPopularity must stay in step with the branches of Progress, or a claim would
// measure counters that were not refreshed.
bool MeasuresCards(QuestKind kind, const QuestDef& def) {
    (void)kind;
    return def.conditionType == "CardLevel";
}

bool MeasuresPopularity(QuestKind kind, const QuestDef& def) {
    return kind == QuestKind::Main && def.conditionType == "PopCheck";
}

// The condition ID changes meaning with the type: a minimum level for "CardLevel", a member number
// for "LvCheck" and "FavorCheck". A bad member number measures 0. Stage and popularity conditions
// count only for main quests; on other kinds they fall through to the quest's own count.
int Progress(QuestKind kind, const QuestDef& def, const Counters& c) {
    const std::string& t = def.conditionType;
    if (t == "CardLevel") return CardsAtLevel(c.cardLevels, def.conditionId);
    if (kind == QuestKind::Main) {
        if (t == "StageCheck") return c.lastStageCount;
        if (t == "PopCheck") return PopularitySum(c.popularity);
        return c.questCount;
    }
    const int m = MemberIndex(def.conditionId);
    if (t == "LvCheck") return m < 0 ? 0 : c.level[m];
    if (t == "FavorCheck") return m < 0 ? 0 : c.favorLevel[m];
    if (t == "FandomCheck") return c.fandomLevel;
    return c.questCount;
}

// Takes no kind, since it serves the main quest alone. A type without its own counter falls back
// to the quest's own count.
int BannerProgress(const QuestDef& def, const Counters& c) {
    const std::string& t = def.conditionType;
    if (t == "CardLevel") return CardsAtLevel(c.cardLevels, def.conditionId);
    if (t == "StageCheck") return c.lastStageCount;
    if (t == "Rank") return c.playUserLevel;
    if (t == "PopCheck") return PopularitySum(c.popularity);
    if (t == "PdTraining") return c.trainingTotal;
    if (t == "PdDormitory") return c.dormitoryTotal;
    if (t == "GiftCount") return c.giftGiveCount;
    if (t == "MainStory") return c.storyCount;
    if (t == "FandomCheck") return c.fandomLevel;
    return c.questCount;
}

// One forward pass over the chart, so a link to an earlier row is returned but not followed
// further. If A leads to B, and B has a maximum of 3 with tier 4, the walk goes on to C. A current
// ID that is not in the chart comes back unchanged.
std::string NextMainQuest(const std::vector<QuestDef>& defs, const std::string& current,
                          int lastStageCount,
                          const std::function<int(const std::string&)>& tierOf) {
    std::string q = current;
    for (std::size_t i = 0; i < defs.size(); ++i) {
        if (defs[i].id != q) continue;
        q = defs[i].nextQuestId;
        const QuestDef* next = FindQuest(defs, q);
        // No row carries this ID, so nothing later can match and it is returned as it stands, even
        // when empty.
        if (next == nullptr) continue;
        // A stage-locked quest is stepped over like a finished one if its own row lies further
        // down; otherwise it is the result. Its tier is not asked for.
        if (lastStageCount < next->unlockStageCount) continue;
        if (next->repeatCountMax >= tierOf(q)) break;
    }
    return q;
}

Jump JumpOf(std::string_view t) {
    static const std::pair<std::string_view, Jump> kTable[] = {
        {"CardLevel", Jump::Album},
        {"PopCheck", Jump::Album},
        {"CardLevelCount", Jump::Album},
        {"StageCheck", Jump::ScheduleMap},
        {"Rank", Jump::ScheduleMap},
        {"StageCount", Jump::ScheduleMap},
        {"Concert", Jump::ScheduleMap},
        {"PdTraining", Jump::Training},
        {"LvCheck", Jump::Training},
        {"GiftCount", Jump::Gift},
        {"Gacha", Jump::Gift},
        {"FavorCheck", Jump::Gift},
        {"CostumeCheck", Jump::Costume},
        {"PdSchedule", Jump::TvSchedule},
        {"PdTask", Jump::PdTask},
        {"Royalty", Jump::Royalty},
        {"PdFandom", Jump::Fandom},
        {"FandomCheck", Jump::Fandom},
        {"PdDormitory", Jump::Dormitory},
        {"MainStory", Jump::Story},
    };
    for (const auto& [type, jump] : kTable)
        if (type == t) return jump;
    return Jump::None;
}

// The banner-only counters stay 0 here, so a caller of BannerProgress has to fill them in
// afterwards.
Counters MirrorCounters(const std::string& questId) {
    Counters c;
    const int cards = keys::PcTotalCount.Get();
    // Two lookups per card: the index gives the card ID, and that ID gives the level.
    for (int i = 0; i < cards; ++i)
        c.cardLevels.push_back(keys::PCLv(keys::PCID(std::to_string(i)).Get()).Get());
    c.lastStageCount = keys::LastStageCount.Get();
    for (int n = 1; n <= 5; ++n) {
        const std::string num = std::to_string(n);
        c.popularity[n - 1] = keys::ChTotalUpPopularityCh(num).Get();
        c.level[n - 1] = keys::ChLvCh(num).Get();
        // The favor level is parsed from its stored value, with 0 when it is not a number, while
        // the neighbouring values are used directly.
        c.favorLevel[n - 1] = ui::ContentNumber<int>(keys::ChFavorLvCh(num).Get()).value_or(0);
    }
    c.fandomLevel = keys::FandomLv.Get();
    c.questCount = keys::QuestCount(questId).Get();
    return c;
}

}  // namespace quests
