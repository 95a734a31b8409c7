#pragma once
// A gift cell of the reaction view's list: dropped above the line it raises the member's favor
// by at most two levels, spends the gift and replays the member's reaction. It counts no daily
// limit. The write goes on the home give's road (one transaction, one give at a time).
#include <optional>
#include <string>

#include "platform/backend.h"
#include "platform/engine.h"

class GiftLive2D;
class GiftView;
class MainGiftDraggable;
class QuestServices;

class GiftDraggable : public engine::Behaviour {
  public:
    GiftView* cell = nullptr;
    GiftLive2D* view = nullptr;
    MainGiftDraggable* giver = nullptr;
    QuestServices* quests = nullptr;
    engine::Text* giftNameTx = nullptr;
    engine::Text* favorUpTx = nullptr;
    engine::Text* favorLvTx = nullptr;
    engine::Text* favorPercentTx = nullptr;
    engine::Image* favorBar = nullptr;
    engine::Image* favorBackBar = nullptr;

    // The selection: the gift, its member column and the previewed gain.
    void GiftSelecting();
    // A drop above the line.
    void Give();
    void Update() override;

    std::string giftKey, valueKey;
    double favorUpExp = 0;

  private:
    void QuestStep();
    std::optional<backend::Json> questRows_;
    bool questReply_ = false;
};
