#pragma once
// The camera move of a stage run's member step: a zoom from sizeA to sizeB and a pan that covers
// a share of the remaining way each frame, on the home scene's character camera.
#include "platform/engine.h"

class ScheduleCameraEffect : public engine::Behaviour {
  public:
    engine::Camera* liveCamera = nullptr;
    // Settings of the scene.
    float sizeA = 5.4f, sizeB = 4.6f;
    float zoomCount = 0.8f, moveCount = 0.8f;  // progress per second
    int upPos = -24, downPos = -28, leftPos = -2, rightPos = 2;

    // State.
    struct Position {
        float x = 0, y = 0, z = -10;
    };
    Position oriPositon{};
    float waitTime = 0, upDownTime = 0;
    float changeSizeA = 0, changeSizeB = 0;
    engine::TaskHandle cameraCor;

    // Restarts the move from its start position.
    void CameraMovingSet();
    // Stops the move and puts the camera home: (0, -26, -10), size 6.4.
    void OriPosSet();
    void CorStop();

  private:
    engine::Task CameraMoving();
    void Place(float x, float y);
};
