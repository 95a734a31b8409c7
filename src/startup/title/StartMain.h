#pragma once
// The splash: shows its image and, 2.5 s later, takes every new press of the pointer as a
// request to sign in to Play Games.

#include "platform/engine.h"

class CGooglePlayerServiceManager;

class StartMain : public engine::Behaviour {
  public:
    engine::SceneObject* firstImage = nullptr;
    bool viewCheck = false;

    void Start() override;
    void Update() override;
    engine::Task FirstImage();

  private:
    CGooglePlayerServiceManager* manager_ = nullptr;
};
