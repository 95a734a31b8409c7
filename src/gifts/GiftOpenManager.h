#pragma once
// Gift boxes: tickets or gems buy one box or ten; each box is a draw of the service's probability
// file, stored on the player's rows and revealed on a card, ten boxes ending on a grid of all ten.
// The charge is one conditional write; the rewards are stored one at a time in draw order.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/engine.h"
#include "ui/CSVReader.h"

class EffectSoundManager;
class NetworkReconnectManager;
class NotiManager;
class QuestServices;

namespace gifts {

// A box's price for the balances: tickets when they allow it, else gems when they cover it.
struct BoxPrice {
    const char* column = nullptr;  // "Gift_Ticket" or "Gem"; none when neither covers it
    int amount = 0;
};
BoxPrice PriceOf(int boxes, std::int64_t tickets, std::int64_t gems);
// The shown price of a box for the balances (tickets or gems, whether they cover it or not).
BoxPrice ShownPrice(int boxes, std::int64_t tickets);

// A drawn reward as the service's reply gives it; the count only when a positive integer.
struct DrawnReward {
    std::string id, type;
    int count = 0;
};
std::optional<DrawnReward> ReadDraw(const backend::Reply& reply);

}  // namespace gifts

class GiftOpenManager : public engine::Behaviour {
  public:
    // Wired by the scene; any may be absent.
    engine::SceneObject* popup = nullptr;
    engine::Text* ticketTx = nullptr;
    engine::Text* gemTx = nullptr;
    engine::Image* oneIcon = nullptr;
    engine::Text* onePriceTx = nullptr;
    engine::Image* tenIcon = nullptr;
    engine::Text* tenPriceTx = nullptr;
    engine::SceneObject* revealBG = nullptr;
    engine::SceneObject* skipBu = nullptr;
    engine::SceneObject* revealParent = nullptr;
    engine::SceneObject* gridParent = nullptr;
    engine::Template cardPref;  // frame, icon; texts name, count, description; two buttons
    engine::Template gridPref;  // ten slots (frame, icon, name), two price labels; three buttons
    QuestServices* quests = nullptr;
    NotiManager* noti = nullptr;
    EffectSoundManager* sounds = nullptr;
    NetworkReconnectManager* net = nullptr;

    void RegisterRetries(NetworkReconnectManager& retry);

    void GiftOpenPopUp();
    void OneOpenBu();
    void TenOpenBu();
    void GiftListOneSet();
    void GiftListTenSet(int num);
    void GiftDBSet(const std::string& giftKey, int countNum);
    void GiftListView(int countNum);
    void ConfirmCancel();
    void GiftSkipBu();
    void AllViewManager();
    void AllViewCancel();
    void GiftPopUpDown();
    void Update() override;

    // The run's rewards in draw order.
    std::vector<std::string> rewardIds, rewardTypes;
    std::vector<int> rewardCounts;
    std::deque<std::string> rewardQueue;
    int rewardListCount = 0;

  private:
    struct Store1 {
        int num = 0;
        std::string id, type;
        int count = 0;
        std::optional<backend::Write> write;
    };
    void Buy(int boxes);
    void SendCharge();
    void ShowBalances();
    void ShowPrice(engine::Image* icon, engine::Text* text, int boxes, std::int64_t tickets,
                   std::int64_t gems);
    void Drawn(int num, const backend::Reply& r);
    void StoreNext();
    void SendStore();
    engine::Task ReadBackOff(int attempt);
    void RefreshBalances();
    void Describe(const std::string& id, const std::string& type, std::string& name,
                  std::string& desc, std::string& icon, int& grade);
    bool Failed(const backend::Reply& r, const char* key);
    void ClearRun();
    void EndRun();

    struct Charge {
        int boxes = 0;
        backend::Write write;
    };
    std::optional<Charge> charge_;
    std::deque<Store1> stores_;
    bool storing_ = false;
    int boxes_ = 0;
    CSVTable giftData_, rewardData_;
    engine::Handle<engine::SceneObject> card_, grid_;
};
