#pragma once
// The story room's rules that need no scene: bought-count keys, the episode lock rule, the
// Favor member names, the note's return time and the text fixes of story lines.
#include <optional>
#include <string>
#include <string_view>

#include "platform/culture.h"

namespace story {

// The bought-count key (and `ContentInform` column) of a story type; empty for a type that has
// none ("UlmoNote", anything unknown).
std::string BoughtCountKey(std::string_view storyType);
// The bought count the local store holds for a story type; 0 for a type without a key.
int BoughtCount(std::string_view storyType);

// Member number of a Favor group's name ("미드라" 1 .. "라보" 5), or none.
std::optional<int> MemberOfName(std::string_view name);

// One episode as its lock rule sees it.
struct EpisodeRule {
    std::string content;    // the group's "Content": "Main", "Favor", "Event"
    std::string condition;  // "UnlockCondition"
    std::string storyType;  // "Story_Type"
    std::string lockText;   // "Lock_Text"
    std::string storyKeyUse;
    int unlockId = 0;     // "UnlockID"
    int unlockLevel = 0;  // "UnlockLevel"
    int storyCount = 0;   // "Story_Count"
};

// What a cell shows for an episode.
struct EpisodeLook {
    bool locked = false;
    std::string lockText;
    bool keyBadge = false;
    bool newMark = false;  // only Main groups set it
    int threshold = 0;     // the cell's unlock key u
};

// Progress c and threshold u of an episode from the local store; an Event condition outside
// the rule table gives none.
struct Progress {
    int c = 0;
    int u = 0;
};
std::optional<Progress> ProgressOf(const EpisodeRule& e);
// The look of an episode from the local store; a condition outside the table stays locked with
// an empty lock text.
EpisodeLook LookOf(const EpisodeRule& e);

// A story line's text: "<br>" as a line break, "<UserName>" as the nickname.
std::string LineText(std::string text, const std::string& nickname, bool breaks);

// When a note found at `serverNow` comes back: the server's date plus one day, at 05:00:00.
std::string NoteReturnStamp(const culture::DateTime& serverNow);

}  // namespace story
