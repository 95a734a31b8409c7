#pragma once
// The reaction view over the producer panels: a member's reaction when a producer task starts,
// then the task's short system dialogue told over three taps, a white flash back to the task
// panel and, at a task total that opens one, the offer of a mini story. Its model is a story
// model; it has no hair physics and never moves the camera.
#include <cstdint>
#include <memory>
#include <string>

#include "game/LipSync.h"
#include "platform/engine.h"
#include "platform/live2d.h"
#include "ui/CSVReader.h"

class CharacterView;
class GiftTBList;
class ProduceServices;
class StoryServices;

class GiftLive2D : public engine::Behaviour {
  public:
    static constexpr const char* kBreathPath = "Character/Motion/Auto_Breath.mtn";

    // Wired by the scene; any may be absent.
    CharacterView* view = nullptr;  // its large box tells the result
    engine::AudioSource* voiceSource = nullptr;
    engine::SceneObject* taskPanel = nullptr;
    // Over the screen while the result is told: a press anywhere is the next tap.
    engine::SceneObject* touchArea = nullptr;
    engine::Image* whiteBG = nullptr;
    engine::SceneObject* popupParent = nullptr;
    engine::Template miniStoryPref;      // texts: heading, title; first button plays
    ProduceServices* produce = nullptr;  // sets the task panel up again after the reaction
    // The favor header with its gift list, whose drops replay the reaction.
    engine::SceneObject* favorGroup = nullptr;
    GiftTBList* giftList = nullptr;
    engine::Image* favorBar = nullptr;
    engine::Image* favorBackBar = nullptr;
    engine::Text* favorPercentTx = nullptr;
    engine::Text* favorLvTx = nullptr;
    engine::Image* levelBar = nullptr;
    engine::Text* levelPercentTx = nullptr;
    engine::Text* levelTx = nullptr;
    engine::Text* nameTx = nullptr;
    engine::Text* favorLineTx = nullptr;
    StoryServices* story = nullptr;

    std::unique_ptr<live2d::Model> model;
    live2d::MotionQueue bodyQueue, faceQueue, breathQueue;
    std::shared_ptr<live2d::AMotion> bodyMotion, expressionMotion, breathMotion;
    std::unique_ptr<live2d::EyeBlink> eyeBlink;
    bool drawModel = false;
    // The result's steps: at most one armed at a time.
    bool step1 = false, step2 = false, step3 = false;

    // The set-up: outside a task's reaction it shows the favor header.
    void TableSetting();
    // Opens the view over the producer panels with the favor header of "CurrentCharacter";
    // leaving it brings the task panel back.
    void FavorViewBu();
    void FavorViewDown();
    bool FavorShown() const;
    // Loads the started task's member ("TaskChNum") and plays her reaction.
    void Live2DSet();
    // Replays the reaction: the body at once, the expression and voice 1.1 s later.
    void PlayMotion();
    void PointUpAlarm();
    void StepType2();
    void StepType3();
    void MiniStoryBu();
    // The favor header of the member "CurrentCharacter": her bars, a favor line and her model.
    void Live2DSetting();
    void FavorRightBu();
    void FavorLeftBu();

    void Update() override;

  private:
    void ReadTables();
    bool LoadModel(int member, int set);
    std::string Text(const std::string& id) const;
    bool HasText(const std::string& id) const;
    engine::Task PointUpCor();
    engine::Task FaceMotionStart();
    void StorySet();

    bool LoadMoc(const std::string& moc, int member, int set);
    CSVTable textData_, storyTextureData_, costumeData_, characterData_, storyData_, favorData_,
        actingData_;
    bool tablesRead_ = false;
    std::string chName_;
    engine::Handle<engine::SceneObject> miniStory_;
    engine::TaskHandle faceTask_;
    bool closing_ = false;
    std::uint64_t armedFrame_ = 0;
    game::LipSync lip_;
};
