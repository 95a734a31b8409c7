// The home scene stand-in carries the badges and the locks of a new player.
#include <gtest/gtest.h>

#include "home/HomeMenu.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "support/Accounts.h"
#include "support/World.h"

namespace {

TEST(SharedServicesHome, ANewPlayersHomeShowsItsBadgesAndLocks) {
    support::World w;
    ASSERT_TRUE(support::NewPlayer(w));
    // the counters the loading mirrors for a new player
    auto& store = w.Store();
    store.SetInt("Gift_Ticket", 1);
    store.SetInt("TaskCount", 5);
    store.SetInt("CoinCountCheck", 5);
    store.SetInt("LastStageCount", 0);
    store.SetInt("RankGiftCheck", 0);
    store.SetInt("TutoStep", 4);  // past the tutorial's member panel over the menu
    ASSERT_TRUE(w.Client().LoadAllChartsSync().IsSuccess());  // the loading scene does this
    w.Load("Scene_Main");
    w.Frames(10);

    const std::string menu = "Canvas/HomeMenu/";
    for (const char* dot :
         {"GiftShopBu/GiftBuNoti", "MainTab/MainTabNoti", "TaskBu/TaskNoti", "CoinBu/CoinNoti",
          "ProduceTo/PdTabNoti", "RankGiftTab/RankGiftNoti", "PostBu/MailBoxNoti"}) {
        EXPECT_TRUE(w.IsActive(menu + dot)) << dot;
    }
    EXPECT_FALSE(w.IsActive(menu + "StoryTab/StoryTabNoti"));
    // the quest rows were read back from the service into the store
    EXPECT_EQ(store.GetText("QuestCompleteMain_Royalty"), "1");
    EXPECT_EQ(store.GetInt("QuestRepeatCountDaily_Mission_01"), 1);

    for (const char* lock :
         {"PostLock", "MissionLock", "ProduceLock", "ShopLock", "GiftShopLock", "GiftLock"}) {
        EXPECT_TRUE(w.IsActive(menu + lock)) << lock;
    }
    ASSERT_TRUE(w.Tap("PostLock"));
    w.Frames(1);
    EXPECT_TRUE(w.IsActive("Canvas/LockHeadLineBG"));
    EXPECT_EQ(w.TextOf("Canvas/LockHeadLineBG/LockHeadLineTx"),
              "앨범 스테이지를 1개 클리어하면 우편함이 열립니다.");

    auto* net = w.Find("NetworkReconnectManager")->Get<NetworkReconnectManager>();
    for (const char* key : {"QuestSetting", "QuestNotiCheck", "MailCheck", "MailCheck2"}) {
        EXPECT_TRUE(net->Registry().Has(key)) << key;
    }
}

}  // namespace
