#pragma once
// A draggable image: while a drag runs, a floating copy of it follows the finger.
#include "platform/engine.h"

class Draggable : public engine::Behaviour,
                  public engine::DragBeginHandler,
                  public engine::DragHandler,
                  public engine::DragEndHandler {
  public:
    engine::Vec2 draggingOffset{0, 40};
    engine::SceneObject* draggingObject = nullptr;
    engine::Rect* canvasRectTransform = nullptr;

    void OnDragBegin(const engine::PointerEvent& e) override;
    void OnDrag(const engine::PointerEvent& e) override;
    void OnDragEnd(const engine::PointerEvent& e) override;
    void OnDestroy() override;

    void UpdateDraggingObjectPos(const engine::PointerEvent& e);

  private:
    engine::Handle<engine::Rect> copy_;
};
