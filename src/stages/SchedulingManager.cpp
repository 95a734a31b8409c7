/*
 * Plays one step of a stage run: it draws a random acting row for the member, loads the character
 * model and runs body, face and breath motions on it. ScheduleReady is the entry; it loads the
 * tables on first use, starts the step timer and then calls Acting. The timer does not depend on
 * the acting, so a step without a model still ends in StageStartSet. Update works on whatever
 * model Acting left and does nothing when there is none.
 */
#include "stages/SchedulingManager.h"

#include "game/CharacterAssets.h"
#include "game/SharedKeys.h"
#include "stages/AlbumStageStartManager.h"
#include "stages/StageKeys.h"

namespace {

std::int64_t NowMs() { return static_cast<std::int64_t>(engine::Time().GameTime() * 1000.0); }

bool EndsWith(const std::string& s, const std::string& tail) {
    // The size test comes first because the subtraction is unsigned and would wrap for a short
    // string.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::shared_ptr<live2d::AMotion> LoadMotion(const std::string& path) {
    auto m = game::LoadMotion(path);
    if (!m && !path.empty()) engine::Log("acting: unreadable motion ", path);
    return m;
}

std::unique_ptr<live2d::Model> LoadModel(const std::string& path) {
    if (path.empty()) engine::Log("acting: no model path");
    return game::LoadModel(path);
}

std::string TexturePath(const std::string& path) { return game::LoadTexture(path).path; }

}  // namespace

void SchedulingManager::SetUp() {
    live2dActionData = CSVReader::Read("TableList/DT_CharacterActing");
    live2dAnimData = CSVReader::Read("TableList/DT_CharacterAnimationSet");
    motions.clear();
    // expression files are listed beside the motions; only motions are loaded as such
    for (const CSVRow& row : live2dAnimData) {
        const std::string path = row.Text("Path");
        // Other files and failed loads keep a null entry, so motions[i] stays paired with
        // live2dAnimData[i]; Acting indexes both with the same i.
        motions.push_back(EndsWith(path, ".mtn") ? LoadMotion(path) : nullptr);
    }
    chTextureData = CSVReader::Read("TableList/DT_CharacterStoryTexture");
    breathMotion = LoadMotion("Character/Motion/Auto_Breath.mtn");
    isSetUp = true;
}

void SchedulingManager::ScheduleReady(int member) {
    if (!isSetUp) SetUp();
    // Drops a timer left from an earlier call, so that it cannot end the new step too soon.
    stepTimer_.Reset();
    stepTimer_ = StartTask(StepTimer());
    Acting(member);
}

engine::Task SchedulingManager::StepTimer() {
    // Waits first, so the frame in which the step starts is not counted.
    co_await engine::NextFrame();
    double sum = 0;
    for (;;) {
        sum += engine::Time().DeltaTime();
        // Summed frame times can land a hair under 1.5; the tolerance avoids waiting one more
        // frame for that.
        if (sum >= kStepSeconds - 1e-9) break;
        co_await engine::NextFrame();
    }
    if (albumStageStartManager) albumStageStartManager->StageStartSet();
}

void SchedulingManager::Acting(int member) {
    const std::string store = keys::StageActingKey.Get();
    const std::string who = std::to_string(member);
    std::vector<int> candidates;
    for (std::size_t i = 0; i < live2dActionData.size(); ++i) {
        const CSVRow& r = live2dActionData[i];
        if (r.Text("ActingGroup_ID") == store && r.Text("Casting_Character") == who)
            candidates.push_back(static_cast<int>(i));
    }
    // Cleared before the check for candidates, so a step without a row shows nothing of the
    // previous member. Resetting the face task also keeps an expression still waiting for its
    // frame off the next model.
    motionMgrBody.StopAllMotions();
    motionMgrFace.StopAllMotions();
    faceTask_.Reset();
    live2DModel.reset();
    if (candidates.empty()) {
        // nothing to draw this step; the timer still runs
        characterNum = -1;
        engine::Log("acting: no acting row for member ", member, " in group ", store);
        if (actingDescTx) actingDescTx->text.clear();
        return;
    }
    // The result indexes candidates directly, so this relies on Range leaving out its upper bound:
    // three candidates need 0 to 2.
    characterNum = candidates[static_cast<std::size_t>(
        engine::Random().Range(0, static_cast<int>(candidates.size())))];
    const CSVRow& row = live2dActionData[static_cast<std::size_t>(characterNum)];
    if (actingDescTx) actingDescTx->text = row.Text("Desc");

    if (keys::ConcertCheckNum.Get() == 1)
        LoadCostumeModel(member);
    else
        LoadStoryTextureModel(row.Text("Character_Texture_ID"));
    // Both loaders report failure by leaving the model null.
    if (!live2DModel) return;

    const float w = live2DModel->CanvasWidth();
    const float h = live2DModel->CanvasHeight();
    mmat = live2d::ModelMatrix(w, h);
    const float f = ScaleOf(row.Float("Character_Multiples"));
    // Normalizes the canvas width to 2 units: a width of 2000 gives 0.001, and multiples of 100
    // give f = 3.7, so x scales by 0.0037. The negative y factor flips the picture vertically. A
    // width of 0 gives scale 0 instead of a division by zero.
    const float unit = w > 0 ? 2.0f / w : 0.0f;
    mmat.Scale(f * unit, -f * unit);
    mmat.SetCenterPosition(-40, row.Float("Character_Y"));
    live2DModel->SetMatrix(mmat);

    if (breathMotion) {
        breathMotion->SetLoop(true);
        motionMgrBreath.StopAllMotions();
        motionMgrBreath.StartMotion(breathMotion);
    }
    if (motions.empty()) return;
    const std::string body = row.Text("Body_Ani_ID");
    // The first row with the ID ends the search even when its motion is null; the body then stays
    // still.
    for (std::size_t i = 0; i < live2dAnimData.size() && i < motions.size(); ++i)
        if (live2dAnimData[i].Text("ID") == body) {
            if (motions[i]) motionMgrBody.StartMotion(motions[i]);
            break;
        }
    faceTask_ = StartTask(FaceNextFrame(row.Text("Face_Ani_ID")));
}

// faceId is taken by value because the task resumes after the caller's string is gone.
engine::Task SchedulingManager::FaceNextFrame(std::string faceId) {
    co_await engine::NextFrame();
    if (!motionMgrFace.IsFinished()) co_return;
    const CSVRow* row = CSVReader::Find(live2dAnimData, "ID", faceId);
    if (!row) co_return;
    if (auto exp = game::LoadExpression(row->Text("Path"))) motionMgrFace.StartMotion(exp);
}

void SchedulingManager::LoadStoryTextureModel(const std::string& textureId) {
    const CSVRow* found = nullptr;
    for (const CSVRow& r : chTextureData)
        if (r.Text("ID") == textureId) found = &r;  // the last such row stays
    if (!found) {
        engine::Log("acting: no texture row ", textureId);
        return;
    }
    live2DModel = LoadModel(found->Text("Moc_Path"));
    if (!live2DModel) return;
    // The position in this array is the model's texture slot: 0 skin, 1 hair, 2 body.
    const char* columns[] = {"Skin_Texture", "Hair_Texture", "Body_Texture"};
    for (int slot = 0; slot < 3 && slot < live2DModel->TextureSlotCount(); ++slot)
        live2DModel->SetTexture(slot, TexturePath(found->Text(columns[slot])));
}

void SchedulingManager::LoadCostumeModel(int member) {
    if (live2dInformData.empty())
        live2dInformData = CSVReader::Read("TableList/DT_CharacterCostume");
    if (characterData.empty()) characterData = CSVReader::Read("TableList/DT_Character");
    const std::string who = std::to_string(member);
    // The costume keys use the member number followed by 2, so member 3 reads the entry for "32".
    const std::string skin = keys::Skin(who + "2").Get();
    const std::string hair = keys::Hair(who + "2").Get();
    const std::string body = keys::Body(who + "2").Get();
    std::string paths[3];
    int found = 0;
    for (const CSVRow& r : live2dInformData) {
        if (found >= 3) break;
        const std::string id = r.Text("CostumeID");
        const bool mine = r.Text("Character_ID") == who;
        if (mine && !skin.empty() && id == skin) {
            paths[0] = r.Text("Skin_Texture");
            ++found;
        }
        if (mine && !hair.empty() && id == hair) {
            paths[1] = r.Text("Hair_Texture");
            ++found;
        }
        // The body matches on the costume ID alone, while skin and hair also need a row of this
        // member.
        if (!body.empty() && id == body) {
            paths[2] = r.Text("Body_Texture");
            ++found;
        }
    }
    const CSVRow* ch = CSVReader::Find(characterData, "CharacterID", who);
    if (!ch) {
        engine::Log("acting: no character row ", who);
        return;
    }
    live2DModel = LoadModel(ch->Text("Moc_Path"));
    if (!live2DModel) return;
    // A model with fewer than three slots gets only the textures it has room for.
    for (int slot = 0; slot < 3 && slot < live2DModel->TextureSlotCount(); ++slot)
        live2DModel->SetTexture(slot, TexturePath(paths[slot]));
}

void SchedulingManager::Update() {
    if (!live2DModel) return;
    live2d::Model& model = *live2DModel;
    const std::int64_t now = NowMs();
    // Motions write their parameters first, then model.Update applies them, and only then is the
    // model drawn.
    motionMgrBody.UpdateParam(model, now);
    motionMgrFace.UpdateParam(model, now);
    motionMgrBreath.UpdateParam(model, now);
    // The expression lasts no longer than the body motion.
    if (motionMgrBody.IsFinished()) motionMgrFace.StopAllMotions();
    model.Update();
    if (isDrawModel) model.Draw();
}
