#pragma once
// The step list of the growth and costume passes: row i of "TableList/DT_ShopPass" with row i of
// the chart `ShopPassInform`. Each side (free, paid) of a pass is claimed in step order against
// its counter in `ProducerInform`. A claim is one transaction: the counter +1 on condition it
// still equals the step's position, and the reward through the grant helper; the list holds the
// claim (one at a time), so a retry re-sends exactly it whatever the cells show meanwhile.
#include <optional>
#include <string>

#include "game/RewardGrant.h"
#include "platform/backend.h"
#include "platform/engine.h"
#include "ui/CSVReader.h"
#include "ui/TableViewController.h"

class EffectSoundManager;
class NetworkReconnectManager;
class OptionManager;
class ShopPassTBList;

struct ShopPassListData {
    std::string conditionText, freeRewardID, payRewardID, unlockCondition, freeRewardType,
        payRewardType;
    int unlockCount = 0, freeCount = 0, payCount = 0, passCount = 0;
    int growthFree = 0, growthPay = 0, costumeFree = 0, costumePay = 0;
    bool passCheck = false;
};

class ShopPassView : public TableViewCell<ShopPassListData> {
  public:
    ShopPassTBList* shopPassTBList = nullptr;
    engine::Text *conditionTx = nullptr, *freeCountTx = nullptr, *payCountTx = nullptr,
                 *lockCountTx = nullptr;
    engine::Image *freeIcon = nullptr, *freeFrame = nullptr, *payIcon = nullptr,
                  *payFrame = nullptr;
    engine::SceneObject *lockObj = nullptr, *freeClaimed = nullptr, *freeClaimable = nullptr,
                        *payClaimed = nullptr, *payClaimable = nullptr;

    void UpdateContent(ShopPassListData record) override;
    void RewardSetBu(const std::string& typeCheck);
    void UnlockBu();

    const ShopPassListData& Record() const { return record_; }

  private:
    ShopPassListData record_;
};

class ShopPassTBList : public TableViewController<ShopPassListData> {
  public:
    // Scene wiring.
    engine::Template rewardPopPref;  // the one-reward popup
    engine::SceneObject* prefParent = nullptr;
    std::vector<engine::Text*> gemTx;  // the shop screen's two Gem texts
    OptionManager* optionManager = nullptr;
    EffectSoundManager* effectSoundManager = nullptr;
    NetworkReconnectManager* netReconnectManager = nullptr;
    engine::SceneObject* rewardPopUp = nullptr;

    void LoadData(std::string groupKey, int passCheck);
    float CellHeightAtIndex(int) override { return 178; }

    // A claim of one side of a step: its order and lock tests, then the one write.
    void Claim(const ShopPassListData& step, const std::string& typeCheck);
    bool Claiming() const { return claim_.has_value(); }
    void HeadLine(const std::string& key);
    void RewardPop(const std::string& rewardID, int rewardCount);
    void RewardPopUpCancel();

    void RegisterRetry(NetworkReconnectManager& retry);
    void Update() override;

  private:
    struct PassClaim {
        std::string counter, rewardID, rewardType, typeCheck, groupKey;
        int rewardCount = 0, passCount = 0;
        bool passCheck = false;
        std::optional<backend::Json> giftRows;
        std::optional<backend::Write> write;
        RewardGrant grant;
        std::size_t grantStep = 0;
        std::string retryKey;
    };
    void ClaimStep();
    void ClaimReply(const backend::Reply& reply, const std::string& operationId);
    void Resync();
    const CSVTable& Rewards();

    std::optional<PassClaim> claim_;
    CSVTable passData_, rewardData_;
    bool passRead_ = false, rewardsRead_ = false;
    std::string groupKey_;
    bool passCheck_ = false;
};

namespace shop {
// The claim counter of a side ("Free"/"Pay") of a pass condition ("Stage"/"Schedule"); empty for
// any other condition.
std::string PassCounter(const std::string& unlockCondition, const std::string& typeCheck);
// The progress a condition counts ("LastStageCount", "SchCount"), none for any other.
std::optional<int> PassProgress(const std::string& unlockCondition);
}  // namespace shop
