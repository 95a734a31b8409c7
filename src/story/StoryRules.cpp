/*
 * Turns counters in the local store into what an episode cell shows, and prepares story text and
 * the note's return time. ProgressOf picks a counter and a threshold for an episode, and LookOf
 * compares the two to decide lock, lock text, badge and new mark. The store is only read here, so
 * each call reflects the values at that moment.
 */
#include "story/StoryRules.h"

#include <array>
#include <chrono>
#include <utility>

#include "game/DailyResetRules.h"
#include "game/LoadingResetPlans.h"
#include "platform/engine.h"

namespace story {

namespace {

// The key isn't simply built from the type: "Meet" is counted under "StoryCountStage".
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kBoughtKeys{{
    {"Task", "StoryCountTask"},
    {"Training", "StoryCountTraining"},
    {"Dormitory", "StoryCountDormitory"},
    {"Schedule", "StoryCountSchedule"},
    {"Meet", "StoryCountStage"},
}};

// The order is the member number: MemberOfName returns the index plus 1.
constexpr std::array<std::string_view, 5> kMembers{"미드라", "토벨", "페이라", "오스쿠", "라보"};

int IntKey(const std::string& key) { return engine::Store().GetInt(key); }

// A favor level is kept as text; anything unreadable counts 0.
int TextInt(const std::string& key) {
    const std::string t = engine::Store().GetText(key);
    try {
        std::size_t used = 0;
        const int v = std::stoi(t, &used);
        // The whole text must be a number, so "12a" gives 0 and not 12.
        return used == t.size() ? v : 0;
    } catch (...) {
        return 0;
    }
}

// The search resumes behind the inserted text, so a replacement that contains the pattern isn't
// replaced again. The pattern must not be empty, or the loop would never end.
void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

}  // namespace

std::string BoughtCountKey(std::string_view storyType) {
    for (const auto& [type, key] : kBoughtKeys)
        if (type == storyType) return std::string(key);
    return {};
}

int BoughtCount(std::string_view storyType) {
    const std::string key = BoughtCountKey(storyType);
    return key.empty() ? 0 : IntKey(key);
}

std::optional<int> MemberOfName(std::string_view name) {
    for (std::size_t i = 0; i < kMembers.size(); ++i)
        if (kMembers[i] == name) return int(i) + 1;
    return std::nullopt;
}

// Main and Favor are settled by content before the condition is looked at. Favor unlockId 2 reads
// "ChFavorLvCh2" against unlockLevel; the stage conditions compare with unlockId, the table's with
// unlockLevel.
std::optional<Progress> ProgressOf(const EpisodeRule& e) {
    if (e.content == "Main") return Progress{IntKey("LastStageCount"), e.unlockId};
    if (e.content == "Favor")
        return Progress{TextInt("ChFavorLvCh" + std::to_string(e.unlockId)), e.unlockLevel};
    static const std::array<std::pair<std::string_view, std::string_view>, 5> kCounters{{
        {"PdTask", "TaskTotalPoint"},
        {"PdTraining", "TrainingTotalPoint"},
        {"PdDormitory", "DormitoryTotalCount"},
        {"PdFandom", "FandomPoint"},
        {"UlmoNote", "UlmoCount"},
    }};
    if (e.condition == "AlbumStage") return Progress{IntKey("LastStageID"), e.unlockId};
    if (e.condition == "Stage") return Progress{BoughtCount(e.storyType), e.unlockId};
    for (const auto& [condition, key] : kCounters)
        if (condition == e.condition) return Progress{IntKey(std::string(key)), e.unlockLevel};
    return std::nullopt;
}

EpisodeLook LookOf(const EpisodeRule& e) {
    EpisodeLook look;
    look.keyBadge = e.storyKeyUse == "y";
    const std::optional<Progress> p = ProgressOf(e);
    if (!p) {
        look.locked = true;
        return look;
    }
    look.threshold = p->u;
    const bool stage = e.condition == "Stage";
    // A stage episode with a count of 2 and a threshold of 3 starts out locked, but opens if
    // LastStageCount is 3 or more.
    if (p->c < p->u) {
        look.locked = true;
        // only stage-gated Main and Event episodes say why they are locked
        look.lockText = stage && e.content != "Favor" ? e.lockText : "";
        // a stage-gated episode opens once the stage progress has reached its threshold
        if (stage && IntKey("LastStageCount") >= p->u) look.locked = false;
    } else if (e.content != "Event") {
        look.newMark = e.content == "Main" && IntKey("StoryCount") < e.storyCount;
        look.keyBadge = false;
    }
    // Replaces the badge for Event episodes, locked or not: it stays while the count is below
    // storyCount.
    if (e.content == "Event") look.keyBadge = p->c < e.storyCount;
    return look;
}

std::string LineText(std::string text, const std::string& nickname, bool breaks) {
    // Breaks go first, so a "<br>" inside a nickname is left as typed.
    if (breaks) ReplaceAll(text, "<br>", "\n\r");
    ReplaceAll(text, "<UserName>", nickname);
    return text;
}

std::string NoteReturnStamp(const culture::DateTime& serverNow) {
    // the next day turn: a note found before 05:00 comes back that same morning
    return culture::FormatDay0500(
        resets::ToDateTime(resets::NextTurnAfter(resets::ToMoment(serverNow))));
}

}  // namespace story
