// The story tab on the game's own "Scene_Main": its groups, the episode taps and the key spend.
#include <gtest/gtest.h>

#include "home/TopBarWorld.h"
#include "story/AlbumStoryManager.h"
#include "ui/ServiceCalls.h"

namespace {

constexpr const char* kEvents = "Canvas/StoryTabGroup/EventStoryList/Content/";
constexpr const char* kEpisodes = "Canvas/StageGroup/StageList/Content/";
constexpr const char* kPopups = "Canvas/PopupParent/";

struct StoryWorld : topbar_test::TopBarWorld {
    StoryWorld() {
        Store().SetInt("TutoStep", 8);
        Store().SetInt("LastStageCount", 12);
    }
    bool Tap(const std::string& path) {
        const bool ok = world->Tap(path);
        Settle();
        return ok;
    }
    void OpenEvents() {
        Load();
        ASSERT_TRUE(Tap("Canvas/HomeMenu/StoryTab"));
        ASSERT_TRUE(Tap("Canvas/StoryTabGroup/EventStoryBu"));
    }
    void OpenKeyEpisodes() {
        OpenEvents();
        ASSERT_TRUE(Tap(std::string(kEvents) + "Group301"));
        ASSERT_TRUE(world->IsActive("Canvas/StageGroup"));
    }
    std::string Headline() { return Text("Canvas/HeadLineBG/HeadLineTx"); }
};

TEST(StoryTab, TheTabShowsTheServiceKeyCount) {
    StoryWorld t;
    t.SetContent({{"StoryKey", 7}});
    t.OpenEvents();
    EXPECT_EQ(t.Text("Canvas/StoryTabGroup/StoryCountTx"), "7");
    EXPECT_EQ(t.Store().GetInt("StoryKeyCount"), 7);
}

TEST(StoryTab, FiveKeysBuyTheNextEpisodeOnceEvenWhenTheReplyIsLost) {
    StoryWorld t;
    t.SetContent({{"StoryKey", 7}});
    t.OpenKeyEpisodes();
    ASSERT_TRUE(t.Tap(std::string(kEpisodes) + "Episode3001"));
    ASSERT_NE(t.world->Find(std::string(kPopups) + "StoryKeyPopUp"), nullptr);
    t.world->Service().LoseNext("Transaction", 1);
    ASSERT_TRUE(t.Tap(std::string(kPopups) + "StoryKeyPopUp/Window/OkButton"));
    EXPECT_EQ(t.ContentInt("StoryKey"), 2);
    EXPECT_EQ(t.ContentInt("StoryCountTask"), 1);
    EXPECT_EQ(backend::IntOf(t.Resource(), "Gem"), 10);
    EXPECT_EQ(t.Store().GetInt("StoryKeyCount"), 2);
    EXPECT_EQ(t.Store().GetInt("StoryCountTask"), 1);
    EXPECT_EQ(t.Store().GetInt("Gem"), 10);
    EXPECT_EQ(t.Store().GetInt("StoryFirstCheck"), 1);
    // the offer plays the bought story; its end shows the 10 Gem
    ASSERT_TRUE(t.Tap(std::string(kPopups) + "StoryMiniPopUp/Window/PlayButton"));
    EXPECT_TRUE(t.world->IsActive("Canvas/MiniStoryGroup"));
    ASSERT_TRUE(t.Tap("Canvas/MiniStoryGroup/SkipBu"));
    EXPECT_NE(t.world->Find(std::string(kPopups) + "StoryRewardPopUp"), nullptr);
    EXPECT_EQ(t.Text(std::string(kPopups) + "StoryRewardPopUp/Window/CountTx"), "10");
}

TEST(StoryTab, TooFewKeysAskNothingOfTheService) {
    StoryWorld t;
    t.SetContent({{"StoryKey", 4}});
    t.OpenKeyEpisodes();
    t.Store().SetInt("StoryKeyCount", 5);  // the service holds fewer than the mirror says
    ASSERT_TRUE(t.Tap(std::string(kEpisodes) + "Episode3001"));
    ASSERT_TRUE(t.Tap(std::string(kPopups) + "StoryKeyPopUp/Window/OkButton"));
    EXPECT_EQ(t.Headline(), "스토리 열쇠가 부족합니다.");
    EXPECT_EQ(t.ContentInt("StoryKey"), 4);
    EXPECT_EQ(t.ContentInt("StoryCountTask"), 0);
    EXPECT_EQ(t.Store().GetInt("StoryKeyCount"), 4);

    // with the mirror below five the service is not asked at all
    ASSERT_TRUE(t.Tap(std::string(kEpisodes) + "Episode3001"));
    ASSERT_TRUE(t.Tap(std::string(kPopups) + "StoryKeyPopUp/Window/OkButton"));
    EXPECT_EQ(t.Headline(), "스토리 열쇠가 부족합니다.");
    EXPECT_EQ(t.ContentInt("StoryKey"), 4);
}

TEST(StoryTab, EpisodesOfATypeAreBoughtInOrder) {
    StoryWorld t;
    t.OpenKeyEpisodes();
    struct Case {
        int bought, stage;
        const char* headline;  // empty: the key popup or the offer
        const char* popup;
    };
    // "Task" 3 needs stage above 6
    for (const Case& c :
         {Case{0, 12, "앞의 이야기를 먼저 열어 주세요.", nullptr}, Case{2, 12, "", "StoryKeyPopUp"},
          Case{2, 6, "스테이지를 더 진행해야 열 수 있어요.", nullptr},
          Case{3, 12, "", "StoryMiniPopUp"}}) {
        t.Store().SetInt("StoryCountTask", c.bought);
        t.Store().SetInt("LastStageCount", c.stage);
        t.Store().DeleteKey("StoryFirstCheck");
        if (auto* h = t.world->Find("Canvas/HeadLineBG/HeadLineTx"))
            h->Get<engine::Text>()->text = "";
        ASSERT_TRUE(t.Tap(std::string(kEpisodes) + "Episode3003"));
        EXPECT_EQ(t.Headline(), c.headline) << c.bought << " " << c.stage;
        if (c.popup) {
            engine::SceneObject* p = t.world->Find(std::string(kPopups) + c.popup);
            ASSERT_NE(p, nullptr) << c.popup;
            p->Destroy();
            t.world->Frames(1);
        }
        EXPECT_FALSE(t.Store().HasKey("StoryFirstCheck"));
    }
}

}  // namespace
