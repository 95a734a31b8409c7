// The story player: start, reading, the advance on a tap, choices, skip and the end.
#include "story/Live2DStorys.h"

#include <algorithm>

#include "game/SharedKeys.h"
#include "platform/culture.h"
#include "story/StoryCommentTBList.h"
#include "story/StoryKeys.h"
#include "ui/EffectSoundManager.h"
#include "ui/UiKit.h"

namespace {

// Hooks that were not set are skipped, so the player also works where a room connects only some of
// them.
void Call(const std::function<void()>& f) {
    if (f) f();
}

}  // namespace

// The name is measured in code points, not bytes: a single Hangul syllable takes three bytes in
// UTF-8 but still counts as one character, so it is too short.
bool Live2DStorys::NameMissing() {
    return keys::FirstLogin.Get() == 1 || culture::CodePointLength(keys::UserNickName.Get()) < 2;
}

void Live2DStorys::UlmoNoteSet() {
    if (rest) rest->UlmoNoteSet();
}

void Live2DStorys::SubStoryMini(std::string idKey) {
    if (rest) rest->SubStoryMini(std::move(idKey));
}

// Runs before the home view's start, which deletes "StoryKey" with its first reaction.
void Live2DStorys::Start() {
    // Kept as a copy because StoryEnd still has to know that the prologue was started here after
    // the stored key is gone.
    startKey = keys::StoryKey.Get();
    if (*startKey != story::kPrologue) return;
    ui::SetActive(storyGroup, true);
    ui::SetActive(speechTarget, false);
    if (auSource) auSource->Stop();
    StartSet();
}

void Live2DStorys::StartSet() {
    // callers in other rooms cannot reach the player's screen: it shows itself
    ui::SetActive(storyGroup, true);
    imgRefCheck = selCheck = selEffCheck = false;
    ui::SetActive(chatGroup, false);
    SetVolumes();
    ReleaseModel();
    libCheck = 1;
    ui::SetActive(npc1Object, false);
    ui::SetActive(npc2Object, false);
    eyeBlink = std::make_unique<live2d::EyeBlink>();
    if (storysBackground.size() > 1) ui::SetActive(storysBackground[1], false);
    if (storyTx) storyTx->text = "";
    if (onlyStoryTx) onlyStoryTx->text = "";
    messageSu = 0;
    shadowImgCheck = shadowImgCheck2 = false;
    storyTexture_ = CSVReader::Read("TableList/DT_CharacterStoryTexture");
    animTable_ = CSVReader::Read("TableList/DT_CharacterAnimationSet");
    bgmTable_ = CSVReader::Read("TableList/DT_SoundBGM");
    // The skip button is offered for one start only: the flag is deleted as soon as it is seen.
    if (keys::SkipCheck.Get() == 1) {
        keys::SkipCheck.Delete();
        ui::SetActive(skipBu, true);
    } else {
        ui::SetActive(skipBu, false);
    }
    ui::SetActive(selGroup, false);
    storyEndCheck = false;
    nameAsked_ = false;
    nameLine_ = -1;

    // the script
    std::string table = keys::StoryTableKey.Get();
    // Deleted once read, so a later start without a table of its own falls back to the main table.
    keys::StoryTableKey.Delete();
    if (table.empty()) table = story::kMainTable;
    std::string prefix = keys::StoryKey.Get();
    if (prefix.empty()) prefix = story::kPrologue;
    // Restarts the clock for the opening fade, which Update runs while shadowImgCheck is false.
    waitingTime = 0;
    script = story::ReadStory(CSVReader::Read(table), prefix, keys::UserNickName.Get());
    currentSu = 0;
    // Must come before the first use of lines[0]; an unknown key or empty table ends the story at
    // once.
    if (script.lines.empty()) {
        engine::Log("story: no line of ", prefix, " in ", table, "; the story ends");
        StoryEnd(false, false);
        return;
    }
    if (backgroundImg) backgroundImg->sprite = script.lines[0].background;

    BuildLists();
    PrepareCharacters();
    delayCor.Reset();
    ui::SetActive(loadingCover, false);
    // A first line without a texture has no model to bring up, so only its text is played.
    if (script.lines[0].textureId.empty())
        RunTask(TextOnly());
    else
        RunTask(TextOutPut());
}

void Live2DStorys::DelaySet(const std::string&) {
    delayCor.Reset();
    delayCor = StartTask(Delay());
}

// Covers the screen for at least half a second while the mark turns by 50 per second, about 25 in
// all; StartSet then takes the cover away.
engine::Task Live2DStorys::Delay() {
    co_await engine::NextFrame();
    ui::SetActive(storyGroup, true);
    ui::SetActive(loadingCover, true);
    double waited = 0;
    while (waited < 0.5) {
        co_await engine::NextFrame();
        const double dt = engine::Time().DeltaTime();
        waited += dt;
        if (loadingMark) loadingMark->rotation += static_cast<float>(50.0 * dt);
    }
    StartSet();
}

void Live2DStorys::Update() {
    if (!storyGroup || !storyGroup->ActiveInHierarchy()) return;
    if (confirmObj_ && ui::BackOrBackspacePressed()) NickCancel();
    // Reaches 1 after about half a second and then stops. The opening fade and the one in
    // BGSetting share this clock, so whoever starts a fade sets it to 0.
    if (waitingTime < 1) waitingTime += static_cast<float>(2 * engine::Time().DeltaTime());
    if (!shadowImgCheck) {
        const float alpha = 1 - Clock();
        if (shadowImg) shadowImg->color = engine::Color::Black(alpha);
        if (alpha <= 0) {
            if (shadowImg) shadowImg->Object().SetActive(false);
            // From here on StoryNextStep accepts taps, and Update leaves the shadow to BGSetting.
            shadowImgCheck = true;
        }
    }
    ModelUpdate();
}

void Live2DStorys::StoryNextStep() {
    if (storyEndCheck || !shadowImgCheck || shadowImgCheck2 || selCheck) return;
    const int count = static_cast<int>(script.lines.size());
    if (currentSu < 0 || currentSu >= count) return;
    const story::StoryLine& line = script.lines[currentSu];
    // A line with a comment opens the comment and does not advance. When the flag is 1 it is used
    // up and this advance goes through, so the comment does not open again.
    if (keys::ShowCommentNext.Get() == 1) {
        keys::ShowCommentNext.Delete();
    } else if (!line.showComment.empty() && comments) {
        comments->LoadData(line.showComment);
        return;
    }
    // c is the index just before the line to show, because BGSetting shows c + 1. A jump to index
    // 12 sets c to 11, and a target that is not found leaves c at the current line, which means
    // the next one in order.
    int c = currentSu;
    if (line.next.rfind("Dial", 0) == 0) {
        if (auto at = story::IndexOf(script, line.next)) c = *at - 1;
    } else if (line.next.rfind("End", 0) == 0) {
        c = count;
    }
    // Choices belong to the line being moved to, so their buttons are started along with the
    // advance. After "End", c + 1 is past the last line and nothing is offered.
    if (c + 1 < count && c + 1 >= 0 && script.lines[c + 1].HasChoice())
        RunTask(SelectDisplay(script.lines[c + 1].selATx, script.lines[c + 1].selBTx));
    if (c >= count) {
        StoryEnd(false, false);
        return;
    }
    // Locks out further taps while this advance is running.
    shadowImgCheck2 = true;
    // the name is asked before the seventh line, at any advance from there while it is missing
    if (c >= kNameLine && NameMissing()) {
        ShowNickNamePopUp(c);
        return;
    }
    RunTask(BGSetting(c));
}

void Live2DStorys::ShowNickNamePopUp(int c) {
    // Remembers where the advance stopped; nameAsked_ also tells StoryEnd, after a skip, that the
    // name was asked for.
    nameLine_ = c;
    nameAsked_ = true;
    if (nickNameCheckTx) nickNameCheckTx->text = "";
    ui::SetActive(nickNamePopUp, true);
}

engine::Task Live2DStorys::BGSetting(int c) {
    const int count = static_cast<int>(script.lines.size());
    const int n = c + 1;
    // Reached by stepping past the last line without an "End" mark: with 20 lines, c is 19 and n
    // is 20. This is the one call that passes byStep as true.
    if (n >= count) {
        StoryEnd(true, false);
        co_return;
    }
    // Copied, not referenced, because another story may replace the script while the fade below
    // waits.
    const std::string background = script.lines[n].background;
    const std::string current = backgroundImg ? backgroundImg->sprite : std::string();
    const std::string_view name = story::SpriteName(current);
    // The line's background counts as unchanged when its path ends with the current sprite's name,
    // so "BG/Room1" matches "Room1". With no current name, only an empty background matches.
    const bool same = name.empty() ? background.empty() : background.ends_with(name);
    if (!same) {
        isDrawModel = false;
        for (engine::SceneObject* box : storysBackground) ui::SetActive(box, false);
        if (shadowImg) shadowImg->Object().SetActive(true);
        // Update moves the clock on; the loop only reads it and darkens the screen, so that the
        // background is swapped behind full black.
        waitingTime = 0;
        while (true) {
            if (shadowImg) shadowImg->color = engine::Color::Black(Clock());
            if (Clock() >= 1) break;
            co_await engine::NextFrame();
        }
        if (backgroundImg) backgroundImg->sprite = background;
        if (shadowImg) shadowImg->Object().SetActive(false);
    }
    if (n >= static_cast<int>(script.lines.size())) co_return;  // another story began meanwhile
    CgRules(c);
    // With the same face, body and texture as line c the model can stay as it is, and only the
    // text changes. c is -1 after a jump to index 0, hence the test.
    const bool same3 = c >= 0 && script.lines[c].face == script.lines[n].face &&
                       script.lines[c].body == script.lines[n].body &&
                       script.lines[c].textureId == script.lines[n].textureId;
    currentSu = n;
    if (same3)
        RunTask(TextOnly());
    else
        RunTask(TextOutPut());
}

engine::Task Live2DStorys::SelectDisplay(std::string a, std::string b) {
    co_await engine::NextFrame();
    // selCheck stops ordinary taps until a choice is made, and selEffCheck makes Select ignore
    // presses for the first half second, so a hurried tap does not choose by accident.
    selCheck = selEffCheck = true;
    ui::SetActive(selGroup, true);
    selButtons_.clear();
    for (std::size_t i = 0; i < 2 && i < selPrefList.size() && selGroup; ++i) {
        engine::SceneObject* button = ui::MakePopup(selPrefList[i], selGroup);
        if (!button) continue;
        ui::RectOf(*button).position.y = i == 0 ? 70.0f : -70.0f;  // A above B
        ui::SetNthText(button, 0, i == 0 ? a : b);
        const bool isA = i == 0;
        ui::AddNthButtonAction(button, 0, [this, isA] { Select(isA); });
        selButtons_.emplace_back(button);
    }
    co_await engine::WaitSeconds(0.5);
    selEffCheck = false;
}

void Live2DStorys::SelABu() { Select(true); }
void Live2DStorys::SelBBu() { Select(false); }

void Live2DStorys::Select(bool a) {
    // selCheck is cleared by the first accepted choice, so a second press does nothing.
    if (selEffCheck || !selCheck) return;
    if (effectSoundManager) effectSoundManager->SoundCheck(a ? "SelABu" : "SelBBu");
    for (auto& h : selButtons_)
        if (h) h->Destroy();
    selButtons_.clear();
    int c = currentSu;
    if (currentSu >= 0 && currentSu < static_cast<int>(script.lines.size())) {
        const story::StoryLine& line = script.lines[currentSu];
        // One less than the target, as BGSetting shows c + 1. If the target is not found, the line
        // after the current one follows.
        if (auto at = story::IndexOf(script, a ? line.selA : line.selB)) c = *at - 1;
    }
    selCheck = false;
    ui::SetActive(selGroup, false);
    // the chosen line fades in before the next tap counts
    shadowImgCheck2 = true;
    RunTask(BGSetting(c));
}

void Live2DStorys::SkipBu() {
    ReleaseModel();
    // Set before the name is asked, so taps can't advance the story while the popup is open.
    storyEndCheck = true;
    // a skip asks for a missing name instead of ending the story without one
    if (NameMissing()) {
        ShowNickNamePopUp(currentSu);
        return;
    }
    StoryEnd(false, true);
}

// byStep is true when the story ran past its last line, and skipped when SkipBu ended it.
// "StoryKey" is not used here: the prologue is recognised by startKey, which is then cleared so
// that tutoSetting is called once.
void Live2DStorys::StoryEnd(bool byStep, bool skipped) {
    storyEndCheck = true;
    ReleaseModel();
    ui::SetActive(storyGroup, false);
    ui::SetActive(cgObject, false);
    ui::SetActive(chatGroup, true);
    if (startKey && *startKey == story::kPrologue) {
        startKey.reset();
        Call(tutoSetting);
    }
    const std::string recall = keys::ReCallCheck.Get();
    if (recall == "Stage") {
        if (backAuSound) backAuSound->Stop();
        keys::ReCallCheck.Delete();
        Call(scheduleMapSceneMove);
        Call(shopItemCheck);
    } else if (recall == "Favor") {
        keys::ReCallCheck.Delete();
        ui::SetActive(speechTarget, false);
    } else {
        ui::SetActive(speechTarget, true);
        // After a skip the panel opens only if the name was asked for during this story; otherwise
        // the story must have run past its last line with TutoStep at 0.
        const bool panel = skipped ? nameAsked_ : byStep && keys::TutoStep.Get() == 0;
        if (panel) {
            Call(characterInform);
            Call(chInformBu);
        }
    }
    // A return to "Stage" leaves the home track stopped. Elsewhere it plays at a third of the set
    // volume after a skip and at a fifth otherwise.
    if (recall != "Stage") PlayHomeTrack(skipped ? 3.0f : 5.0f);
    Call(chatSet);
}

void Live2DStorys::PlayHomeTrack(float divisor) {
    if (!backAuSound) return;
    backAuSound->Stop();
    const CSVRow* row = CSVReader::Find(bgmTable_, "ID", "BGM_Schedule_Map2");
    // Without the row the track stays stopped, since Stop has already been called.
    if (!row) return;
    backAuSound->clip = engine::LoadAudioClip(row->Text("Skin_Texture"));
    backAuSound->loop = true;
    // Mute uses a tiny volume and not zero: 0.001 / 5 is 0.0002, while a set value of 0.5 gives
    // 0.1.
    backAuSound->volume =
        keys::BgmMute.Get() == "true" ? 0.001f / divisor : keys::BGMValue.Get() / divisor;
    backAuSound->Play();
}
