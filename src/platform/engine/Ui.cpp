#include "platform/engine/Ui.h"

#include "platform/engine/Engine.h"

namespace engine {

namespace {
const Rect* ParentRect(const Rect& r) {
  for (auto* o = r.Object().Parent(); o; o = o->Parent())
    if (auto* pr = o->Get<Rect>()) return pr;
  return nullptr;
}
}  // namespace

Vec2 Rect::WorldCenter() const {
  const Rect* p = ParentRect(*this);
  if (!p) return position;
  return p->WorldCenter() + position * p->WorldScale();
}

float Rect::WorldScale() const {
  const Rect* p = ParentRect(*this);
  return scale * (p ? p->WorldScale() : 1.0f);
}

bool Rect::Contains(Vec2 pt) const {
  Vec2 c = WorldCenter(), s = WorldSize();
  return pt.x >= c.x - s.x / 2 && pt.x <= c.x + s.x / 2 && pt.y >= c.y - s.y / 2 &&
         pt.y <= c.y + s.y / 2;
}

void Button::OnPointerClick(const PointerEvent&) {
  if (!interactable || !ActiveAndEnabled()) return;
  onClick_.Invoke();
}

}  // namespace engine
