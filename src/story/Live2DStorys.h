#pragma once
// The full-screen story player of the home scene: one script line at a time (speaker, text, a
// member or NPC in motion, background, illustration, music, voice, effect), advanced by taps,
// with jumps, choices, comments, skip and the caller's return at the end. The prologue of a new
// player plays at the scene's start and stops before its seventh line for her nickname.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/rooms/StoryServices.h"
#include "platform/backend.h"
#include "platform/engine.h"
#include "platform/live2d.h"
#include "story/StoryScript.h"
#include "ui/CSVReader.h"

class EffectSoundManager;
class NetworkReconnectManager;
class StoryCommentTBList;

// The home view's loaded members, read by index: model files by member - 1, textures by
// 2 × (member - 1) + (set - 1).
struct StoryHomeAssets {
    const std::vector<std::string>* models = nullptr;
    const std::vector<engine::Sprite>* skin = nullptr;
    const std::vector<engine::Sprite>* hair = nullptr;
    const std::vector<engine::Sprite>* body = nullptr;
};

class Live2DStorys : public engine::Behaviour, public StoryServices {
  public:
    static constexpr const char* kRetryKey = "NickNameSet";
    static constexpr int kNameLine = 5;  // the name is asked at the tap on this line
    static constexpr int kMaxAddedDigits = 3;

    // ---- Scene objects (any may be absent).
    engine::SceneObject* storyGroup = nullptr;
    engine::SceneObject* chatGroup = nullptr;
    engine::SceneObject* speechTarget = nullptr;
    engine::SceneObject* cgObject = nullptr;
    engine::Image* cgImg = nullptr;
    engine::SceneObject* skipBu = nullptr;
    engine::SceneObject* selGroup = nullptr;
    std::vector<engine::Template> selPrefList;  // A, then B
    engine::SceneObject* loadingCover = nullptr;
    engine::Rect* loadingMark = nullptr;
    engine::Image* shadowImg = nullptr;
    engine::Image* backgroundImg = nullptr;
    std::vector<engine::SceneObject*> storysBackground;  // the dialogue box, the second box
    engine::Image* dialChBG = nullptr;
    engine::Image* dialTxBG = nullptr;
    engine::Text* storyTx = nullptr;
    engine::SceneObject* onlyStoryObject = nullptr;
    engine::Text* onlyStoryTx = nullptr;
    engine::Text* characterName = nullptr;
    engine::SceneObject* nameBGImg = nullptr;
    engine::SceneObject* npc1Object = nullptr;
    engine::SceneObject* npc2Object = nullptr;
    engine::Image* npcIconImg1 = nullptr;
    engine::Image* npcIconImg2 = nullptr;
    engine::AudioSource* backAuSound = nullptr;
    engine::AudioSource* auSource = nullptr;
    engine::AudioSource* effAuSource = nullptr;
    // Nickname entry.
    engine::SceneObject* nickNamePopUp = nullptr;
    engine::InputField* idKeyTx = nullptr;
    engine::Text* nickNameCheckTx = nullptr;
    engine::Text* nickNameTx = nullptr;
    engine::Template confirmPref;
    engine::SceneObject* confirmParent = nullptr;

    // ---- Other managers and the home scene's calls at the end.
    StoryCommentTBList* comments = nullptr;
    EffectSoundManager* effectSoundManager = nullptr;
    NetworkReconnectManager* net = nullptr;
    StoryHomeAssets home;
    std::function<void()> tutoSetting, scheduleMapSceneMove, shopItemCheck, characterInform,
        chInformBu, chatSet;
    // The mini story and the daily note are not played here yet.
    StoryServices* rest = nullptr;

    // ---- State.
    story::StoryScript script;
    int currentSu = 0;
    std::optional<std::string> startKey;
    bool storyEndCheck = true;
    bool shadowImgCheck = false, shadowImgCheck2 = false;
    bool selCheck = false, selEffCheck = false;
    float waitingTime = 0;
    int messageSu = 0;
    bool imgStartCheck = false, imgRefCheck = false;
    int libCheck = 1;
    bool mouseCheck = false;
    bool isDrawModel = false;
    engine::TaskHandle delayCor, optionCor;

    // Character.
    std::unique_ptr<live2d::Model> live2DModel;
    live2d::MotionQueue motionMgrBody, motionMgrFace, motionMgrBreath, motionMgrTalk;
    std::shared_ptr<live2d::AMotion> breathMotion, talkMotion;
    std::string talkMotionPath;  // the talk motion's file, for a person or a test
    std::unique_ptr<live2d::EyeBlink> eyeBlink;
    float libValue = 0, lastLipValue = 0, refValue = 0;
    std::vector<std::string> animKey, animPath, bgmIDData, bgmPathData;
    std::vector<std::string> mocPath;
    std::vector<engine::Sprite> hair2d, skin2d, body2d;
    int drawCount = 0;  // frames the model was drawn (headless runs look here)

    // ---- StoryServices.
    void UlmoNoteSet() override;
    void SubStoryMini(std::string idKey) override;
    void StartSet() override;
    // The story key is already stored by the caller.
    void DelaySet(const std::string& storyKey) override;

    void Start() override;
    void Update() override;

    void StoryNextStep();
    void SkipBu();
    void SelABu();
    void SelBBu();

    // Nickname entry.
    void InputNickNameSetting();
    void NickCancel();
    void NickConfirm();
    void CreateNickName(std::string name);
    void RegisterRetry(NetworkReconnectManager& retry);

    // Whether the producer still has to be named.
    static bool NameMissing();

  private:
    // Advance and end.
    engine::Task BGSetting(int c);
    engine::Task SelectDisplay(std::string a, std::string b);
    void Select(bool a);
    void StoryEnd(bool byStep, bool skipped);
    void PlayHomeTrack(float divisor);
    engine::Task Delay();
    void ShowNickNamePopUp(int c);

    // Presentation.
    void SetVolumes();
    void BuildLists();
    engine::Task TextOutPut();
    engine::Task TextOnly();
    void ShowSpeaker(const story::StoryLine& line);
    void ShowText(const story::StoryLine& line);
    void BoxSprites(const story::StoryLine& line);
    void BeginText(const story::StoryLine& line);
    void LineShown();
    engine::Task NpcSlot(int slot);
    void BGMStart(int i);
    engine::Task BgmFadeIn();
    engine::Task BgmCrossfade(std::string path);
    void VoiceStart(int i);
    void EffSoundStart(int i);
    void CgRules(int c);
    engine::Task CgFadeIn();
    engine::Task CgFadeOut();
    void SetTextAlpha(float a);
    float Clock() const;

    // Character.
    void PrepareCharacters();
    void LiveTextureSetting(const story::StoryLine& line);
    void LipSyncMode(const story::StoryLine& line);
    void PlayMotion(const story::StoryLine& line);
    engine::Task FaceMotionStart(std::string face, int line);
    void ModelUpdate();
    void ReleaseModel();
    std::shared_ptr<live2d::AMotion> AnimationFor(const std::string& id, bool expression) const;

    // Nickname.
    void SendNickUpdate(backend::Write write);
    void NickNameSet(const backend::Write* held);

    CSVTable storyTexture_, animTable_, bgmTable_, textUi_;
    engine::Handle<engine::SceneObject> confirmObj_;
    std::vector<engine::Handle<engine::SceneObject>> selButtons_;
    int nameLine_ = -1;            // the line the story goes on from once the name is saved
    bool nameAsked_ = false;       // this story asked for the name
    bool updateInFlight_ = false;  // the name's row update is on its way
    std::string lastTried_;        // the name last sent for registration
    int addedDigits_ = 0;
    bool registering_ = false;
};
