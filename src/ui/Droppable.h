/*
 * Everything here acts on one image, iconImage. Start saves its colour in normalColor, entering
 * tints it, and both leaving and dropping put the saved colour back, so Start has to run before
 * them. Pointer events without a dragged object change nothing, and a drop copies only the sprite,
 * leaving the dragged object untouched.
 */
#pragma once
// A drop target: lights up while something is dragged over it and takes the dropped image.
#include "platform/engine.h"

class Droppable : public engine::Behaviour,
                  public engine::PointerEnterHandler,
                  public engine::PointerExitHandler,
                  public engine::DropHandler {
  public:
    engine::Image* iconImage = nullptr;
    engine::Color highlightedColor{1, 1, 0.6f, 1};
    engine::Color normalColor;

    void Start() override {
        if (iconImage != nullptr) normalColor = iconImage->color;
    }
    void OnPointerEnter(const engine::PointerEvent& e) override {
        if (iconImage != nullptr && e.dragged != nullptr) iconImage->color = highlightedColor;
    }
    void OnPointerExit(const engine::PointerEvent& e) override {
        if (iconImage != nullptr && e.dragged != nullptr) iconImage->color = normalColor;
    }
    void OnDrop(const engine::PointerEvent& e) override {
        if (iconImage == nullptr || e.dragged == nullptr) return;
        const engine::Image* dropped = e.dragged->Get<engine::Image>();
        if (dropped == nullptr) return;
        iconImage->sprite = dropped->sprite;
        // Ends the highlight as part of the drop itself, without waiting for a pointer exit.
        iconImage->color = normalColor;
    }
};
