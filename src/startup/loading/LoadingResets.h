#pragma once
// The loading's resets and grants: repairs of older rows, the premium pass and its daily mail,
// the time band, member totals, rank points and the daily reset, run after the mirror of each
// reply; and the collection-book path that only its own retry reaches.

#include <memory>
#include <string>
#include <vector>

#include "startup/loading/LodingState.h"
#include "startup/retry/NetworkReconnectManager.h"

class LoadingResets : public LoadingHooks {
  public:
    LoadingResets(LodingState& state, NetworkReconnectManager& net) : state_(state), net_(net) {}

    void Producer(const ReplyRow& row, const culture::DateTime& now) override;
    void Resource(const ReplyRow& row) override;
    void Content(const ReplyRow& row, const culture::DateTime& now) override;
    void Character(const std::vector<ReplyRow>& rows, std::function<void()> next) override;
    bool QuestReset(const std::vector<ReplyRow>& rows, const culture::DateTime& now,
                    std::function<void()> again) override;
    void CharacterRank(const std::vector<ReplyRow>& rows, std::function<void()> next) override;
    void ResendHeld(const std::string& key, const backend::Write& held,
                    std::function<void()> next) override;
    void PremiumPostSet(const culture::DateTime& utcTime, const backend::Write* held) override;
    void PremiumAcquireCheck(const std::string& dayKey, const backend::Write* held) override;
    void ResendQuestReset(const backend::Write& held, std::function<void()> again) override;
    void CollCor() override;

  private:
    void CollectionSetting(const backend::Reply& reply);
    void Fail(const backend::Reply& reply, const std::string& key);
    // The same, holding the write for the step's re-run.
    void FailWrite(const backend::Reply& reply, const std::string& key,
                   const backend::Write& write);
    void SendPremiumMail(backend::Write write, std::string expiry);
    void SendQuestReset(backend::Write write, std::function<void()> again);
    // A write the chain waits for: `next` once it landed, else the retry road under `key`.
    void SendAndGoOn(backend::Write write, std::string key, std::function<void()> next);

    LodingState& state_;
    NetworkReconnectManager& net_;
    bool mailInFlight_ = false;  // one daily mail per loading, whatever retries or late replies do
    bool mailDone_ = false;
    bool collectionFilled_ = false;
};

namespace loading {
std::unique_ptr<LoadingHooks> MakeLoadingResets(LodingState& state, NetworkReconnectManager& net);
}  // namespace loading
