/*
 * Shows a copy of the image at the pointer during a drag, while the dragged object itself is left
 * in place. OnDragBegin builds the copy on the canvas, OnDrag moves it and OnDragEnd destroys it.
 * They share the handle copy_; when it is empty, a move does nothing.
 */
#include "ui/Draggable.h"

namespace {

// the canvas an image is drawn on: its nearest canvas, else its topmost ancestor with a Rect
engine::SceneObject* CanvasOf(engine::SceneObject& object) {
    if (engine::Canvas* c = object.GetInParent<engine::Canvas>()) return &c->Object();
    engine::SceneObject* canvas = nullptr;
    for (engine::SceneObject* o = &object; o != nullptr; o = o->Parent()) {
        if (o->Get<engine::Rect>() != nullptr) canvas = o;
    }
    return canvas;
}

}  // namespace

void Draggable::OnDragBegin(const engine::PointerEvent& e) {
    // A copy left from a drag that got no end event is removed before a new one is made.
    if (copy_) copy_->Object().Destroy();
    copy_.Reset();
    draggingObject = nullptr;
    const engine::Image* image = Object().Get<engine::Image>();
    engine::SceneObject* canvas = CanvasOf(Object());
    if (image == nullptr || canvas == nullptr) return;

    engine::SceneObject& copy = canvas->AddChild("Dragging Object");
    copy.SetAsLastSibling();  // drawn over everything else on the canvas
    engine::Rect& rect = copy.Add<engine::Rect>();
    if (const engine::Rect* from = Object().Get<engine::Rect>()) rect.size = from->size;
    rect.scale = 1;
    rect.raycastTarget = false;
    engine::Image& shown = copy.Add<engine::Image>(image->sprite);
    shown.color = image->color;
    shown.raycastTarget = false;  // the copy must not take the drop away from what lies below
    copy.Add<engine::CanvasGroup>().blocksRaycasts = false;
    draggingObject = &copy;
    copy_ = &rect;
    canvasRectTransform = canvas->Get<engine::Rect>();
    // Placed at once, but only after copy_ and canvasRectTransform are set, because the update
    // returns early without them.
    UpdateDraggingObjectPos(e);
}

void Draggable::OnDrag(const engine::PointerEvent& e) { UpdateDraggingObjectPos(e); }

void Draggable::OnDragEnd(const engine::PointerEvent&) {
    if (copy_) copy_->Object().Destroy();
    copy_.Reset();
    draggingObject = nullptr;
}

void Draggable::OnDestroy() {
    // The copy is a child of the canvas, not of this object, so it would otherwise stay behind.
    if (copy_) copy_->Object().Destroy();
}

void Draggable::UpdateDraggingObjectPos(const engine::PointerEvent& e) {
    engine::Rect* rect = copy_.Get();
    if (rect == nullptr || canvasRectTransform == nullptr) return;
    const engine::Vec2 screen = e.position + draggingOffset;
    const float scale = canvasRectTransform->WorldScale();
    const engine::Vec2 local = screen - canvasRectTransform->WorldCenter();
    // With scale 2, a point 100 right of the canvas center becomes local x 50; a zero scale skips
    // the division.
    rect->position = scale != 0 ? engine::Vec2{local.x / scale, local.y / scale} : local;
}
