// The story's character: which model a line shows, where and how large, its motions, eye blink
// and lip sync, and the per-frame update.
#include <array>

#include "game/CharacterAssets.h"
#include "game/SharedKeys.h"
#include "platform/culture.h"
#include "story/Live2DStorys.h"

namespace {

// The path is fixed rather than taken from the script, and PlayMotion loops this motion under
// whatever body and face the line asks for.
constexpr const char* kBreathPath = "Character/Motion/Auto_Breath.mtn";
// The order matters: a name's position plus one is the member number, which selects the entry in
// home.models and the pair of textures in LiveTextureSetting.
constexpr const char* const kMembers[] = {"Midra", "Tovel", "Peyra", "Osku", "Fenfen"};

using game::LoadTexture;

// Returns a pointer into the list itself, so it holds only while that vector is neither changed
// nor destroyed. A null list or an index past the end gives null.
const engine::Sprite* At(const std::vector<engine::Sprite>* list, std::size_t i) {
    return list && i < list->size() ? &(*list)[i] : nullptr;
}

std::int64_t NowMs() { return static_cast<std::int64_t>(engine::Time().GameTime() * 1000.0); }

}  // namespace

// An id without a row in storyTexture_ is skipped in all four lists alike, so they stay parallel
// to each other but can be shorter than script.textureIds and must not be indexed by its
// positions.
void Live2DStorys::PrepareCharacters() {
    motionMgrBody = {};
    motionMgrFace = {};
    motionMgrBreath = {};
    motionMgrTalk = {};
    breathMotion.reset();
    breathMotion = game::LoadMotion(kBreathPath);
    if (!breathMotion) engine::Log("story: the breath motion ", kBreathPath, " did not load");
    mocPath.clear();
    hair2d.clear();
    skin2d.clear();
    body2d.clear();
    // held for the story, so that a change of character loads nothing mid-story
    for (const std::string& id : script.textureIds) {
        const CSVRow* row = CSVReader::Find(storyTexture_, "ID", id);
        if (!row) continue;
        mocPath.push_back(row->Text("Moc_Path"));
        hair2d.push_back(LoadTexture(row->Text("Hair_Texture")));
        skin2d.push_back(LoadTexture(row->Text("Skin_Texture")));
        body2d.push_back(LoadTexture(row->Text("Body_Texture")));
    }
}

// Chooses the model by the form of the id: a costume id takes the member's model from home,
// another id goes through storyTexture_. An empty id, a costume id naming no known member and an
// id without rows keep the current model, which is then only placed anew by the line's position
// and scale.
void Live2DStorys::LiveTextureSetting(const story::StoryLine& line) {
    const std::string& t = line.textureId;
    const bool set1 = t.ends_with("Costume_01"), set2 = t.ends_with("Costume_02");
    if (set1 || set2) {
        int member = 0;
        for (int k = 0; k < 5 && member == 0; ++k)
            if (t.find(kMembers[k]) != std::string::npos) member = k + 1;
        if (member != 0) {
            // Each member owns two neighbouring sprites, Costume_01 before Costume_02. Peyra is
            // member 3, so Costume_01 gives 2 * 2 = 4 and Costume_02 gives 5.
            const std::size_t index = static_cast<std::size_t>(2 * (member - 1) + (set2 ? 1 : 0));
            const std::string* bytes =
                home.models && static_cast<std::size_t>(member - 1) < home.models->size()
                    ? &(*home.models)[static_cast<std::size_t>(member - 1)]
                    : nullptr;
            live2DModel = bytes && !bytes->empty() ? live2d::Model::Load(*bytes) : nullptr;
            if (live2DModel) {
                // The order is the model's texture slots: 0 skin, 1 hair, 2 body, as in the table
                // branch below. A missing sprite leaves its slot unset.
                const engine::Sprite* slots[] = {At(home.skin, index), At(home.hair, index),
                                                 At(home.body, index)};
                for (int s = 0; s < 3; ++s)
                    if (slots[s]) live2DModel->SetTexture(s, slots[s]->path);
            } else {
                engine::Log("story: the model of member ", member, " for ", t, " did not load");
            }
        }
    } else if (!t.empty()) {
        const auto rows = CSVReader::FindAll(storyTexture_, "ID", t);
        if (!rows.empty()) {
            // The old model goes first, so if no row loads, nothing is drawn instead of the
            // previous character. With several rows for one id, the first whose model loads wins.
            live2DModel.reset();
            for (const CSVRow* row : rows) {
                live2DModel = game::LoadModel(row->Text("Moc_Path"));
                if (!live2DModel) continue;
                live2DModel->SetTexture(0, LoadTexture(row->Text("Skin_Texture")).path);
                live2DModel->SetTexture(1, LoadTexture(row->Text("Hair_Texture")).path);
                live2DModel->SetTexture(2, LoadTexture(row->Text("Body_Texture")).path);
                break;
            }
            if (!live2DModel) engine::Log("story: no model of ", t, " loads");
        }
    }
    if (!live2DModel) return;
    const float w = live2DModel->CanvasWidth(), h = live2DModel->CanvasHeight();
    live2d::ModelMatrix matrix(w, h);
    // Both axes are scaled by the width, which keeps the proportions, and the negative y factor
    // flips the picture vertically. multiples is a percentage: 100 on a canvas 2000 wide gives 2 /
    // 2000 * 3.7 = 0.0037 per unit. A width of 0 would divide by zero.
    if (w != 0) {
        const float m = line.multiples;
        matrix.Scale(2 / w * m * 0.01f * 3.7f, 2 / w * m * -0.01f * 3.7f);
    }
    matrix.SetCenterPosition(line.x + 20, line.y);
    live2DModel->SetMatrix(matrix);
    isDrawModel = true;
}

// Sets mouseCheck and libCheck, which PlayMotion and ModelUpdate read, so it has to run before
// PlayMotion for the same line. Text starting with two dots counts as silent and returns early,
// leaving libCheck as the last spoken line set it.
void Live2DStorys::LipSyncMode(const story::StoryLine& line) {
    const std::string text = story::WithUserName(line.text, keys::UserNickName.Get());
    mouseCheck = text.starts_with("..");
    if (mouseCheck) return;
    if (line.lipSync == "Auto") {
        libCheck = 1;
        const std::size_t length = culture::CodePointLength(text);
        // The length is counted after the user's name is filled in: up to 4 code points take the S
        // motion, 5 to 9 the M and 10 or more the L.
        const char* size = length < 5 ? "S" : length < 10 ? "M" : "L";
        const int k = engine::Random().Range(1, 4);
        const std::string path =
            "Character/Motion/Rip/Ani_Common_Talk" + std::to_string(k) + "_" + size + ".mtn";
        talkMotion.reset();
        talkMotionPath = path;
        talkMotion = game::LoadMotion(path);
    } else if (line.lipSync == "SoundSync") {
        libCheck = 3;
    } else {
        libCheck = 2;
    }
}

// animKey and animPath are parallel, and the first matching key wins. Null comes back for an empty
// id, an unknown id or a failed load; only the last is logged.
std::shared_ptr<live2d::AMotion> Live2DStorys::AnimationFor(const std::string& id,
                                                            bool expression) const {
    if (id.empty()) return nullptr;
    for (std::size_t k = 0; k < animKey.size(); ++k) {
        if (animKey[k] != id) continue;
        std::shared_ptr<live2d::AMotion> motion =
            expression ? game::LoadExpression(animPath[k]) : game::LoadMotion(animPath[k]);
        if (!motion) engine::Log("story: ", animPath[k], " did not load");
        return motion;
    }
    return nullptr;
}

// A body motion still running is not cut off, and the talk motion starts only together with a new
// body motion.
void Live2DStorys::PlayMotion(const story::StoryLine& line) {
    if (motionMgrBody.IsFinished()) {
        if (auto body = AnimationFor(line.body, false)) {
            motionMgrBody.StartMotion(body);
            if (!mouseCheck && libCheck == 1 && talkMotion) motionMgrTalk.StartMotion(talkMotion);
        }
    }
    // The task gets currentSu by value, so the voice it starts belongs to this line even if the
    // story moves on before the next frame.
    RunTask(FaceMotionStart(line.face, currentSu));
    if (breathMotion) {
        breathMotion->SetLoop(true);
        motionMgrBreath.StartMotion(breathMotion);
    }
}

// The face is taken by value because the task outlives the caller's line across the wait.
// VoiceStart runs whether or not an expression started.
engine::Task Live2DStorys::FaceMotionStart(std::string face, int line) {
    co_await engine::NextFrame();
    if (motionMgrFace.IsFinished())
        if (auto expression = AnimationFor(face, true)) motionMgrFace.StartMotion(expression);
    VoiceStart(line);
}

void Live2DStorys::ReleaseModel() {
    live2DModel.reset();
    isDrawModel = false;
}

// The order is the rule here: motions write the parameters first, then the blink, then the mouth,
// so a later step overrides an earlier one on the same parameter.
void Live2DStorys::ModelUpdate() {
    if (!live2DModel) return;
    if (storyEndCheck) {
        ReleaseModel();
        return;
    }
    live2d::Model& model = *live2DModel;
    const std::int64_t now = NowMs();
    motionMgrBody.UpdateParam(model, now);
    motionMgrFace.UpdateParam(model, now);
    motionMgrBreath.UpdateParam(model, now);
    if (eyeBlink) {
        eyeBlink->SetInterval(2000);
        eyeBlink->SetParam(model, now);
    }
    if (motionMgrBody.IsFinished()) motionMgrFace.StopAllMotions();
    // This closes the mouth before the lip sync below, which may open it again in the same frame.
    if (motionMgrFace.IsFinished()) model.SetParamFloat(live2d::kMouthOpenY, 0);
    if (libCheck == 3) {
        if (auSource && auSource->IsPlaying()) {
            std::array<float, 256> samples{};
            auSource->GetOutputData(samples.data(), static_cast<int>(samples.size()));
            const float target = live2d::LipSyncTarget(samples, keys::VoiceValue.Get());
            // The smoothing starts from the value of the frame before, kept in lastLipValue, so
            // the mouth glides towards the loudness instead of jumping.
            libValue = live2d::SmoothDamp(lastLipValue, target, refValue, 0.1f,
                                          static_cast<float>(engine::Time().DeltaTime()));
            lastLipValue = libValue;
        }
        model.SetParamFloat(live2d::kMouthOpenY, libValue);
    } else if (libCheck == 1) {
        motionMgrTalk.UpdateParam(model, now);
    }
    // Parameters take effect in the drawn mesh only through Update, so each write has to come
    // before it and Draw after it.
    model.Update();
    if (isDrawModel) {
        model.Draw();
        ++drawCount;
    }
}
