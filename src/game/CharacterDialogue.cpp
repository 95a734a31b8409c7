/*
 * Picks a line of dialogue and passes its motion, face and voice on through stored keys. The three
 * public setters call Pick with a rule set; Pick filters the dialogue table, draws one candidate
 * at random, fades its text in and writes the paths. SpeechTargetSetting and ShopGiftSpeech do not
 * pick themselves: they store the situation and call the character view, so the keys must be set
 * before that call. Both share one cooldown, so a touch also blocks a gift line for about a
 * second.
 */
#include "game/CharacterDialogue.h"

#include <algorithm>
#include <charconv>

#include "game/MainLive2D.h"
#include "game/SharedKeys.h"
#include "ui/UiKeys.h"
#include "ui/UiKit.h"

namespace {

// The favor level stored as text; a missing or non-integer value counts as 0.
int FavorLevel(int member) {
    // The whole trimmed text must be a number: " 12 " gives 12, while "12a", an empty text or a
    // value too large for an int gives 0.
    const std::string text = ui::TrimCopy(keys::ChFavorLvCh(std::to_string(member)).Get());
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && !text.empty() ? value : 0;
}

// Looks at the whole hierarchy, so a panel inside a hidden parent counts as hidden.
bool Shown(const engine::SceneObject* o) { return o != nullptr && o->ActiveInHierarchy(); }

// How the three pickers differ.
struct Rule {
    bool fixedAction;    // "Action_Type" must be "Button_1" instead of "SpeechActionType"
    bool skipLastVoice;  // rows whose voice is the current "VoiceKey" are no candidates
    bool favor;          // "Favorable_Level" empty or at most the member's favor level
    bool time;           // "Time_Filter" is "LoginTimeData" or "Common"
    bool bigBox;         // large box with its background sprite, fade DialEff2
    bool onePass;        // body and face found in one pass that stops after two matches
    // A pick that found a line sets "MainStartCheck" to 1.
    bool setsStartCheck;
};
// Home lines go to the small box and may repeat the last voice; the other two use the large box
// and leave that voice out.
constexpr Rule kHome{false, false, true, true, false, true, true};
constexpr Rule kResult{false, true, true, false, true, false, true};
constexpr Rule kFandom{true, true, false, false, true, false, false};

}  // namespace

void CharacterDialogue::ReadTables() {
    if (tablesRead_) return;
    // Set before reading, so a table that comes back empty is not read again by later picks.
    tablesRead_ = true;
    speechData = CSVReader::Read("TableList/DT_Dialogue_Interaction");
    animSetData = CSVReader::Read("TableList/DT_CharacterAnimationSet");
    chInformData = CSVReader::Read("TableList/DT_Character");
}

void CharacterDialogue::IniSetting() { Pick(Picker::Home, 0); }
void CharacterDialogue::IniSetting2() { Pick(Picker::Result, 0); }
void CharacterDialogue::FandomIniSetting(int chNum) {
    // The other pickers take the member from stored keys; here the caller names her, and a number
    // outside the range changes nothing.
    if (chNum < 1 || chNum > MainLive2D::kMembers) return;
    Pick(Picker::Fandom, chNum);
}

void CharacterDialogue::Pick(Picker picker, int chNum) {
    ReadTables();
    const Rule& rule = picker == Picker::Home     ? kHome
                       : picker == Picker::Result ? kResult
                                                  : kFandom;
    const std::string type = keys::SpeechType.Get();
    if (type.empty()) return;

    int member = chNum;
    if (picker == Picker::Home) {
        // The training panel wins over the schedule panel, and with neither shown the home
        // character speaks. Training stores its fallback of 1, while the other two use 1 for this
        // pick alone.
        if (Shown(trainingObj)) {
            member = keys::TrainingSelNum.Get();
            if (member == 0) {
                member = 1;
                keys::TrainingSelNum.Set(1);
            }
        } else if (Shown(scheduleObj)) {
            member = keys::PdTvChNum.Get();
        } else {
            member = keys::CurrentCharacter.Get();
        }
        if (member == 0) member = 1;
    } else if (picker == Picker::Result) {
        member = keys::CurrentCharacter.Get();
    }
    const std::string memberText = std::to_string(member);
    const int favor = rule.favor ? FavorLevel(member) : 0;
    const std::string action = rule.fixedAction ? "Button_1" : keys::SpeechActionType.Get();
    // Read before the keys are rewritten below, since "VoiceKey" still holds the previous line's
    // voice at this point.
    const std::string lastVoice = keys::VoiceKey.Get();
    const std::string timeOfDay = keys::LoginTimeData.Get();

    // The four lists run in parallel: index c must mean the same table row in each, so a row adds
    // to all of them or to none.
    chTxData.clear();
    faceAniData.clear();
    bodyAniData.clear();
    voiceAniData.clear();
    for (const CSVRow& row : speechData) {
        if (row.Text("Dialogue_Type") != type || row.Text("Action_Type") != action ||
            row.Text("Character_ID") != memberText)
            continue;
        if (rule.skipLastVoice && row.Text("Character_Voice") == lastVoice) continue;
        if (rule.favor) {
            const CSVValue& cell = row["Favorable_Level"];
            // An empty cell sets no limit. Otherwise a level of 3 admits members at 3 or above,
            // and a cell that is not a number drops the row.
            if (!cell.AsText().empty()) {
                auto level = cell.TryInt();
                if (!level || *level > favor) continue;
            }
        }
        if (rule.time) {
            const std::string filter = row.Text("Time_Filter");
            if (filter != timeOfDay && filter != "Common") continue;
        }
        chTxData.push_back(row.Text("Text_Dialogue_Key"));
        faceAniData.push_back(row.Text("Face_Ani_ID"));
        bodyAniData.push_back(row.Text("Body_Ani_ID"));
        voiceAniData.push_back(row.Text("Character_Voice"));
    }
    // No line fits: keep the texts and keys as they are.
    if (chTxData.empty()) return;

    // A member without a table row still gets her line, under an empty name.
    const CSVRow* chRow = CSVReader::Find(chInformData, "CharacterID", memberText);
    const std::string name = chRow ? ui::TrimCopy(chRow->Text("Name_Text")) : std::string();
    const auto c =
        static_cast<std::size_t>(engine::Random().Range(0, static_cast<int>(chTxData.size())));

    engine::Text* text = rule.bigBox ? bigDialTx : dialogueText;
    engine::Text* nameText = rule.bigBox ? bigDialChNameTx : dialChNameTx;
    engine::SceneObject* box = rule.bigBox ? bigDialBgObj : dialogueBackground;
    if (text) {
        text->text = ui::TrimCopy(chTxData[c]);
        // The text starts transparent because the fade waits a frame before its first step;
        // otherwise the new line would flash at the old colour.
        text->color = engine::Color::Clear();
        RunTask(rule.bigBox ? DialEff2() : DialEff());
    }
    if (nameText) nameText->text = name;
    if (box) box->SetActive(true);
    if (rule.bigBox && dialBG) dialBG->sprite = "Dialogue/TextBox_Dialogue_Belu";

    std::string bodyKey, faceKey, voiceKey;
    // The voice is taken along with the body's row, so a line whose body ID is not in the table
    // goes out without a voice in both branches.
    if (rule.onePass) {
        int matches = 0;
        for (const CSVRow& row : animSetData) {
            const std::string id = row.Text("ID");
            // One row may serve as body and face and then counts twice, which ends the search. IDs
            // need to be unique, as a repeated body ID would use up both matches before the face
            // is found.
            if (id == bodyAniData[c]) {
                bodyKey = row.Text("Path");
                voiceKey = voiceAniData[c];
                ++matches;
            }
            if (id == faceAniData[c]) {
                faceKey = row.Text("Path");
                ++matches;
            }
            if (matches >= 2) break;
        }
    } else {
        if (const CSVRow* row = CSVReader::Find(animSetData, "ID", bodyAniData[c])) {
            bodyKey = row->Text("Path");
            voiceKey = voiceAniData[c];
        }
        if (const CSVRow* row = CSVReader::Find(animSetData, "ID", faceAniData[c]))
            faceKey = row->Text("Path");
    }
    // Written even when empty, so that no motion, face or voice of an earlier line is left beside
    // the new text.
    keys::BodyKey.Set(bodyKey);
    keys::FaceKey.Set(faceKey);
    keys::VoiceKey.Set(voiceKey);
    if (rule.setsStartCheck) keys::MainStartCheck.Set(1);
}

void CharacterDialogue::SpeechTargetSetting() {
    if (coolCheck) return;
    // Reset and flag come before the task starts: CoolTime adds to timeVal without clearing it,
    // and the flag blocks a second call from this moment.
    timeVal = 0;
    coolCheck = true;
    RunTask(CoolTime());
    keys::SpeechType.Set("Main");
    keys::SpeechActionType.Set("Touch");
    if (mainLive2D) mainLive2D->LiveInformSetting();
}

void CharacterDialogue::ShopGiftSpeech() {
    if (coolCheck) return;
    timeVal = 0;
    coolCheck = true;
    RunTask(CoolTime());
    // "SpeechType" is left as it stands; only the action changes.
    keys::SpeechActionType.Set("Button_2");
    if (mainLive2D) mainLive2D->LiveInformSetting();
}

engine::Task CharacterDialogue::CoolTime() {
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    while (true) {
        // The flag clears once the summed frame times reach one second, after two frames that are
        // not counted.
        if (timeVal >= 1.0f) {
            coolCheck = false;
            co_return;
        }
        timeVal += static_cast<float>(engine::Time().DeltaTime());
        co_await engine::NextFrame{};
    }
}

engine::Task CharacterDialogue::DialEff() { return Fade(dialogueText); }
engine::Task CharacterDialogue::DialEff2() { return Fade(bigDialTx); }

engine::Task CharacterDialogue::Fade(engine::Text* text) {
    float t = 0;
    co_await engine::NextFrame{};
    while (text != nullptr) {
        // Opacity equals the seconds passed, held to 0 to 1: after 0.4 s the text is at 0.4, and
        // the task ends once it is fully black.
        t += static_cast<float>(engine::Time().SmoothDeltaTime());
        const float alpha = std::clamp(t, 0.0f, 1.0f);
        text->color = engine::Color::Black(alpha);
        if (alpha >= 1.0f) break;
        co_await engine::NextFrame{};
    }
}
