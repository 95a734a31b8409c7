#pragma once
// The reward duties of the home information manager: the reward grant and its popup, the quest
// reward queue with its gift mirror, and the mail box claims. Every grant goes through
// RewardGrant; a failed grant re-sends the write it captured, never a recomputed one.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/RewardGrant.h"
#include "platform/backend.h"
#include "platform/engine.h"
#include "ui/CSVReader.h"

class EffectSoundManager;
class NetworkReconnectManager;
class PostTBList;

class MainInformRewards : public engine::Behaviour {
  public:
    // Scene wiring.
    engine::Template rewardPref;
    engine::SceneObject* rewardParent = nullptr;
    engine::SceneObject* giftNoti = nullptr;
    engine::SceneObject* questPanel = nullptr;
    engine::SceneObject* tabChNotiObj = nullptr;
    engine::SceneObject* postGroupList = nullptr;
    engine::SceneObject* postList = nullptr;
    engine::Text* gemTx = nullptr;   // the top bar's Gem count, when there is one
    engine::Text* coinTx = nullptr;  // the top bar's Coin count, when there is one
    PostTBList* postTBList = nullptr;
    EffectSoundManager* effectSoundManager = nullptr;
    NetworkReconnectManager* netReconnectManager = nullptr;
    // The home information manager takes the back key over once it calls BackKey itself.
    bool ownBackKey = true;

    // Cached replies ("rows" arrays) of the last reads.
    std::optional<backend::Json> resourceBro, giftBro, contentBro;
    engine::SceneObject* rewardObjView = nullptr;
    CSVTable rewardResourcesData, textUIData;

    // Reward grant and popup. An operation id, when given, names the grant (a mail's receipt).
    void PostReward(const std::string& idKey, int itemCount, const std::string& rewardTypeKey,
                    std::string operationId = {});
    void RewardView(const std::string& idKey, int itemCount, const std::string& rewardTypeKey,
                    std::string operationId = {});
    void RewardPopUpCancel();
    // The popup alone (the grant went with another write). One shows at a time: a popup asked
    // for while another is open opens after it closes.
    void ShowRewardPopup(const std::string& idKey, int itemCount);

    // Quest reward queue and the gift mirror.
    void QuestClose();
    void GiftListSet();

    // Mail box.
    void PostListView();
    void PostListDown();
    void PostDetailCloseBu(const std::string& rewardTypeKey);
    void ResourceSet();
    void GiftSet();
    void ContentSet();
    void NextPostSet(const std::string& postIndate, const std::string& rewardTypeKey);
    // Claims the admin post `postIndate`: its receipt and its grant go as one write.
    void AdminPostSet(const std::string& postIndate, const std::string& rewardTypeKey);
    // A claimed admin post has landed with its grant: the popup and the list.
    void PostItemReceive(const std::string& idKey, int itemCount);
    // Receives every admin post whose item can be granted, with the grant, as one write.
    void ReceiveAll();
    bool Claiming() const { return claimsInFlight_ > 0; }

    // Back-key cases of the home information manager: the reward popup, then the mail box.
    // True when one acted.
    bool BackKey();
    // True while the back key is this manager's (a reward popup or the mail box is open, or it
    // answered the key this frame), so the scene's exit popup leaves it alone.
    bool AnswersBack() const;

    // Registers this manager's retry rows on the scene's retry manager.
    void RegisterRetry(NetworkReconnectManager& retry);

    void Update() override;

  private:
    // A grant sent and not yet answered with success: re-sent as it stands.
    struct PendingGrant {
        RewardGrant grant;
        backend::Write write;
        std::size_t firstStep = 0;  // index of the grant's first step inside the write
        std::string id, type;
        int count = 0;
        std::function<void(const backend::Reply&)> onAnswer;  // every answer, first
        std::function<void()> onGranted;                      // after success and the mirror
        std::function<void()> onRefused;                      // after the service refused it
    };
    bool Capture(PendingGrant grant);
    void SendGrant(std::size_t index);
    void ResendGrants();
    void GrantDone(const RewardGrant& grant, const backend::Reply& reply, std::size_t firstStep);
    void Fail(const backend::Reply& reply, const std::string& key);
    void ReadCache(const std::string& table, const std::string& retryKey,
                   std::optional<backend::Json>* cache, std::string rewardTypeKey);
    void ClaimEnded();
    void ReadPostsForAll();
    void ReceivePosts(const backend::Json& posts);
    static const backend::Json& AdminPosts(const backend::Reply& reply);
    void OpenRewardPopup(const std::string& idKey, int itemCount);

    void SendQuestEntry();
    void QuestQueueDone(int total);

    std::vector<PendingGrant> pending_;
    int claimsInFlight_ = 0;
    std::deque<std::pair<std::string, int>> popupQueue_;
    std::optional<std::uint64_t> backFrame_;

    // quest queue: the entry in flight, its write kept for re-sends
    struct QuestEntry {
        int index = 0;
        RewardGrant grant;
        backend::Write write;
    };
    std::optional<QuestEntry> questEntry_;
    bool questInFlight_ = false;
    int questAttempts_ = 0;
    bool rewardCheck = false;
    backend::Reply rewardReply_;
    std::uint64_t resendFrame_ = 0;

    // gift mirror read
    bool giftCheck = false;
    std::string statusKey;
    backend::Json giftRows_;
    int giftAttempts_ = 0;
    std::uint64_t giftRetryFrame_ = 0;
};
