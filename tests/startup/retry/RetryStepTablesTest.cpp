// The retry rows each scene registers: every key in its table with its argument keys, and every
// key reaching its step.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "startup/retry/NetworkReconnectManager.h"
#include "support/Accounts.h"
#include "support/World.h"

namespace {

// The registration expected for one key, whose name is the map key beside it. The args are
// compared by position, and an empty list demands that the key registers no arguments.
struct Row {
    int table;
    std::vector<std::pair<std::string, RetryArgType>> args;
};

// Both lookups are dereferenced unchecked, so a scene that holds this object has to be loaded
// first.
NetworkReconnectManager& Net(support::World& w) {
    return *w.Find("NetworkReconnectManager")->Get<NetworkReconnectManager>();
}

// Checks the registry both ways: the key lists must match exactly, so a missing, surplus or
// repeated key fails, and then each expected key is compared by table and arguments.
void ExpectRows(const NetworkReconnectManager& net, const std::map<std::string, Row>& rows) {
    std::vector<std::string> expected;
    for (const auto& [key, row] : rows) expected.push_back(key);
    auto keys = net.Registry().Keys();
    // The map iterates in ascending key order, so sorting the registry's keys makes the comparison
    // independent of registration order.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, expected);
    for (const auto& [key, row] : rows) {
        EXPECT_EQ(net.Registry().TableOf(key), row.table) << key;
        auto args = net.Registry().ArgsOf(key);
        // Equal sizes are asserted because the loop below indexes the expected list by the actual
        // size. A mismatch leaves this helper at once, and the later keys go unchecked.
        ASSERT_EQ(args.size(), row.args.size()) << key;
        for (std::size_t i = 0; i < args.size(); ++i) {
            EXPECT_EQ(args[i].key, row.args[i].first) << key;
            EXPECT_EQ(args[i].type, row.args[i].second) << key;
        }
    }
}

const std::map<std::string, Row>& LoadingRows() {
    static const std::map<std::string, Row> rows = {
        {"ChartInitialize", {1, {}}},
        {"LodingCostumeCor", {1, {}}},
        {"LodingProducerCor", {1, {}}},
        {"LodingResourceCor", {1, {}}},
        {"LodingContentCor", {1, {}}},
        {"LodingUserCostumeCor", {1, {}}},
        {"LodingPhotoCardCor", {1, {}}},
        {"LodingCharacterCor", {1, {}}},
        {"LodingQuestCor", {1, {}}},
        {"LodingCharacterRankCor", {1, {}}},
        {"LodingCollCor", {1, {}}},
        {"LodingCharacterTotals", {1, {}}},
        {"LodingCharacterRankSet", {1, {}}},
        {"PremiumPostSet", {1, {{"UtcTime", RetryArgType::Date}}}},
        {"PremiumAcquireCheck", {1, {{"DayKey", RetryArgType::Text}}}},
    };
    return rows;
}

TEST(RetryStepTables, LoadingSceneRegistersItsRows) {
    support::World w;
    // Set before the load, so that replies to what the scene sends are held back while its rows
    // are inspected.
    w.Service().SetReplyDelay(100000);
    w.Load("LoadingScene");
    ExpectRows(Net(w), LoadingRows());
}

// Each read step of the chain, re-run by its key, sends its request again.
TEST(RetryStepTables, EveryLoadingReadKeyResendsItsRead) {
    support::World w;
    // The account is made before replies are slowed; the long delay covers the scene load and the
    // re-runs.
    ASSERT_TRUE(support::NewPlayer(w));
    w.Service().SetReplyDelay(100000);
    w.Load("LoadingScene");
    auto& net = Net(w);
    for (const char* key :
         {"ChartInitialize", "LodingCostumeCor", "LodingProducerCor", "LodingResourceCor",
          "LodingContentCor", "LodingUserCostumeCor", "LodingPhotoCardCor", "LodingCharacterCor",
          "LodingQuestCor", "LodingCharacterRankCor"}) {
        // Taken afresh for each key, because unanswered requests pile up: if the first key moves
        // the count from n to n + 1, the second must move it to n + 2.
        std::size_t before = w.Client().PendingCallbacks();
        // The dispatcher picks the step by the key held in the store, so writing it here selects
        // what ConfirmBu re-runs.
        w.Store().SetText("ConnectKey", key);
        net.ConfirmBu();
        EXPECT_EQ(w.Client().PendingCallbacks(), before + 1) << key;
        // The same key through another table's dispatcher re-runs nothing.
        net.ConfirmBu2();
        net.ConfirmBu3();
        EXPECT_EQ(w.Client().PendingCallbacks(), before + 1) << key;
    }
}

// All title rows belong to table 1, and just the two sign-in keys carry an argument, the text
// idTx. Insertion order does not matter, since the map sorts the keys.
TEST(RetryStepTables, TitleSceneRegistersItsRows) {
    std::map<std::string, Row> rows;
    for (const char* key : {"BackIniSet",   "StartCheckManager", "PolicySet",
                            "GoogleLogin",  "UserAddCheck",      "VersionCheckManager",
                            "LoginCheck",   "CostumeIns1",       "CostumeIns2",
                            "UserCostume1", "UserCostume2",      "UserCostume3",
                            "UserCostume4", "AlbumIns1",         "QuestIns0",
                            "QuestIns1",    "QuestIns2",         "QuestIns3",
                            "QuestIns4",    "QuestIns5",         "QuestIns6",
                            "QuestIns7",    "QuestIns8",         "ChIns1",
                            "ProduIns1",    "CostumeCor",        "UserCostumeCor",
                            "PhotoCardCor", "CharacterCor",      "QuestCor",
                            "GiftCor",      "GameLogCor",        "RewardItemCor",
                            "ProducerCor"})
        rows[key] = {1, {}};
    // The wipe also clears the single-row tables the creation writes, each by its own step.
    for (const char* key : {"ResourceCor", "ContentCor", "CharacterRankCor"}) rows[key] = {1, {}};
    rows["SignAsync"] = {1, {{"idTx", RetryArgType::Text}}};
    rows["LoginAsync"] = {1, {{"idTx", RetryArgType::Text}}};
    support::World w;
    w.Load("LoginStart");
    ExpectRows(Net(w), rows);
}

TEST(RetryStepTables, HomeSceneReRunsNothingForALoadingKey) {
    support::World w;
    w.Load("Scene_Main");
    // A key of a manager that is not in this scene re-runs nothing.
    w.Store().SetText("ConnectKey", "LodingQuestCor");
    // Compared with a baseline and not with zero, as the home scene may have requests of its own
    // pending.
    std::size_t before = w.Client().PendingCallbacks();
    Net(w).ConfirmBu();
    EXPECT_EQ(w.Client().PendingCallbacks(), before);
}

}  // namespace
