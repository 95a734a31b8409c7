// UI elements as components, and the pointer handler interfaces they implement.
//
// Screen space: 720 x 1280 points, origin at the bottom left, y up. A root object's Rect
// position is its centre on the screen; a child's position is relative to the centre of the
// nearest ancestor with a Rect, scaled by that ancestor's world scale.
#pragma once

#include <string>

#include "platform/engine/Object.h"

namespace engine {

struct Vec2 {
  float x = 0, y = 0;
  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend bool operator==(Vec2, Vec2) = default;
};

inline constexpr float kScreenWidth = 720;
inline constexpr float kScreenHeight = 1280;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  static constexpr Color White(float alpha = 1) { return {1, 1, 1, alpha}; }
  static constexpr Color Black(float alpha = 1) { return {0, 0, 0, alpha}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  friend bool operator==(const Color&, const Color&) = default;
};

struct PointerEvent {
  Vec2 position;       // where the pointer is now
  Vec2 pressPosition;  // where it went down
  Vec2 delta;          // movement since the last drag event
  double holdSeconds = 0;  // real time since the press
  SceneObject* pressTarget = nullptr;  // the object hit at the press
  SceneObject* dragged = nullptr;      // the object whose drag handler took the drag
};

// A component implements the events it handles; the dispatch walks up from the hit object
// to the first object with a handler of that kind.
struct PointerDownHandler {
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEvent& e) = 0;
};
struct PointerUpHandler {
  virtual ~PointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEvent& e) = 0;
};
struct ClickHandler {
  virtual ~ClickHandler() = default;
  virtual void OnPointerClick(const PointerEvent& e) = 0;
};
struct DragBeginHandler {
  virtual ~DragBeginHandler() = default;
  virtual void OnDragBegin(const PointerEvent& e) = 0;
};
struct DragHandler {
  virtual ~DragHandler() = default;
  virtual void OnDrag(const PointerEvent& e) = 0;
};
struct DragEndHandler {
  virtual ~DragEndHandler() = default;
  virtual void OnDragEnd(const PointerEvent& e) = 0;
};
struct DropHandler {
  virtual ~DropHandler() = default;
  virtual void OnDrop(const PointerEvent& e) = 0;
};

// Screen geometry of an element.
class Rect : public Behaviour {
 public:
  Rect() = default;
  Rect(Vec2 pos, Vec2 sz) : position(pos), size(sz) {}
  Vec2 position;  // centre, relative to the parent's centre
  Vec2 size{100, 100};
  float scale = 1;
  bool raycastTarget = false;  // blocks and takes pointer hits

  Vec2 WorldCenter() const;
  float WorldScale() const;
  Vec2 WorldSize() const { return size * WorldScale(); }
  bool Contains(Vec2 screenPoint) const;
};

// Typed text delivered to an element (the input field).
struct TextEntryHandler {
  virtual ~TextEntryHandler() = default;
  virtual void OnTextEntered(const std::string& text) = 0;
};

// An object with a Rect takes pointer hits when the Rect, an enabled graphic or an enabled
// selectable of it says so.
class Graphic : public Behaviour {
 public:
  Color color;
  bool raycastTarget = true;
};

// Rich-text markup is kept as text.
class Text : public Graphic {
 public:
  Text() = default;
  explicit Text(std::string t) : text(std::move(t)) {}
  std::string text;
};

class Image : public Graphic {
 public:
  Image() = default;
  explicit Image(std::string spritePath) : sprite(std::move(spritePath)) {}
  std::string sprite;  // resource path of the sprite, empty for none
  float fillAmount = 1;
};

class Selectable : public Behaviour {
 public:
  bool interactable = true;
};

class Button : public Selectable, public ClickHandler {
 public:
  Event<>& OnClick() { return onClick_; }
  void OnPointerClick(const PointerEvent& e) override;

 private:
  Event<> onClick_;
};

}  // namespace engine
