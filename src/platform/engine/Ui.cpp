/*
 * Implements the screen widgets: nested rect geometry, click and drag handling, value changes with
 * their events, and clip timing. Screen position and scale are computed on demand by walking up
 * the parent chain, so nothing has to be refreshed when a parent moves. The value widgets store
 * the new state before they invoke listeners, and the setters compare old and new values so that
 * an unchanged value raises no change event. Pointer handlers feed those same setters, so input
 * and code share one path. The animator only counts time against named clip lengths and is
 * advanced by Update.
 */
#include "platform/engine/Ui.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"

namespace engine {

namespace {
// Ancestors without a Rect are skipped, so plain grouping objects do not affect layout.
const Rect* ParentRect(const Rect& r) {
    for (auto* o = r.Object().Parent(); o; o = o->Parent())
        if (auto* pr = o->Get<Rect>()) return pr;
    return nullptr;
}
// Centre and scale on the screen together, in one walk up the chain of rects.
void World(const Rect& r, Vec2& centre, float& scale) {
    const Rect* p = ParentRect(r);
    if (!p) {
        centre = r.position;
        scale = r.scale * 1.0f;
        return;
    }
    Vec2 pc;
    float ps = 1;
    World(*p, pc, ps);
    // A local position is measured in the parent's scaled units. Parent centre x 100 at scale 2
    // and child x 10 at scale 0.5 give centre x 120 and scale 1.
    centre = pc + r.position * ps;
    scale = r.scale * ps;
}
}  // namespace

Vec2 Rect::WorldCenter() const {
    Vec2 c;
    float s = 1;
    World(*this, c, s);
    return c;
}

float Rect::WorldScale() const {
    Vec2 c;
    float s = 1;
    World(*this, c, s);
    return s;
}

void SetParentKeepingWorld(SceneObject& object, SceneObject* parent) {
    Rect* rect = object.Get<Rect>();
    if (!rect) {
        object.SetParent(parent);
        return;
    }
    // Both values must be read before SetParent, because afterwards the walk goes up the new
    // chain.
    const Vec2 centre = rect->WorldCenter();
    const float scale = rect->WorldScale();
    object.SetParent(parent);
    const Rect* p = ParentRect(*rect);
    const float ps = p ? p->WorldScale() : 1.0f;
    // Under a parent of scale 0 no local values can reproduce the old placement, so the rect keeps
    // its local ones.
    if (ps == 0) return;
    // The inverse of World: centre x 120 under a parent at 100 with scale 2 becomes local x 10,
    // and scale 1 becomes 0.5.
    rect->position = p ? (centre - p->WorldCenter()) * (1.0f / ps) : centre;
    rect->scale = scale / ps;
}

// The rect extends half its scaled size to each side of its centre, and points on the edges count
// as inside.
bool Rect::Contains(Vec2 pt) const {
    Vec2 c;
    float scale = 1;
    World(*this, c, scale);
    const Vec2 s = size * scale;
    return pt.x >= c.x - s.x / 2 && pt.x <= c.x + s.x / 2 && pt.y >= c.y - s.y / 2 &&
           pt.y <= c.y + s.y / 2;
}

bool Selectable::IsInteractable() const {
    if (!interactable) return false;
    // Starts at the widget's own object; one enabled group that is not interactable, at any
    // height, blocks it. Disabled groups are ignored.
    for (auto* o = &Object(); o; o = o->Parent())
        if (auto* g = o->Get<CanvasGroup>(); g && g->enabled && !g->interactable) return false;
    return true;
}

void Button::OnPointerClick(const PointerEvent&) {
    if (!IsInteractable() || !ActiveAndEnabled()) return;
    onClick_.Invoke();
}

}  // namespace engine

namespace engine {

// ---- Toggle

void Toggle::SetIsOn(bool on) {
    // Also ends the recursion when a listener sets the same value again.
    if (on_ == on) return;
    on_ = on;
    TouchScreen();
    Show();
    changed_.Invoke(on_);
}

void Toggle::Show() {
    if (checkmark) checkmark->Object().SetActive(on_);
}

void Toggle::OnPointerClick(const PointerEvent&) {
    if (IsInteractable() && ActiveAndEnabled()) SetIsOn(!on_);
}

// ---- Slider

float Slider::Clamp(float v) const {
    // With an empty or reversed range no limit applies, which also keeps std::clamp from getting
    // bounds in the wrong order.
    if (maxValue > minValue) v = std::clamp(v, minValue, maxValue);
    if (wholeNumbers) v = std::round(v);
    return v;
}

float Slider::NormalizedValue() const {
    return maxValue > minValue ? (value_ - minValue) / (maxValue - minValue) : 0;
}

void Slider::SetValue(float v) {
    v = Clamp(v);
    // Compared after clamping, so dragging on past an end raises no further events.
    if (v == value_) return;
    value_ = v;
    TouchScreen();
    changed_.Invoke(value_);
}

void Slider::SetFromPointer(Vec2 p) {
    if (!IsInteractable()) return;
    auto* r = Object().Get<Rect>();
    if (!r) return;
    float w = r->WorldSize().x;
    if (w <= 0) return;
    // Fraction of the width from the left edge: centre 200, width 100 and pointer 175 give 0.25,
    // which on a range of 0 to 10 is 2.5, or 3 with whole numbers.
    float t = std::clamp((p.x - (r->WorldCenter().x - w / 2)) / w, 0.0f, 1.0f);
    SetValue(minValue + t * (maxValue - minValue));
}

void Slider::OnPointerDown(const PointerEvent& e) { SetFromPointer(e.position); }
void Slider::OnDragBegin(const PointerEvent& e) { SetFromPointer(e.position); }
void Slider::OnDrag(const PointerEvent& e) { SetFromPointer(e.position); }

// ---- ScrollView

Vec2 ScrollView::Range() const {
    const Rect* view = viewport ? viewport->Get<Rect>() : Object().Get<Rect>();
    const Rect* c = content ? content->Get<Rect>() : nullptr;
    if (!view || !c) return {};
    return {std::max(0.0f, c->size.x - view->size.x), std::max(0.0f, c->size.y - view->size.y)};
}

void ScrollView::Place() {
    Rect* c = content ? content->Get<Rect>() : nullptr;
    if (!c) return;
    Vec2 range = Range();
    // Normalized (0, 1) leaves the content at its origin. With a vertical range of 300, a
    // normalized y of 0.25 moves it by 225.
    c->position = {contentOrigin.x - normalized_.x * range.x,
                   contentOrigin.y + (1 - normalized_.y) * range.y};
}

void ScrollView::SetNormalizedPositionWithoutNotify(Vec2 n) {
    normalized_ = {std::clamp(n.x, 0.0f, 1.0f), std::clamp(n.y, 0.0f, 1.0f)};
    Place();
}

void ScrollView::SetNormalizedPosition(Vec2 n) {
    // Copied first because the call below overwrites normalized_; comparing with the clamped
    // result keeps a push against the end silent.
    Vec2 before = normalized_;
    SetNormalizedPositionWithoutNotify(n);
    if (!(before == normalized_)) changed_.Invoke(normalized_);
}

void ScrollView::OnDragBegin(const PointerEvent&) { dragging_ = true; }

void ScrollView::OnDrag(const PointerEvent& e) {
    Vec2 range = Range();
    Vec2 n = normalized_;
    // Dividing by the range cancels the multiplication in Place, so the content follows the
    // pointer one to one until it is clamped. The range check avoids dividing by zero.
    if (horizontal && range.x > 0) n.x -= e.delta.x / range.x;
    if (vertical && range.y > 0) n.y -= e.delta.y / range.y;
    SetNormalizedPosition(n);
}

void ScrollView::OnDragEnd(const PointerEvent&) { dragging_ = false; }

// ---- InputField

std::string InputField::Limit(std::string t) const {
    if (characterLimit <= 0) return t;
    int points = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if ((static_cast<unsigned char>(t[i]) & 0xC0) == 0x80) continue;  // continuation byte
        if (points == characterLimit) return t.substr(0, i);
        ++points;
    }
    return t;
}

void InputField::SetTextWithoutNotify(std::string t) {
    std::string limited = Limit(std::move(t));
    if (limited != text_) TouchScreen();
    text_ = std::move(limited);
    // Written even when the text is unchanged, so a component attached later picks it up on the
    // next call.
    if (textComponent) textComponent->text = text_;
}

void InputField::SetText(std::string t) {
    std::string before = text_;
    SetTextWithoutNotify(std::move(t));
    if (before != text_) changed_.Invoke(text_);
}

void InputField::OnTextEntered(const std::string& text) {
    if (!IsInteractable() || !ActiveAndEnabled()) return;
    SetText(text);
    // Fires after any change event and even if nothing changed, with the limited text rather than
    // the raw input.
    endEdit_.Invoke(text_);
}

// ---- Animator

const Animator::Clip* Animator::Find(const std::string& name) const {
    // The first match wins, so a later clip added under the same name is not reached.
    for (auto& c : clips_)
        if (c.name == name) return &c;
    return nullptr;
}

void Animator::AddClip(std::string name, double length, bool loop) {
    // May move the stored clips, so a pointer from Find must not be kept across this call.
    clips_.push_back({std::move(name), length, loop});
}

bool Animator::HasClip(const std::string& name) const { return Find(name) != nullptr; }

double Animator::ClipLength(const std::string& name) const {
    auto* c = Find(name);
    return c ? c->length : 0;
}

// Restarts from zero even if the state is already playing. A name without a clip is accepted and
// counts as finished at once.
void Animator::Play(const std::string& state) {
    state_ = state;
    time_ = 0;
}

double Animator::NormalizedTime() const {
    auto* c = Find(state_);
    // An unknown or zero-length clip reads as complete, which avoids a division by zero. Looping
    // clips are not wrapped: length 2 at time 5 gives 2.5.
    if (!c || c->length <= 0) return 1;
    return time_ / c->length;
}

bool Animator::Finished() const {
    if (state_.empty()) return true;
    auto* c = Find(state_);
    if (c && c->loop) return false;
    // The small tolerance absorbs rounding from summing many frame times.
    return NormalizedTime() >= 1 - 1e-9;
}

void Animator::Update() {
    if (!state_.empty()) time_ += Time().DeltaTime() * speed;
}

}  // namespace engine
