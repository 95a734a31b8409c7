#pragma once
// The producer panels' character view: one member in her costume set with a reaction (body
// motion, then after 1.1 s the expression and the voice line, then a new eye blink), a breath
// loop, and lip sync on the voice. It never moves the camera and has no hair physics.
#include <memory>
#include <string>

#include "game/LipSync.h"
#include "platform/engine.h"
#include "platform/live2d.h"
#include "ui/CSVReader.h"

class CharacterView;

class ProduceLive2DManager : public engine::Behaviour {
  public:
    static constexpr const char* kBreathPath = "Character/Motion/Auto_Breath.mtn";

    CharacterView* view = nullptr;
    engine::SceneObject* fandomGroup = nullptr;
    engine::AudioSource* voiceSource = nullptr;

    std::unique_ptr<live2d::Model> model;
    live2d::MotionQueue bodyQueue, faceQueue, breathQueue;
    std::shared_ptr<live2d::AMotion> bodyMotion, expressionMotion, breathMotion;
    std::unique_ptr<live2d::EyeBlink> eyeBlink;
    bool drawModel = false;

    // Loads member chNum (1..5; anything else loads nothing) and plays one reaction.
    void TextureSet(int chNum);
    // Empties the model slot: nothing animates or draws.
    void Live2DDown();

    void Update() override;

  private:
    void ReadTables();
    void Reaction();
    engine::Task FaceStart();

    CSVTable costumeData_, characterData_;
    bool tablesRead_ = false;
    engine::TaskHandle faceTask_;
    game::LipSync lip_;
};
