#pragma once
// A story's script: the run of rows of a script table whose IDs start with the story key, read
// into one record per line, with the values each line keeps.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/CSVReader.h"

namespace story {

inline constexpr const char* kPrologue = "Dialogue_P01_S000";
inline constexpr const char* kMainTable = "TableList/DT_Dialogue_Main_0";

struct StoryLine {
    std::string id;
    std::string text;  // "<br>" as a line break, "<UserName>" replaced when a name is known
    std::string name;
    std::string textureId;
    std::string showComment;
    std::string face, body;
    std::string voice, bgm, effect;
    std::string background, cg;
    std::optional<int> dialogueUi;  // box style; none keeps the sprites of the line before
    std::string lipSync;
    std::string npc1, npc2;
    float multiples = 0, x = 0, y = 0;
    std::string headLine;  // "Y": narration
    std::string next;      // "Dial..." jumps, "End..." ends
    std::string selA, selB, selATx, selBTx;

    bool Narration() const { return headLine == "Y"; }
    bool HasChoice() const { return !selA.empty(); }
};

struct StoryScript {
    std::vector<StoryLine> lines;
    std::vector<std::string> textureIds;  // every texture ID of the story once, in line order
};

// "<br>" becomes a line feed and a carriage return; "<UserName>" becomes `nickname` when it has
// two characters or more.
std::string StoryText(std::string text, const std::string& nickname);
// Every "<UserName>" replaced by `nickname` (none when it is empty).
std::string WithUserName(std::string text, const std::string& nickname);

// The rows whose "ID" starts with `prefix`: a foreign row is skipped while fewer than three lines
// are taken; after that the first one ends the story.
StoryScript ReadStory(const CSVTable& rows, std::string_view prefix, const std::string& nickname);

// The line index of an ID, or none.
std::optional<int> IndexOf(const StoryScript& script, std::string_view id);

// The name a sprite path ends with (after the last '/').
std::string_view SpriteName(std::string_view path);

}  // namespace story
