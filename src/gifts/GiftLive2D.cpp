/*
 * Shows a member's model with her motions, expression and voice, either as a task's reaction or
 * under the favor header. Live2DSet starts a task's reaction and arms the first tap; Update then
 * walks the taps through PointUpAlarm, StepType2 and StepType3, and PointUpCor closes the view and
 * may lead to a mini story offer. Live2DSetting fills the favor header, picks a line and starts
 * PlayMotion. Both ways share one model, one set of motion queues and the tables that ReadTables
 * loads, so motions must be stopped before another member takes over. What to play comes from the
 * local store, which has to be filled beforehand.
 */
#include "gifts/GiftLive2D.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "game/CharacterAssets.h"
#include "game/CharacterView.h"
#include "game/SharedKeys.h"
#include "game/WhiteFade.h"
#include "game/rooms/ProduceServices.h"
#include "game/rooms/StoryServices.h"
#include "gifts/GiftTBList.h"
#include "platform/culture.h"
#include "ui/CostumeTextures.h"
#include "ui/TextLookup.h"
#include "ui/UiKeys.h"
#include "ui/UiKit.h"

namespace {

constexpr const char* kMouth = "PARAM_MOUTH_OPEN_Y";

// Live2D motions take their clock in whole milliseconds: a game time of 2.5 s becomes 2500.
std::int64_t NowMs() { return std::llround(engine::Time().GameTime() * 1000.0); }

// The search resumes behind the inserted value, so a value that itself contains the tag is not
// replaced again and the loop ends.
std::string Replace(std::string text, std::string_view tag, const std::string& value) {
    for (auto at = text.find(tag); at != std::string::npos; at = text.find(tag, at + value.size()))
        text.replace(at, tag.size(), value);
    return text;
}

// Both tables are indexed by the member's power step: step 1 gives the "01_02" text on the first
// tap and the "02_02" text on the second.
const char* const kStep1[] = {"System_Dialogue_PdTask_01_01_Text",
                              "System_Dialogue_PdTask_01_02_Text",
                              "System_Dialogue_PdTask_01_03_Text"};
const char* const kStep2[] = {"System_Dialogue_PdTask_02_01_Text",
                              "System_Dialogue_PdTask_02_02_Text",
                              "System_Dialogue_PdTask_02_03_Text"};

// The text ID of a step for the member's power step 0..2; empty for any other.
std::string StepText(const char* const* ids, int step) {
    return step >= 0 && step <= 2 ? ids[step] : "";
}

}  // namespace

// Set up when the view first opens: for a task's reaction, or as the favor header.
void GiftLive2D::TableSetting() {
    eyeBlink = std::make_unique<live2d::EyeBlink>();
    drawModel = true;
    // The tables must be in before the header is built, since its lines and model paths come from
    // them.
    ReadTables();
    if (keys::DiffTypeCheck.Get() != "Task") Live2DSetting();
}

void GiftLive2D::FavorViewBu() {
    if (voiceSource) voiceSource->Stop();
    // A task's leftover "Task" here would make TableSetting skip the header, so the key goes
    // before that call.
    keys::DiffTypeCheck.Delete();
    ui::SetActive(taskPanel, false);
    TableSetting();
}

void GiftLive2D::FavorViewDown() {
    if (voiceSource) voiceSource->Stop();
    bodyQueue.StopAllMotions();
    faceQueue.StopAllMotions();
    // FaceMotionStart may still be waiting; its handle is let go here along with the motions.
    faceTask_.Reset();
    // the member leaves with her header: nothing of her stays drawn over the task panel
    model.reset();
    ui::SetActive(favorGroup, false);
    if (view) view->HideDialogue();
    ui::SetActive(taskPanel, true);
    if (produce) produce->DefaultSet();
}

bool GiftLive2D::FavorShown() const { return favorGroup && favorGroup->ActiveSelf(); }

void GiftLive2D::ReadTables() {
    // The flag makes repeated calls free, and it keeps the rows in place: Live2DSetting holds
    // pointers into them while it picks a line.
    if (tablesRead_) return;
    textData_ = CSVReader::Read(TextLookup::kTable);
    storyTextureData_ = CSVReader::Read("TableList/DT_CharacterStoryTexture");
    costumeData_ = CSVReader::Read("TableList/DT_CharacterCostume");
    characterData_ = CSVReader::Read("TableList/DT_Character");
    favorData_ = CSVReader::Read("TableList/DT_Dialogue_Favorable");
    actingData_ = CSVReader::Read("TableList/DT_CharacterActing");
    tablesRead_ = true;
    breathMotion = game::LoadMotion(kBreathPath);
}

bool GiftLive2D::LoadModel(int member, int set) {
    // a member outside 1..5 loads no model
    if (member < 1 || member > 5) {
        engine::Log("reaction view: no member ", member);
        model.reset();
        return false;
    }
    // Rows are taken by position, not by ID: member 3 reads row 2. A table that is too short gives
    // an empty path, and LoadMoc then decides.
    const std::size_t row = std::size_t(member - 1);
    return LoadMoc(row < storyTextureData_.size() ? storyTextureData_[row].Text("Moc_Path") : "",
                   member, set);
}

bool GiftLive2D::LoadMoc(const std::string& moc, int member, int set) {
    // The old model is replaced even when loading fails, so a false return leaves no model and
    // Update draws nothing.
    model = game::LoadModel(moc);
    if (!model) {
        engine::Log("reaction view: no model for member ", member);
        return false;
    }
    // Worn parts are stored per member and set: member 2 in set 1 uses the suffix "21".
    const std::string suffix = std::to_string(member) + std::to_string(set);
    const std::array<std::string, 3> paths =
        ui::WornTextures(costumeData_, member, keys::Skin(suffix).Get(), keys::Hair(suffix).Get(),
                         keys::Body(suffix).Get());
    for (int slot = 0; slot < 3; ++slot)
        model->SetTexture(slot, game::LoadTexture(paths[std::size_t(slot)]).path);
    const float w = model->CanvasWidth();
    live2d::ModelMatrix matrix(w, model->CanvasHeight());
    // The scale brings canvases of different widths to one size: a width of 1480 gives 2 / 1480 *
    // 7.4 = 0.01. The negative y scale flips the vertical axis, and the test on the width avoids a
    // division by zero.
    if (w > 0) matrix.Scale(2.0f / w * 7.4f, -2.0f / w * 7.4f);
    matrix.SetCenterPosition(0, -32);
    model->SetMatrix(matrix);
    return true;
}

// Starts the told part of a task. A member without a model is still told: the result of LoadModel
// is not needed, because the dialogue and the taps do not depend on it.
void GiftLive2D::Live2DSet() {
    if (!tablesRead_) TableSetting();
    closing_ = false;
    const int member = keys::TaskChNum.Get();
    LoadModel(member, keys::SetNum.Get());
    bodyMotion = game::LoadMotion(keys::BodyKey.Get());
    expressionMotion = game::LoadExpression(keys::FaceKey.Get());
    const std::string type = keys::SpeechType.Get();
    const std::string action = keys::SpeechActionType.Get();
    // While MainStartCheck is 0, a "Start" action or a "GiveGift" type keeps body, face and voice
    // still; in the other cases they play. Breathing, the dialogue box and the taps follow either
    // way.
    if (keys::MainStartCheck.Get() != 0 || (action != "Start" && type != "GiveGift")) {
        // A motion is started only on a finished queue, so one that is still running is not cut
        // off.
        if (bodyQueue.IsFinished() && bodyMotion) bodyQueue.StartMotion(bodyMotion);
        if (faceQueue.IsFinished() && expressionMotion) faceQueue.StartMotion(expressionMotion);
        if (!type.empty() && !action.empty() && voiceSource) {
            voiceSource->Stop();
            voiceSource->clip = engine::LoadAudioClip(keys::VoiceKey.Get());
            voiceSource->loop = false;
            voiceSource->Play();
        }
    }
    if (breathMotion) {
        breathMotion->SetLoop(true);
        breathQueue.StartMotion(breathMotion);
    }
    if (view) view->ShowBigDialogue(true);
    // The touch area goes last among its siblings so that it lies over the rest of the screen.
    if (touchArea) {
        touchArea->SetActive(true);
        touchArea->SetAsLastSibling();
    }
    step1 = true;
    step2 = step3 = false;
    // the press that started the task is not the first tap
    armedFrame_ = engine::Time().FrameCount();
}

void GiftLive2D::PlayMotion() {
    if (breathMotion) {
        breathMotion->SetLoop(true);
        breathQueue.StartMotion(breathMotion);
    }
    // Blinking is off during the change of expression; FaceMotionStart brings it back 1.1 + 0.5 =
    // 1.6 s later.
    eyeBlink.reset();
    bodyMotion = game::LoadMotion(keys::BodyKey.Get());
    if (bodyQueue.IsFinished() && bodyMotion) bodyQueue.StartMotion(bodyMotion);
    // The earlier handle is dropped first, so that a quick second replay does not leave two
    // delayed expressions and voices waiting.
    faceTask_.Reset();
    faceTask_ = StartTask(FaceMotionStart());
}

engine::Task GiftLive2D::FaceMotionStart() {
    co_await engine::WaitSeconds(1.1);
    // The key is read after the wait, so a FaceKey set during those 1.1 s is the one played. The
    // same goes for the speech and voice keys below.
    expressionMotion = game::LoadExpression(keys::FaceKey.Get());
    if (faceQueue.IsFinished() && expressionMotion) faceQueue.StartMotion(expressionMotion);
    if (!keys::SpeechType.Get().empty() && !keys::SpeechActionType.Get().empty() && voiceSource) {
        voiceSource->Stop();
        voiceSource->clip = engine::LoadAudioClip(keys::VoiceKey.Get());
        voiceSource->loop = false;
        voiceSource->Play();
    }
    co_await engine::WaitSeconds(0.5);
    eyeBlink = std::make_unique<live2d::EyeBlink>();
}

// ---- The favor header ----------------------------------------------------------------------

void GiftLive2D::Live2DSetting() {
    ReadTables();
    // PlayMotion starts a body motion only on a finished queue; without these stops the new member
    // could miss hers.
    bodyQueue.StopAllMotions();
    faceQueue.StopAllMotions();
    if (voiceSource) voiceSource->Stop();
    // Favor, level and experience are stored per member, with her number as the key's suffix.
    const int m = keys::CurrentCharacter.Get();
    const std::string k = std::to_string(m);
    const backend::Chart* growth =
        backend::HasCurrent() ? backend::Current().GetChart("LevelGrowth") : nullptr;
    // a level's value: from its row (found from position level - 1 on), 1 when empty, 0 without
    auto valueAt = [growth](int level, const char* column) -> double {
        if (!growth) return 0;
        for (std::size_t i = level > 0 ? std::size_t(level - 1) : 0; i < growth->rows.size(); ++i) {
            const backend::ChartRow& row = growth->rows[i];
            if (row.Get("Lv") != std::to_string(level)) continue;
            const std::string v = ui::TrimCopy(row.Get(column));
            return v.empty() ? 1 : CSVValue::FromField(v).AsFloat();
        }
        return 0;
    };
    const int favorLevel = CSVValue::FromField(keys::ChFavorLvCh(k).Get()).AsInt();
    const double favorExp = CSVValue::FromField(keys::ChFavorExpCh(k).Get()).AsFloat();
    // the member's level and experience are kept as integers
    const int level = keys::ChLvCh(k).Get();
    const double exp = keys::ChExpCh(k).Get();
    const double need = valueAt(favorLevel, "FavorableExp");
    // The need is also left in the store for other readers; it is 0 when the chart or the level's
    // row is absent.
    keys::FavorMaxExp.Set(float(need));
    // The share is rounded to two decimals so that bar and text agree: 37 of 150 is 0.2467, shown
    // as 0.25 and "25%". A need of 0 gives an empty bar instead of a division by zero.
    auto fillOf = [](double v, double size) {
        return size > 0 ? culture::RoundHalfEven(v / size, 2) : 0.0;
    };
    auto percent = [](double fill) { return std::to_string(int(std::lround(fill * 100))) + "%"; };
    const double favorFill = fillOf(favorExp, need);
    if (favorBackBar) favorBackBar->fillAmount = 0;
    // Only the bar is held within 0..1. The text keeps the rounded share, so 180 of 150 reads
    // "120%" over a full bar.
    if (favorBar) favorBar->fillAmount = std::clamp(float(favorFill), 0.0f, 1.0f);
    if (favorPercentTx) favorPercentTx->text = percent(favorFill);
    if (favorLvTx) favorLvTx->text = "Lv." + std::to_string(favorLevel);
    const double levelFill = fillOf(exp, valueAt(level, "MaxExp"));
    if (levelTx) levelTx->text = "Lv." + std::to_string(level);
    if (levelBar) levelBar->fillAmount = std::clamp(float(levelFill), 0.0f, 1.0f);
    if (levelPercentTx) levelPercentTx->text = percent(levelFill);
    static const char* names[] = {"미드라", "토벨", "페이라", "오스쿠", "라보"};
    if (nameTx && m >= 1 && m <= 5) nameTx->text = names[m - 1];
    // The pool holds this member's lines whose unlock level she has reached: at favor level 4 a
    // line for level 4 counts, one for level 5 does not.
    std::vector<const CSVRow*> lines;
    for (const CSVRow& row : favorData_)
        if (row.Int("Character_ID") == m && row.Int("Unlock_Favorable_Level") <= favorLevel)
            lines.push_back(&row);
    ui::SetActive(favorGroup, true);
    // The gift list is loaded before the line is picked, so it is filled even when the pool turns
    // out empty.
    if (giftList) giftList->LoadData();
    // an empty line pool picks nothing
    if (lines.empty()) {
        engine::Log("reaction view: no favor line for member ", m);
        return;
    }
    const CSVRow& line = *lines[std::size_t(engine::Random().Range(0, int(lines.size())))];
    if (favorLineTx) favorLineTx->text = line.Text("Text_Dialogue_Key");
    if (view) view->SetBigDialogueText(line.Text("Text_Dialogue_Key"));
    std::string moc;
    // The model follows from the line: its idle animation names an acting row, and that row names
    // the texture row with the path. If either link is absent, the path stays empty.
    if (const CSVRow* acting = CSVReader::Find(actingData_, "ID", line.Text("Idle_Body_Ani_ID")))
        if (const CSVRow* texture =
                CSVReader::Find(storyTextureData_, "ID", acting->Text("Character_Texture_ID")))
            moc = texture->Text("Moc_Path");
    int set = keys::SetNum.Get();
    // Sets 0 and 3 are replaced by set 1 here. The change is stored, so a later Live2DSet reads
    // set 1 as well.
    if (set == 0 || set == 3) {
        set = 1;
        keys::SetNum.Set(1);
    }
    if (m >= 1 && m <= 5 && LoadMoc(moc, m, set)) PlayMotion();
}

void GiftLive2D::FavorRightBu() {
    if (voiceSource) voiceSource->Stop();
    if (view) view->HideDialogue();
    const int m = keys::CurrentCharacter.Get();
    // The members form a ring: from 5 the next is 1, and FavorLeftBu goes from 1 back to 5.
    keys::CurrentCharacter.Set(m >= 5 ? 1 : m + 1);
    Live2DSetting();
}

void GiftLive2D::FavorLeftBu() {
    if (voiceSource) voiceSource->Stop();
    if (view) view->HideDialogue();
    const int m = keys::CurrentCharacter.Get();
    keys::CurrentCharacter.Set(m <= 1 ? 5 : m - 1);
    Live2DSetting();
}

// ---- The result --------------------------------------------------------------------------------

bool GiftLive2D::HasText(const std::string& id) const {
    return !id.empty() && TextLookup::Find(textData_, id).has_value();
}

std::string GiftLive2D::Text(const std::string& id) const {
    return TextLookup::Find(textData_, id).value_or("");
}

// First tap: names the system as speaker and shows the first text. The next step is armed only
// once a text is up, so the player is not asked to tap on nothing.
void GiftLive2D::PointUpAlarm() {
    const int member = keys::TaskChNum.Get();
    const std::string id = StepText(kStep1, keys::PowerStepCh(std::to_string(member)).Get());
    // no text to tell: the closing brings the task panel back
    if (keys::DiffTypeCheck.Get() != "Task" || !HasText(id)) {
        RunTask(PointUpCor());
        return;
    }
    const CSVRow* row = CSVReader::Find(characterData_, "CharacterID", std::to_string(member));
    // The name is kept in a field because StepType2 puts it into the second text too. An unknown
    // member leaves it empty.
    chName_ = row ? ui::TrimCopy(row->Text("Name_Text")) : std::string();
    if (view) {
        view->SetBigDialogueSpeaker("시스템", "Dialogue/TextBox_Dialogue_NPC");
        view->SetBigDialogueText(Replace(Text(id), "<ChName>", chName_));
    }
    step2 = true;
}

void GiftLive2D::StepType2() {
    const int member = keys::TaskChNum.Get();
    const std::string id = StepText(kStep2, keys::PowerStepCh(std::to_string(member)).Get());
    // Without a second text the telling ends one tap early, through the same closing as the third
    // tap.
    if (!HasText(id)) {
        RunTask(PointUpCor());
        return;
    }
    if (view) view->SetBigDialogueText(TextLookup::Breaks(Replace(Text(id), "<ChName>", chName_)));
    step3 = true;
}

void GiftLive2D::StepType3() { RunTask(PointUpCor()); }

engine::Task GiftLive2D::PointUpCor() {
    // Set before the first wait, so that Update ignores presses until the flash calls back. The
    // callback clears it before StorySet may open the offer.
    closing_ = true;
    co_await engine::WaitSeconds(0.3);
    ui::SetActive(touchArea, false);
    // The flash runs as its own task and is not awaited: the dialogue is hidden and the task panel
    // set up while it goes on.
    RunTask(game::WhiteFade(whiteBG, {}, [this] {
        closing_ = false;
        StorySet();
    }));
    if (view) {
        view->ShowBigDialogue(false);
        view->HideDialogue();
    }
    ui::SetActive(taskPanel, true);
    if (produce) produce->DefaultSet();
}

void GiftLive2D::StorySet() {
    if (storyData_.empty()) storyData_ = CSVReader::Read("TableList/DT_Story");
    const std::string total = std::to_string(keys::TaskTotalPoint.Get());
    for (const CSVRow& row : storyData_) {
        // The total must match exactly, compared as text: a total of 30 opens a row with "30" but
        // not one with "25". The first matching row wins.
        if (row.Text("UnlockCondition") != "PdTask" || row.Text("UnlockLevel") != total) continue;
        // Stored before the popup is built, because its button reads the key back in MiniStoryBu.
        keys::MiniStoryKey.Set(row.Text("DialogueKey"));
        engine::SceneObject* popup = ui::MakePopup(miniStoryPref, popupParent);
        if (!popup) return;
        miniStory_ = popup;
        ui::SetNthText(popup, 1, row.Text("Title"));
        ui::AddNthButtonAction(popup, 0, [this] { MiniStoryBu(); });
        return;
    }
}

void GiftLive2D::MiniStoryBu() {
    if (engine::SceneObject* popup = miniStory_.Get()) popup->Destroy();
    miniStory_.Reset();
    // The key is copied out before it is deleted, since the story is started with it afterwards.
    // Deleting it keeps a played offer from lingering in the store.
    const std::string key = keys::MiniStoryKey.Get();
    keys::MiniStoryKey.Delete();
    if (story) story->SubStoryMini(key);
}

void GiftLive2D::Update() {
    // the back key closes the offer without playing it
    if (ui::BackOrBackspacePressed())
        if (engine::SceneObject* popup = miniStory_.Get()) {
            popup->Destroy();
            miniStory_.Reset();
        }
    // Taps are handled before the model check below, so the dialogue can be finished without a
    // model. A press moves on by one step at most, and the flag is cleared before the call because
    // the step arms the next flag itself.
    if (engine::Current().PointerPressedThisFrame() && !closing_ &&
        engine::Time().FrameCount() != armedFrame_) {
        if (step1) {
            step1 = false;
            PointUpAlarm();
        } else if (step2) {
            step2 = false;
            StepType2();
        } else if (step3) {
            step3 = false;
            StepType3();
        }
    }
    if (!model) return;
    live2d::Model& m = *model;
    const std::int64_t now = NowMs();
    // All parameters are written before the model's own update and the draw. Where two sources
    // write the same parameter, the later one wins, so this order matters.
    bodyQueue.UpdateParam(m, now);
    faceQueue.UpdateParam(m, now);
    breathQueue.UpdateParam(m, now);
    if (eyeBlink) {
        eyeBlink->SetInterval(2000);
        eyeBlink->SetParam(m, now);
    }
    // The expression does not outlast the body motion.
    if (bodyQueue.IsFinished()) faceQueue.StopAllMotions();
    if (faceQueue.IsFinished()) {
        m.SetParamFloat(kMouth, 0);
        if (eyeBlink) eyeBlink->SetParam(m, now);
    }
    lip_.Update(voiceSource, m);
    // The mouth is written last, so it follows the voice and not what a motion set for it.
    m.SetParamFloat(kMouth, lip_.value);
    m.Update();
    if (drawModel) m.Draw();
}
