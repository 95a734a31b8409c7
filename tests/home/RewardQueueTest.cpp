/*
 * Plays queued quest rewards and the reward popup through the home scene, checking both the
 * service's rows and the local keys. The queue tests write their entries into the local store with
 * Queue, trigger a quest close and run frames with Settle so that replies can arrive. Emptied and
 * the row amounts then show what was paid. Each case starts from its own RewardsWorld, and Gem and
 * Coin are compared with a value read after Load, not with a fixed starting amount.
 */
#include <gtest/gtest.h>

#include "home/RewardsWorld.h"

namespace {

using home_test::RewardsWorld;

struct Entry {
    const char* type;
    const char* id;
    int count;
};

// The keys carry a zero-based index, so two entries give RewardTypeList0 and RewardTypeList1 with
// RewardTotalCount at 2. QtRewardNum starts at -1, the value Emptied also expects once the queue
// is done.
void Queue(RewardsWorld& w, const std::vector<Entry>& entries) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        w.Store().SetText("RewardTypeList" + std::to_string(i), entries[i].type);
        w.Store().SetText("RewardIDList" + std::to_string(i), entries[i].id);
        w.Store().SetInt("RewardCountList" + std::to_string(i), entries[i].count);
    }
    w.Store().SetInt("RewardTotalCount", int(entries.size()));
    w.Store().SetInt("QtRewardNum", -1);
}

// QtRewardNum is -1 before a close as well, so it is the missing keys that tell a finished queue
// from one still waiting.
bool Emptied(RewardsWorld& w) {
    return !w.Store().HasKey("RewardTotalCount") && !w.Store().HasKey("RewardTypeList0") &&
           w.Store().GetInt("QtRewardNum") == -1;
}

TEST(QuestRewardQueue, GrantsOneEntryPerSuccessThenEmpties) {
    RewardsWorld w;
    ASSERT_TRUE(w.ok);
    w.Load();
    const std::int64_t gem = w.Int("ResourceInform", "Gem"), coin = w.Int("ResourceInform", "Coin");
    Queue(w, {{"Normal", "Gem", 10}, {"Gift", "Item_Gift_Flower_01", 2}, {"Normal", "Coin", 30}});
    w.W().Find("Canvas/QuestPanel")->SetActive(true);
    ASSERT_TRUE(w.W().Tap("Canvas/QuestPanel/QuestCloseButton"));
    EXPECT_FALSE(w.W().IsActive("Canvas/QuestPanel"));
    EXPECT_EQ(w.Store().GetInt("QtRewardNum"), -1);  // the first write is in flight
    w.Settle(3);
    EXPECT_EQ(w.Int("ResourceInform", "Gem"), gem + 10);
    w.Settle();
    EXPECT_EQ(w.Int("GiftList", "GiftCount"), 2);  // an inserted gift goes on at once
    EXPECT_EQ(w.Int("ResourceInform", "Coin"), coin + 30);
    EXPECT_TRUE(Emptied(w));
    EXPECT_EQ(w.Store().GetInt("Gem"), int(gem) + 10);
    EXPECT_EQ(w.Store().GetInt("Item_Gift_Flower_01Count"), 2);
    // the next close finds nothing to pay again
    w.Rewards().QuestClose();
    w.Settle();
    EXPECT_EQ(w.Int("ResourceInform", "Gem"), gem + 10);
}

// Three 500s are still paid within one close and four are not, so a close makes up to four sends
// before it gives up; a 403 stops it after the first.
TEST(QuestRewardQueue, FailuresResendTheCapturedWrite) {
    struct Case {
        const char* name;
        int failures;
        const char* status;  // empty: the reply is lost after the write applied
        bool grantedAtOnce;  // without another close
    };
    const Case cases[] = {
        {"one failure", 1, "500", true},
        {"a lost reply", 1, "", true},
        {"three failures", 3, "500", true},
        {"four failures wait for the next close", 4, "500", false},
        {"busy waits for the next close", 1, "403", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RewardsWorld w;
        ASSERT_TRUE(w.ok);
        w.Load();
        const std::int64_t gem = w.Int("ResourceInform", "Gem");
        Queue(w, {{"Normal", "Gem", 10}});
        if (*c.status)
            w.Service().FailNext("UpdateAdd", c.failures, c.status);
        else
            w.Service().LoseNext("UpdateAdd", c.failures);
        w.Rewards().QuestClose();
        w.Settle(30);
        // the key rose meanwhile: a re-send must not add the local count again
        w.Store().SetInt("Gem", 5000);
        w.Settle(5);
        if (!c.grantedAtOnce) {
            // Giving up keeps the queue: its keys stay, so the second close can pay the same
            // entry.
            EXPECT_EQ(w.Int("ResourceInform", "Gem"), gem);
            EXPECT_EQ(w.Store().GetInt("QtRewardNum"), -1);
            EXPECT_TRUE(w.Store().HasKey("RewardTotalCount"));
            w.Rewards().QuestClose();
            w.Settle(10);
        }
        // With the lost reply the first send already raised the row, so adding 10 again would give
        // gem + 20. For the cases that waited, the key is at 5000 during the second close, and the
        // row must still end at gem + 10 with a single log.
        EXPECT_EQ(w.Int("ResourceInform", "Gem"), gem + 10);
        EXPECT_EQ(w.Logs("BuyInform", "Gem"), 1u);
        EXPECT_TRUE(Emptied(w));
    }
}

TEST(QuestRewardQueue, EmptyQueueOnlyEnds) {
    RewardsWorld w;
    ASSERT_TRUE(w.ok);
    w.Load();
    // The count key is written as 0, so Emptied holds only if the close removes it.
    Queue(w, {});
    w.Rewards().QuestClose();
    w.Settle(3);
    EXPECT_TRUE(Emptied(w));
}

TEST(RewardPopup, ShowsTheRewardInItsGradeFrame) {
    struct Case {
        const char* id;
        const char* name;
        const char* frame;
        const char* icon;
    };
    // An unknown id still opens a popup, with the F frame and an empty name and icon.
    const Case cases[] = {
        {"Gem", "다이아", "Icon/ItemBorder/ITemBox_Common_PopUp_S", "Icon/Reward/Icon_Gem"},
        {"Heart", "하트", "Icon/ItemBorder/ITemBox_Common_PopUp_B", "Icon/Reward/Icon_Heart"},
        {"NoSuchReward", "", "Icon/ItemBorder/ITemBox_Common_PopUp_F", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        RewardsWorld w;
        ASSERT_TRUE(w.ok);
        w.Load();
        w.Rewards().RewardView(c.id, 7, "Normal");
        w.Settle(3);
        const std::string popup = "Canvas/PopupParent/RewardPopUp/Window/";
        EXPECT_EQ(w.W().TextOf(popup + "NameTx"), c.name);
        EXPECT_EQ(w.W().TextOf(popup + "CountTx"), "7");
        EXPECT_EQ(w.W().TextOf(popup + "TitleTx"), "보상 정보");
        EXPECT_EQ(w.W().Find(popup + "Frame")->Get<engine::Image>()->sprite, c.frame);
        EXPECT_EQ(w.W().Find(popup + "Icon")->Get<engine::Image>()->sprite, c.icon);
        bool played = false;
        for (const auto& s : w.W().Engine().Sounds()) played = played || !s.clip.empty();
        EXPECT_TRUE(played);
        ASSERT_TRUE(w.W().Tap("Canvas/PopupParent/RewardPopUp/Window/OkButton"));
        EXPECT_EQ(w.W().Find("Canvas/PopupParent/RewardPopUp"), nullptr);
    }
}

}  // namespace
