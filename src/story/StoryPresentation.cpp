// How one line is put on screen: fades on the shared clock, text boxes, narration, NPC icons,
// the illustration, music with crossfades, voice and effect clips.
#include <algorithm>

#include "game/SharedKeys.h"
#include "story/Live2DStorys.h"
#include "ui/UiKeys.h"
#include "ui/UiKit.h"

namespace {

// The mute settings are stored as text, so only the exact value "true" mutes; an empty or
// different value counts as not muted.
bool BgmMuted() { return keys::BgmMute.Get() == "true"; }

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

float Dt() { return static_cast<float>(engine::Time().DeltaTime()); }
float SmoothDt() { return static_cast<float>(engine::Time().SmoothDeltaTime()); }

}  // namespace

// The fade position, 0 to 1. waitingTime itself may run past 1, so readers that need an alpha take
// it from here rather than from the field.
float Live2DStorys::Clock() const { return Clamp01(waitingTime); }

void Live2DStorys::SetVolumes() {
    if (backAuSound) backAuSound->volume = BgmMuted() ? 0.01f : keys::BGMValue.Get() / 5;
    if (effAuSource)
        effAuSource->volume = keys::EffectMute.Get() == "true" ? 0.01f : keys::EffectValue.Get();
    if (auSource)
        auSource->volume = keys::VoiceMute.Get() == "true" ? 0.01f : keys::VoiceValue.Get();
}

// Flattens both tables into pairs of parallel lists: entry k of an ID list belongs to entry k of
// its path list, so both must be filled in the same pass. Clearing them first keeps a second call
// from doubling the entries.
void Live2DStorys::BuildLists() {
    animKey.clear();
    animPath.clear();
    for (const CSVRow& row : animTable_) {
        animKey.push_back(row.Text("ID"));
        animPath.push_back(row.Text("Path"));
    }
    bgmIDData.clear();
    bgmPathData.clear();
    for (const CSVRow& row : bgmTable_) {
        bgmIDData.push_back(row.Text("ID"));
        bgmPathData.push_back(row.Text("Skin_Texture"));
    }
}

// Fades whichever text ShowText chose last: messageSu 1 is the white narration text, anything else
// the black text in the box. ShowText must therefore have run for the line before this is called.
void Live2DStorys::SetTextAlpha(float a) {
    if (messageSu == 1) {
        if (onlyStoryTx) onlyStoryTx->color = engine::Color::White(a);
    } else if (storyTx) {
        storyTx->color = engine::Color::Black(a);
    }
}

// Retires the opening cover once; shadowImgCheck2 turns later calls into no-ops. Both text tasks
// call it with the clock at 1, so the alpha written is 1 - 1 = 0 and the cover ends up clear as
// well as inactive.
void Live2DStorys::LineShown() {
    if (!shadowImgCheck2) return;
    if (shadowImg) {
        shadowImg->Object().SetActive(true);
        shadowImg->color = engine::Color::Black(1 - Clock());
        shadowImg->Object().SetActive(false);
    }
    shadowImgCheck2 = false;
}

// The nickname is filled in before the emptiness test, so the plate is hidden according to the
// name as it will be displayed.
void Live2DStorys::ShowSpeaker(const story::StoryLine& line) {
    const std::string name = story::WithUserName(line.name, keys::UserNickName.Get());
    if (characterName) characterName->text = name;
    ui::SetActive(nameBGImg, !name.empty());
}

// Picks narration or the dialogue box, records the choice in messageSu for SetTextAlpha, and sets
// the new text at alpha 0 so it can't flash before the fade. The dialogue branch doesn't hide the
// narration object; TextOutPut and TextOnly do that before they get here.
void Live2DStorys::ShowText(const story::StoryLine& line) {
    const std::string text = story::WithUserName(line.text, keys::UserNickName.Get());
    if (line.Narration()) {
        for (engine::SceneObject* box : storysBackground) ui::SetActive(box, false);
        messageSu = 1;
        ui::SetActive(onlyStoryObject, true);
        if (onlyStoryTx) {
            onlyStoryTx->color = engine::Color::White(0);
            onlyStoryTx->text = text;
        }
    } else {
        if (!storysBackground.empty()) ui::SetActive(storysBackground[0], true);
        if (storysBackground.size() > 1) ui::SetActive(storysBackground[1], false);
        messageSu = 0;
        if (storyTx) {
            storyTx->color = engine::Color::Black(0);
            storyTx->text = text;
        }
    }
    ShowSpeaker(line);
}

void Live2DStorys::BoxSprites(const story::StoryLine& line) {
    static const char* const plates[] = {"Dialogue/TextBox_Dialogue_NameBelu",
                                         "Dialogue/TextBox_Dialogue_NamePD",
                                         "Dialogue/TextBox_Dialogue_NameNPC"};
    static const char* const boxes[] = {"Dialogue/TextBox_Dialogue_Belu",
                                        "Dialogue/TextBox_Dialogue_PD",
                                        "Dialogue/TextBox_Dialogue_NPC"};
    // The cell counts from 1 and the arrays from 0: a value of 2 gives index 1, the PD plate and
    // box. A missing or out-of-range value leaves the sprites of the line before in place.
    if (!line.dialogueUi || *line.dialogueUi < 1 || *line.dialogueUi > 3) return;
    const int i = *line.dialogueUi - 1;
    if (dialChBG) dialChBG->sprite = plates[i];
    if (dialTxBG) dialTxBG->sprite = boxes[i];
}

// The part every line shares: its NPC icons, its text in its box, and the fade clock from 0.
void Live2DStorys::BeginText(const story::StoryLine& line) {
    // Both slots run as tasks of their own, so the icon fades go on beside the text fade instead
    // of delaying it.
    RunTask(NpcSlot(1));
    RunTask(NpcSlot(2));
    ShowText(line);
    BoxSprites(line);
    // Without this reset the clock would still stand at 1 from the line before, and the new text
    // would appear at once instead of fading in.
    waitingTime = 0;
}

// Full presentation of the current line, model included: model, speaker, lip sync, motion, music
// and effect are started first, then the text fades in. The loop only reads the clock and never
// advances waitingTime, unlike TextOnly, which adds the frame time itself.
engine::Task Live2DStorys::TextOutPut() {
    co_await engine::NextFrame();
    const int i = currentSu;
    if (i < 0 || i >= static_cast<int>(script.lines.size())) co_return;
    const story::StoryLine line = script.lines[i];
    if (onlyStoryTx) onlyStoryTx->text = "";
    ui::SetActive(onlyStoryObject, false);
    // The body and face motions of the line before are stopped before PlayMotion starts this
    // line's, so the two don't overlap.
    motionMgrBody.StopAllMotions();
    motionMgrFace.StopAllMotions();
    // The model is set up again only for the first line, a changed texture or when none is drawn.
    // Testing i == 0 first also keeps lines[i - 1] in range.
    if (i == 0 || line.textureId != script.lines[i - 1].textureId || !isDrawModel)
        LiveTextureSetting(line);
    ShowSpeaker(line);
    LipSyncMode(line);
    PlayMotion(line);
    if (!BgmMuted()) BGMStart(i);
    EffSoundStart(i);
    BeginText(line);
    // The alpha is written before the test, so the last pass leaves the text fully opaque.
    while (true) {
        SetTextAlpha(Clock());
        if (Clock() >= 1) break;
        co_await engine::NextFrame();
    }
    LineShown();
}

// Presentation without the model steps. It advances the clock itself, so the text takes about one
// second to appear, and voice, music and effect start only after that. They use the index taken at
// the start, so they belong to the line that was faded in even if currentSu has changed meanwhile.
engine::Task Live2DStorys::TextOnly() {
    const int i = currentSu;
    if (i < 0 || i >= static_cast<int>(script.lines.size())) co_return;
    const story::StoryLine line = script.lines[i];
    if (onlyStoryTx) onlyStoryTx->text = "";
    ui::SetActive(onlyStoryObject, false);
    ShowSpeaker(line);
    BeginText(line);
    SetTextAlpha(0);
    while (true) {
        co_await engine::NextFrame();
        waitingTime += SmoothDt();
        SetTextAlpha(Clock());
        if (Clock() >= 1) break;
    }
    LineShown();
    VoiceStart(i);
    if (!BgmMuted()) BGMStart(i);
    EffSoundStart(i);
}

// ---- NPC icons -------------------------------------------------------------------------------

engine::Task Live2DStorys::NpcSlot(int slot) {
    co_await engine::NextFrame();
    const int i = currentSu;
    if (i <= 0 || i >= static_cast<int>(script.lines.size())) co_return;
    // Copies rather than references, because the new icon name is used only after the fade-out has
    // spanned several frames.
    const std::string cur = slot == 1 ? script.lines[i].npc1 : script.lines[i].npc2;
    const std::string prev = slot == 1 ? script.lines[i - 1].npc1 : script.lines[i - 1].npc2;
    engine::SceneObject* object = slot == 1 ? npc1Object : npc2Object;
    engine::Image* icon = slot == 1 ? npcIconImg1 : npcIconImg2;
    engine::Image* frame = object ? object->Get<engine::Image>() : nullptr;
    auto set = [frame, icon](float a) {
        if (frame) frame->color = engine::Color::White(a);
        if (icon) icon->color = engine::Color::White(a);
    };
    // Also covers two empty cells, so a slot that stays empty or keeps its icon doesn't flicker.
    if (cur == prev) co_return;
    if (!prev.empty()) {
        float clock = 0;
        while (true) {
            co_await engine::NextFrame();
            // Five times the frame time makes each fade last 0.2 seconds; replacing one icon by
            // another takes two fades, about 0.4 seconds.
            clock += 5 * Dt();
            set(1 - Clamp01(clock));
            if (clock >= 1) break;
        }
        if (cur.empty()) {
            ui::SetActive(object, false);
            co_return;
        }
    }
    ui::SetActive(object, true);
    // The sprite is changed only here, after the old icon has faded out, and the alpha goes to 0
    // before the fade-in begins.
    if (icon) icon->sprite = cur;
    set(0);
    float clock = 0;
    while (true) {
        co_await engine::NextFrame();
        clock += 5 * Dt();
        set(Clamp01(clock));
        if (clock >= 1) break;
    }
}

// ---- Music, voice, effects -------------------------------------------------------------------

void Live2DStorys::BGMStart(int i) {
    if (!backAuSound || i < 0 || i >= static_cast<int>(script.lines.size())) return;
    const std::string& id = script.lines[i].bgm;
    if (id.empty()) return;
    std::string path;
    for (std::size_t k = 0; k < bgmIDData.size(); ++k) {
        if (bgmIDData[k] == id) {
            path = bgmPathData[k];
            break;
        }
    }
    if (i > 0) {
        if (backAuSound->ClipName() != id) RunTask(BgmCrossfade(path));
        return;
    }
    backAuSound->clip = path.empty() ? nullptr : engine::LoadAudioClip(path);
    backAuSound->loop = true;
    backAuSound->Play();
    RunTask(BgmFadeIn());
}

// Raises the volume over one second along 3t² - 2t³, which starts and ends gently: a quarter of
// the way in, the factor is about 0.16, and halfway it is 0.5. The target is read once, so a
// setting changed during the fade has no effect on it.
engine::Task Live2DStorys::BgmFadeIn() {
    co_await engine::NextFrame();
    const float target = BgmMuted() ? 0.01f : keys::BGMValue.Get() / 3;
    float clock = 0;
    while (clock < 1) {
        co_await engine::NextFrame();
        clock += SmoothDt();
        const float t = Clamp01(clock);
        if (backAuSound) backAuSound->volume = target * (3 * t * t - 2 * t * t * t);
    }
}

// There is one music source, so the old track fades out completely before the new one is loaded
// and fades in. The path is taken by value because BGMStart's local string is gone by the time the
// task resumes.
engine::Task Live2DStorys::BgmCrossfade(std::string path) {
    const float target = BgmMuted() ? 0.01f : keys::BGMValue.Get() / 3;
    float clock = 0;
    while (clock < 1) {
        co_await engine::NextFrame();
        clock += SmoothDt();
        const float t = Clamp01(clock);
        if (backAuSound) backAuSound->volume = target - target * (3 * t * t - 2 * t * t * t);
    }
    if (!backAuSound) co_return;
    backAuSound->Stop();
    backAuSound->clip = path.empty() ? nullptr : engine::LoadAudioClip(path);
    backAuSound->loop = true;
    backAuSound->Play();
    RunTask(BgmFadeIn());
}

namespace {

// A clip on a source once per run of lines that name it: an empty cell lets it play on.
void PlayOnce(engine::AudioSource* source, const std::string& path, const std::string* before) {
    if (!source || path.empty()) return;
    // With the cells "a", "a", "", "a" the clip starts on the first line, plays on through the
    // second and third, and starts again on the fourth, because the cell before that one is empty.
    if (before && *before == path) return;
    source->Stop();
    source->clip = engine::LoadAudioClip(path);
    source->loop = false;
    source->Play();
}

}  // namespace

// The first line passes no earlier cell, so its voice is started whatever was played before.
void Live2DStorys::VoiceStart(int i) {
    if (i < 0 || i >= static_cast<int>(script.lines.size())) return;
    PlayOnce(auSource, script.lines[i].voice, i > 0 ? &script.lines[i - 1].voice : nullptr);
}

void Live2DStorys::EffSoundStart(int i) {
    if (i < 0 || i >= static_cast<int>(script.lines.size())) return;
    PlayOnce(effAuSource, script.lines[i].effect, i > 0 ? &script.lines[i - 1].effect : nullptr);
}

// ---- The illustration ------------------------------------------------------------------------

void Live2DStorys::CgRules(int c) {
    const int count = static_cast<int>(script.lines.size());
    const int n = c + 1, m = c + 2;
    const std::string none;
    const std::string& cgc = c >= 0 && c < count ? script.lines[c].cg : none;
    const std::string& cgn = n < count ? script.lines[n].cg : none;
    if (cgc.empty() && !cgn.empty() && !imgStartCheck) {
        imgStartCheck = true;
        if (cgImg) cgImg->sprite = cgn;
        RunTask(CgFadeIn());
    }
    if (imgRefCheck) {
        imgRefCheck = false;
        optionCor.Reset();
        optionCor = StartTask(CgFadeOut());
    }
    if (m < count) {
        const std::string& cgm = script.lines[m].cg;
        // The second half covers a picture shown on a single line, where line c has none yet and
        // the first half can't match.
        if ((!cgc.empty() && cgn != cgm) || (!cgn.empty() && cgm.empty())) {
            imgStartCheck = false;
            imgRefCheck = true;
        }
    }
}

engine::Task Live2DStorys::CgFadeIn() {
    co_await engine::NextFrame();
    // Alpha goes to 0 before the object is shown, since CgFadeOut leaves the image opaque and it
    // would otherwise flash.
    if (cgImg) cgImg->color = engine::Color::White(0);
    ui::SetActive(cgObject, true);
    float clock = 0;
    while (clock < 1) {
        co_await engine::NextFrame();
        clock += 3 * Dt();
        if (cgImg) cgImg->color = engine::Color::White(Clamp01(clock));
    }
}

engine::Task Live2DStorys::CgFadeOut() {
    co_await engine::NextFrame();
    float clock = 0;
    while (clock < 1) {
        co_await engine::NextFrame();
        clock += 3 * Dt();
        if (cgImg) cgImg->color = engine::Color::White(1 - Clamp01(clock));
    }
    ui::SetActive(cgObject, false);
    if (cgImg) cgImg->color = engine::Color::White(1);
    // The line is read again after the fade, about a third of a second later. If it has a picture
    // of its own that hasn't been started, that picture fades in now, which is how one
    // illustration follows another.
    const int i = currentSu;
    if (i >= 0 && i < static_cast<int>(script.lines.size()) && !script.lines[i].cg.empty() &&
        !imgStartCheck) {
        imgStartCheck = true;
        if (cgImg) cgImg->sprite = script.lines[i].cg;
        RunTask(CgFadeIn());
    }
}
