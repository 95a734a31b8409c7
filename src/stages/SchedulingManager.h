#pragma once
// The acting view of a stage run: the performing member as a character acting a motion drawn
// from the stage's acting group, and the 1.5 s timer that moves the run to its next step.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/live2d.h"
#include "ui/CSVReader.h"

class AlbumStageStartManager;

class SchedulingManager : public engine::Behaviour {
  public:
    static constexpr double kStepSeconds = 1.5;

    engine::Text* actingDescTx = nullptr;
    AlbumStageStartManager* albumStageStartManager = nullptr;

    // Tables, loaded at the first step (the acting rows also mark the view as set up).
    CSVTable live2dActionData, live2dAnimData, chTextureData, live2dInformData, characterData;
    std::vector<std::shared_ptr<live2d::AMotion>> motions;  // by animation row
    std::shared_ptr<live2d::AMotion> breathMotion;
    live2d::MotionQueue motionMgrFace, motionMgrBody, motionMgrBreath;
    std::unique_ptr<live2d::Model> live2DModel;
    live2d::ModelMatrix mmat;
    int characterNum = -1;  // the acting row drawn, -1 none
    bool isSetUp = false;
    bool isDrawModel = true;

    // Member 1..5: set-up on first use, the step timer, then the member's acting.
    void ScheduleReady(int member);
    void Update() override;

    // Scale factor of an acting row: "Character_Multiples" x 0.01 x 3.7.
    static float ScaleOf(float multiples) { return multiples * 0.01f * 3.7f; }

  private:
    void SetUp();
    void Acting(int member);
    void LoadCostumeModel(int member);
    void LoadStoryTextureModel(const std::string& textureId);
    engine::Task StepTimer();
    engine::Task FaceNextFrame(std::string faceId);
    engine::TaskHandle stepTimer_;
    engine::TaskHandle faceTask_;
};
