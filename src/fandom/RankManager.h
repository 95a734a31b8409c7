#pragma once
// The ranking screen: the player's score written, the first places of the total and the five
// member boards, a full view of any board with the player's own place, and the daily rank gift.
//
// The gift is one transaction with one operation id: "RankGiftCheck" 1 on condition it is 0,
// the next reset at the game day's turn, and 50 Gem through the reward grant. The Gem mirror and
// the popup follow its success; a failure sends the captured write again ("RankGiftSet"). The
// daily reset writes 0 only while the stamp is still the one read, so a claim in between stays.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "game/RewardGrant.h"
#include "platform/backend.h"
#include "platform/engine.h"

class EffectSoundManager;
class NetworkReconnectManager;
class TotalRankTBList;

class RankManager : public engine::Behaviour {
  public:
    static constexpr int kMembers = 5;

    // Scene wiring.
    engine::SceneObject* rankingGroup = nullptr;
    engine::ScrollView* rankScroll = nullptr;
    engine::Text *totalNameTx = nullptr, *totalScoreTx = nullptr;
    std::array<engine::Text*, kMembers> memberNameTx{}, memberScoreTx{};
    engine::Text* titleTx = nullptr;
    engine::Image* titleImg = nullptr;
    std::array<std::string, 6> titleIcons;  // members 1 to 5, then the group
    engine::Text *myNameTx = nullptr, *myScoreTx = nullptr, *myRankTx = nullptr;
    engine::Text* gemTx = nullptr;
    engine::SceneObject *giftBu = nullptr, *giftNoti = nullptr;
    engine::Template rewardPref;
    engine::SceneObject* popupParent = nullptr;
    engine::SceneObject* rewardObj = nullptr;
    TotalRankTBList* totalRankList = nullptr;
    NetworkReconnectManager* net = nullptr;
    EffectSoundManager* effectSoundManager = nullptr;

    // The member boards' replies, read once when the panel starts.
    std::array<std::optional<backend::Json>, kMembers> memberBoards;

    // "RankGroupSet", "RankListView" and "RankGiftSet" (table 2), "RankProduce" (table 3).
    void RegisterRetry(NetworkReconnectManager& retry);

    void Start() override;
    void MidraBroSet() { MemberBoardSet(1); }
    void TovelBroSet() { MemberBoardSet(2); }
    void PeyraBroSet() { MemberBoardSet(3); }
    void OskuBroSet() { MemberBoardSet(4); }
    void LavoBroSet() { MemberBoardSet(5); }

    void RankGroupSet();
    void RankListView();
    void ProducerSet();
    void TotalRankingBu(std::string board);
    void RankingGiftBu();
    void RankGiftSet();  // the claim that failed, sent again as captured
    void RankGroupDown();
    bool ClaimPending() const { return claim_.has_value(); }
    // Whether this screen takes the back key of this frame (no exit popup then).
    bool BackAnswered() const;

    void Update() override;

  private:
    struct Claim {
        backend::Write write;
        RewardGrant grant;
        std::size_t grantStep = 0;
    };
    void MemberBoardSet(int member);
    void Reported(const backend::Reply& reply, const char* retryKey, int table);
    void ShowGift(bool shown);
    void SendClaim();
    void RewardPop();
    engine::Task GroupDownCor();

    std::optional<Claim> claim_;
    engine::TaskHandle downCor_;
    std::uint64_t backFrame_ = 0;
};
