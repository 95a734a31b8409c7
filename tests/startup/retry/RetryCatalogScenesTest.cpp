// Every retry row of the game, walked once: registered exactly once, in the scene that builds its
// owner, with the row's table and argument keys; and re-run by its own table's dispatcher only,
// with the arguments the store holds.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "startup/retry/NetworkReconnectManager.h"
#include "startup/retry/RetryCatalog.h"
#include "support/Accounts.h"
#include "support/ServiceCalls.h"
#include "support/World.h"

namespace {

const char* const kScenes[] = {"LoginStart", "LoadingScene", "Scene_Main"};

std::string SceneOf(std::string_view owner) {
    if (owner == "LoginManager") return "LoginStart";
    if (owner == "LodingState") return "LoadingScene";
    return "Scene_Main";
}

// The local store as the registry reads it.
class StoreView : public RetryStore {
  public:
    explicit StoreView(engine::LocalStore& s) : s_(s) {}
    std::string GetText(const std::string& k) override { return s_.GetText(k); }
    int GetInt(const std::string& k) override { return s_.GetInt(k); }
    bool HasKey(const std::string& k) override { return s_.HasKey(k); }
    void SetText(const std::string& k, const std::string& v) override { s_.SetText(k, v); }
    void SetInt(const std::string& k, int v) override { s_.SetInt(k, v); }
    void Delete(const std::string& k) override { s_.DeleteKey(k); }

  private:
    engine::LocalStore& s_;
};

// A player's scene with its replies held back, so that a re-run step shows as a request in
// flight and nothing chains on.
std::unique_ptr<support::World> Built(const std::string& scene) {
    auto w = std::make_unique<support::World>();
    if (scene != "LoginStart") {
        EXPECT_TRUE(support::NewPlayer(*w));
        EXPECT_TRUE(support::PastTutorial(*w));
    }
    if (scene == "Scene_Main") {
        // the home scene as the loading scene leaves it, with the player's rows mirrored
        EXPECT_TRUE(support::LoadToHome(*w));
        w->Seconds(3);
        w->Service().SetReplyDelay(100000);
        return w;
    }
    w->Service().SetReplyDelay(100000);
    w->Load(scene);
    w->Frames(2);
    return w;
}

// Steps that send again only what failed before (a write or claim held in memory, the sign-in's
// password, the platform's sign-in) or the save of a step in view: with nothing failed they have
// nothing to send.
bool ResendsOnlyWhatFailed(std::string_view key) {
    static const std::set<std::string_view> keys = {
        "GoogleLogin", "UserAddCheck", "LoginAsync", "TutoStepUpdate", "InformCoinTimeUpdate",
        "GoldUp", "MainInformPostReward", "QuestNotiCheck", "QuestResourceCor", "QuestCommonCor",
        "GiftRewardSetting", "QuestCheckCor", "QuestPopCheckCor", "MainQuestUpdateSet",
        "QuestUpdateSet", "QuestUpdateSet10", "QuestCardLevelSet", "AcQuestResourceCor",
        "AlbumProduceTimeUpdate", "FandomUpdateReady", "FandomProduceTimeUpdate",
        // a stage settlement re-runs only within its
        // run; the result's end once per result; an
        // infinity row only for a stage opening one
        "FailProducerCor", "InfinityConsumeCor", "InfinityIns", "AlbumResultEnd",
        "TaskProducerUpdate", "TaskInformUpdate", "TaskContentSet", "TaskGiftSet",
        "TaskCountUpdate", "TaskProduceTimeUpdate",
        // the shop's purchase is one write: its grant
        // steps re-send the purchase that failed, and
        // a price no catalogue row names pays nothing
        "ShopPremiumPostSet", "ShopGroupManagerResourceSet", "ShopGroupManagerActiveUpdate",
        "ShopGroupManagerShopItemSet", "ShopGroupManagerResourceListSet", "ShopContentReset",
        "ShopAlbumRewardListSet", "ShopGroupManagerShopResourceUpdate", "IapResourceSet",
        "IapDiaReward",
        // a dormitory visit only while its press is shown or its write is unconfirmed
        "DormitoryVisitBu",
        // a gift's give and the gift total only while their write is unconfirmed
        "GiftDeleteSet", "GiftUpdateSet", "GiftCountUpdate",
        // a box's draws and stores only within a paid run; a purchase only with a balance for it
        "GiftListOneSet", "GiftListTenSet", "GiftDBSet", "OneOpenBu", "TenOpenBu",
        // a fan visit's write and the rank gift's claim, only once one failed
        "FanVisitUpdate", "RankGiftSet",
        // the TV schedule's writes re-send what failed; a refill needs hearts chosen
        "TvConfirmSet", "ProduUpdate", "PointResetConfirm", "ProduceReUpdate",
        // a training and a room collection re-send their one write; a collection needs a load
        "TrainingCountUpdate", "TrainingChUpdate", "TrainingChReUpdate",
        "TrainingProduceTimeUpdate", "TrainingInformCheck",
        // a refill re-sends the refill that failed; it opens only for a content with a count
        "PointUpSet", "PopResourceSet", "PopUpResourceUpdate", "ChargingSetBu",
        // a pass claim re-sends the claim the step list holds
        "ShopPassFreeCountUpdate", "ShopPassNormalListSet", "ShopPassGiftListSet",
        // a key unlock only while one is in flight; a found note only when its write failed
        "StageViewConfirmBu", "StageViewContentSetting", "UlmoNotePlay",
        // the name's row update or its registration, only once one failed
        "NickNameSet",
        // a coupon's redeem only once one failed
        "CouponConfirm",
        // a centre change, a bonus key, a drawn fan event, a costume worn, a costume's grade
        // bonus and a drawn task pair, only once their write failed
        "CenterChange", "StoryKeyBonus", "FandomEventSet", "PhotoCostumeWear", "CostumeWear",
        "GiftGradeBonus", "TaskPairSet"};
    return keys.count(key) != 0;
}

// The catalog's one row whose step nothing stores: no owner registers it.
bool WithoutOwner(std::string_view key) { return key == "StageStartRewardCor"; }

NetworkReconnectManager& Net(support::World& w) {
    return *w.Find("NetworkReconnectManager")->Get<NetworkReconnectManager>();
}

TEST(RetryCatalogScenes, EveryKeyIsRegisteredOnceInItsOwnersSceneAsItsRowSays) {
    for (const char* scene : kScenes) {
        auto w = Built(scene);
        const RetryRegistry& registry = Net(*w).Registry();
        for (const RetryRow& row : retry::RetryCatalog()) {
            const std::string key(row.key);
            if (SceneOf(row.owner) != scene || WithoutOwner(key)) {
                EXPECT_FALSE(registry.Has(key)) << key << " in " << scene;
                continue;
            }
            ASSERT_TRUE(registry.Has(key)) << key << " missing in " << scene;
            EXPECT_EQ(registry.TableOf(key), row.table) << key;
            const auto args = registry.ArgsOf(key);
            ASSERT_EQ(args.size(), row.args.size()) << key;
            for (std::size_t i = 0; i < args.size(); ++i) {
                EXPECT_EQ(args[i].key, row.args[i].key) << key;
                EXPECT_EQ(args[i].type, row.args[i].type) << key;
            }
        }
        // a registration the registry refused (a key twice, or one unlike its row) is a fault
        for (const std::string& line : w->Engine().Logs())
            EXPECT_EQ(line.find("retry: "), std::string::npos) << scene << ": " << line;
    }
}

TEST(RetryCatalogScenes, EveryKeyReRunsItsStepThroughItsOwnTableOnly) {
    for (const char* scene : kScenes) {
        auto w = Built(scene);
        const RetryRegistry& registry = Net(*w).Registry();
        StoreView store(w->Store());
        for (const RetryRow& row : retry::RetryCatalog()) {
            if (SceneOf(row.owner) != scene) continue;
            const std::string key(row.key);
            if (WithoutOwner(key)) {
                w->Store().SetText("ConnectKey", key);
                const std::size_t before = w->Client().PendingCallbacks();
                for (int table = 1; table <= 3; ++table)
                    EXPECT_FALSE(registry.Dispatch(table, store, "")) << key;
                EXPECT_EQ(w->Client().PendingCallbacks(), before) << key;
                continue;
            }
            std::vector<std::string> values;
            for (std::size_t i = 0; i < row.args.size(); ++i) {
                const RetryArg& a = row.args[i];
                if (a.type == RetryArgType::Integer) {
                    w->Store().SetInt(a.key, 7 + int(i));
                    values.push_back(std::to_string(7 + int(i)));
                } else if (a.type == RetryArgType::Date) {
                    w->Store().SetText(a.key, "2026-12-26T01:00:00.000Z");
                    values.push_back("2026-12-26T01:00:00.000Z");
                } else {
                    w->Store().SetText(a.key, "value" + std::to_string(i));
                    values.push_back("value" + std::to_string(i));
                }
            }
            w->Store().SetText("ConnectKey", key);
            support::ServiceCalls::Clear();
            const std::size_t before = w->Client().PendingCallbacks();
            for (int table = 1; table <= 3; ++table) {
                if (table == row.table) continue;
                EXPECT_FALSE(registry.Dispatch(table, store, "")) << key << " in " << table;
            }
            EXPECT_EQ(w->Client().PendingCallbacks(), before) << key;
            EXPECT_TRUE(support::ServiceCalls::All().empty()) << key;

            ASSERT_TRUE(registry.Dispatch(row.table, store, "")) << key;
            const std::string name = std::string(row.owner) + "." + std::string(row.step);
            const auto recorded = support::ServiceCalls::Of(name);
            if (!recorded.empty()) {
                // a room not built yet: its stand-in logs the step with the stored values
                EXPECT_EQ(recorded.back().args, values) << key;
            } else if (!ResendsOnlyWhatFailed(row.key)) {
                EXPECT_GT(w->Client().PendingCallbacks(), before) << key << " sent nothing";
            }
            w->Store().DeleteKey("ConnectKey");
        }
    }
}

}  // namespace
