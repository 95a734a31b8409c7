// UI elements as components, and the pointer handler interfaces they implement.
//
// Screen space: 720 x 1280 points, origin at the bottom left, y up. A root object's Rect
// position is its centre on the screen; a child's position is relative to the centre of the
// nearest ancestor with a Rect, scaled by that ancestor's world scale.
#pragma once

#include <string>
#include <string_view>
#include <vector>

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
    Vec2 position;                       // where the pointer is now
    Vec2 pressPosition;                  // where it went down
    Vec2 delta;                          // movement since the last drag event
    double holdSeconds = 0;              // real time since the press
    SceneObject* pressTarget = nullptr;  // the object hit at the press
    SceneObject* dragged = nullptr;      // the object whose drag handler took the drag
    bool dragging = false;               // a drag runs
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
// Enter and exit reach every object of the hit object's parent chain that the pointer
// entered or left.
struct PointerEnterHandler {
    virtual ~PointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEvent& e) = 0;
};
struct PointerExitHandler {
    virtual ~PointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEvent& e) = 0;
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
    float rotation = 0;  // degrees about the screen normal; drawing only, hit tests ignore it
    bool raycastTarget = false;  // blocks and takes pointer hits

    Vec2 WorldCenter() const;
    float WorldScale() const;
    Vec2 WorldSize() const { return size * WorldScale(); }
    bool Contains(Vec2 screenPoint) const;
};

// Moves an object under another parent (nullptr: a scene root) so that it stays where it is
// drawn: its centre and its drawn size are kept.
void SetParentKeepingWorld(SceneObject& object, SceneObject* parent);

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

// A text that moves the screen version when an assignment changes it; reads as a std::string.
class ShownText : public std::string {
  public:
    ShownText() = default;
    ShownText(std::string s) : std::string(std::move(s)) {}  // NOLINT: holds a text
    ShownText(const char* s) : std::string(s) {}             // NOLINT: holds a text
    ShownText(const ShownText&) = default;
    ShownText& operator=(const ShownText& s) { return Set(s); }
    ShownText& operator=(const std::string& s) { return Set(s); }
    ShownText& operator=(std::string&& s) {
        if (!(static_cast<const std::string&>(*this) == s)) {
            std::string::operator=(std::move(s));
            TouchScreen();
        }
        return *this;
    }
    ShownText& operator=(const char* s) { return Set(std::string_view(s)); }
    ShownText& operator=(std::string_view s) { return Set(s); }
    ShownText& operator+=(std::string_view s) {
        append(s);
        if (!s.empty()) TouchScreen();
        return *this;
    }

  private:
    ShownText& Set(std::string_view s) {
        if (std::string_view(*this) != s) {
            assign(s);
            TouchScreen();
        }
        return *this;
    }
};

// Rich-text markup is kept as text; a plain text shows its markup as typed (text that came from
// other players).
class Text : public Graphic {
  public:
    Text() = default;
    explicit Text(std::string t) : text(std::move(t)) {}
    ShownText text;
    bool plain = false;
};

class Image : public Graphic {
  public:
    Image() = default;
    explicit Image(std::string spritePath) : sprite(std::move(spritePath)) {}
    std::string sprite;  // resource path of the sprite, empty for none
    float fillAmount = 1;
};

// Marks the root of a drawing surface; a canvas is drawn over the canvases before it.
class Canvas : public Behaviour {};

// Clips its subtree to its own Rect: pointer hits outside it miss everything below
// (a scroll view's viewport carries one).
class Mask : public Behaviour {};

// The view of a 2D or orthographic scene: where it looks and how much it shows.
class Camera : public Behaviour {
  public:
    float x = 0, y = 0, z = -10;
    float orthographicSize = 5;  // half the visible height in world units
};

// Fades, locks and lets pointer hits through a subtree.
class CanvasGroup : public Behaviour {
  public:
    float alpha = 1;
    Watched<bool> interactable{true};
    bool blocksRaycasts = true;
};

class Selectable : public Behaviour {
  public:
    Watched<bool> interactable{true};
    // Interactable here and in every enabled canvas group above.
    bool IsInteractable() const;
};

class Button : public Selectable, public ClickHandler {
  public:
    Event<>& OnClick() { return onClick_; }
    void OnPointerClick(const PointerEvent& e) override;

  private:
    Event<> onClick_;
};

// A check box; change events fire when the player taps it and when code sets it.
class Toggle : public Selectable, public ClickHandler {
  public:
    explicit Toggle(bool on = false) : on_(on) {}
    bool IsOn() const { return on_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on) {
        if (on_ != on) TouchScreen();
        on_ = on;
        Show();
    }
    Event<bool>& OnValueChanged() { return changed_; }
    void OnPointerClick(const PointerEvent& e) override;
    void Awake() override { Show(); }
    Image* checkmark = nullptr;  // shown while on, when wired

  private:
    void Show();
    bool on_;
    Event<bool> changed_;
};

// A horizontal slider; the pointer sets the value along its rectangle.
class Slider : public Selectable,
               public PointerDownHandler,
               public DragHandler,
               public DragBeginHandler {
  public:
    Slider() = default;
    Slider(float min, float max, float value) : minValue(min), maxValue(max), value_(value) {}
    float minValue = 0, maxValue = 1;
    bool wholeNumbers = false;
    float Value() const { return value_; }
    float NormalizedValue() const;
    void SetValue(float v);
    void SetValueWithoutNotify(float v) {
        float c = Clamp(v);
        if (c != value_) TouchScreen();
        value_ = c;
    }
    Event<float>& OnValueChanged() { return changed_; }
    void OnPointerDown(const PointerEvent& e) override;
    void OnDragBegin(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;

  private:
    float Clamp(float v) const;
    void SetFromPointer(Vec2 p);
    float value_ = 0;
    Event<float> changed_;
};

// A scrolling area: dragging moves `content` inside `viewport`. The normalised position is
// (0..1 left to right, 0..1 bottom to top); (0, 1) shows the top left.
class ScrollView : public Behaviour,
                   public DragBeginHandler,
                   public DragHandler,
                   public DragEndHandler {
  public:
    SceneObject* content = nullptr;
    SceneObject* viewport = nullptr;  // its Rect gives the visible size; none: this object's Rect
    bool horizontal = false, vertical = true;
    Vec2 contentOrigin;  // content position at normalised (0, 1); set by the builder

    Vec2 NormalizedPosition() const { return normalized_; }
    void SetNormalizedPosition(Vec2 n);
    void SetNormalizedPositionWithoutNotify(Vec2 n);
    Event<Vec2>& OnValueChanged() { return changed_; }
    bool Dragging() const { return dragging_; }
    void OnDragBegin(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnDragEnd(const PointerEvent& e) override;
    // How far the content can move on each axis.
    Vec2 Range() const;

  private:
    void Place();
    Vec2 normalized_{0, 1};
    bool dragging_ = false;
    Event<Vec2> changed_;
};

// A text entry box; typed text arrives through the pointer-free text entry of the input.
class InputField : public Selectable, public TextEntryHandler {
  public:
    std::string Text() const { return text_; }
    void SetText(std::string t);
    void SetTextWithoutNotify(std::string t);
    int characterLimit = 0;                 // in code points; 0: none
    engine::Text* textComponent = nullptr;  // mirrors the text, when wired
    Event<const std::string&>& OnValueChanged() { return changed_; }
    Event<const std::string&>& OnEndEdit() { return endEdit_; }
    // Typing replaces the text, then ends the edit (submit).
    void OnTextEntered(const std::string& text) override;

  private:
    std::string Limit(std::string t) const;
    std::string text_;
    Event<const std::string&> changed_, endEdit_;
};

// Animation states by name; each clip has a length and plays on game time.
class Animator : public Behaviour {
  public:
    void AddClip(std::string name, double lengthSeconds, bool loop = false);
    bool HasClip(const std::string& name) const;
    double ClipLength(const std::string& name) const;  // 0 for an unknown clip
    // Starts a state from its beginning; an unknown state plays as a clip of length 0.
    void Play(const std::string& state);
    const std::string& State() const { return state_; }
    bool IsInState(const std::string& s) const { return state_ == s; }
    double StateTime() const { return time_; }
    double NormalizedTime() const;
    // A state that is not looping has finished once its clip length has passed.
    bool Finished() const;
    float speed = 1;
    void Update() override;

  private:
    struct Clip {
        std::string name;
        double length;
        bool loop;
    };
    const Clip* Find(const std::string& name) const;
    std::vector<Clip> clips_;
    std::string state_;
    double time_ = 0;
};

}  // namespace engine
