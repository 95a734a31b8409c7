#pragma once
// The loading scene: loads the charts, reads the player's nine tables one after another into the
// local store, moves the progress bar a tenth per step and enters the home scene. Also owns the
// static scene change every subsystem uses.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/LoadingResetPlans.h"
#include "platform/backend.h"
#include "platform/culture.h"
#include "platform/engine.h"
#include "startup/loading/Mirror.h"

class NetworkReconnectManager;

// The resets, grants and popularity at loading plug in here; each hook runs after the mirror of
// its reply has reached the store.
class LoadingHooks {
  public:
    virtual ~LoadingHooks() = default;
    virtual void InitializeInform() {}
    virtual void Producer(const ReplyRow& /*row*/, const culture::DateTime& /*now*/) {}
    virtual void Resource(const ReplyRow& /*row*/) {}
    virtual void Content(const ReplyRow& /*row*/, const culture::DateTime& /*now*/) {}
    // After the costume routine wrote its keys (one frame after the reply).
    virtual void Costume(const std::vector<ReplyRow>& /*rows*/) {}
    virtual void PhotoCard(const std::vector<ReplyRow>& /*rows*/) {}
    // The member totals' write; `next` runs once it landed (a failure takes the retry road).
    virtual void Character(const std::vector<ReplyRow>& /*rows*/, std::function<void()> next) {
        next();
    }
    // True when a daily reset runs; it calls `again` when the quest list must be read anew.
    virtual bool QuestReset(const std::vector<ReplyRow>& /*rows*/, const culture::DateTime& /*now*/,
                            std::function<void()> /*again*/) {
        return false;
    }
    // The rank points' write; `next` runs once it landed.
    virtual void CharacterRank(const std::vector<ReplyRow>& /*rows*/, std::function<void()> next) {
        next();
    }
    // The write of a step `key` that failed, sent again as it was; `next` once it landed.
    virtual void ResendHeld(const std::string& /*key*/, const backend::Write& /*held*/,
                            std::function<void()> next) {
        next();
    }
    // `held`: the write a failed run sent, re-sent unchanged by the retry (none: built anew).
    virtual void PremiumPostSet(const culture::DateTime& /*utcTime*/,
                                const backend::Write* /*held*/ = nullptr) {}
    virtual void PremiumAcquireCheck(const std::string& /*dayKey*/,
                                     const backend::Write* /*held*/ = nullptr) {}
    // A daily reset whose write failed: sends that write again, then calls `again`.
    virtual void ResendQuestReset(const backend::Write& /*held*/, std::function<void()> again) {
        again();
    }
    virtual void CollCor() {}
};

class LodingState : public engine::Behaviour {
  public:
    // Scene wiring.
    engine::Image* progressBar = nullptr;
    engine::Text* progressTx = nullptr;
    NetworkReconnectManager* netReconnectManager = nullptr;

    // The scene loaded next; every LoadScene overwrites it.
    static std::string nextScene;
    // Stores the name and changes to that scene, replacing the current one.
    static void LoadScene(const std::string& sceneName);

    void Start() override;

    // Registers the loading's retry keys (table 1) with the scene's retry manager.
    void RegisterRetrySteps(NetworkReconnectManager& retry);
    void SetHooks(std::unique_ptr<LoadingHooks> hooks);

    // The chain, in order; each is also re-run by its retry key.
    void ChartInitialize();
    void CostumeCor();
    void ProducerCor();
    void ResourceCor();
    void ContentCor();
    void UserCostumeCor();
    void PhotoCardCor();
    void CharacterCor();
    void QuestCor();
    void CharacterRankCor();
    // Steps of the resets at loading, re-run by their retry keys.
    void PremiumPostSet(const culture::DateTime& utcTime, const backend::Write* held = nullptr);
    void PremiumAcquireCheck(const std::string& dayKey, const backend::Write* held = nullptr);
    void CollCor();

    // Members 1..5's album points summed by the photo-card step.
    int ChPopular(int member) const;
    // The synchronous service time of the step now running ("now"); none when the read failed.
    static std::optional<culture::DateTime> ServerNow();

    engine::Task ProgressSet(float nextValue);

    // Reply handlers.
    void InitializeInform();
    void CostumeSetting(const backend::Reply& reply);
    void ProducerSetting(const backend::Reply& reply);
    void ResourceSetting(const backend::Reply& reply);
    void ContentSetting(const backend::Reply& reply);
    void UserCostumeSetting(const backend::Reply& reply);
    void PhotoCardSetting(const backend::Reply& reply);
    void CharacterSetting(const backend::Reply& reply);
    void QuestListSetting(const backend::Reply& reply);
    void CharacterRankSetting(const backend::Reply& reply);
    // The chain's end: the prologue when due, then the home scene.
    void EnterHome();

  private:
    using Handler = void (LodingState::*)(const backend::Reply&);
    void Read(const char* table, int limit, const char* retryKey, Handler handler);
    // The retry convention of the chain: "403" busy, otherwise the step's key and table 1.
    void Fail(const std::string& retryKey, const std::string& why);
    void NewProgress(float target);
    engine::Task CostumeDel();
    void FinishCostumeDel();

    std::unique_ptr<LoadingHooks> hooks_;
    engine::TaskHandle progressCor_;
    bool progressRunning_ = false;
    std::array<int, 5> chPopular_{};
    std::optional<StoreWrites> pendingCostume_;
    std::vector<ReplyRow> costumeRows_;
};

namespace loading {
// Applies collected writes to the local store, in order.
void ApplyStoreWrites(const StoreWrites& writes);

// The service's time in a server-time reply; none when the reply failed or has no readable time.
std::optional<culture::DateTime> ServerTimeOf(const backend::Reply& reply);

// The daily reset's input as the loading and the home scene's watcher read it: the row keys from
// the local store, the daily quests from the quest chart. The caller sets the concert counts.
resets::DailyResetInput StoredDailyResetInput(std::vector<ReplyRow> questRows,
                                              const culture::DateTime& now);
}  // namespace loading
