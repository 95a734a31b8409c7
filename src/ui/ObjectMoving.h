#pragma once
// Bobs an object up and down between local y 20 and 50 at 20 units a second.
#include "platform/engine.h"

class ObjectMoving : public engine::Behaviour {
  public:
    engine::SceneObject* movingObject = nullptr;
    bool movingCheck = false;  // clear while rising, set while falling

    void Start() override { movingCheck = false; }
    void Update() override {
        if (movingObject == nullptr) return;
        engine::Rect* rect = movingObject->Get<engine::Rect>();
        if (rect == nullptr) return;
        const float step = 20.0f * float(engine::Time().DeltaTime());
        if (!movingCheck) {
            rect->position.y += step;
            if (rect->position.y > 50) movingCheck = true;
        } else {
            rect->position.y -= step;
            if (rect->position.y < 20) movingCheck = false;
        }
    }
};
