#pragma once
// Content locks of the home scene: a feature opens when the player's cleared stages
// ("LastStageCount") reach its need in the chart ContentLockInform.
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/engine.h"

// The first chart row of a lock ID, or none.
namespace ui {
const backend::ChartRow* ContentLockRow(const backend::Chart* chart, const std::string& idKey);
// Stages a lock ID needs; 0 when the chart has no row (a missing row means no lock).
int ContentLockNeed(const backend::Chart* chart, const std::string& idKey);
}  // namespace ui

class ContentsLockManager : public engine::Behaviour {
  public:
    // One lockable control of the scene's menu: its lock ID, the overlay drawn over it while
    // locked, and the button or toggle that stops taking taps meanwhile.
    struct Lockable {
        std::string id;
        engine::SceneObject* overlay = nullptr;
        engine::Button* button = nullptr;
        engine::Toggle* toggle = nullptr;
    };

    engine::Behaviour* mainLive2d = nullptr;  // wired, not used here
    std::vector<Lockable> lockables;          // from the scene's menu table
    engine::SceneObject* headLineBG = nullptr;
    engine::Text* headLineTx = nullptr;

    void Start() override;

    void ContentLockSet(const std::string& idKey);
    void LockViewSet(const std::string& idKey);

  private:
    engine::Task SystemMss();
    engine::TaskHandle systemCor;
};
