/*
 * Plays a burst of icons: CollectItem starts PopItems, which reuses or makes an icon, initializes
 * it, starts its flight and waits the emission rate before the next. Each flight is its own task
 * in Fly, so flights overlap when that wait is shorter than a flight. An icon calls back to the
 * controller for its sound. Initialize must come before StartAnimation, which reads the modes and
 * the controller it stores.
 */
#include "ui/CollectingEffectController.h"

#include <algorithm>
#include <cmath>

#include "ui/UiKeys.h"
#include "ui/UiKit.h"

CollectingEffectController* CollectingEffectController::_instance = nullptr;

namespace {

// the local position under `parent` that lies on a screen point
engine::Vec2 LocalPointOf(const engine::SceneObject& parent, engine::Vec2 screen) {
    const engine::Rect* rect = parent.GetInParent<engine::Rect>();
    if (rect == nullptr) return screen;
    const float scale = rect->WorldScale();
    const engine::Vec2 offset = screen - rect->WorldCenter();
    // World offsets are divided by the parent's scale: at scale 2, a point (100, 40) from its
    // center is local (50, 20). A zero scale keeps the offset as it is, to avoid dividing by zero.
    return scale != 0.0f ? engine::Vec2{offset.x / scale, offset.y / scale} : offset;
}

engine::Vec2 Lerp(engine::Vec2 a, engine::Vec2 b, float t) { return a + (b - a) * t; }

}  // namespace

void CollectEffectAnimation::Initialize(engine::SceneObject* destination,
                                        engine::SceneObject* parent, PlaySoundMode soundMode,
                                        ExpansionMode expansionMode,
                                        CollectingEffectController* controller) {
    destination_ = destination;
    soundMode_ = soundMode;
    expansionMode_ = expansionMode;
    controller_ = controller;
    // The parent is set before the rect is reset, since the position is relative to it. The reset
    // also gives a reused icon back the size its last flight shrank.
    if (parent != nullptr && Object().Parent() != parent) Object().SetParent(parent);
    engine::Rect& rect = ui::RectOf(Object());
    rect.position = {0, 0};
    rect.scale = 1;
}

void CollectEffectAnimation::StartAnimation() {
    flight_.Reset();
    const float angle = engine::Random().Range(0.0f, 6.2831853f);
    if (expansionMode_ == ExpansionMode::Explosion) {
        spread_ = {kExplosionRadius * std::cos(angle), kExplosionRadius * std::sin(angle)};
    } else {
        // The sideways part is at most 15 either way (60 * 0.25), while the rise is the full 60
        // whatever the angle.
        spread_ = {kUpwardRise * 0.25f * std::cos(angle), kUpwardRise};
    }
    animating_ = true;
    Object().SetActive(true);
    if (soundMode_ == PlaySoundMode::AtBeginning && controller_ != nullptr) {
        controller_->PlayCollectingSound();
    }
    flight_ = StartTask(Fly());
}

engine::Task CollectEffectAnimation::Fly() {
    engine::Rect& rect = ui::RectOf(Object());
    float t = 0.0f;
    while (t < kExpansionTime) {
        co_await engine::NextFrame();
        t += float(engine::Time().DeltaTime());
        rect.position = Lerp({0, 0}, spread_, std::min(1.0f, t / kExpansionTime));
    }
    t = 0.0f;
    const engine::Vec2 from = rect.position;
    while (t < kFlightTime) {
        co_await engine::NextFrame();
        t += float(engine::Time().DeltaTime());
        engine::Vec2 to = from;
        // The target is worked out anew each frame, so the icon follows a display that moves; with
        // no target it stays at its spread point and only shrinks.
        if (destination_ != nullptr && Object().Parent() != nullptr) {
            if (const engine::Rect* target = destination_->Get<engine::Rect>()) {
                to = LocalPointOf(*Object().Parent(), target->WorldCenter());
            }
        }
        // Halfway through, k is 0.5: the icon has covered 0.25 of the way at scale 0.8. It ends at
        // scale 0.6.
        const float k = std::min(1.0f, t / kFlightTime);
        rect.position = Lerp(from, to, k * k);  // speeds up toward the display
        rect.scale = 1.0f - 0.4f * k;
    }
    animating_ = false;
    Object().SetActive(false);
    if (soundMode_ == PlaySoundMode::AtEnd && controller_ != nullptr)
        controller_->PlayCollectingSound();
}

void CollectingEffectController::Awake() {
    _instance = this;
    _audioSource = Object().Get<engine::AudioSource>();
}

void CollectingEffectController::OnDestroy() {
    // A newer controller may have registered itself in its Awake, and that one must stay
    // registered.
    if (_instance == this) _instance = nullptr;
}

CollectEffectAnimation* CollectingEffectController::IconAt(std::size_t i) const {
    return i < _itemList.size() ? _itemList[i].Get() : nullptr;
}

void CollectingEffectController::CollectItem() { RunTask(PopItems(effCount)); }

engine::Task CollectingEffectController::PopItems(int quantity) {
    for (int i = 0; i < quantity; ++i) {
        CollectEffectAnimation* icon = nullptr;
        bool made = false;
        if (std::size_t(i) < _itemList.size()) {
            CollectEffectAnimation* old = _itemList[std::size_t(i)].Get();
            // An icon still in flight, perhaps from an overlapping burst, is not taken over; a new
            // one is made and added at the end of the list.
            if (old != nullptr && !old->Object().DestroyPending() && !old->IsAnimating())
                icon = old;
        }
        if (icon == nullptr) {
            if (!_itemPrefab) co_return;
            engine::SceneObject& made_object = engine::Instantiate(_itemPrefab, _popPosition);
            icon = made_object.GetInChildren<CollectEffectAnimation>();
            if (icon == nullptr) {
                engine::Log("CollectingEffectController: the icon template has no flight");
                made_object.Destroy();
                co_return;
            }
            _itemList.emplace_back(icon);
            made = true;
        }
        icon->Initialize(_itemDisplayer, _popPosition, _playSoundMode, _expansionMode, this);
        icon->StartAnimation();
        co_await engine::WaitSeconds(_emissionRate);
        if (made) RunTask(DestroyLater(engine::Handle<CollectEffectAnimation>(icon)));
    }
}

engine::Task CollectingEffectController::DestroyLater(engine::Handle<CollectEffectAnimation> icon) {
    co_await engine::WaitSeconds(2.0);
    // The icon may be gone by the end of the wait, so the handle is checked first.
    if (CollectEffectAnimation* alive = icon.Get()) alive->Object().Destroy();
}

void CollectingEffectController::PlayCollectingSound() {
    if (_audioSource == nullptr) return;
    _audioSource->volume = keys::EffectMute.Get() == "true" ? 0.001f : keys::EffectValue.Get();
    // The flights share one source, so each sound cuts off the one before it.
    _audioSource->Stop();
    _audioSource->Play();
}
