// Result dialogs of the home controller: the narrator's tap chain after a gift, a training or a
// task, the level-up and favor popups, the favor bar, the white fade and the story offers.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/CharacterDialogue.h"
#include "game/FavorCurve.h"
#include "game/MainLive2D.h"
#include "game/MainLive2DParts.h"
#include "game/SharedKeys.h"
#include "game/WhiteFade.h"
#include "game/rooms/GiftServices.h"
#include "game/rooms/ProduceServices.h"
#include "game/rooms/StoryServices.h"
#include "platform/culture.h"
#include "ui/EffectSoundManager.h"
#include "ui/TextLookup.h"
#include "ui/UiKeys.h"
#include "ui/UiKit.h"

using game::parts::Show;
using game::parts::Store;

namespace {

// The search resumes after the inserted value, not at its start, so a value that itself contains
// the tag is not replaced again and the loop ends. With "Bo" put in at 0, the next search starts
// at 2.
std::string Replace(std::string text, std::string_view tag, const std::string& value) {
    for (auto at = text.find(tag); at != std::string::npos; at = text.find(tag, at + value.size()))
        text.replace(at, tag.size(), value);
    return text;
}

// The member a result speaks of.
int ResultMember(const std::string& kind) {
    if (kind == "Training") return keys::ChargingChNum.Get();
    if (kind == "Task") return keys::TaskChNum.Get();
    return keys::CurrentCharacter.Get();
}

// Fractions kept to two decimals, a half going to the even digit.
double Two(double v) { return culture::RoundHalfEven(v, 2); }

// A number with at most two decimals and no trailing zeros ("35", "12.5").
std::string Decimal(double v) {
    // "%.2f" always writes a decimal point, so stripping zeros stops there at the latest and whole
    // digits survive: 100 becomes "100.00", then "100.", then "100". A tiny negative such as
    // -0.001 would end as "-0", hence the last line.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", Two(v));
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

// The clamp keeps a bar within its range even when the favor held exceeds the requirement it is
// divided by.
float Fill(double v) { return std::clamp(static_cast<float>(v), 0.0f, 1.0f); }

// Rounds down, so 100% appears only when the bar is really full: 0.999 gives 99.
int WholePercent(double fraction) { return static_cast<int>(std::floor(fraction * 100.0)); }

// Reads a stored value by its raw key as text and parses it the way a table field is parsed;
// callers append the member number to the key.
float TextFloat(const std::string& key) {
    return CSVValue::FromField(Store().GetText(key)).AsFloat();
}

int TextInt(const std::string& key) { return CSVValue::FromField(Store().GetText(key)).AsInt(); }

}  // namespace

// The table is read on first use and then kept in characterData. A member without a row gives an
// empty name.
std::string MainLive2D::MemberName(int member) {
    if (characterData.empty()) characterData = CSVReader::Read("TableList/DT_Character");
    const CSVRow* row = CSVReader::Find(characterData, "CharacterID", std::to_string(member));
    return row ? ui::TrimCopy(row->Text("Name_Text")) : std::string();
}

// The name put into the text is whatever chNameData holds, so it has to be set before this call;
// PointUpAlarm does that for the tap chain and FavorUpUISetting does it again for its own line.
void MainLive2D::ShowResultText(const std::string& text) {
    if (characterDialogue && characterDialogue->bigDialTx)
        characterDialogue->bigDialTx->text = Replace(text, "<ChName>", chNameData);
}

// FrameHandler calls this on every press. The else-if chain lets one tap run one step, and each
// flag is cleared before its step runs so that the step can arm the next one; clearing it
// afterwards could wipe a flag just set. A gift that raises the level goes through typeCheck, 2,
// 3, 4, 5 and 6; one that does not skips 4.
void MainLive2D::ResultTap() {
    if (typeCheck) {
        typeCheck = false;
        PointUpAlarm();
    } else if (typeCheck2) {
        typeCheck2 = false;
        StepType2();
    } else if (typeCheck3) {
        typeCheck3 = false;
        StepType3();
    } else if (typeCheck4) {
        // typeCheck5 is cleared along with typeCheck4, so for a gift it is StepType4 that decides
        // whether the bar step follows.
        typeCheck4 = false;
        typeCheck5 = false;
        StepType4();
    } else if (typeCheck5) {
        // typeCheck6 is armed here and not by the bar task, so the next tap goes to PointUpCor.
        typeCheck5 = false;
        typeCheck6 = true;
        RunTask(FavorUpUISetting());
    } else if (typeCheck6) {
        typeCheck6 = false;
        RunTask(PointUpCor());
    }
}

// First step of the chain. DiffTypeCheck is read again by each later step, by PointUpCor and by
// StorySet, so it must keep its value until the story offer has been made.
void MainLive2D::PointUpAlarm() {
    const std::string kind = keys::DiffTypeCheck.Get();
    if (kind != "Training" && kind != "Task" && kind != "GiftCheck") return;
    const int member = ResultMember(kind);
    chNameData = MemberName(member);
    if (characterDialogue) {
        if (characterDialogue->bigDialChNameTx) characterDialogue->bigDialChNameTx->text = "시스템";
        if (characterDialogue->dialBG)
            characterDialogue->dialBG->sprite = "Dialogue/TextBox_Dialogue_NPC";
    }
    std::string id;
    if (kind == "Training") {
        static const char* ids[] = {
            "System_Dialogue_PdTraining_01_01_Text", "System_Dialogue_PdTraining_01_02_Text",
            "System_Dialogue_PdTraining_01_03_Text", "System_Dialogue_PdTraining_01_04_Text"};
        // Training steps start at -1, so the index is shifted by one: -1 picks the first text and
        // 2 the fourth. The range check keeps other values out of the array.
        const int step = keys::PowerStepCh(std::to_string(member)).Get();
        if (step >= -1 && step <= 2) id = ids[step + 1];
    } else if (kind == "Task") {
        static const char* ids[] = {"System_Dialogue_PdTask_01_01_Text",
                                    "System_Dialogue_PdTask_01_02_Text",
                                    "System_Dialogue_PdTask_01_03_Text"};
        // Task steps start at 0 and index the array directly, unlike the training steps above.
        const int step = keys::PowerStepCh(std::to_string(member)).Get();
        if (step >= 0 && step <= 2) id = ids[step];
    } else {
        const std::string grade = keys::GiftGradeKey.Get();
        if (grade == "1") id = "System_Dialogue_PdGift_01_01_Text";
        if (grade == "2") id = "System_Dialogue_PdGift_01_02_Text";
        if (grade == "3") id = "System_Dialogue_PdGift_01_03_Text";
    }
    const auto text = UiText(id);
    if (!text) {
        // a gift without its text (a grade below 1) still closes, so the gift panel comes back
        if (kind == "GiftCheck") RunTask(PointUpCor());
        return;
    }
    ShowResultText(*text);
    // Armed only once a text is on screen, so the next tap always follows something the player
    // could read.
    typeCheck2 = true;
}

void MainLive2D::StepType2() {
    const std::string kind = keys::DiffTypeCheck.Get();
    std::optional<std::string> text;
    if (kind == "Training") {
        text = UiText("System_Dialogue_PdTraining_02_01_Text");
        // The exp shown is the stored gain times 30: a stored 4 reads as 120.
        if (text) text = Replace(*text, "<ChExp>", std::to_string(keys::TrainingUpExp.Get() * 30));
    } else if (kind == "Task") {
        static const char* ids[] = {"System_Dialogue_PdTask_02_01_Text",
                                    "System_Dialogue_PdTask_02_02_Text",
                                    "System_Dialogue_PdTask_02_03_Text"};
        const int step = keys::PowerStepCh(std::to_string(keys::TaskChNum.Get())).Get();
        if (step >= 0 && step <= 2) text = UiText(ids[step]);
        if (text) text = TextLookup::Breaks(*text);
    } else if (kind == "GiftCheck") {
        const std::string member = std::to_string(keys::CurrentCharacter.Get());
        // This is a substring test, so ChValueKey may hold several members at once: "135" matches
        // member 3.
        if (keys::ChValueKey.Get().find(member) == std::string::npos) return;
        text = UiText("System_Dialogue_PdGift_02_01_Text");
    }
    if (!text) return;
    ShowResultText(*text);
    typeCheck3 = true;
}

void MainLive2D::StepType3() {
    const std::string kind = keys::DiffTypeCheck.Get();
    if (kind == "Training") {
        // Without a level-up the training chain ends here. With one, ChLvUpCheck is deleted before
        // the popup is made, so the same level-up is not announced again by the next training.
        if (keys::ChLvUpCheck.Get() != 1) {
            RunTask(PointUpCor());
            return;
        }
        keys::ChLvUpCheck.Delete();
        if (auto text = UiText("System_Dialogue_PdTraining_03_01_Text")) {
            ShowResultText(TextLookup::Breaks(*text));
            typeCheck4 = true;
        }
        ChLvUpPopUp();
    } else if (kind == "Task") {
        RunTask(PointUpCor());
    } else if (kind == "GiftCheck") {
        const auto text = UiText("System_Dialogue_PdGift_03_01_Text");
        if (!text) return;
        ShowResultText(*text);
        // A level-up adds one more line, shown by StepType4, before the favor bar runs; otherwise
        // the next tap starts the bar at once.
        if (keys::FavorLvUpCheck.Get() == 1)
            typeCheck4 = true;
        else
            typeCheck5 = true;
    }
}

// A task never gets here, since StepType3 already closes it.
void MainLive2D::StepType4() {
    const std::string kind = keys::DiffTypeCheck.Get();
    if (kind == "Training") {
        RunTask(PointUpCor());
    } else if (kind == "GiftCheck") {
        const auto text = UiText("System_Dialogue_PdGift_04_01_Text");
        if (!text) return;
        ShowResultText(TextLookup::Breaks(*text));
        typeCheck5 = true;
    }
}

void MainLive2D::ChLvUpPopUp() {
    if (effectSoundManager) effectSoundManager->SoundCheck("ChLvUpPopUp");
    engine::SceneObject* popup = ui::MakePopup(chLvUpPref, popupParent);
    if (!popup) return;
    chUpObjView = popup;
    // The stored level is already the new one, so the old one is derived: a stored 5 fills the
    // three texts with 5, 4 and 5.
    const int level = keys::ChLvCh(std::to_string(keys::ChargingChNum.Get())).Get();
    ui::SetNthText(popup, 0, std::to_string(level));
    ui::SetNthText(popup, 1, std::to_string(level - 1));
    ui::SetNthText(popup, 2, std::to_string(level));
    ui::AddNthButtonAction(popup, 0, [this] { ChLvUpConfirmBu(); });
    ui::AddNthButtonAction(popup, 1, [this] { ChLvUpConfirmBu(); });
}

// Called by both popup buttons and by the back key. The handle may already be empty, so it is
// checked before the destroy, and its reset lets BackKeyChain move on to the next layer.
void MainLive2D::ChLvUpConfirmBu() {
    if (engine::SceneObject* popup = chUpObjView.Get()) popup->Destroy();
    chUpObjView.Reset();
}

void MainLive2D::FavorUpConfirmBu() {
    if (engine::SceneObject* popup = favorUpObjView.Get()) popup->Destroy();
    favorUpObjView.Reset();
}

// Both levels are passed in because one gift can raise several: going from 2 to 4 shows 2 and 4,
// which "reached minus one" would get wrong.
void MainLive2D::FavorLvUpPopUp(int levelBefore, int levelReached) {
    if (effectSoundManager) effectSoundManager->SoundCheck("FavorLvUpPopUp");
    engine::SceneObject* popup = ui::MakePopup(favorLvUpPref, popupParent);
    if (!popup) return;
    favorUpObjView = popup;
    if (auto* source = popup->GetInChildren<engine::AudioSource>()) {
        source->volume = ui::EffectVolume();
        source->Play();
    }
    ui::SetNthText(popup, 0, std::to_string(levelReached));
    ui::SetNthText(popup, 1, std::to_string(levelBefore));
    ui::SetNthText(popup, 2, std::to_string(levelReached));
    if (auto text = UiText("FavorLvUpPopUp_Favor_Desc_Text"))
        ui::SetNthText(popup, 3, TextLookup::Breaks(*text));
    if (auto text = UiText("FavorLvUpPopUp_Common_BtnOK_Text")) ui::SetNthText(popup, 4, *text);
    ui::AddNthButtonAction(popup, 0, [this] { FavorUpConfirmBu(); });
    ui::AddNthButtonAction(popup, 1, [this] { FavorUpConfirmBu(); });
}

engine::Task MainLive2D::FavorUpUISetting() {
    Show(favorUpPointObject, true);
    const int member = keys::CurrentCharacter.Get();
    const std::string m = std::to_string(member);
    const double gain = double(keys::FavorUpExp.Get());
    // The "Temp" keys hold the level and exp from before the gift. The result is worked out again
    // from them here, so they must not be overwritten before this task has read them.
    const int levelBefore = TextInt("TempChFavorLvCh" + m);
    int level = levelBefore;
    const double old = TextFloat("TempChFavorExpCh" + m);

    // the give's own curve, from the favor before it
    const gifts::FavorStep step =
        gifts::FavorCurve(LevelGrowth(), level, std::llround(old), std::llround(gain));
    level = step.level;
    const double rest = double(step.exp);
    const double need = step.need;
    const bool levelled = step.levelUps > 0;
    // A requirement of 0 gives an empty bar rather than a division by zero.
    const double start = need > 0 ? Two(old / need) : 0;
    const double end = need > 0 ? Two(rest / need) : 0;
    favorLevelReached_ = level;
    if (favorBar) favorBar->fillAmount = Fill(start);
    if (favorPercentTx) favorPercentTx->text = Decimal(start * 100) + "%";
    if (favorLvTx) favorLvTx->text = "Lv." + std::to_string(level);
    if (levelled) {
        // Left for StorySet, which offers a favor story only when this is 1 and then deletes it.
        keys::FavorLvCheck.Set(1);
        if (auto text = UiText("System_Dialogue_PdGift_04_01_Text")) {
            chNameData = MemberName(member);
            ShowResultText(TextLookup::Breaks(*text));
        }
    }

    double t = 0;
    // Phase 0 moves straight from start to end. A level-up uses two passes: phase 1 fills the bar
    // to the top, then phase 2 runs from empty to end, once, however many levels were gained.
    int phase = levelled ? 1 : 0;
    double from = favorBar ? favorBar->fillAmount : start;
    co_await engine::NextFrame{};
    while (true) {
        // The factor 3 makes one pass last a third of a second. Capping k at 1 lets the last frame
        // land exactly on the target even after a long frame.
        t += 3 * engine::Time().DeltaTime();
        const double k = std::min(t, 1.0);
        double fill = 0;
        int percent = 0;
        if (phase == 1) {
            fill = from + (1 - from) * k;
            // From a start of 0.5, halfway through the pass gives 50 + 50 * 0.5 = 75.
            percent = static_cast<int>(start * 100 + (100 - start * 100) * k);
        } else if (phase == 2) {
            fill = end * k;
            percent = static_cast<int>(end * 100 * k);
        } else {
            fill = start + (end - start) * k;
            percent = WholePercent(fill);
        }
        if (favorBar) favorBar->fillAmount = Fill(fill);
        if (favorPercentTx) favorPercentTx->text = std::to_string(percent) + "%";
        if (t >= 1) {
            if (phase == 1) {
                // Time starts again from zero for the second pass, and the wait lets the full bar
                // be seen for a frame before it drops to empty.
                phase = 2;
                t = 0;
                co_await engine::NextFrame{};
                continue;
            }
            break;
        }
        co_await engine::NextFrame{};
    }
    // The bar's objects are hidden only after the last pass, and the popup follows so that it does
    // not cover the movement.
    Show(favorTxImg, false);
    Show(favorUpPointObject, false);
    if (levelled)
        FavorLvUpPopUp(levelBefore, level);
    else
        FavorTextRefresh();
}

void MainLive2D::FavorTextRefresh() {
    const std::string m = std::to_string(keys::CurrentCharacter.Get());
    // Levels are compared as text with the chart's "Lv" column, so stray spaces in the stored
    // value would make the row go unfound.
    const std::string level = ui::TrimCopy(keys::ChFavorLvCh(m).Get());
    const double exp = TextFloat("ChFavorExpCh" + m);
    std::optional<double> need;
    if (const backend::Chart* chart = LevelGrowth()) {
        for (const backend::ChartRow& row : chart->rows) {
            if (row.Get("Lv") != level) continue;
            const auto v = CSVValue::FromField(row.Get("FavorableExp")).TryFloat();
            // A row whose requirement cannot be read counts as 1, whereas a missing row leaves
            // need empty.
            need = v.value_or(1.0f);
            break;
        }
    }
    if (favorLvTx) favorLvTx->text = "Lv." + level;
    // A level without a row, or a requirement of 0, shows an empty bar.
    const double fill = need && *need > 0 ? Two(exp / *need) : 0;
    // Bar and label use the same rounded fraction, so they agree: 35 of 80 is 0.4375, rounded to
    // 0.44 and shown as 44%.
    if (favorBar) favorBar->fillAmount = Fill(fill);
    if (favorPercentTx) favorPercentTx->text = Decimal(fill * 100) + "%";
    PlayMotion();
}

// Closes the chain for all three kinds. The fade is started first and runs as its own task while
// the dialogue is hidden and the group the player came from is shown again; StorySet is handed to
// it as a callback, so any story offer comes from there.
engine::Task MainLive2D::PointUpCor() {
    co_await engine::NextFrame{};
    RunTask(game::WhiteFade(whiteBG, {.countFirstFrame = true}, [this] { StorySet(); }));
    if (characterDialogue) ui::SetActive(characterDialogue->bigDialBgObj, false);
    if (characterDialogue) ui::SetActive(characterDialogue->dialogueBackground, false);
    Show(bigDialObj, false);
    const std::string kind = keys::DiffTypeCheck.Get();
    if (kind == "Training") {
        ScheduleModelSet();
        Show(trainingGroup, true);
        if (produceServices) produceServices->TrainingDBSet();
    } else if (kind == "Task") {
        Show(taskGroup, true);
        if (produceServices) produceServices->DefaultSet();
    } else if (kind == "GiftCheck") {
        Show(favorGroup, true);
        if (giftServices) giftServices->LoadData();
    }
}

// The popup is kept in a handle of its own for each kind, which is how BackKeyChain knows what to
// run. Callers store the story's key before this, because the button reads it later.
void MainLive2D::MakeStoryOffer(const CSVRow& row, bool favor) {
    engine::SceneObject* popup =
        ui::MakePopup(favor ? favorMiniStoryPref : miniStoryPref, popupParent);
    if (!popup) return;
    ui::SetNthText(popup, 1, row.Text("Title"));
    if (favor) {
        favorMiniStoryObj = popup;
        ui::AddNthButtonAction(popup, 0, [this] { FavorStoryBu(); });
    } else {
        miniStoryObj = popup;
        ui::AddNthButtonAction(popup, 0, [this] { MiniStoryBu(); });
    }
}

void MainLive2D::StorySet() {
    if (storyData.empty()) storyData = CSVReader::Read("TableList/DT_Story");
    const std::string kind = keys::DiffTypeCheck.Get();
    auto find = [this](const std::string& condition, const std::string* id,
                       const std::string& level) -> const CSVRow* {
        // The first matching row wins. Fields are compared as text and must be equal, so a story
        // at count 3 is found at 3 and not at 4. A null id skips the member test, as tasks need.
        for (const CSVRow& row : storyData)
            if (row.Text("UnlockCondition") == condition && (!id || row.Text("UnlockID") == *id) &&
                row.Text("UnlockLevel") == level)
                return &row;
        return nullptr;
    };
    if (kind == "Training") {
        const std::string member = std::to_string(keys::ChargingChNum.Get());
        const std::string count = std::to_string(keys::MeetCountCh(member).Get());
        if (const CSVRow* row = find("Meet", &member, count)) {
            keys::MiniStoryKey.Set(row->Text("DialogueKey"));
            MakeStoryOffer(*row, false);
        }
    } else if (kind == "Task") {
        if (const CSVRow* row =
                find("PdTask", nullptr, std::to_string(keys::TaskTotalPoint.Get()))) {
            keys::MiniStoryKey.Set(row->Text("DialogueKey"));
            MakeStoryOffer(*row, false);
        }
    } else if (kind == "GiftCheck") {
        // No level-up means no story, so EndDragCheck is released at once; with an offer it stays
        // until FavorStoryBu deletes it.
        if (keys::FavorLvCheck.Get() != 1) {
            keys::EndDragCheck.Delete();
            return;
        }
        keys::FavorLvCheck.Delete();
        const std::string member = std::to_string(keys::CurrentCharacter.Get());
        // The Temp key holds the level before the gift, so a stored 2 looks for the story unlocked
        // at level 3.
        const int level = TextInt("TempChFavorLvCh" + member) + 1;
        if (const CSVRow* row = find("Favor", &member, std::to_string(level))) {
            keys::StoryKey.Set(row->Text("DialogueKey"));
            MakeStoryOffer(*row, true);
        }
    }
}

void MainLive2D::MiniStoryBu() {
    if (engine::SceneObject* popup = miniStoryObj.Get()) popup->Destroy();
    miniStoryObj.Reset();
    // The key is copied before it is deleted, since the story is started with it afterwards.
    const std::string key = keys::MiniStoryKey.Get();
    keys::MiniStoryKey.Delete();
    if (storyServices) storyServices->SubStoryMini(key);
}

void MainLive2D::FavorStoryBu() {
    if (engine::SceneObject* popup = favorMiniStoryObj.Get()) popup->Destroy();
    favorMiniStoryObj.Reset();
    // StartSet takes no arguments, so these keys must be written before it is called; StoryKey was
    // already set by StorySet.
    keys::StoryTableKey.Set("TableList/DT_Dialogue_FavorStory");
    keys::SkipCheck.Set(1);
    keys::ReCallCheck.Set("Favor");
    keys::EndDragCheck.Delete();
    Show(storyGroup, true);
    if (storyServices) storyServices->StartSet();
}
