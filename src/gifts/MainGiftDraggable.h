#pragma once
// Giving a gift from the home panel: the preview of a gift's favor gain, and the give itself,
// which spends the gift, raises the member's favor and daily count, counts the day's gifts and
// reports the quests in one write, then plays the member's reaction and unlocks a costume the
// gift carries. One give is in flight at a time.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/FavorCurve.h"
#include "game/rooms/QuestServices.h"
#include "platform/backend.h"
#include "platform/engine.h"

class DBListManager;
class EffectSoundManager;
class GiftTBList;
class GiftView;
class CharacterView;
class NetworkReconnectManager;

class MainGiftDraggable : public engine::Behaviour {
  public:
    // The panel's shared favor display, wired by the scene; any may be absent.
    engine::Text* giftNameTx = nullptr;
    engine::Text* favorUpTx = nullptr;
    engine::Text* favorLvTx = nullptr;
    engine::Text* favorPercentTx = nullptr;
    engine::Image* favorBar = nullptr;
    engine::Image* favorBackBar = nullptr;
    engine::SceneObject* favorGroup = nullptr;
    engine::SceneObject* selectedGift = nullptr;
    engine::SceneObject* conditionIcon = nullptr;
    engine::SceneObject* popupParent = nullptr;
    engine::Template effectPref;
    engine::Template confirmPref;  // 4 texts; 2 cancel buttons, then OK

    GiftTBList* panel = nullptr;
    CharacterView* view = nullptr;
    QuestServices* quests = nullptr;
    DBListManager* dbList = nullptr;
    EffectSoundManager* sounds = nullptr;
    NetworkReconnectManager* net = nullptr;

    void RegisterRetries(NetworkReconnectManager& retry);

    // The drag-begin preview of a cell, and the panel's default preview.
    void GiftSelecting(const GiftView& cell);
    void DefaultGiftSelecting(int giftNum, const std::string& giftKeyData,
                              const std::string& giftNameData, int giftPointUp);
    // Gives the gift "GiftSelKey" to the member "CurrentCharacter".
    void EndDragSet();
    void GiftGiveBu();
    void PopUpConfirm();
    void PopUpCancel();
    // Retry steps: the give's write again, the player's total, the costume unlock.
    void ResendGive();
    void GiftCountUpdate();
    void CostumeLockSet();

    // A give of the reaction view's list, sent and retried on the same road as a home give:
    // `steps` are written in one transaction; `refused` runs on a refusal, `done` on success.
    void SendOtherGive(std::vector<backend::WriteStep> steps, const std::string& rowKey,
                       int newCount, const std::string& giftKey, std::function<void()> refused,
                       std::function<void()> done);

    void Update() override;

  private:
    struct Give {
        backend::Write write;
        int member = 0;
        std::string giftKey;
        std::string rowKey;
        int newCount = 0;
        bool defaultGift = false;
        bool unlock = false;
        gifts::FavorStep favor;
        std::vector<QuestReport> reports;  // written with the give
        // another list's give: its own ends instead of the home panel's
        std::function<void()> refused, done;
    };
    void ReadGiftRow(Give give);
    void SendGive();
    void GiveAnswered(const backend::Reply& r);
    void GiftReset();
    void GradeBonus(int member, const std::string& grade);
    void SendGradeBonus(backend::Write write);
    engine::Task EaseBackBar(double target);
    void EndEffect();

    std::optional<Give> give_;
    std::optional<backend::Write> unlockWrite_;
    engine::Handle<engine::SceneObject> effect_, popup_;
    engine::TaskHandle ease_;
    double favorUpExp_ = 0;
};
