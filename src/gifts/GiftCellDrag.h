#pragma once
// The gesture of a gift cell, shared by the home panel and the reaction view: a sideways move
// scrolls the list for the rest of the gesture, an upward one lifts a copy of the gift, and a
// release above the drop line gives it.
#include <functional>

#include "platform/engine.h"

class GiftCellDrag : public engine::Behaviour,
                     public engine::DragBeginHandler,
                     public engine::DragHandler,
                     public engine::DragEndHandler {
  public:
    static constexpr float kDropLine = 350;  // screen points from the bottom edge

    float dragThresholdCM = 0.5f;
    engine::Vec2 draggingOffset{0, 40};
    engine::ScrollView* scroll = nullptr;
    engine::Image* icon = nullptr;  // what the lifted copy looks like
    std::function<void()> onBegin;  // the selection at drag begin, where the list wants it
    std::function<void()> onDrop;   // a release above the line
    // 0 undecided, 1 scrolling the list, 2 lifting the gift.
    int scrollCheck = 0;

    void Awake() override;
    void OnDragBegin(const engine::PointerEvent& e) override;
    void OnDrag(const engine::PointerEvent& e) override;
    void OnDragEnd(const engine::PointerEvent& e) override;
    void OnDestroy() override;

  private:
    void Place(const engine::PointerEvent& e);
    engine::Vec2 start_;
    engine::Handle<engine::SceneObject> copy_;
};
