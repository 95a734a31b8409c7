// The home character view and the home scene's controller: one member at a time as a layered 2D
// character, dressed in the costume she wears, with body, face and breath motion queues, eye
// blink, hair pendulums and lip sync on her voice line; the scene start, the frame handler (back
// key, touch effects, the result chain), the tabs, the costume room, the centre member and the
// result dialogs. Reactions take their line from the dialogue picker on the same object.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/CharacterView.h"
#include "platform/backend.h"
#include "platform/engine.h"
#include "platform/live2d.h"
#include "ui/CSVReader.h"

class CharacterChoisManager;
class CharacterDialogue;
class CollectionServices;
class ContentsLockManager;
class EffectSoundManager;
class GiftServices;
class HomeInform;
class NetworkReconnectManager;
class NotiManager;
class OptionManager;
class ProduceServices;
class QuestServices;
class ShopServices;
class StageServices;
class StoryServices;

class MainLive2D : public engine::Behaviour, public CharacterView {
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

    // ---- Home scene wiring (any reference may be absent; absent is hidden and skipped).
    engine::SceneObject* tabBarGroup = nullptr;
    engine::SceneObject* tabGroup = nullptr;
    engine::SceneObject* toggleMenuBar = nullptr;
    engine::SceneObject* questObj = nullptr;
    engine::SceneObject* dialogueBackground = nullptr;
    engine::SceneObject* speechTarget = nullptr;
    engine::SceneObject* choisInformPanel = nullptr;
    engine::SceneObject* chGroup = nullptr;
    engine::SceneObject* scheduleGroup = nullptr;
    engine::SceneObject* schOptionGroup = nullptr;
    engine::SceneObject* storyGroup = nullptr;
    engine::SceneObject* giftLists = nullptr;
    engine::SceneObject* visitBG = nullptr;
    engine::SceneObject* giftNoti = nullptr;
    engine::SceneObject* diaPopUp = nullptr;
    engine::SceneObject* collListObj = nullptr;
    engine::SceneObject* rankManagerGroup = nullptr;
    engine::SceneObject* rankingGroup = nullptr;  // the popularity ranking inside it
    engine::SceneObject* shopGroup = nullptr;
    engine::SceneObject* bgObj = nullptr;
    engine::Toggle* homeTo = nullptr;
    engine::Toggle* albumTo = nullptr;
    engine::Toggle* storyTo = nullptr;
    engine::Toggle* shopTo = nullptr;
    engine::Toggle* produceTo = nullptr;
    engine::Toggle* characterTo = nullptr;
    engine::Animator* toGroupAnimator = nullptr;
    // Touch effect templates 0 to 3.
    std::vector<engine::Template> prefList;
    engine::AudioSource* effAuSource = nullptr;
    engine::AudioSource* mainBackAuSource = nullptr;
    // The character tab's dot, the five member dots and level texts of the member status group.
    engine::SceneObject* chTabNoti = nullptr;
    std::vector<engine::SceneObject*> chNotiList;
    std::vector<engine::Text*> chLvTxList;
    // The character group's member list: one icon and name per member.
    std::vector<engine::Image*> chPlayIconList;
    std::vector<engine::Text*> chPlayNameList;
    // Favor bar of the gift lists, its next-level bar, level and percent texts.
    engine::Image* favorBar = nullptr;
    engine::Image* nextFavorBar = nullptr;
    engine::Text* favorLvTx = nullptr;
    engine::Text* favorPercentTx = nullptr;
    std::vector<engine::Text*> diaPriceTxList;  // the gem popup's six prices
    engine::Text* collTitleTx = nullptr;
    engine::SceneObject* popupParent = nullptr;

    // Costume room.
    engine::SceneObject* costumeListBar = nullptr;
    engine::SceneObject* costumeInfo = nullptr;
    engine::SceneObject* costumeRightBu = nullptr;
    engine::SceneObject* costumeLeftBu = nullptr;
    engine::SceneObject* fullViewBu = nullptr;
    engine::SceneObject* fullViewOffBu = nullptr;
    engine::SceneObject* costumeScrollContent = nullptr;

    // Centre member: the confirm popup, the headline of the cooldown and the centre button.
    engine::Template confirmPref;
    engine::SceneObject* headLineBox = nullptr;
    engine::Text* headLineTx = nullptr;
    engine::Image* centerBuImg = nullptr;

    // Result dialogs.
    engine::SceneObject* favorGroup = nullptr;
    engine::SceneObject* favorUpPointObject = nullptr;
    engine::SceneObject* favorTxImg = nullptr;
    engine::SceneObject* trainingGroup = nullptr;
    engine::SceneObject* taskGroup = nullptr;
    engine::Image* whiteBG = nullptr;
    engine::Template chLvUpPref, favorLvUpPref, miniStoryPref, favorMiniStoryPref;

    // Managers and the services of other rooms.
    EffectSoundManager* effectSoundManager = nullptr;
    ContentsLockManager* locks = nullptr;
    NotiManager* notiManager = nullptr;
    NetworkReconnectManager* netReconnectManager = nullptr;
    HomeInform* inform = nullptr;
    CharacterChoisManager* choisManager = nullptr;
    QuestServices* questServices = nullptr;
    StageServices* stageServices = nullptr;
    ShopServices* shopServices = nullptr;
    CollectionServices* collectionServices = nullptr;
    ProduceServices* produceServices = nullptr;
    GiftServices* giftServices = nullptr;
    StoryServices* storyServices = nullptr;

    // ---- Controller state.
    float touchTime = 0;
    bool effCheck = false;
    bool typeCheck2 = false, typeCheck3 = false, typeCheck4 = false, typeCheck5 = false,
         typeCheck6 = false;
    std::string chNameData;
    CSVTable storyData;
    engine::Handle<engine::SceneObject> confirmPopUp, chUpObjView, favorUpObjView, miniStoryObj,
        favorMiniStoryObj;
    engine::TaskHandle systemMssCor;

    // Set-up of the view: runtime, camera memory, worn-key lists, tables, texture cache, model
    // files, voice volume, breath and eye blink.
    void ViewSetting();
    // The home scene's start: the view's set-up, the music, the centre member, the tutorial.
    void SceneStart();
    engine::Task TutorialHandOff(int tutoStep);

    // Tabs and panels.
    void ChChangeRightBu();
    void ChChangeLeftBu();
    void HomeToggleSetting() override;
    void HomeMove() override;
    void AlbumToggle();
    void AlbumMove();
    void CostumeToggleSetting();
    void ChPlayList() override;
    // The producer tab's member list and producer group go when another tab takes over.
    void ProducerGroupsFollowTab();
    void ChoisCharacterUI(int chNum);
    void ChStatusDown();
    void ViewMode();
    void RankListView();
    void RankManagerBack();
    // The back key of this frame closes one of the view's panels or popups (the game's exit
    // popup stays away).
    bool BackAnswered() const;
    void MainGiftBu();
    void GiftBack();
    void DiaShop();
    void DiaShopDown();
    void CoinShop();
    void ShopToggleSetting();
    void CollectionViewBu();
    void NormalCollBu();
    void AlbumCollBu();
    void EventCollBu();
    void CollectionExit();
    void HomeSceneMove();
    void ShopInformCheck();
    void PlayMusic(const std::string& id);
    // "LoginTimeData" for a server hour.
    static const char* TimeOfDay(int hour);

    // Costume room.
    void CostumeListView() override;
    void CostumeBack();
    void CostumeFullViewOn();
    void CostumeFullViewOff();
    void CostumeRightBu();
    void CostumeLeftBu();
    void ExerciseToggle();
    void DailyToggle();
    void StageToggle();
    void CostumeChois(const std::string& costumeKey);
    void ShopChois(const std::string& costumeKey);
    void ShopRightBu();
    void ShopLeftBu();
    void ProduceLockCheck();
    void ChProduceLockCheck();
    engine::SceneObject* producerGroup = nullptr;

    // Centre member.
    void CenterChBu();
    void ConfirmBu();
    void ConfirmCancel();
    engine::Task SystemMss();
    // Re-sends the change that failed, as it was made ("CenterChange").
    void CenterChangeRetry();
    // The bonus key that failed, sent again as it was ("StoryKeyBonus").
    void StoryKeyBonusRetry();
    void RegisterRetry(NetworkReconnectManager& net);
    // One tab toggle on, the others off, without their handlers.
    void TabOn(engine::Toggle* on);

    // Result dialogs.
    void ResultTap();
    void PointUpAlarm();
    void StepType2();
    void StepType3();
    void StepType4();
    void ChLvUpPopUp();
    void ChLvUpConfirmBu();
    void FavorUpConfirmBu();
    void FavorLvUpPopUp(int levelBefore, int levelReached);
    void FavorTextRefresh();
    void MiniStoryBu();
    void FavorStoryBu();
    void StorySet();
    engine::Task FavorUpUISetting();
    engine::Task PointUpCor();
    engine::Task EffCreate(int num, engine::Vec2 at);

    void CharacterChange(int chNum) override;
    void CostumeSetting();
    void TextureSetting(std::string skin, std::string hair, std::string body);
    void LiveInformSetting();
    void Live2DSetting();
    void PlayMotion() override;
    void GiftLiveInformSetting() override;
    void MainPlayMotion();
    void ScheduleModelSet() override { live2DModel.reset(); }
    void UpdateCostume() { CharacterChange(currentCharacter); }
    void ShopCostumeChange(int chNum) { CharacterChange(chNum); }
    void LibSetting();

    engine::Task FaceMotionStart();

    // The frame handler, then the model update.
    void Update() override;
    void ModelUpdate();

    // The face the other rooms use (see CharacterView.h).
    Panels SharedPanels() const override;
    void IniSetting() override;
    void IniSetting2() override;
    void FandomIniSetting(int member) override;
    void ShowBigDialogue(bool on) override;
    void SetBigDialogueSpeaker(const std::string& name, const std::string& boxSprite) override;
    void SetBigDialogueText(const std::string& text) override;
    void HideDialogue() override;
    void UseFandomGroup(engine::SceneObject* group) override { fandomGroup = group; }
    void UseProduce(ProduceServices* produce) override { produceServices = produce; }
    void UseGifts(GiftServices* gifts) override { giftServices = gifts; }
    void UseQuests(QuestServices* quests) override { questServices = quests; }

    // The runtime's millisecond clock: game time.
    static std::int64_t NowMs();

  private:
    void FrameHandler();
    bool BackKeyChain();
    std::uint64_t backFrame_ = ~std::uint64_t{0};
    bool rankFromInform_ = false;
    bool rankingGroupShown_ = false;  // at the end of the last frame
    void SetSet(int set);
    void BrowseCostumeMember(int step);
    void BrowseMember(int step);
    std::optional<std::string> UiText(const std::string& id) const;
    std::string MemberName(int member);
    void ShowResultText(const std::string& text);
    void FavorBarsForGift();
    const backend::Chart* LevelGrowth() const;
    void SetSystemHeadLine(const std::string& text);
    void MakeStoryOffer(const CSVRow& row, bool favor);

    bool pointerWasDown_ = false;
    int favorLevelReached_ = 0;
    void SetModelMatrix();
    void SetupHair();
    void CameraSetting();
    void StoryKeyBonus();
    void ShowStatus();
    bool FandomShown() const;
    std::string IdlePath() const;

    engine::TaskHandle faceTask_;
    std::string playingBody_, playingFace_;

    // A centre change on its way: the one write and what the screen takes once it landed.
    struct CenterChange {
        backend::Write write;
        int oldCenter = 0, newCenter = 0, rankDelta = 0;
        std::string stamp;
        bool tutorial = false;
    };
    std::optional<CenterChange> centerChange_;
    void SendCenterChange();
    void CenterChanged(const CenterChange& c);
    std::optional<backend::Write> storyKeyBonus_;
    void SendStoryKeyBonus();
    void SendCostumeWear(backend::Write write);
};
