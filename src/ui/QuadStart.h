#pragma once
// Scrolls the main texture of its object's material diagonally, at the same speed on both axes.
#include "platform/engine.h"

// The material of a textured quad: only the main texture's offset matters to the game.
class QuadRenderer : public engine::Behaviour {
  public:
    std::string texture;
    engine::Vec2 mainTextureOffset;
};

class QuadStart : public engine::Behaviour {
  public:
    float scrollSpeed = 0.1f;
    QuadRenderer* myMaterial = nullptr;
    float newOffsetX = 0, newOffsetY = 0;
    engine::Vec2 newOffset;

    void Start() override { myMaterial = Object().Get<QuadRenderer>(); }
    void Update() override {
        if (myMaterial == nullptr) return;
        const float dt = float(engine::Time().DeltaTime());
        newOffsetX = myMaterial->mainTextureOffset.x + scrollSpeed * dt;
        newOffsetY = myMaterial->mainTextureOffset.y + scrollSpeed * dt;
        newOffset = {newOffsetX, newOffsetY};
        myMaterial->mainTextureOffset = newOffset;
    }
};
