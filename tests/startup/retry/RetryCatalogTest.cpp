// The game's retry rows: one row per key, a table of 1 to 3, the steps the design names.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "startup/retry/RetryCatalog.h"

namespace {

TEST(RetryCatalog, NoKeyTwiceAndEveryTableOneToThree) {
    std::set<std::string_view> keys;
    for (const auto& row : retry::RetryCatalog()) {
        EXPECT_TRUE(keys.insert(row.key).second) << row.key;
        EXPECT_GE(row.table, 1) << row.key;
        EXPECT_LE(row.table, 3) << row.key;
        EXPECT_FALSE(row.owner.empty()) << row.key;
        EXPECT_FALSE(row.step.empty()) << row.key;
    }
}

// A store key that several steps read back is read as one type everywhere, so no step's failure
// can leave a value another step misreads.
TEST(RetryCatalog, EachArgumentKeyHasOneType) {
    std::map<std::string_view, std::pair<RetryArgType, std::string_view>> seen;
    for (const auto& row : retry::RetryCatalog()) {
        for (const auto& a : row.args) {
            auto [it, fresh] = seen.emplace(a.key, std::pair{a.type, row.key});
            if (fresh) continue;
            EXPECT_EQ(it->second.first, a.type)
                << a.key << " in " << row.key << " and " << it->second.second;
        }
    }
}

// Rows where the design names the step apart from the key, and steps that hold their write.
TEST(RetryCatalog, SpotRows) {
    struct Spot {
        const char* key;
        int table;
        const char* owner;
        const char* step;
        std::vector<std::string> args;
    };
    const Spot spots[] = {
        {"StageViewContentSetting", 1, "StageView", "ConfirmBu", {}},
        {"StageViewConfirmBu", 1, "StageView", "ConfirmBu", {}},
        {"GiftUpdateSet", 3, "MainGiftDraggable", "ResendGive", {}},
        {"TaskGiftSet", 2, "PDTaskManager", "ContentSet", {}},
        {"TaskCountUpdate", 2, "PDTaskManager", "CountUpdate", {}},
        {"TrainingCountUpdate", 1, "TrainingManager", "CountUpdate", {"MaxCount"}},
        {"MainInformPostReward",
         2,
         "MainInformManager",
         "PostReward",
         {"idKey", "itemCount", "RewardTypeKey"}},
        {"GoldUp", 3, "MainInformManager", "GoldUp", {}},
        {"AlbumStageConsertReset",
         3,
         "AlbumStageManager",
         "ConsertReset",
         {"maxCount1", "maxCount2", "maxCount3", "concertDiffTime", "checkKey"}},
        {"PointResetConfirm", 3, "ProduceTVManager", "PointResetConfirm", {}},
        {"ProduIns1", 1, "LoginManager", "ProduIns1", {}},
        {"LodingQuestCor", 1, "LodingState", "QuestCor", {}},
        {"IapDiaReward", 1, "ShopGrantManager", "ResourceSet", {"ItemKey"}},
        {"ShopPremiumPostSet", 1, "ShopGroupManager", "PremiumPostSet", {"UtcTime"}},
    };
    for (const auto& s : spots) {
        const RetryRow* row = retry::FindRetryRow(s.key);
        ASSERT_NE(row, nullptr) << s.key;
        EXPECT_EQ(row->table, s.table) << s.key;
        EXPECT_EQ(row->owner, s.owner) << s.key;
        EXPECT_EQ(row->step, s.step) << s.key;
        std::vector<std::string> args;
        for (const auto& a : row->args) args.push_back(a.key);
        EXPECT_EQ(args, s.args) << s.key;
    }
    EXPECT_EQ(retry::FindRetryRow("ShopPremiumPostSet")->args[0].type, RetryArgType::Date);
    EXPECT_EQ(retry::FindRetryRow("NoSuchStep"), nullptr);
}

}  // namespace
