/*
 * Decides once per drag whether the finger scrolls the list or carries a copy of the gift, and
 * holds that choice in scrollCheck until the release. OnDragBegin notes the start point, OnDrag
 * makes the choice and moves the scroll view or the copy, and OnDragEnd removes the copy before it
 * may call onDrop. The copy lives on the canvas, not under the cell, so the cell has to destroy it
 * itself.
 */
#include "gifts/GiftCellDrag.h"

#include <cmath>

void GiftCellDrag::Awake() {
    engine::Engine& e = engine::Current();
    // Centimetres to pixels: 0.5 cm at 254 dpi is 50.
    e.SetDragThreshold(std::floor(dragThresholdCM * e.ScreenDpi() / 2.54f));
}

void GiftCellDrag::OnDragBegin(const engine::PointerEvent& e) {
    if (onBegin) onBegin();
    if (scroll) scroll->OnDragBegin(e);
    start_ = e.position;
    if (engine::SceneObject* old = copy_.Get()) old->Destroy();
    copy_.Reset();
}

void GiftCellDrag::OnDrag(const engine::PointerEvent& e) {
    const float dx = std::fabs(e.position.x - start_.x), dy = std::fabs(e.position.y - start_.y);
    if (scrollCheck == 0) {
        // Sideways is tested first, so a move of 16 across and 30 up scrolls.
        if (dx > 15)
            scrollCheck = 1;
        else if (dy > 20)
            scrollCheck = 2;
    }
    if (scrollCheck == 1) {
        if (scroll) scroll->OnDrag(e);
        return;
    }
    if (scrollCheck != 2) return;
    if (!copy_ && icon) {
        // drawn last on the icon's canvas, never in the way of what lies under the finger
        engine::SceneObject* canvas = &icon->Object();
        while (canvas->Parent()) canvas = canvas->Parent();
        if (engine::Canvas* c = icon->Object().GetInParent<engine::Canvas>()) canvas = &c->Object();
        engine::SceneObject& copy = canvas->AddChild("Dragging Object");
        copy.SetAsLastSibling();
        engine::Rect& rect = copy.Add<engine::Rect>();
        if (const engine::Rect* from = icon->Object().Get<engine::Rect>()) rect.size = from->size;
        rect.scale = 1;
        rect.raycastTarget = false;
        engine::Image& shown = copy.Add<engine::Image>(icon->sprite);
        shown.color = icon->color;
        shown.raycastTarget = false;
        copy.Add<engine::CanvasGroup>().blocksRaycasts = false;
        copy_ = &copy;
    }
    Place(e);
}

void GiftCellDrag::OnDragEnd(const engine::PointerEvent& e) {
    scrollCheck = 0;
    engine::SceneObject* copy = copy_.Get();
    // A scroll gesture has no copy and ends here, so it can't give a gift.
    if (!copy) return;
    copy->Destroy();
    copy_.Reset();
    if (e.position.y > kDropLine && onDrop) onDrop();
}

void GiftCellDrag::OnDestroy() {
    if (engine::SceneObject* copy = copy_.Get()) copy->Destroy();
}

void GiftCellDrag::Place(const engine::PointerEvent& e) {
    engine::SceneObject* copy = copy_.Get();
    if (!copy) return;
    engine::Rect* rect = copy->Get<engine::Rect>();
    engine::Rect* canvas = copy->Parent() ? copy->Parent()->Get<engine::Rect>() : nullptr;
    if (!rect || !canvas) return;
    // Screen point to canvas units from its centre: finger (500, 400), offset (0, 40), centre
    // (400, 300) and scale 2 give (50, 70).
    const engine::Vec2 local = e.position + draggingOffset - canvas->WorldCenter();
    const float scale = canvas->WorldScale();
    rect->position = scale != 0 ? engine::Vec2{local.x / scale, local.y / scale} : local;
}
