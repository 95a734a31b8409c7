// The story tab on the game's own "Scene_Main": its groups, the episode taps and the key spend.
#include <gtest/gtest.h>

#include "home/TopBarWorld.h"
#include "story/AlbumStoryManager.h"
#include "story/StageTBList.h"
#include "story/StoryGroupLists.h"
#include "support/ServiceCalls.h"
#include "ui/UiKit.h"

namespace {

// Each constant ends with a slash, so a cell's name completes the path: kEvents with "Group301"
// gives "Canvas/StoryTabGroup/EventStoryList/Content/Group301". They are plain character pointers,
// so the first one in a sum is wrapped in std::string; two such pointers cannot be added.
constexpr const char* kMains = "Canvas/StoryTabGroup/MainStoryList/Content/";
constexpr const char* kFavors = "Canvas/StoryTabGroup/FavorStoryList/Content/";
constexpr const char* kEvents = "Canvas/StoryTabGroup/EventStoryList/Content/";
constexpr const char* kEpisodes = "Canvas/StageGroup/StageList/Content/";
constexpr const char* kPopups = "Canvas/PopupParent/";

// Both values go into the local store before a test loads the scene. "TutoStep" 8 counts the
// tutorial as done, so its canvas does not take the taps. Stage 12 lies above the stage conditions
// used below (6 for Group102, above 6 for Episode3003), so a test about something else is not
// stopped by them.
struct StoryWorld : topbar_test::TopBarWorld {
    StoryWorld() {
        Store().SetInt("TutoStep", 8);
        Store().SetInt("LastStageCount", 12);
    }
    // The result tells only whether the touch landed, not what it led to: an episode that refuses
    // to open still returns true. Settle lets the answers come in before the next check, so a test
    // that needs a request still in flight calls world->Tap instead.
    bool Tap(const std::string& path) {
        const bool ok = world->Tap(path);
        Settle();
        return ok;
    }
    // The ASSERT macros need a void function and leave only this helper, not the test that called
    // it.
    void OpenEvents() {
        Load();
        ASSERT_TRUE(Tap("Canvas/HomeMenu/StoryTab"));
        ASSERT_TRUE(Tap("Canvas/StoryTabGroup/EventStoryBu"));
    }
    // Ends on the event group whose episodes cost story keys. Content set on the service has to be
    // there before this call, since the load inside mirrors it into the store.
    void OpenKeyEpisodes() {
        OpenEvents();
        ASSERT_TRUE(Tap(std::string(kEvents) + "Group301"));
        ASSERT_TRUE(world->IsActive("Canvas/StageGroup"));
    }
    std::string Headline() { return Text("Canvas/HeadLineBG/HeadLineTx"); }
    void OpenTab() {
        Load();
        ASSERT_TRUE(Tap("Canvas/HomeMenu/StoryTab"));
    }
    // The tab must be open already, and `cell` must lie in the list that `tabButton` shows. The
    // cell's path is added to the last check because several tests open more than one group.
    void OpenGroup(const std::string& tabButton, const std::string& cell) {
        ASSERT_TRUE(Tap("Canvas/StoryTabGroup/" + tabButton));
        ASSERT_TRUE(Tap(cell));
        ASSERT_TRUE(world->IsActive("Canvas/StageGroup")) << cell;
    }
    void Back() { ASSERT_TRUE(Tap("Canvas/StageGroup/StageBackBu")); }
    // A missing object and one hidden by itself or by a parent both give false, so a test need not
    // know whether a list leaves a cell out or switches it off.
    bool Listed(const std::string& path) {
        engine::SceneObject* o = world->Find(path);
        return o && o->ActiveInHierarchy();
    }
    // Gives direct access to the episode list for calls that no touch could make. The object is
    // not checked for null, so the scene has to be loaded first.
    StageTBList& Episodes() {
        return *world->Find("Canvas/StageGroup/StageList")->Get<StageTBList>();
    }
};

// Group102 opens at stage 6: stage 5 still hides it, stage 6 shows it, and Group101 is there even
// at 0.
TEST(StoryTab, MainGroupsOpenWithTheStageProgress) {
    struct Case {
        int stage;
        bool second;
    };
    for (const Case& c : {Case{0, false}, Case{5, false}, Case{6, true}}) {
        StoryWorld t;
        // Replaces the 12 from the constructor and has to come before OpenTab, because the list is
        // built from the stage when the tab opens.
        t.Store().SetInt("LastStageCount", c.stage);
        t.OpenTab();
        EXPECT_TRUE(t.Listed(std::string(kMains) + "Group101")) << c.stage;
        EXPECT_EQ(t.Listed(std::string(kMains) + "Group102"), c.second) << c.stage;
    }
}

// The lists lie over the menu's tab toggles, so the tab has its own way home; the episode panel
// goes back to the lists.
TEST(StoryTab, ThePlayerLeavesTheTabAndTheEpisodePanel) {
    StoryWorld t;
    t.OpenTab();
    t.OpenGroup("MainStoryBu", std::string(kMains) + "Group101");
    t.Back();
    EXPECT_FALSE(t.world->IsActive("Canvas/StageGroup"));
    ASSERT_TRUE(t.Tap("Canvas/StoryTabGroup/StoryBackBu"));
    // Leaving the tab must also switch the menu's own toggle back to the main tab, not just hide
    // the story lists.
    EXPECT_TRUE(t.world->Find("Canvas/HomeMenu/MainTab")->Get<engine::Toggle>()->IsOn());
    EXPECT_FALSE(t.world->IsActive("Canvas/StoryTabGroup"));
}

TEST(StoryTab, AnEmptyTypeBuildsTheMainListWithItsMarker) {
    StoryWorld t;
    t.OpenTab();
    // Moves away from the main list first, so that the result below comes from the missing key and
    // not from a list that was already showing.
    ASSERT_TRUE(t.Tap("Canvas/StoryTabGroup/EventStoryBu"));
    t.world->Seconds(1.5);
    t.Store().DeleteKey("StoryType");
    auto* home = t.world->Find("Canvas/StoryTabGroup/MainStoryList")->Get<HomeStoryTBList>();
    home->TableIni();
    // Both groups are expected because the world starts at stage 12, above the 6 that Group102
    // needs.
    EXPECT_EQ(home->storyGroupIDData, (std::vector<std::string>{"101", "102"}));
    EXPECT_EQ(ui::RectOf(*t.world->Find("Canvas/StoryTabGroup/MainBottomBar")).position.x,
              ui::RectOf(*t.world->Find("Canvas/StoryTabGroup/GrayBar2")).position.x);
}

// The limit counts from where the drag begins, not from the press. With a drag threshold of
// `start`, a release after start + 19 points opens the group, and one after start + 20 does not.
TEST(StoryTab, AReleaseOpensTheGroupUnlessTheTouchScrolledTwentyPoints) {
    for (float moved : {19.0f, 20.0f}) {
        StoryWorld t;
        t.OpenTab();
        ASSERT_TRUE(t.Tap("Canvas/StoryTabGroup/EventStoryBu"));
        t.world->Seconds(1.5);
        engine::SceneObject* cell = t.world->Find(std::string(kEvents) + "Group301");
        ASSERT_NE(cell, nullptr);
        engine::Engine& e = t.world->Engine();
        const engine::Vec2 c = ui::RectOf(*cell).WorldCenter();
        const float start = e.DragThreshold();  // the drag begins here
        e.PressAt(c);
        // The first move uses up the drag threshold alone, so that the second adds exactly `moved`
        // points of scrolling. A single move would mix the two distances.
        e.MoveTo({c.x, c.y - start});
        e.MoveTo({c.x, c.y - start - moved});
        e.ReleaseAt({c.x, c.y - start - moved});
        t.Settle();
        EXPECT_EQ(t.world->IsActive("Canvas/StageGroup"), moved < 20) << moved;
        // A scroll must leave the chosen group alone as well as the panel, so the stored key is
        // compared in both cases.
        EXPECT_EQ(t.Store().GetText("StoryGroupKey") == "301", moved < 20) << moved;
    }
}

TEST(StoryTab, AFavorCellNeverKeepsTheNewMarkOfAMainCell) {
    StoryWorld t;
    t.OpenTab();
    t.OpenGroup("MainStoryBu", std::string(kMains) + "Group101");
    // Without the mark on the main episode first, the check on the favor cell would prove nothing.
    ASSERT_TRUE(t.world->IsActive(std::string(kEpisodes) + "Episode1001/NewIcon"));
    t.Back();
    t.OpenGroup("FavorStoryBu", std::string(kFavors) + "Group203");
    for (engine::SceneObject* cell : t.world->FindAll("StageList/Content/Episode2031"))
        EXPECT_FALSE(cell->Find("NewIcon")->ActiveSelf());
    EXPECT_EQ(t.Text("Canvas/StageGroup/StageTitleTx"), "페이라");
}

// Each part opens a group, tries an episode one short of its condition and again exactly at it.
// The store is changed while the list is already on screen, so the condition has to be read at the
// tap and not when the cells are built.
TEST(StoryTab, EpisodeTapsPlayOnlyWhatIsOpen) {
    StoryWorld t;
    t.OpenTab();
    // Main: "UnlockID" 3
    t.OpenGroup("MainStoryBu", std::string(kMains) + "Group101");
    t.Store().SetInt("LastStageCount", 2);
    // The tap itself lands on a closed episode too; the refusal shows only in the story group
    // staying hidden.
    ASSERT_TRUE(t.Tap(std::string(kEpisodes) + "Episode1004"));
    EXPECT_FALSE(t.Listed("Canvas/StoryGroup"));
    t.Store().SetInt("LastStageCount", 3);
    ASSERT_TRUE(t.Tap(std::string(kEpisodes) + "Episode1004"));
    // the episode plays in the story player, which may be skipped
    t.world->Seconds(2);
    EXPECT_TRUE(t.Listed("Canvas/StoryGroup/SkipBu"));
    EXPECT_EQ(t.Text("Canvas/StoryGroup/OnlyStoryObj/OnlyStoryTx"), "제4화. 첫 번째 무대");
    // The stored title leaves out the chapter prefix that the line on screen carries.
    EXPECT_EQ(t.Store().GetText("StoryTitleKey"), "첫 번째 무대");
    // the story lies over the episode list: a touch anywhere reaches it
    EXPECT_TRUE(t.world->Tap("Canvas/StoryGroup/StoryTouch"));
    ASSERT_TRUE(t.Tap("Canvas/StoryGroup/SkipBu"));
    EXPECT_FALSE(t.Listed("Canvas/StoryGroup"));
    t.Back();

    // Favor, 페이라's "UnlockLevel" 3
    t.OpenGroup("FavorStoryBu", std::string(kFavors) + "Group203");
    // The favor level is kept as text, unlike the stage, so it is set with SetText.
    t.Store().SetText("ChFavorLvCh3", "2");
    ASSERT_TRUE(t.Tap(std::string(kEpisodes) + "Episode2032"));
    EXPECT_FALSE(t.Listed("Canvas/StoryGroup"));
    t.Store().SetText("ChFavorLvCh3", "3");
    ASSERT_TRUE(t.Tap(std::string(kEpisodes) + "Episode2032"));
    // read from the favor stories' table
    t.world->Seconds(2);
    EXPECT_EQ(t.Text("Canvas/StoryGroup/OnlyStoryObj/OnlyStoryTx"), "페이라와 보내는 조용한 시간.");
    ASSERT_TRUE(t.Tap("Canvas/StoryGroup/SkipBu"));
    EXPECT_FALSE(t.Listed("Canvas/StoryGroup"));
    t.Back();

    // a note found twice replays as the note view
    t.OpenGroup("EventStoryBu", std::string(kEvents) + "Group302");
    // Episode3102 stands for the second note: a count of 1 does not reach it, a count of 2 does.
    t.Store().SetInt("UlmoCount", 1);
    ASSERT_TRUE(t.Tap(std::string(kEpisodes) + "Episode3102"));
    EXPECT_EQ(t.world->Find(std::string(kPopups) + "UlmoStoryPopUp"), nullptr);
    t.Store().SetInt("UlmoCount", 2);
    ASSERT_TRUE(t.Tap(std::string(kEpisodes) + "Episode3102"));
    ASSERT_NE(t.world->Find(std::string(kPopups) + "UlmoStoryPopUp"), nullptr);
    EXPECT_EQ(t.Text(std::string(kPopups) + "UlmoStoryPopUp/Window/TitleTx"), "숨겨진 쪽지 2");
}

TEST(StoryTab, TheTabShowsTheServiceKeyCount) {
    StoryWorld t;
    t.SetContent({{"StoryKey", 7}});
    t.OpenEvents();
    EXPECT_EQ(t.Text("Canvas/StoryTabGroup/StoryCountTx"), "7");
    EXPECT_EQ(t.Store().GetInt("StoryKeyCount"), 7);
}

// The write reaches the service but its answer does not come back, so the client has to find out
// that the keys are already spent. One spend turns 7 keys into 2, one bought episode and 10 Gem; a
// second would show as 2 episodes and 20 Gem.
TEST(StoryTab, FiveKeysBuyTheNextEpisodeOnceEvenWhenTheReplyIsLost) {
    StoryWorld t;
    t.SetContent({{"StoryKey", 7}});
    t.OpenKeyEpisodes();
    ASSERT_TRUE(t.Tap(std::string(kEpisodes) + "Episode3001"));
    ASSERT_NE(t.world->Find(std::string(kPopups) + "StoryKeyPopUp"), nullptr);
    // Set after the load and the episode tap, so that the lost reply belongs to the purchase and
    // not to an earlier transaction.
    t.world->Service().LoseNext("Transaction", 1);
    ASSERT_TRUE(t.Tap(std::string(kPopups) + "StoryKeyPopUp/Window/OkButton"));
    EXPECT_EQ(t.ContentInt("StoryKey"), 2);
    EXPECT_EQ(t.ContentInt("StoryCountTask"), 1);
    EXPECT_EQ(backend::IntOf(t.Resource(), "Gem"), 10);
    // The local mirror is checked apart from the service rows, since a lost reply could leave the
    // two apart. The Gem is already granted here, before the story has been played.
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
    // Has to follow the load, which would overwrite it with the service's 4. With 5 the local
    // check passes, and only the service's own count can stop the purchase.
    t.Store().SetInt("StoryKeyCount", 5);  // the service holds fewer than the mirror says
    ASSERT_TRUE(t.Tap(std::string(kEpisodes) + "Episode3001"));
    ASSERT_TRUE(t.Tap(std::string(kPopups) + "StoryKeyPopUp/Window/OkButton"));
    EXPECT_EQ(t.Headline(), "스토리 열쇠가 부족합니다.");
    EXPECT_EQ(t.ContentInt("StoryKey"), 4);
    EXPECT_EQ(t.ContentInt("StoryCountTask"), 0);
    // The refused purchase also brings the mirror down from 5 to 4, which sets up the second half
    // of the test.
    EXPECT_EQ(t.Store().GetInt("StoryKeyCount"), 4);

    // with the mirror below five the service is not asked at all
    ASSERT_TRUE(t.Tap(std::string(kEpisodes) + "Episode3001"));
    ASSERT_TRUE(t.Tap(std::string(kPopups) + "StoryKeyPopUp/Window/OkButton"));
    EXPECT_EQ(t.Headline(), "스토리 열쇠가 부족합니다.");
    EXPECT_EQ(t.ContentInt("StoryKey"), 4);
}

TEST(StoryTab, TwoConfirmsSpendOnce) {
    StoryWorld t;
    // Twelve keys would pay for two episodes, so a second spend could not be stopped by a lack of
    // keys: one leaves 7, two would leave 2.
    t.SetContent({{"StoryKey", 12}});
    t.OpenKeyEpisodes();
    ASSERT_TRUE(t.Tap(std::string(kEpisodes) + "Episode3001"));
    // Uses the world's tap without settling, because Settle would let the first purchase finish
    // before the second confirm.
    ASSERT_TRUE(t.world->Tap(std::string(kPopups) + "StoryKeyPopUp/Window/OkButton"));
    t.Episodes().ConfirmBu();  // a second confirm while the first is in flight
    t.Settle();
    EXPECT_EQ(t.ContentInt("StoryKey"), 7);
    EXPECT_EQ(t.ContentInt("StoryCountTask"), 1);
    EXPECT_EQ(backend::IntOf(t.Resource(), "Gem"), 10);
}

TEST(StoryTab, ASpendFailingThreeTimesIsOfferedAgainAsItWas) {
    StoryWorld t;
    t.SetContent({{"StoryKey", 7}});
    t.OpenKeyEpisodes();
    ASSERT_TRUE(t.Tap(std::string(kEpisodes) + "Episode3001"));
    // Three failures end the attempts and bring up the info popup; its confirm button then sends
    // the write again.
    t.world->Service().FailNext("Transaction", 3, "500");
    ASSERT_TRUE(t.Tap(std::string(kPopups) + "StoryKeyPopUp/Window/OkButton"));
    ASSERT_NE(t.world->Find(std::string(kPopups) + "InfoPopUp"), nullptr);
    EXPECT_EQ(t.ContentInt("StoryKey"), 7);
    // keys that came meanwhile: a second read would mirror them, the write sent again does not
    t.SetContent({{"StoryKey", 20}});
    ASSERT_TRUE(t.Tap(std::string(kPopups) + "InfoPopUp/Window/ConfirmButton"));
    // The repeated write takes 5 from what the service holds now, 20 - 5 = 15, while the mirror
    // keeps the result of the first read, 7 - 5 = 2.
    EXPECT_EQ(t.ContentInt("StoryKey"), 15);
    EXPECT_EQ(t.ContentInt("StoryCountTask"), 1);
    EXPECT_EQ(t.Store().GetInt("StoryKeyCount"), 2);
    EXPECT_EQ(backend::IntOf(t.Resource(), "Gem"), 10);
}

// Episode3003 is third in its order. With 0 bought the earlier ones come first, with 2 bought it
// is next and asks for keys, and with 3 bought it is offered for playing at once. Stage 6 still
// refuses it, as the stage has to be above 6.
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
        // Empties the message of the case before, which would otherwise still be read in a case
        // that expects none.
        if (auto* h = t.world->Find("Canvas/HeadLineBG/HeadLineTx"))
            h->Get<engine::Text>()->text = "";
        ASSERT_TRUE(t.Tap(std::string(kEpisodes) + "Episode3003"));
        EXPECT_EQ(t.Headline(), c.headline) << c.bought << " " << c.stage;
        if (c.popup) {
            engine::SceneObject* p = t.world->Find(std::string(kPopups) + c.popup);
            ASSERT_NE(p, nullptr) << c.popup;
            // The cases share one world, so the popup must be gone before the next tap; the frame
            // after it lets the removal take effect.
            p->Destroy();
            t.world->Frames(1);
        }
        // Asking for keys or offering a story must not set this mark; in the purchase test above
        // it is 1 once the keys are spent.
        EXPECT_FALSE(t.Store().HasKey("StoryFirstCheck"));
    }
}

}  // namespace
