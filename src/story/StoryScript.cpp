/*
 * Turns rows of a script table into the line records a story is played from. ReadStory picks the
 * rows by ID prefix and passes each to LineOf, which reads its cells through helpers that give an
 * empty string or 0 for an absent column, so tables with fewer columns still load. Player names
 * and line breaks are put in at this point, so a changed nickname shows only after the story is
 * read again. No state is kept between calls.
 */
#include "story/StoryScript.h"

#include <algorithm>

#include "platform/culture.h"

namespace story {

namespace {

void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
    // An empty pattern is found at every position, so the loop below would never end.
    if (from.empty()) return;
    // The search resumes behind the inserted text, so a replacement that itself contains the
    // pattern is not expanded again.
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

// A cell as text; "" for an absent column or an empty cell.
std::string Cell(const CSVRow& row, std::string_view column) {
    return row.Has(column) ? row.Text(column) : std::string();
}

float FloatCell(const CSVRow& row, std::string_view column) {
    if (!row.Has(column)) return 0;
    return row[column].TryFloat().value_or(0.0f);
}

StoryLine LineOf(const CSVRow& row, const std::string& nickname) {
    StoryLine l;
    l.id = Cell(row, "ID");
    l.text = StoryText(Cell(row, "Text_Dialogue_Key"), nickname);
    // Counts code points, not bytes: a single Hangul syllable is three bytes in UTF-8 but has
    // length 1, so the placeholder stays.
    l.name = culture::CodePointLength(nickname) >= 2
                 ? WithUserName(Cell(row, "Text_CharacterName_Key"), nickname)
                 : Cell(row, "Text_CharacterName_Key");
    l.textureId = Cell(row, "Character_Texture_ID");
    l.showComment = Cell(row, "ShowComment");
    l.face = Cell(row, "Face_Ani_ID");
    l.body = Cell(row, "Body_Ani_ID");
    l.voice = Cell(row, "CharacterVoice");
    l.bgm = Cell(row, "BGM");
    l.effect = Cell(row, "EffectSound");
    l.background = Cell(row, "Image_Background");
    l.cg = Cell(row, "Image_Reference");
    if (row.Has("Dialogue_UI")) l.dialogueUi = row["Dialogue_UI"].TryInt();
    l.lipSync = Cell(row, "LipSync_Type");
    l.npc1 = Cell(row, "Icon_NPC_01");
    l.npc2 = Cell(row, "Icon_NPC_02");
    l.multiples = FloatCell(row, "Character_Multiples");
    l.x = FloatCell(row, "Character_X");
    l.y = FloatCell(row, "Character_Y");
    l.headLine = Cell(row, "HeadLineMessage");
    l.next = Cell(row, "Next_Dialogue_ID");
    // The A key decides for all four fields: a row with only a B key yields no choice.
    if (!Cell(row, "Dialogue_SelectA_Key").empty()) {
        l.selA = Cell(row, "Dialogue_SelectA_Key");
        l.selB = Cell(row, "Dialogue_SelectB_Key");
        l.selATx = Cell(row, "Text_Dialogue_SelectA_Key");
        l.selBTx = Cell(row, "Text_Dialogue_SelectB_Key");
    }
    return l;
}

}  // namespace

std::string WithUserName(std::string text, const std::string& nickname) {
    if (!nickname.empty()) ReplaceAll(text, "<UserName>", nickname);
    return text;
}

std::string StoryText(std::string text, const std::string& nickname) {
    // Breaks come first, so a "<br>" typed inside a nickname stays as it is.
    ReplaceAll(text, "<br>", "\n\r");
    if (culture::CodePointLength(nickname) >= 2) text = WithUserName(std::move(text), nickname);
    return text;
}

StoryScript ReadStory(const CSVTable& rows, std::string_view prefix, const std::string& nickname) {
    StoryScript s;
    for (const CSVRow& row : rows) {
        const std::string id = Cell(row, "ID");
        // Matches at position 0 only. A key that begins another key takes both: "S1" also accepts
        // "S10".
        if (id.rfind(prefix, 0) != 0) {
            if (s.lines.size() >= 3) break;
            continue;
        }
        s.lines.push_back(LineOf(row, nickname));
        const std::string& t = s.lines.back().textureId;
        // Keeps the order of first appearance: A, B, A gives A, B.
        if (!t.empty() &&
            std::find(s.textureIds.begin(), s.textureIds.end(), t) == s.textureIds.end())
            s.textureIds.push_back(t);
    }
    return s;
}

// Linear search; with duplicate IDs the first line wins.
std::optional<int> IndexOf(const StoryScript& script, std::string_view id) {
    for (std::size_t i = 0; i < script.lines.size(); ++i)
        if (script.lines[i].id == id) return static_cast<int>(i);
    return std::nullopt;
}

// "a/b/c" gives "c", and a path ending in '/' gives an empty name. The result points into the
// caller's characters, which must outlive it.
std::string_view SpriteName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace story
