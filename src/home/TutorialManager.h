#pragma once
// The first-run tutorial of the home scene: one step per row of "TableList/DT_TutorialStep".
// A step shows a guide line at one of three places over the tutorial canvas and moves on at a
// touch of the canvas, at the press of the step's goal button (which also does what the step
// teaches, as the real control would) or at a key in the local store. Progress is saved per
// group, locally as "TutoStep" and in the player's `ProducerInform` row; a restart resumes at the
// first step of the saved group, and above group 7 the tutorial is over.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/engine.h"
#include "ui/CSVReader.h"
#include "ui/SceneWiring.h"

class CollectionServices;
class GiftServices;
class MainInformManager;
class MainLive2D;
class MainPointManage;
class NetworkReconnectManager;
class ProduceServices;
class StageServices;

class TutorialManager : public engine::Behaviour {
  public:
    static constexpr const char* kTable = "TableList/DT_TutorialStep";

    engine::SceneObject* tutoCanvas = nullptr;
    engine::Template tutorialPref;
    engine::SceneObject* tutorialParent1 = nullptr;
    engine::SceneObject* tutorialParent2 = nullptr;
    engine::SceneObject* tutorialParent3 = nullptr;
    engine::SceneObject* downUnlockObj = nullptr;
    engine::SceneObject* rankingBu = nullptr;
    MainInformManager* mainInformManager = nullptr;
    MainLive2D* mainLive2D = nullptr;
    MainPointManage* mainPointManager = nullptr;
    // The rooms the goal buttons reach; an absent one is skipped.
    CollectionServices* photoTBList = nullptr;
    StageServices* albumActivityManager = nullptr;
    ProduceServices* produceEventManager = nullptr;
    GiftServices* giftOpenManager = nullptr;
    engine::Animator* toGroupAnimator = nullptr;
    engine::Toggle* produceTo = nullptr;
    engine::AudioSource* audioSource = nullptr;
    NetworkReconnectManager* netReconnectManager = nullptr;
    // Goal button templates by the resource path a "Goal_Button" cell names.
    std::map<std::string, engine::Template> goalButtons;

    engine::SceneObject* tutorialObj = nullptr;
    engine::SceneObject* scStartObj = nullptr;
    std::int32_t tutoNum = 0;
    bool tutoCheck = false;
    CSVTable tutorialData;
    std::vector<std::string> tutoIDData, guideChIconData, guideChNameData, guideDialData,
        guideImgData, nextStepData, goalButtonData, soundPathData;
    std::vector<int> guidePositionData, saveData, groupIDData;

    // Takes over the retry key "TutoStepUpdate" in `netReconnectManager`.
    void RegisterRetry();

    void TutoSetting();
    void TouchBu();
    void TutoBu();
    void TutorialSetting(int num);
    void TutoBuSetting();
    void TutoStepUpdate();

  private:
    void ReadRows();
    // By value: an action may restart the machine, which reads the rows afresh.
    void StepAction(std::string id, bool& moveOn);
    void SendSave(backend::Write write, int value);
    // The centre step hides the canvas: a hand on the member panel's centre button shows where
    // the tutorial goes on, until it does.
    void PointAtCentre();
    engine::Handle<engine::SceneObject> hand_;
    int Rows() const { return static_cast<int>(tutoIDData.size()); }
    std::map<std::string, int> sentValue_;  // saved group of each write in flight, by operation id
};

namespace home {

// The goal button templates of the shipped steps, by resource path; each has one button.
std::map<std::string, engine::Template> TutorialGoalButtons();

struct TutorialWiring {
    MainInformManager* inform = nullptr;
    MainLive2D* view = nullptr;
    MainPointManage* points = nullptr;
    NetworkReconnectManager* net = nullptr;
    engine::SceneObject* rankingBu = nullptr;
    CollectionServices* collection = nullptr;
    StageServices* stages = nullptr;
    ProduceServices* produce = nullptr;
    GiftServices* gifts = nullptr;
};

// The tutorial canvas ("TutoCanvas", hidden: its full-screen touch button, the three places
// "TutoPlace1".."TutoPlace3", "DownUnlockObj") among the wiring's popups, and its manager, which
// takes over the retry key "TutoStepUpdate".
TutorialManager& AddTutorial(engine::Scene& scene, ui::SceneWiring& wiring,
                             const TutorialWiring& refs);
// The rooms the tutorial's steps call.
void ConnectTutorial(TutorialManager& tutorial, const ui::RoomServices& rooms);

}  // namespace home
