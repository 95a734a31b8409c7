/*
 * Builds and animates the home character: loads the member's model, dresses it, chooses motion,
 * expression and voice from stored keys, and blends them into the model each frame. ViewSetting
 * has to run first, since it starts the Live2D library and reads the tables. CharacterChange then
 * leads through TextureSetting to LiveInformSetting, or to GiftLiveInformSetting for "Training",
 * and Update advances what those started. Member, set and speech travel through the stored keys,
 * so a key must be written before the step that reads it. Apart from this, the story key bonus is
 * sent one at a time and its write kept for a retry.
 */
#include "game/MainLive2D.h"

#include <array>
#include <cmath>

#include "game/CharacterAssets.h"
#include "game/CharacterDialogue.h"
#include "game/RewardGrant.h"
#include "game/SharedKeys.h"
#include "platform/backend.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "ui/CostumeTextures.h"
#include "ui/OptionManager.h"
#include "ui/UiKeys.h"
#include "ui/UiKit.h"

namespace {

constexpr const char* kBreathPath = "Character/Motion/Auto_Breath.mtn";
constexpr const char* kNormalFace = "Character/Motion/Face/Normal.exp";
constexpr const char* kMouth = "PARAM_MOUTH_OPEN_Y";

// "SetNum" as the view reads it: 0 and 3 count as 1.
int ShownSet() {
    int set = keys::SetNum.Get();
    return set == 2 ? 2 : 1;
}

// Normalises "SetNum" for a rebuild: 0 and 3 are stored as 1.
int StoreShownSet() {
    // Any other stray value, such as 7, is also shown as set 1 but stays stored as it is.
    int set = keys::SetNum.Get();
    if (set == 0 || set == 3) {
        keys::SetNum.Set(1);
        set = 1;
    }
    return set == 2 ? 2 : 1;
}

// Member numbers index rows: anything outside 1..5 counts as 1.
int MemberOr1(int member) { return member >= 1 && member <= MainLive2D::kMembers ? member : 1; }

// Member 3 with set 2 gives "32", the ending of the skin, hair and body keys.
std::string Suffix(int member, int set) { return std::to_string(member) + std::to_string(set); }

using game::LoadExpression;
using game::LoadMotion;
using game::LoadTexture;

// The file name of a path without folders and extension, for the status line.
std::string Stem(const std::string& path) {
    // Cuts after the last slash and at the first dot, so "Character/Motion/Auto_Breath.mtn"
    // becomes "Auto_Breath". A path without either comes back whole.
    std::string name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    if (auto dot = name.find('.'); dot != std::string::npos) name.resize(dot);
    return name;
}

// An object that is active itself but sits under an inactive parent counts as hidden.
bool Shown(const engine::SceneObject* o) { return o != nullptr && o->ActiveInHierarchy(); }

}  // namespace

// Every motion, the hair and the blinking share this one clock. It rounds instead of cutting:
// 1.9996 s gives 2000.
std::int64_t MainLive2D::NowMs() {
    return static_cast<std::int64_t>(std::llround(engine::Time().GameTime() * 1000.0));
}

void MainLive2D::ViewSetting() {
    live2d::Init();
    live2d::SetLogSink([](std::string_view line) {
        // The library may log while no engine exists; such a line is dropped.
        if (engine::Engine::HasCurrent()) engine::LogLine(std::string(line));
    });
    if (liveCamera) {
        liveVecX = liveCamera->x;
        liveVecY = liveCamera->y;
        liveVecZ = liveCamera->z;
        cameraSize = liveCamera->orthographicSize;
    }

    // Cleared so that a second run does not append to the old slots. The slot of a member and set
    // is (member - 1) * kSets + (set - 1), and the texture lists below use the same order.
    skinKeyList.clear();
    hairKeyList.clear();
    bodyKeyList.clear();
    for (int member = 1; member <= kMembers; ++member) {
        for (int set = 1; set <= kSets; ++set) {
            skinKeyList.push_back(keys::Skin(Suffix(member, set)).Get());
            hairKeyList.push_back(keys::Hair(Suffix(member, set)).Get());
            bodyKeyList.push_back(keys::Body(Suffix(member, set)).Get());
        }
    }
    characterDialogue = Object().Get<CharacterDialogue>();

    // The tables must be read before the texture lists are filled, because fill looks each key up
    // in costumeData.
    costumeData = CSVReader::Read("TableList/DT_CharacterCostume");
    characterData = CSVReader::Read("TableList/DT_Character");
    cameraData = CSVReader::Read("TableList/DT_ContentCamera");
    soundBgmData = CSVReader::Read("TableList/DT_SoundBGM");
    textUIData = CSVReader::Read("TableList/DT_Text_UI");

    // One entry per slot, found or not, so that every later slot keeps its index.
    auto fill = [this](const std::vector<std::string>& keys, const char* column) {
        std::vector<engine::Sprite> list;
        for (const std::string& key : keys) {
            const CSVRow* row =
                key.empty() ? nullptr : CSVReader::Find(costumeData, "CostumeID", key);
            list.push_back(row ? LoadTexture(row->Text(column)) : engine::Sprite{});
        }
        return list;
    };
    skin2dList = fill(skinKeyList, "Skin_Texture");
    hair2dList = fill(hairKeyList, "Hair_Texture");
    body2dList = fill(bodyKeyList, "Body_Texture");

    // One entry per character row; an empty path or a failed load leaves an empty string and keeps
    // the later positions right.
    chTxAssetList.clear();
    for (const CSVRow& row : characterData) {
        const std::string path = row.Text("Moc_Path");
        chTxAssetList.push_back(path.empty() ? std::string() : engine::LoadText(path).value_or(""));
    }

    // A stored volume of exactly 0 is raised to 0.001, so LipSyncTarget, which is given this
    // value, does not receive 0. Muting also uses 0.001 but leaves the stored volume alone.
    if (keys::VoiceValue.Get() == 0.0f) keys::VoiceValue.Set(0.001f);
    if (auSource) {
        auSource->volume = keys::VoiceMute.Get() == "true" ? 0.001f : keys::VoiceValue.Get();
    }

    // Breathing has a manager of its own, so stopping the body and face motions for a new reaction
    // does not interrupt it.
    breathMotion = LoadMotion(kBreathPath);
    if (breathMotion) {
        breathMotion->SetLoop(true);
        motionMgrBreath.StartMotion(breathMotion);
    }
    eyeBlink = std::make_unique<live2d::EyeBlink>();
}

void MainLive2D::CharacterChange(int chNum) {
    // Refreshed before the guard, so the badge is right even when the change itself is turned
    // down.
    if (giftNotiIcon) giftNotiIcon->SetActive(keys::GiftTotalCount.Get() > 0);
    if (costumeCountCheck) return;
    if (chNum < 1 || chNum > kMembers) {
        engine::Log("home character: no member ", chNum);
        return;
    }
    // currentCharacter is 0 until the first build, which sends the stored member down the full
    // road too.
    if (chNum != keys::CurrentCharacter.Get() || currentCharacter == 0) {
        costumeCountCheck = true;
        currentCharacter = chNum;
        // Stored before CostumeSetting, which takes the member from this key and not from an
        // argument.
        keys::CurrentCharacter.Set(chNum);
        CostumeSetting();
        return;
    }
    // Same member again: the model is dressed anew from the stored keys, without raising the
    // guard.
    const std::string suffix = Suffix(chNum, StoreShownSet());
    TextureSetting(keys::Skin(suffix).Get(), keys::Hair(suffix).Get(), keys::Body(suffix).Get());
}

void MainLive2D::CostumeSetting() {
    const int member = MemberOr1(keys::CurrentCharacter.Get());
    const std::string suffix = Suffix(member, StoreShownSet());
    TextureSetting(keys::Skin(suffix).Get(), keys::Hair(suffix).Get(), keys::Body(suffix).Get());
    // Lowered here whichever way TextureSetting ended; while it is up, CharacterChange does
    // nothing but refresh the badge.
    costumeCountCheck = false;
}

void MainLive2D::TextureSetting(std::string skin, std::string hair, std::string body) {
    const int set = ShownSet();
    const int member = MemberOr1(keys::CurrentCharacter.Get());
    // Set without notifying, so that showing the current set does not run the toggles' own
    // handlers.
    if (exerciseToggle) exerciseToggle->SetIsOnWithoutNotify(set == 1);
    if (dailyToggle) dailyToggle->SetIsOnWithoutNotify(set == 2);
    if (stageToggle) stageToggle->SetIsOnWithoutNotify(false);

    std::array<std::string, 3> paths = ui::WornTextures(costumeData, member, skin, hair, body);
    // an ID without a row is tried as a path
    const std::array<std::string, 3> ids = {skin, hair, body};
    for (std::size_t slot = 0; slot < 3; ++slot)
        if (paths[slot].empty()) paths[slot] = ids[slot];

    // The model is taken by row position, member 1 from the first row, so the table has to list
    // the members in order. A table that is too short gives an empty path.
    const std::string mocPath =
        static_cast<std::size_t>(member) <= characterData.size()
            ? characterData[static_cast<std::size_t>(member - 1)].Text("Moc_Path")
            : std::string();
    live2DModel = game::LoadModel(mocPath);
    if (!live2DModel) {
        // No model, no reaction: and the rebuild guard must not stay set.
        engine::Log("home character: no model for member ", member);
        costumeCountCheck = false;
        ShowStatus();
        return;
    }
    for (int slot = 0; slot < 3; ++slot)
        live2DModel->SetTexture(slot, LoadTexture(paths[static_cast<std::size_t>(slot)]).path);
    // Needed here for the "Training" road, which never reaches Live2DSetting and its own call.
    SetModelMatrix();

    if (keys::DiffTypeCheck.Get() == "Training") {
        GiftLiveInformSetting();
        typeCheck = true;
    } else {
        LiveInformSetting();
    }
}

void MainLive2D::SetModelMatrix() {
    if (!live2DModel) return;
    const float w = live2DModel->CanvasWidth();
    const float h = live2DModel->CanvasHeight();
    mmat = live2d::ModelMatrix(w, h);
    // A canvas without width would divide by zero. A width of 2000 gives 2 / 2000 * 3.7 = 0.0037,
    // and the minus sign turns the vertical axis over.
    if (w > 0) {
        const float scale = 2.0f / w * 3.7f;
        mmat.Scale(scale, -scale);
    }
    mmat.SetCenterPosition(0, -27);
    live2DModel->SetMatrix(mmat);
}

std::string MainLive2D::IdlePath() const {
    return characterData.empty() ? std::string() : characterData.front().Text("Character_Idle_Ani");
}

bool MainLive2D::FandomShown() const { return Shown(fandomGroup); }

void MainLive2D::LiveInformSetting() {
    if (live2dRect) live2dRect->size = {engine::kScreenWidth, engine::kScreenHeight};
    // PlayMotion starts a motion only in a finished manager, so without these stops the old motion
    // would run on and the new one would be passed over.
    motionMgr.StopAllMotions();
    faceMotionMgr.StopAllMotions();
    if (auSource) auSource->Stop();
    if (!keys::StoryKey.Get().empty()) keys::StoryKey.Delete();

    // over the fandom panel the meeting's own write pays its story key bonus
    if (!FandomShown() && characterDialogue) characterDialogue->IniSetting();

    // The keys are read after IniSetting, so whatever it stores there is already used. An empty
    // face falls back to the normal expression and an empty body to the idle motion.
    std::string face = keys::FaceKey.Get();
    if (face.empty()) face = kNormalFace;
    std::string body = keys::BodyKey.Get();
    if (body.empty()) body = IdlePath();
    characterMotion = LoadMotion(body);
    expressionMotionA = LoadExpression(face);
    // Stays empty when the load failed, so the status line does not name a motion that is not
    // playing.
    playingBody_ = characterMotion ? body : std::string();
    playingFace_ = expressionMotionA ? face : std::string();

    Live2DSetting();
    costumeCountCheck = false;
}

void MainLive2D::SetupHair() {
    using Src = live2d::PhysicsHair::Src;
    using Target = live2d::PhysicsHair::Target;
    // Front and back hair follow the same two head angles with the same weights; the back differs
    // by double the first and third Setup values.
    physicsHairFront.Setup(0.17f, 0.5f, 0.1f);
    physicsHairFront.AddSrcParam(Src::X, "PARAM_ANGLE_X", 0.005f, 1);
    physicsHairFront.AddSrcParam(Src::GravityAngle, "PARAM_ANGLE_Z", 0.8f, 1);
    physicsHairFront.AddTargetParam(Target::Angle, "PARAM_HAIR_FRONT", 0.025f, 1);
    physicsHairBack.Setup(0.34f, 0.5f, 0.2f);
    physicsHairBack.AddSrcParam(Src::X, "PARAM_ANGLE_X", 0.005f, 1);
    physicsHairBack.AddSrcParam(Src::GravityAngle, "PARAM_ANGLE_Z", 0.8f, 1);
    physicsHairBack.AddTargetParam(Target::Angle, "PARAM_HAIR_BACK", 0.025f, 1);
}

void MainLive2D::CameraSetting() {
    std::string key = keys::CameraKey.Get();
    // An empty key means the main tab. A key without a row leaves the camera where it was.
    if (key.empty()) key = "Main_Tab";
    const CSVRow* row = CSVReader::Find(cameraData, "ContentType", key);
    if (!row || !liveCamera) return;
    liveCamera->orthographicSize = row->Float("Camera_Size");
    liveCamera->x = 0;
    liveCamera->y = row->Float("Camera_Y");
    liveCamera->z = -10;
}

void MainLive2D::Live2DSetting() {
    SetModelMatrix();
    if (buttonPanel) buttonPanel->SetActive(true);
    SetupHair();
    if (chStatusGroup) chStatusGroup->SetActive(false);
    CameraSetting();
    PlayMotion();
}

void MainLive2D::PlayMotion() {
    // Blinking is off while the new expression sets in; FaceMotionStart brings it back half a
    // second later. Dropping the earlier task keeps a previous reaction from restoring it too
    // soon.
    eyeBlink.reset();
    faceTask_.Reset();
    if (keys::MainStartCheck.Get() == 0 && keys::SpeechActionType.Get() == "Start") {
        ShowStatus();
        return;
    }
    if (motionMgr.IsFinished() && characterMotion) {
        // Without looping the motion comes to an end, which ModelUpdate waits for before it stops
        // the face and allows blinking.
        characterMotion->SetLoop(false);
        motionMgr.StartMotion(characterMotion);
    }
    faceTask_ = StartTask(FaceMotionStart());
    ShowStatus();
}

engine::Task MainLive2D::FaceMotionStart() {
    if (faceMotionMgr.IsFinished() && expressionMotionA)
        faceMotionMgr.StartMotion(expressionMotionA);
    // A voice line needs both speech keys and is held back on the first login. An empty VoiceKey
    // clears the clip, so the previous line is not repeated.
    if (!keys::SpeechType.Get().empty() && !keys::SpeechActionType.Get().empty() &&
        keys::FirstLogin.Get() != 1 && auSource) {
        auSource->Stop();
        const std::string voice = keys::VoiceKey.Get();
        auSource->clip = voice.empty() ? nullptr : engine::LoadAudioClip(voice);
        auSource->Play();
    }
    co_await engine::WaitSeconds(0.5);
    eyeBlink = std::make_unique<live2d::EyeBlink>();
}

// The counterpart of LiveInformSetting for "Training": it uses IniSetting2, and neither moves the
// camera nor falls back to an idle motion.
void MainLive2D::GiftLiveInformSetting() {
    motionMgr.StopAllMotions();
    faceMotionMgr.StopAllMotions();
    if (auSource) auSource->Stop();
    if (characterDialogue) characterDialogue->IniSetting2();
    MainPlayMotion();
}

void MainLive2D::MainPlayMotion() {
    const std::string body = keys::BodyKey.Get();
    const std::string face = keys::FaceKey.Get();
    characterMotion = LoadMotion(body);
    expressionMotionA = LoadExpression(face);
    playingBody_ = characterMotion ? body : std::string();
    playingFace_ = expressionMotionA ? face : std::string();

    const std::string type = keys::SpeechType.Get();
    const std::string action = keys::SpeechActionType.Get();
    // While MainStartCheck is 0, a "Start" action or a "GiveGift" speech holds back motion, face
    // and voice. Breathing, the large box and the bonus roll below still go ahead.
    const bool waiting =
        keys::MainStartCheck.Get() == 0 && (action == "Start" || type == "GiveGift");
    if (!waiting) {
        if (motionMgr.IsFinished() && characterMotion) {
            characterMotion->SetLoop(false);
            motionMgr.StartMotion(characterMotion);
        }
        if (faceMotionMgr.IsFinished() && expressionMotionA)
            faceMotionMgr.StartMotion(expressionMotionA);
        if (!type.empty() && !action.empty() && auSource) {
            auSource->Stop();
            const std::string voice = keys::VoiceKey.Get();
            auSource->clip = voice.empty() ? nullptr : engine::LoadAudioClip(voice);
            auSource->Play();
        }
    }
    if (breathMotion) {
        breathMotion->SetLoop(true);
        motionMgrBreath.StartMotion(breathMotion);
    }
    if (bigDialObj) bigDialObj->SetActive(true);
    // Rolls of 1 to 30 ask for the bonus, on waiting calls as well.
    if (engine::Random().Range(1, 101) <= 30) StoryKeyBonus();
    const std::string diff = keys::DiffTypeCheck.Get();
    if (diff == "Training" || diff == "Task" || diff == "GiftCheck") typeCheck = true;
    ShowStatus();
}

void MainLive2D::StoryKeyBonus() {
    // One write at a time: a bonus rolled while another is unsettled is dropped, not queued.
    if (storyKeyBonus_) {
        engine::Log("story key bonus: one is still on its way");
        return;
    }
    if (keys::ContentIndate.Get().empty() || !backend::HasCurrent()) return;
    const RewardGrant grant = RewardGrant::Plan(RewardItem{"StoryKey", "StoryKey", 1});
    if (grant.Empty()) return;
    // Kept before sending, because the reply handler and the retry both work from this stored
    // write.
    storyKeyBonus_ = grant.ToWrite();
    SendStoryKeyBonus();
}

void MainLive2D::StoryKeyBonusRetry() {
    if (storyKeyBonus_) {
        SendStoryKeyBonus();
        return;
    }
    engine::Log("story key bonus: none left to send");
}

// The key counts once the service holds it; a failure takes the retry road with the same write.
void MainLive2D::SendStoryKeyBonus() {
    // A copy, since the handler may reset storyKeyBonus_ while it still needs the write.
    const backend::Write write = *storyKeyBonus_;
    backend::Current().Send(Life(), write, [this, write](const backend::Reply& r) {
        // Matching the operation ID ignores a second reply to a settled write, which would
        // otherwise count the key twice.
        if (!storyKeyBonus_ || storyKeyBonus_->operationId != write.operationId) return;
        if (!r.IsSuccess() && !r.Is(backend::ReplyKind::Busy) && netReconnectManager)
            netReconnectManager->HoldWrite(write);
        // On failure the stored write stays, so StoryKeyBonusRetry resends the same operation.
        if (retry::Failed(netReconnectManager, r, "StoryKeyBonus", 3)) return;
        storyKeyBonus_.reset();
        keys::StoryKeyCount.Set(keys::StoryKeyCount.Get() + 1);
        if (optionManager) optionManager->KeyHeadLineSet();
    });
}

void MainLive2D::RegisterRetry(NetworkReconnectManager& net) {
    net.Register("MainShopInformCheck", 2, [this] { ShopInformCheck(); });
    net.Register("CenterChange", 3, [this] { CenterChangeRetry(); });
    // The name has to match the one SendStoryKeyBonus gives to retry::Failed.
    net.Register("StoryKeyBonus", 3, [this] { StoryKeyBonusRetry(); });
    // This retry takes its write from the arguments, whereas the story key bonus keeps its own in
    // a member.
    net.Register("CostumeWear", 3, {}, [this](const RetryArgs& a) {
        if (const backend::Write* held = a.HeldWrite()) {
            SendCostumeWear(*held);
            return;
        }
        engine::Log("home costume: no costume wear left to send");
    });
}

void MainLive2D::LibSetting() {
    if (!auSource || !auSource->IsPlaying() || !live2DModel) return;
    std::array<float, 256> samples{};
    auSource->GetOutputData(samples.data(), static_cast<int>(samples.size()));
    const float value =
        live2d::LipSyncTarget(samples, keys::VoiceValue.Get(), live2DModel->GetParamFloat(kMouth));
    // refValue carries the speed of the smoothing and lastLipValue its position from frame to
    // frame, so the mouth glides to each new loudness.
    libValue = live2d::SmoothDamp(lastLipValue, value, refValue, 0.1f,
                                  static_cast<float>(engine::Time().DeltaTime()));
    lastLipValue = libValue;
}

void MainLive2D::Update() {
    FrameHandler();
    ModelUpdate();
}

void MainLive2D::ModelUpdate() {
    if (!live2DModel) return;
    live2d::Model& model = *live2DModel;
    const std::int64_t now = NowMs();
    // The hair runs before the motions and so reacts to the head angles left by the previous
    // frame.
    physicsHairFront.Update(model, now);
    physicsHairBack.Update(model, now);
    // Body, face, then breath: where they move the same parameter, the later one works on the
    // result of the earlier.
    motionMgr.UpdateParam(model, now);
    faceMotionMgr.UpdateParam(model, now);
    motionMgrBreath.UpdateParam(model, now);
    // The expression ends with the body motion. This comes before the next test, so blinking can
    // resume in the same frame.
    if (motionMgr.IsFinished()) faceMotionMgr.StopAllMotions();
    // Blinking waits for the expression to finish, as both would move the eyes.
    if (faceMotionMgr.IsFinished()) {
        model.SetParamFloat(kMouth, 0);
        if (eyeBlink) {
            eyeBlink->SetInterval(2000);
            eyeBlink->SetParam(model, now);
        }
    }
    LibSetting();
    // Written after all motions so that the voice decides the mouth, and before model.Update,
    // which has to see the final parameters ahead of drawing.
    model.SetParamFloat(kMouth, libValue);
    model.Update();
    if (isDrawModel) model.Draw();
    ShowStatus();
}

void MainLive2D::ShowStatus() {
    if (!statusTx) return;
    std::string name = "없음";
    if (live2DModel) {
        const int member = MemberOr1(keys::CurrentCharacter.Get());
        // Looked up by CharacterID, not by row position; without a row the member number is shown
        // instead.
        const CSVRow* row = CSVReader::Find(characterData, "CharacterID", std::to_string(member));
        name = row ? ui::TrimCopy(row->Text("Name_Text")) : std::to_string(member);
    }
    // A motion is named only while it runs, so the line falls back to "없음" once it ends.
    const bool body = live2DModel && !motionMgr.IsFinished() && !playingBody_.empty();
    const bool face = live2DModel && !faceMotionMgr.IsFinished() && !playingFace_.empty();
    std::string text = "캐릭터: " + name + " | 동작: " + (body ? Stem(playingBody_) : "없음") +
                       " | 표정: " + (face ? Stem(playingFace_) : "없음");
    // Runs every frame, so the label is touched only when its text differs.
    if (statusTx->text != text) statusTx->text = std::move(text);
}

// ---- The face the other rooms use.

CharacterView::Panels MainLive2D::SharedPanels() const {
    // A snapshot of the view's panels at the time of the call; one that is not set is passed on
    // unset, so users must check.
    Panels p;
    p.produceTab = produceTo;
    p.tabAnimator = toGroupAnimator;
    p.camera = liveCamera;
    p.speechBubble = speechTarget;
    p.giftLists = giftLists;
    p.visitBG = visitBG;
    p.dialogueBox = dialogueBackground;
    p.favorUpText = favorUpPointObject;
    p.giftBadge = giftNoti;
    p.trainingGroup = trainingGroup;
    p.background = bgObj;
    p.favorGroup = favorGroup;
    p.favorBar = favorBar;
    p.nextFavorBar = nextFavorBar;
    p.favorLvTx = favorLvTx;
    p.favorPercentTx = favorPercentTx;
    p.whiteBG = whiteBG;
    return p;
}

void MainLive2D::IniSetting() {
    if (characterDialogue) characterDialogue->IniSetting();
}

void MainLive2D::IniSetting2() {
    if (characterDialogue) characterDialogue->IniSetting2();
}

void MainLive2D::FandomIniSetting(int member) {
    if (characterDialogue) characterDialogue->FandomIniSetting(member);
}

void MainLive2D::ShowBigDialogue(bool on) {
    if (characterDialogue) ui::SetActive(characterDialogue->bigDialBgObj, on);
}

void MainLive2D::SetBigDialogueSpeaker(const std::string& name, const std::string& boxSprite) {
    if (!characterDialogue) return;
    // Name label and box are checked separately, so a missing label does not keep the sprite from
    // changing.
    if (characterDialogue->bigDialChNameTx) characterDialogue->bigDialChNameTx->text = name;
    if (characterDialogue->dialBG) characterDialogue->dialBG->sprite = boxSprite;
}

void MainLive2D::SetBigDialogueText(const std::string& text) {
    if (characterDialogue && characterDialogue->bigDialTx)
        characterDialogue->bigDialTx->text = text;
}

void MainLive2D::HideDialogue() {
    // Hides only the dialogue's dialogueBackground; the large box is switched by ShowBigDialogue.
    if (characterDialogue) ui::SetActive(characterDialogue->dialogueBackground, false);
}
