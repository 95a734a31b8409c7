#pragma once
// Collect effect: a burst of item icons pops at an origin and flies to the display that
// receives them, with a sound at the start or the end of each flight.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine.h"

class CollectingEffectController;

enum class PlaySoundMode { None, AtBeginning, AtEnd };
enum class ExpansionMode { Upward, Explosion };

// The flight of one icon: it spreads out from the origin for a moment, then flies to the
// destination and hides itself on arrival.
class CollectEffectAnimation : public engine::Behaviour {
  public:
    static constexpr float kExpansionTime = 0.3f;
    static constexpr float kFlightTime = 0.6f;
    static constexpr float kUpwardRise = 60.0f;
    static constexpr float kExplosionRadius = 80.0f;

    void Initialize(engine::SceneObject* destination, engine::SceneObject* parent,
                    PlaySoundMode soundMode, ExpansionMode expansionMode,
                    CollectingEffectController* controller);
    void StartAnimation();
    bool IsAnimating() const { return animating_; }

  private:
    engine::Task Fly();

    engine::SceneObject* destination_ = nullptr;
    PlaySoundMode soundMode_ = PlaySoundMode::None;
    ExpansionMode expansionMode_ = ExpansionMode::Upward;
    CollectingEffectController* controller_ = nullptr;
    bool animating_ = false;
    engine::Vec2 spread_;
    engine::TaskHandle flight_;
};

class CollectingEffectController : public engine::Behaviour {
  public:
    PlaySoundMode _playSoundMode = PlaySoundMode::AtEnd;
    ExpansionMode _expansionMode = ExpansionMode::Upward;
    float _emissionRate = 0.2f;
    engine::SceneObject* _itemDisplayer = nullptr;
    engine::SceneObject* _popPosition = nullptr;
    engine::Template _itemPrefab;  // its object must carry a CollectEffectAnimation
    static CollectingEffectController* _instance;
    int effCount = 0;
    engine::AudioSource* _audioSource = nullptr;

    void Awake() override;
    void OnDestroy() override;

    void CollectItem();
    void PlayCollectingSound();

    // every icon made, in the order made; a destroyed icon stays listed as absent
    std::size_t MadeIcons() const { return _itemList.size(); }
    CollectEffectAnimation* IconAt(std::size_t i) const;

  private:
    engine::Task PopItems(int quantity);
    engine::Task DestroyLater(engine::Handle<CollectEffectAnimation> icon);
    std::vector<engine::Handle<CollectEffectAnimation>> _itemList;
};

namespace Item {

// A reward item of a service row, as the reward item list keeps it.
struct RewardItem {
    RewardItem(std::string inDate, std::string title, std::string content, nlohmann::json item,
               int itemCount)
        : inDate(std::move(inDate)),
          Title(std::move(title)),
          Content(std::move(content)),
          item(std::move(item)),
          itemCount(itemCount) {}

    std::string inDate;
    std::string Title;
    std::string Content;
    nlohmann::json item;
    int itemCount = 0;
};

}  // namespace Item
