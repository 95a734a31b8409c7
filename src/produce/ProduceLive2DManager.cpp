/*
 * Loads one member's model in her worn costume, plays a reaction on it and draws it each frame.
 * TextureSet picks the textures and model, then hands over to Reaction, which restarts the motion
 * queues and leaves the delayed expression, voice and blink to the FaceStart task. Update then
 * applies the queues to the model's parameters frame by frame. Reaction uses the model without
 * testing it, so it may run only after a successful load. The costume, motion, expression and
 * voice line come from the local store.
 */
#include "produce/ProduceLive2DManager.h"

#include <array>
#include <cmath>

#include "game/CharacterAssets.h"
#include "game/CharacterView.h"
#include "game/LipSync.h"
#include "game/SharedKeys.h"
#include "ui/CostumeTextures.h"
#include "ui/UiKit.h"

namespace {

constexpr const char* kNormalFace = "Character/Motion/Face/Normal.exp";
constexpr const char* kMouth = "PARAM_MOUTH_OPEN_Y";

using game::LoadExpression;
using game::LoadMotion;

// Game time in whole milliseconds, rounded to the nearest: 1.2346 s gives 1235. The three queues
// and the eye blink are all driven by this clock.
std::int64_t NowMs() { return std::llround(engine::Time().GameTime() * 1000.0); }

}  // namespace

void ProduceLive2DManager::ReadTables() {
    if (tablesRead_) return;
    costumeData_ = CSVReader::Read("TableList/DT_CharacterCostume");
    characterData_ = CSVReader::Read("TableList/DT_Character");
    tablesRead_ = true;
}

void ProduceLive2DManager::TextureSet(int chNum) {
    if (chNum < 1 || chNum > 5) {
        engine::Log("producer view: no member ", chNum);
        return;
    }
    ReadTables();
    int set = keys::SetNum.Get();
    // Sets 0 and 3 are replaced by 1, and the 1 is stored, so later readers of SetNum see the set
    // that is really shown.
    if (set == 0 || set == 3) {
        set = 1;
        keys::SetNum.Set(1);
    }
    // Member 4 in set 2 gives the suffix "42", which selects her skin, hair and body entries for
    // that set.
    const std::string suffix = std::to_string(chNum) + std::to_string(set);
    const std::string skinKey = keys::Skin(suffix).Get();
    const std::string hairKey = keys::Hair(suffix).Get();
    const std::string bodyKey = keys::Body(suffix).Get();
    const std::array<std::string, 3> paths =
        ui::WornTextures(costumeData_, chNum, skinKey, hairKey, bodyKey);
    // Members count from 1 and table rows from 0, so member 5 reads row 4. A table that is too
    // short leaves the path empty instead of reading past its end.
    const std::size_t row = std::size_t(chNum - 1);
    const std::string moc = row < characterData_.size() ? characterData_[row].Text("Moc_Path") : "";
    model = game::LoadModel(moc);
    if (!model) {
        engine::Log("producer view: no model for member ", chNum);
        // Returning here keeps Reaction from running without a model.
        drawModel = false;
        return;
    }
    for (int slot = 0; slot < 3; ++slot)
        model->SetTexture(slot, game::LoadTexture(paths[std::size_t(slot)]).path);
    drawModel = true;
    Reaction();
}

void ProduceLive2DManager::Reaction() {
    bodyQueue.StopAllMotions();
    faceQueue.StopAllMotions();
    // The shared view is left alone while the fandom group is on screen; otherwise it is put back
    // to its initial setting before the reaction.
    if (!(fandomGroup && fandomGroup->ActiveInHierarchy()) && view) view->IniSetting();
    std::string bodyPath = keys::BodyKey.Get();
    if (bodyPath.empty() && !characterData_.empty())
        bodyPath = characterData_.front().Text("Character_Idle_Ani");
    std::string facePath = keys::FaceKey.Get();
    if (facePath.empty()) facePath = kNormalFace;
    bodyMotion = LoadMotion(bodyPath);
    expressionMotion = LoadExpression(facePath);

    const float w = model->CanvasWidth();
    live2d::ModelMatrix matrix(w, model->CanvasHeight());
    // The width is scaled to 7.4 units whatever the canvas size: a canvas 1000 wide gets 0.0074.
    // The negative height factor turns the picture over vertically, and the test prevents a
    // division by zero.
    if (w > 0) matrix.Scale(2.0f / w * 3.7f, -2.0f / w * 3.7f);
    matrix.SetCenterPosition(0, -27);
    model->SetMatrix(matrix);

    // No blinking until FaceStart makes a new blink at its end.
    eyeBlink.reset();
    breathMotion = LoadMotion(kBreathPath);
    if (breathMotion) {
        breathMotion->SetLoop(true);
        breathQueue.StartMotion(breathMotion);
    }
    faceTask_.Reset();
    // In this start state only the breath loop runs: no body motion, expression, voice line or
    // blink is started.
    if (keys::MainStartCheck.Get() == 0 && keys::SpeechActionType.Get() == "Start") return;
    if (bodyQueue.IsFinished() && bodyMotion) bodyQueue.StartMotion(bodyMotion);
    faceTask_ = StartTask(FaceStart());
}

engine::Task ProduceLive2DManager::FaceStart() {
    co_await engine::WaitSeconds(1.1);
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

// The queues keep their motions; the next Reaction stops the body and face ones before starting
// new ones.
void ProduceLive2DManager::Live2DDown() {
    model.reset();
    drawModel = false;
}

void ProduceLive2DManager::Update() {
    if (!model) return;
    live2d::Model& m = *model;
    const std::int64_t now = NowMs();
    bodyQueue.UpdateParam(m, now);
    faceQueue.UpdateParam(m, now);
    breathQueue.UpdateParam(m, now);
    // The expression does not outlast the body motion. Once the face queue is idle, the mouth is
    // closed and blinking may run.
    if (bodyQueue.IsFinished()) faceQueue.StopAllMotions();
    if (faceQueue.IsFinished()) {
        m.SetParamFloat(kMouth, 0);
        if (eyeBlink) {
            eyeBlink->SetInterval(2000);
            eyeBlink->SetParam(m, now);
        }
    }
    // Comes after the mouth was set to 0, so a sounding voice line has the last word on how far it
    // opens.
    if (lip_.Update(voiceSource, m)) m.SetParamFloat(kMouth, lip_.value);
    m.Update();
    if (drawModel) m.Draw();
}
