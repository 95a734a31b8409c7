// The home character view: one member at a time as a layered 2D character, dressed in the
// costume she wears, with body, face and breath motion queues, eye blink, hair pendulums and lip
// sync on her voice line. Reactions take their line from the dialogue picker on the same object.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/live2d.h"
#include "ui/CSVReader.h"

class CharacterDialogue;
class OptionManager;

class MainLive2D : public engine::Behaviour {
  public:
    static constexpr int kMembers = 5;
    static constexpr int kSets = 2;
    static constexpr int kSlots = kMembers * kSets;

    // Index of a member's costume set in the texture cache and the worn-key lists.
    static int CacheIndex(int member, int set) { return (member - 1) * kSets + (set - 1); }

    // Wired by the scene builder; the panels of other rooms may be absent (absent is hidden).
    engine::AudioSource* auSource = nullptr;
    engine::Rect* live2dRect = nullptr;
    engine::Camera* liveCamera = nullptr;
    engine::SceneObject* giftNotiIcon = nullptr;
    engine::SceneObject* bigDialObj = nullptr;
    engine::SceneObject* buttonPanel = nullptr;
    engine::SceneObject* chStatusGroup = nullptr;
    engine::SceneObject* fandomGroup = nullptr;
    engine::Toggle* exerciseToggle = nullptr;
    engine::Toggle* dailyToggle = nullptr;
    engine::Toggle* stageToggle = nullptr;
    OptionManager* optionManager = nullptr;
    // Names the member shown and the motion and expression playing.
    engine::Text* statusTx = nullptr;
    // Taken from the same object at set-up.
    CharacterDialogue* characterDialogue = nullptr;

    // Texture cache read by the story player by index (see CacheIndex): exactly kSlots entries
    // each, an empty sprite where nothing loads. chTxAssetList holds the model file of each
    // member row (index member - 1), empty where it does not load.
    std::vector<engine::Sprite> skin2dList, hair2dList, body2dList;
    std::vector<std::string> chTxAssetList;
    // The worn costume keys of every slot, in cache order.
    std::vector<std::string> skinKeyList, hairKeyList, bodyKeyList;

    // Tables, read once at set-up.
    CSVTable costumeData, characterData, cameraData, soundBgmData, textUIData;

    std::unique_ptr<live2d::Model> live2DModel;
    live2d::ModelMatrix mmat;
    live2d::MotionQueue motionMgr, faceMotionMgr, motionMgrBreath;
    std::shared_ptr<live2d::AMotion> characterMotion, expressionMotionA, breathMotion;
    std::unique_ptr<live2d::EyeBlink> eyeBlink;
    live2d::PhysicsHair physicsHairFront, physicsHairBack;
    float libValue = 0, lastLipValue = 0, refValue = 0;
    bool isDrawModel = true;
    int currentCharacter = 0;
    bool costumeCountCheck = false;
    // Armed by a result reaction: the next press starts the result dialog.
    bool typeCheck = false;
    // The live camera as the set-up found it.
    float liveVecX = 0, liveVecY = 0, liveVecZ = -10, cameraSize = 5;

    // Set-up of the view: runtime, camera memory, worn-key lists, tables, texture cache, model
    // files, voice volume, breath and eye blink.
    void ViewSetting();

    void CharacterChange(int chNum);
    void CostumeSetting();
    void TextureSetting(std::string skin, std::string hair, std::string body);
    void LiveInformSetting();
    void Live2DSetting();
    void PlayMotion();
    void GiftLiveInformSetting();
    void MainPlayMotion();
    void ScheduleModelSet() { live2DModel.reset(); }
    void UpdateCostume() { CharacterChange(currentCharacter); }
    void ShopCostumeChange(int chNum) { CharacterChange(chNum); }
    void LibSetting();

    engine::Task FaceMotionStart();

    void Update() override;

    // The runtime's millisecond clock: game time.
    static std::int64_t NowMs();

  private:
    void SetModelMatrix();
    void SetupHair();
    void CameraSetting();
    void StoryKeyBonus();
    void ShowStatus();
    bool FandomShown() const;
    std::string IdlePath() const;

    engine::TaskId faceTask_ = 0;
    std::string playingBody_, playingFace_;
};
