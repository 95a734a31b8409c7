// Pointer dispatch, back key, focus and typed text.
#include <cmath>
#include <initializer_list>
#include <string_view>

#include "platform/engine/Engine.h"

namespace engine {

namespace {

// Enabled canvas groups veto first, from the object up to the root: one that does not block
// raycasts rules out everything below it, even a Rect marked as a target. After that the Rect's
// own flag is enough; failing that, an enabled Graphic that is a target or any enabled Selectable.
bool TakesHits(const SceneObject& o) {
    auto* r = o.Get<Rect>();
    if (!r || !r->enabled) return false;
    for (auto* p = &o; p; p = p->Parent())
        if (auto* g = p->Get<CanvasGroup>(); g && g->enabled && !g->blocksRaycasts) return false;
    if (r->raycastTarget) return true;
    // No bit of either kind means no component can match, so the loop is spared.
    if (!(o.KindBits() & (KindOf<Graphic>() | KindOf<Selectable>()))) return false;
    for (auto& c : o.Components()) {
        if (!c->enabled) continue;
        if (auto* g = c->As<Graphic>(); g && g->raycastTarget) return true;
        if (c->As<Selectable>()) return true;
    }
    return false;
}

// The nearest object, from `o` up, with an enabled component of handler kind H.
template <class H>
H* Bubble(SceneObject* o, SceneObject** where = nullptr) {
    // `where` is written only on a find, so a caller that reuses the variable must null it first,
    // as DispatchDown does between its two searches.
    for (; o; o = o->Parent()) {
        if (!(o->KindBits() & KindOf<H>())) continue;
        for (auto& c : o->Components()) {
            if (!c->ActiveAndEnabled()) continue;
            if (auto* h = c->As<H>()) {
                if (where) *where = o;
                return h;
            }
        }
    }
    return nullptr;
}

// Looks at this object alone and never climbs. Null is accepted, so callers can pass what a Handle
// gives back without testing it.
template <class H>
H* HandlerOn(SceneObject* o) {
    if (!o) return nullptr;
    if (!(o->KindBits() & KindOf<H>())) return nullptr;
    for (auto& c : o->Components())
        if (c->ActiveAndEnabled())
            if (auto* h = c->As<H>()) return h;
    return nullptr;
}

// Built by appending: gcc 12 at -O2 warns falsely (-Wrestrict) on "literal" + string chains.
std::string Msg(std::initializer_list<std::string_view> parts) {
    std::string s;
    for (auto p : parts) s.append(p);
    return s;
}

// An object counts as within itself; a null `o` is within nothing.
bool IsWithin(const SceneObject* o, const SceneObject* ancestor) {
    for (; o; o = o->Parent())
        if (o == ancestor) return true;
    return false;
}
}  // namespace

// Starts at the parent, so a mask clips what is below it but not its own object. A mask without a
// Rect clips nothing.
static bool Unmasked(const SceneObject& o, Vec2 p) {
    for (auto* a = o.Parent(); a; a = a->Parent())
        if (auto* m = a->Get<Mask>(); m && m->enabled)
            if (auto* r = a->Get<Rect>(); r && !r->Contains(p)) return false;
    return true;
}

SceneObject* Engine::HitTest(Vec2 p) const {
    // Each match overwrites the one before, so the last in walk order wins.
    SceneObject* hit = nullptr;
    // the place first: it rules out most objects before their ancestors are looked at
    scene_->Walk(
        [&](SceneObject& o, int) {
            auto* r = o.Get<Rect>();
            if (r && r->enabled && r->Contains(p) && !o.DestroyPending() && TakesHits(o) &&
                Unmasked(o, p))
                hit = &o;
        },
        true);
    return hit;
}

// Centres and sizes are taken once, here: an object that moves, or stops taking hits, later is
// still judged by the old values. The objects are held by plain pointer and must outlive this
// list. Only masks are looked up afresh, in At.
HitTargets::HitTargets(const Scene& scene) {
    scene.Walk(
        [&](SceneObject& o, int) {
            if (o.DestroyPending() || !TakesHits(o)) return;
            const Rect& r = *o.Get<Rect>();
            const Vec2 c = r.WorldCenter(), s = r.WorldSize();
            targets_.push_back({&o, c, s});
        },
        true);
}

SceneObject* HitTargets::At(Vec2 p) const {
    // Backwards, so the first match is the last in walk order, the same winner HitTest picks. With
    // three targets `i` runs 2, 1, 0 and an empty list skips the loop.
    for (std::size_t i = targets_.size(); i-- > 0;) {
        const Target& t = targets_[i];
        // as Rect::Contains reckons it
        if (p.x >= t.centre.x - t.size.x / 2 && p.x <= t.centre.x + t.size.x / 2 &&
            p.y >= t.centre.y - t.size.y / 2 && p.y <= t.centre.y + t.size.y / 2 &&
            Unmasked(*t.object, p))
            return t.object;
    }
    return nullptr;
}

double Engine::PointerHoldSeconds() const {
    return pointer_.down ? time_.RealTime() - pointer_.pressTime : 0;
}

PointerEvent Engine::MakeEvent(Vec2 p) const {
    PointerEvent e;
    e.position = p;
    e.pressPosition = pointer_.pressPosition;
    // Measured from the last recorded position, so callers must store the new position only after
    // their events are built.
    e.delta = p - pointer_.position;
    e.holdSeconds = time_.RealTime() - pointer_.pressTime;
    e.pressTarget = pointer_.pressTarget.Get();
    e.dragged = pointer_.dragTarget.Get();
    e.dragging = pointer_.dragging;
    return e;
}

void Engine::DispatchDown(Vec2 p) {
    // Drops the targets and the drag of any earlier press. With both positions set to `p`, the
    // events of this press carry a zero delta.
    pointer_ = {};
    pointer_.down = true;
    pointer_.position = pointer_.pressPosition = p;
    pointer_.pressTime = time_.RealTime();
    UpdateHover(p);
    // Tested again after the hover handlers, which may have changed the scene.
    SceneObject* hit = HitTest(p);
    pointer_.pressTarget = hit;
    SceneObject* where = nullptr;
    if (auto* h = Bubble<PointerDownHandler>(hit, &where)) {
        pointer_.downTarget = where;
        h->OnPointerDown(MakeEvent(p));
    }
    where = nullptr;
    // Only remembered here; DispatchUp decides whether it becomes a click. It may be another
    // object than the one that took the down event.
    if (Bubble<ClickHandler>(hit, &where)) pointer_.clickTarget = where;
}

// The hover chain is the hit object and all its ancestors. Moving from one button to its sibling
// in a panel exits the first and enters the second, while the panel, in both chains, hears
// nothing. Exits come before enters, each from the innermost object outwards.
void Engine::UpdateHover(Vec2 p) {
    std::vector<Handle<SceneObject>> chain;
    for (SceneObject* o = HitTest(p); o; o = o->Parent()) chain.emplace_back(o);
    auto contains = [](const std::vector<Handle<SceneObject>>& list, SceneObject* o) {
        for (auto& h : list)
            if (h.Get() == o) return true;
        return false;
    };
    PointerEvent e = MakeEvent(p);
    auto old = std::move(hover_);
    // Stored before any handler runs. Handles are kept rather than pointers, so an object that
    // goes away meanwhile reads as null and is skipped.
    hover_ = chain;
    for (auto& h : old)
        if (auto* o = h.Get(); o && !contains(chain, o))
            if (auto* x = HandlerOn<PointerExitHandler>(o)) x->OnPointerExit(e);
    for (auto& h : chain)
        if (auto* o = h.Get(); o && !contains(old, o))
            if (auto* x = HandlerOn<PointerEnterHandler>(o)) x->OnPointerEnter(e);
}

void Engine::DispatchMove(Vec2 p) {
    if (!pointer_.down) {
        UpdateHover(p);
        pointer_.position = p;
        return;
    }
    if (!pointer_.dragging) {
        Vec2 d = p - pointer_.pressPosition;
        // Straight distance from the press, not the path travelled: from (10, 10) to (13, 14) is
        // 5, which starts a drag if the threshold is 5 or less. With no drag handler found, the
        // click target stays and the next move searches again.
        if (std::hypot(d.x, d.y) >= dragThreshold_) {
            SceneObject* where = nullptr;
            SceneObject* press = pointer_.pressTarget.Get();
            // The drag goes to the nearest object that handles drag events of any kind.
            for (SceneObject* o = press; o && !where; o = o->Parent())
                if (HandlerOn<DragBeginHandler>(o) || HandlerOn<DragHandler>(o) ||
                    HandlerOn<DragEndHandler>(o))
                    where = o;
            if (where) {
                pointer_.dragging = true;
                pointer_.dragTarget = where;
                pointer_.clickTarget.Reset();  // a drag is not a tap
                if (auto* h = HandlerOn<DragBeginHandler>(where)) h->OnDragBegin(MakeEvent(p));
            }
        }
    }
    // Not an else: the move that begins a drag also sends its first OnDrag. The handle is read
    // again because OnDragBegin has run in between.
    if (pointer_.dragging)
        if (auto* h = HandlerOn<DragHandler>(pointer_.dragTarget.Get())) h->OnDrag(MakeEvent(p));
    UpdateHover(p);
    pointer_.position = p;
}

void Engine::DispatchUp(Vec2 p) {
    if (!pointer_.down) return;
    // A lift at a new place is played as a move first, so it can still begin a drag and cancel the
    // click.
    if (!(p == pointer_.position)) DispatchMove(p);
    // Built while the drag flag is still set, so the up, drop and drag end handlers all see the
    // drag.
    PointerEvent e = MakeEvent(p);
    SceneObject* hit = HitTest(p);
    // Goes to the object that took the down event, wherever the pointer is now.
    if (auto* h = HandlerOn<PointerUpHandler>(pointer_.downTarget.Get())) h->OnPointerUp(e);
    if (pointer_.dragging) {
        // The drop reaches the object under the pointer before the dragged one hears that its drag
        // ended.
        if (auto* h = Bubble<DropHandler>(hit)) h->OnDrop(e);
        if (auto* h = HandlerOn<DragEndHandler>(pointer_.dragTarget.Get())) h->OnDragEnd(e);
    } else if (SceneObject* ct = pointer_.clickTarget.Get()) {
        SceneObject* where = nullptr;
        Bubble<ClickHandler>(hit, &where);
        // Press and lift must lead to the same click handler, not the same object: down on a
        // button's label and up on its icon still clicks the button.
        if (where == ct)
            if (auto* h = HandlerOn<ClickHandler>(ct)) h->OnPointerClick(e);
    }
    pointer_.down = false;
    pointer_.dragging = false;
    pointer_.position = p;
    // A finger that lifts leaves whatever it was over.
    PointerEvent left = MakeEvent(p);
    auto old = std::move(hover_);
    hover_.clear();
    for (auto& h : old)
        if (auto* x = HandlerOn<PointerExitHandler>(h.Get())) x->OnPointerExit(left);
}

void Engine::DispatchInput() {
    backDown_ = false;
    backHeld_ = false;
    pressedThisFrame_ = false;
    // Events queued while dispatching wait for the next frame.
    std::deque<InputEvent> events;
    events.swap(input_);
    for (auto& ev : events) {
        switch (ev.kind) {
            case InputEvent::Down:
                // Stays true for the whole frame, even when the matching Up follows in the same
                // batch, as after Tap.
                pressedThisFrame_ = true;
                DispatchDown(ev.p);
                break;
            case InputEvent::Move:
                DispatchMove(ev.p);
                break;
            case InputEvent::Up:
                DispatchUp(ev.p);
                break;
            case InputEvent::BackKey:
                backDown_ = backHeld_ = true;
                break;
            case InputEvent::Focus: {
                focused_ = ev.flag;
                scene_->ForEachLive(scene_->nextSeq_, [&](Behaviour& b) {
                    if (b.awoken_) b.OnFocus(ev.flag);
                });
                break;
            }
            case InputEvent::TypeText:
                // The target may have gone, or lost its handler, since Type queued this; the text
                // is then dropped.
                if (auto* o = ev.target.Get())
                    if (auto* h = HandlerOn<TextEntryHandler>(o)) h->OnTextEntered(ev.text);
                break;
        }
    }
}

void Engine::PressAt(Vec2 p) {
    // The place where the queue will leave the pointer, ahead of `pointer_.position`, which
    // changes only on dispatch. Release relies on it.
    queuedPointer_ = p;
    input_.push_back({InputEvent::Down, p, false, {}, {}});
}
void Engine::MoveTo(Vec2 p) {
    queuedPointer_ = p;
    input_.push_back({InputEvent::Move, p, false, {}, {}});
}
void Engine::ReleaseAt(Vec2 p) {
    queuedPointer_ = p;
    input_.push_back({InputEvent::Up, p, false, {}, {}});
}
void Engine::Back() { input_.push_back({InputEvent::BackKey, {}, false, {}, {}}); }

SceneObject* Engine::Resolve(std::string_view name) {
    inputError_.clear();
    std::string n(name);
    // A shown object from Find is returned without a search for namesakes. Otherwise all of that
    // name are gathered, and a single shown one is accepted: of two "Ok" buttons with one hidden,
    // the other is meant.
    if (SceneObject* o = scene_->Find(name); o && o->ActiveInHierarchy() && !o->DestroyPending())
        return o;
    auto all = scene_->FindAll(name);
    std::vector<SceneObject*> active;
    for (auto* o : all)
        if (o->ActiveInHierarchy() && !o->DestroyPending()) active.push_back(o);
    if (active.size() == 1) return active[0];
    if (active.empty()) {
        inputError_ =
            all.empty() ? Msg({"no object named \"", n, "\""}) : Msg({"\"", n, "\" is not shown"});
    } else {
        // At least two are active here, so both paths in the message exist.
        inputError_ = Msg({"\"", n, "\" names ", std::to_string(active.size()),
                           " objects; give more of its path (", active[0]->Path(), ", ",
                           active[1]->Path(), active.size() > 2 ? ", ...)" : ")"});
    }
    return nullptr;
}

bool Engine::CheckTapTarget(SceneObject* o, Vec2& centre) {
    // Resolve has already set the error text.
    if (!o) return false;
    auto* r = o->Get<Rect>();
    if (!r) {
        inputError_ = Msg({"\"", o->Path(), "\" has no screen rectangle"});
        return false;
    }
    centre = r->WorldCenter();
    // Only the centre is tried, so an object covered there is refused even if its edges are free.
    // This tests the scene as it is now; dispatch runs its own hit test later.
    SceneObject* hit = HitTest(centre);
    // A hit on a descendant counts, such as the label of a button.
    if (!IsWithin(hit, o)) {
        inputError_ =
            hit ? Msg({"\"", o->Path(), "\" is covered by \"", hit->Path(), "\""})
                : Msg({"\"", o->Path(), "\" takes no taps (not a tap target, or clipped)"});
        return false;
    }
    return true;
}

// True means queued, not clicked: handlers run at the next DispatchInput. Down and up share one
// point, so no move comes between them to start a drag.
bool Engine::Tap(std::string_view name) {
    Vec2 c;
    if (!CheckTapTarget(Resolve(name), c)) return false;
    PressAt(c);
    ReleaseAt(c);
    return true;
}

bool Engine::Press(std::string_view name) {
    Vec2 c;
    if (!CheckTapTarget(Resolve(name), c)) return false;
    PressAt(c);
    return true;
}

// Lifts at the last queued place. With no press before it, DispatchUp ignores the event.
bool Engine::Release() {
    ReleaseAt(queuedPointer_);
    return true;
}

bool Engine::Drag(std::string_view name, float x, float y) {
    Vec2 c;
    if (!CheckTapTarget(Resolve(name), c)) return false;
    PressAt(c);
    constexpr int kSteps = 4;
    for (int i = 1; i <= kSteps; ++i) {
        // From 100 to 200 the moves land on 125, 150, 175 and 200. The end point is not checked
        // for a target.
        float t = static_cast<float>(i) / kSteps;
        MoveTo({c.x + (x - c.x) * t, c.y + (y - c.y) * t});
    }
    ReleaseAt({x, y});
    return true;
}

bool Engine::Type(std::string_view name, std::string text) {
    SceneObject* o = Resolve(name);
    if (!o) return false;
    // The handler must sit on the named object itself. No hit test is made, so a covered field
    // still takes text.
    if (!HandlerOn<TextEntryHandler>(o)) {
        inputError_ = Msg({"\"", o->Path(), "\" takes no text"});
        return false;
    }
    input_.push_back({InputEvent::TypeText, {}, false, std::move(text), Handle<SceneObject>(o)});
    return true;
}

}  // namespace engine
