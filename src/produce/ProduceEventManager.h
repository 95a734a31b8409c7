#pragma once
// The producer tab's hub: opens and closes the activity panels, moves the home camera to each
// panel's framing and back, answers the back key for the tab with the exit popup, draws the fan
// event for the fandom screen and opens the quest panel with its tab badges.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/QuestRules.h"
#include "game/rooms/ProduceServices.h"
#include "platform/engine.h"
#include "ui/CSVReader.h"

class EffectSoundManager;
class FandomServices;
class GiftServices;
class CharacterView;
class DormitoryManager;
class NetworkReconnectManager;
class NotiManager;
class PDTaskManager;
class PdTaskTBList;
class ProduceLive2DManager;
class ProduceTVManager;
class ProduceTrainingManager;
class TrainingManager;
class QuestServices;

class ProduceEventManager : public engine::Behaviour, public ProduceServices {
  public:
    // Scene wiring; absent parts are skipped.
    engine::SceneObject* tabBar = nullptr;
    engine::Toggle* characterTab = nullptr;
    engine::Animator* tabAnimator = nullptr;
    engine::SceneObject* taskPanel = nullptr;
    engine::SceneObject* trainingPanel = nullptr;
    engine::SceneObject* tvPanel = nullptr;
    engine::SceneObject* lodgingPanel = nullptr;
    engine::SceneObject* dormitoryObj = nullptr;
    engine::SceneObject* fanGroup = nullptr;
    engine::SceneObject* favorGroup = nullptr;
    engine::SceneObject* visitBG = nullptr;
    engine::SceneObject* questPanel = nullptr;
    engine::SceneObject* taskListGroup = nullptr;
    engine::SceneObject* speechBubble = nullptr;
    engine::SceneObject* dialogueBox = nullptr;
    engine::SceneObject* favorUpText = nullptr;
    engine::SceneObject* giftBadge = nullptr;
    engine::Image* background = nullptr;
    std::string trainingSprite = "Background/BG_Training";
    std::string fandomSprite = "Background/BG_Fandom";
    engine::Camera* mainCamera = nullptr;
    engine::Template exitPopupPref;
    engine::SceneObject* popupParent = nullptr;
    engine::SceneObject* questBadge = nullptr;  // on the tab bar
    engine::SceneObject* mainTabBadge = nullptr;
    engine::SceneObject* dailyTabBadge = nullptr;
    engine::SceneObject* achievementTabBadge = nullptr;
    engine::Image* mainTabImg = nullptr;
    engine::Image* dailyTabImg = nullptr;
    engine::Image* achievementTabImg = nullptr;
    std::string selectedTabSprite = "UI/Common/Tab_Selected";
    std::string normalTabSprite = "UI/Common/Tab_Normal";
    engine::Text* fanProgressTx = nullptr;

    PDTaskManager* task = nullptr;
    PdTaskTBList* taskList = nullptr;
    ProduceLive2DManager* live2d = nullptr;
    QuestServices* quests = nullptr;  // the quest panel and its list
    CharacterView* mainLive2D = nullptr;
    NotiManager* noti = nullptr;
    EffectSoundManager* effectSoundManager = nullptr;
    NetworkReconnectManager* netReconnectManager = nullptr;
    GiftServices* gifts = nullptr;
    FandomServices* fandom = nullptr;
    DormitoryManager* dormitory = nullptr;
    ProduceTVManager* tv = nullptr;
    ProduceTrainingManager* trainingRoom = nullptr;
    TrainingManager* training = nullptr;

    engine::SceneObject* exitPopup = nullptr;
    // The home scene's panels over the tab answer a back press first (no exit popup then).
    std::function<bool()> backAnsweredAbove;
    // A popup over every panel of the tab (the refill offer) takes the back key before them.
    std::function<bool()> popupAbove;
    // Closes the reaction view's favor screen when it is open over the panels; true when it was.
    std::function<bool()> favorViewBack;

    // ProduceServices
    void QuestSimpleDown() override;
    void TrainingDBSet() override;
    void DefaultSet() override;
    void QuestNotiCheck(std::string questTypeKey) override;
    void NotiReCheck(std::string typeKey, bool checkKey) override;
    void PdTrainingBu() override;
    void TrainingReport() override;
    void DormitoryVisitBu() override;
    void PdTvBu() override;
    void PDTaskEventBu() override;
    void FanVisitBu() override;
    void LodgingBu() override;
    void SelConfirm1() override;
    void RewardDown() override;
    void TaskDown() override;
    void ProduceEventDown() override;
    void TrainingInformCheck() override;
    void ChargingStartBu() override;
    void TutoSchDayPopDown() override;

    void TvDelaySet();
    void PdTrainingExitBu();
    void PdTvExitBu();
    void TaskListView();
    void TaskListDown();
    void QuestListDown();
    void QuestListBu(std::string typeKey);
    void MainQtBu();
    void DailyQtBu();
    void AchiQtBu();
    void ExitPopUp();
    void ExitCancel();

    // Camera to the framing of a "TableList/DT_ContentCamera" row; none: it stays.
    void CameraByRow(const std::string& contentType);
    void HomeFraming();

    void Update() override;
    void RegisterRetries(NetworkReconnectManager& net);
    void SendFanEvent(backend::Write write, int drawn);
    // The fan event's own generator, seeded from the game's seed: the frames a popup adds and
    // the blinks drawn in them do not shift which event is drawn.
    engine::Rng& FanEventDraws() { return fanEventDraws_.Get(); }

  private:
    void QuestView();
    // Back to the producer tab after a panel closed; false when the player went home instead.
    bool BackToTab();
    void ShowQuestBadges();
    void SelectTab(const std::string& tab);
    bool Shown(const engine::SceneObject* o) const;
    void Sound(const char* id);

    std::vector<quests::QuestDef> questDefs_;
    bool questDefsRead_ = false;
    CSVTable questRows_, tvCamera_;
    engine::OwnDraws fanEventDraws_{0x46616e4576656e74ull};
    // What others' panels showed at the end of the last frame: their own back-key handling may
    // have closed them earlier in this frame.
    bool questShownBefore_ = false, questRewardBefore_ = false, favorShownBefore_ = false,
         fanShownBefore_ = false;
};
