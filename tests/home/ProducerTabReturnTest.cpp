// Every way out of a producer panel (and of the home's own rooms) leads back to a home menu that
// answers: after a panel closes by its own exit or by the back key, each menu control takes a tap
// at its centre (a locked one through its lock overlay, which tells the player what opens it).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "home/HomeMenu.h"
#include "home/HomeSceneWorld.h"
#include "home/TutorialManager.h"
#include "stages/AlbumActivityManager.h"

namespace {

using home_test::HomeScene;

struct Road {
    const char* panel;              // what the player opened
    std::vector<const char*> open;  // the taps that open it, from the home tab
    const char* shown;              // the panel's group while it is open
    std::vector<const char*> exit;  // its own ways out, back to the menu
    int backPresses = 1;            // presses of the back key that do the same
};

// The menu controls whose centres something else takes, each with the object that took it.
std::vector<std::string> Unreachable(support::World& w) {
    std::vector<std::string> out;
    for (const home::MenuRow& row : home::HomeMenuRows()) {
        const std::string path = std::string("Canvas/HomeMenu/") + row.control;
        engine::SceneObject* control = w.Find(path);
        if (!control || !control->ActiveInHierarchy()) {
            out.push_back(path + " (not shown)");
            continue;
        }
        engine::SceneObject* hit = w.Engine().HitTest(control->Get<engine::Rect>()->WorldCenter());
        auto within = [hit](const engine::SceneObject* o) {
            for (const engine::SceneObject* p = hit; p; p = p->Parent())
                if (p == o) return true;
            return false;
        };
        const engine::SceneObject* overlay =
            row.overlay ? w.Find(std::string("Canvas/HomeMenu/") + row.overlay) : nullptr;
        if (within(control) || (overlay && within(overlay))) continue;
        out.push_back(path + " taken by " + (hit ? hit->Path() : std::string("nothing")));
    }
    return out;
}

TEST(ProducerTabReturn, EveryPanelClosedByItsExitOrBackLeavesTheMenuInReach) {
    const std::vector<Road> roads = {
        {"tasks",
         {"Canvas/HomeMenu/ProduceTo", "Canvas/HomeMenu/TaskBu"},
         "Canvas/TaskGroup",
         {"Canvas/TaskGroup/TaskExitBu"}},
        {"TV schedule",
         {"Canvas/HomeMenu/ProduceTo", "Canvas/HomeMenu/TvBu",
          "Canvas/PopupParent/SchDayPopUp/Window/CloseBu"},
         "Canvas/TvGroup",
         {"Canvas/TvGroup/TvExitBu"}},
        {"TV appearance",
         {"Canvas/HomeMenu/ProduceTo", "Canvas/HomeMenu/TvBu",
          "Canvas/PopupParent/SchDayPopUp/Window/CloseBu", "Canvas/TvGroup/TvConfirmBu"},
         "Canvas/TvGroup",
         {"Canvas/TvGroup/TvExitBu"}},
        {"dormitory",
         {"Canvas/HomeMenu/ProduceTo", "Canvas/HomeMenu/DormitoryBu"},
         "Canvas/DormitoryGroup",
         {"Canvas/DormitoryGroup/ExitBu"}},
        {"training",
         {"Canvas/HomeMenu/ProduceTo", "Canvas/HomeMenu/TrainingBu"},
         "Canvas/TrainingGroup",
         {"Canvas/TrainingGroup/TrainingExitBu"}},
        {"fandom",
         {"Canvas/HomeMenu/ProduceTo", "Canvas/HomeMenu/FandomBu"},
         "Canvas/FanGroup",
         {"Canvas/FanGroup/FanUIGroup/FandomExitBu"}},
        {"fan visits",
         {"Canvas/HomeMenu/ProduceTo", "Canvas/HomeMenu/FandomBu",
          "Canvas/FanGroup/FanUIGroup/FanVisitBu"},
         "Canvas/FanGroup/FanVisitGroup",
         {"Canvas/FanGroup/FanVisitGroup/CloseBu", "Canvas/FanGroup/FanUIGroup/FandomExitBu"},
         2},
        {"members",
         {"Canvas/HomeMenu/ChTab"},
         "Canvas/ChStatusGroup",
         {"Canvas/ChStatusGroup/ChStatusDownBu"}},
        {"member panel",
         {"Canvas/TopBar/ProfilBu"},
         "Canvas/ProfilGroup",
         {"Canvas/ProfilGroup/ProfilDownBu"}},
        {"member panel from the members",
         {"Canvas/HomeMenu/ChTab", "Canvas/ChStatusGroup/ChStatus2"},
         "Canvas/ProfilGroup",
         {"Canvas/ProfilGroup/ProfilDownBu"}},
        {"costume room",
         {"Canvas/HomeMenu/CostumeBu"},
         "Canvas/CostumeListBar",
         {"Canvas/CostumeListBar/CostumeBackBu"}},
        {"rankings",
         {"Canvas/HomeMenu/RankGiftTab"},
         "Canvas/RankManagerGroup",
         {"Canvas/RankManagerGroup/RankBackBu"}},
        {"popularity rankings",
         {"Canvas/HomeMenu/RankGiftTab", "Canvas/RankManagerGroup/RankGroupSetBu"},
         "Canvas/RankManagerGroup/RankingGroup",
         {"Canvas/RankManagerGroup/RankingGroup/RankGroupDownBu",
          "Canvas/RankManagerGroup/RankBackBu"},
         2},
    };
    for (const Road& road : roads) {
        for (const bool byBack : {false, true}) {
            SCOPED_TRACE(std::string(road.panel) +
                         (byBack ? " closed by the back key" : " closed by its exit"));
            HomeScene s({.tutoStep = 8, .lastStageCount = 20});
            ASSERT_TRUE(s.Load());
            support::World& w = s.W();
            ASSERT_EQ(Unreachable(w), std::vector<std::string>{}) << "before opening";
            for (const char* tap : road.open) {
                ASSERT_TRUE(w.Tap(tap)) << tap << ": " << w.Engine().InputError();
                w.Seconds(1);
            }
            ASSERT_TRUE(s.Active(road.shown));
            if (byBack) {
                for (int i = 0; i < road.backPresses; ++i) {
                    w.Back();
                    w.Seconds(1);
                }
            } else {
                for (const char* tap : road.exit) {
                    ASSERT_TRUE(w.Tap(tap)) << tap << ": " << w.Engine().InputError();
                    w.Seconds(1);
                }
            }
            EXPECT_FALSE(s.Active(road.shown));
            // a press that closed a panel is not a press to quit
            EXPECT_EQ(w.FindAll("ExitPopUp").size(), 0u);
            EXPECT_EQ(Unreachable(w), std::vector<std::string>{});
        }
    }
}

// With no task left, the start offers the Gem refill over the task panel: the offer ignores the
// back key and keeps it from the panel under it; closed by its own close, the panel answers again.
TEST(ProducerTabReturn, TheGemOfferKeepsTheBackKeyFromThePanelUnderIt) {
    HomeScene s({.tutoStep = 8, .lastStageCount = 20});
    ASSERT_TRUE(s.Load());
    support::World& w = s.W();
    const auto content = w.Rows("ContentInform");
    ASSERT_FALSE(content.empty());
    ASSERT_TRUE(w.Client()
                    .UpdateSync("ContentInform", backend::InDateOf(content[0]), {{"TaskCount", 0}})
                    .IsSuccess());
    for (const char* tap :
         {"Canvas/HomeMenu/ProduceTo", "Canvas/HomeMenu/TaskBu", "Canvas/TaskGroup/TaskStartBu"}) {
        ASSERT_TRUE(w.Tap(tap)) << tap << ": " << w.Engine().InputError();
        w.Seconds(1);
    }
    const char* offer = "Canvas/PopupParent/GemRefillPopUp";
    ASSERT_TRUE(s.Active(offer));
    for (int i = 0; i < 2; ++i) {
        w.Back();
        w.Seconds(1);
    }
    EXPECT_TRUE(s.Active(offer));
    EXPECT_TRUE(s.Active("Canvas/TaskGroup"));
    EXPECT_EQ(w.FindAll("ExitPopUp").size(), 0u);
    ASSERT_TRUE(w.Tap(std::string(offer) + "/Window/CloseBu")) << w.Engine().InputError();
    w.Seconds(1);
    w.Back();
    w.Seconds(1);
    EXPECT_FALSE(s.Active("Canvas/TaskGroup"));
    EXPECT_EQ(w.FindAll("ExitPopUp").size(), 0u);
    EXPECT_EQ(Unreachable(w), std::vector<std::string>{});
}

// A popup's first shown button: its confirm, or what it offers.
std::string FirstButton(engine::SceneObject& popup) {
    std::string button;
    std::function<void(engine::SceneObject&)> find = [&](engine::SceneObject& o) {
        if (button.empty() && o.ActiveSelf() && o.Get<engine::Button>()) button = o.Path();
        for (std::size_t k = 0; k < o.ChildCount(); ++k) find(o.Child(k));
    };
    find(popup);
    return button;
}

// The tutorial played as a player plays it, until it steps aside: its goal button when one is
// shown, else a touch on its canvas. The step IDs passed, in order.
std::vector<std::string> PlayTutorial(support::World& w) {
    std::vector<std::string> passed;
    auto* tuto = w.Find("TutorialManager")->Get<TutorialManager>();
    for (int i = 0; i < 80; ++i) {
        engine::SceneObject* canvas = w.Find("Canvas/PopupParent/TutoCanvas");
        if (!canvas || !canvas->ActiveInHierarchy()) break;
        std::string tap = canvas->Path();
        for (std::size_t c = 0; c < canvas->ChildCount(); ++c) {
            engine::SceneObject& child = canvas->Child(c);
            if (child.Name().starts_with("Goal_") && child.ActiveInHierarchy() &&
                !child.DestroyPending())
                tap = child.Path() + "/GoalBu";
        }
        // a touch step has moved its index on as it showed; a goal step waits on its own
        // a popup that opened after the step lies over it: the player answers it first
        if (engine::SceneObject* hit =
                w.Engine().HitTest(canvas->Get<engine::Rect>()->WorldCenter());
            hit && tap == canvas->Path() && hit != canvas) {
            engine::SceneObject* root = hit;
            while (root->Parent() && root->Parent()->Name() != "PopupParent") root = root->Parent();
            if (root != canvas) {
                EXPECT_TRUE(w.Tap(FirstButton(*root))) << w.Engine().InputError();
                w.Seconds(1);
                continue;
            }
        }
        const int at = tuto->tutoCheck ? tuto->tutoNum : tuto->tutoNum - 1;
        if (at >= 0 && at < static_cast<int>(tuto->tutoIDData.size()))
            passed.push_back(tuto->tutoIDData[static_cast<std::size_t>(at)]);
        EXPECT_TRUE(w.Tap(tap)) << tap << ": " << w.Engine().InputError();
        w.Seconds(1);
    }
    return passed;
}

// What plays after a step (the member's result, a story it offers) played through by touches,
// until `until` shows with no popup over it.
void PlayThrough(support::World& w, const std::string& until) {
    for (int i = 0; i < 60; ++i) {
        engine::SceneObject* popup = nullptr;
        engine::SceneObject* parent = w.Find("Canvas/PopupParent");
        for (std::size_t c = 0; c < parent->ChildCount(); ++c) {
            engine::SceneObject& o = parent->Child(c);
            if (o.ActiveSelf() && !o.DestroyPending() && o.Name() != "TutoCanvas") popup = &o;
        }
        if (popup) {
            // a popup's first button: its confirm, or the story it offers
            const std::string button = FirstButton(*popup);
            EXPECT_FALSE(button.empty()) << popup->Path();
            if (button.empty()) return;
            w.Tap(button);
        } else if (w.IsActive("Canvas/MiniStoryGroup")) {
            // the chat story it offered: skipped to its end
            w.Tap("Canvas/MiniStoryGroup/SkipBu");
        } else if (w.IsActive("Canvas/StoryGroup/SelGroup/SelA")) {
            w.Tap("Canvas/StoryGroup/SelGroup/SelA");
        } else if (w.IsActive("Canvas/StoryGroup")) {
            w.Tap("Canvas/StoryGroup/StoryTouch");
        } else if (w.IsActive(until)) {
            return;
        } else {
            const engine::Vec2 at = w.Find("Canvas/Live2DView")->Get<engine::Rect>()->WorldCenter();
            w.Engine().PressAt(at);
            w.Engine().ReleaseAt(at);
        }
        w.Seconds(1.5);
    }
    ADD_FAILURE() << until << " never came back";
}

// The stage that reaches a group's stage count brings its group, as the map does on return.
void StageCleared(HomeScene& s, int stages) {
    support::World& w = s.W();
    const auto content = w.Rows("ContentInform");
    ASSERT_FALSE(content.empty());
    ASSERT_TRUE(w.Client()
                    .UpdateSync("ContentInform", backend::InDateOf(content[0]),
                                {{"LastStageCount", stages}})
                    .IsSuccess());
    s.Store().SetInt("LastStageCount", stages);
    w.Find("AlbumActivityManager")
        ->Get<AlbumActivityManager>()
        ->TutoManager(stages, s.Store().GetInt("TutoStep"));
    w.Frames(2);
}

TEST(ProducerTabReturn, TheTutorialsPausesLeaveThePlayerWhereEveryControlAnswers) {
    HomeScene s({.tutoStep = 5, .lastStageCount = 1});
    ASSERT_TRUE(s.Load());
    support::World& w = s.W();

    // group 5 after the second stage: tasks, then the training room, where it pauses
    StageCleared(s, 2);
    std::vector<std::string> passed = PlayTutorial(w);
    ASSERT_FALSE(passed.empty());
    EXPECT_EQ(passed.front(), "Main_5_1");
    EXPECT_EQ(passed.back(), "Main_5_21");
    // the member's result plays over the room and offers its story; the room is back after
    PlayThrough(w, "Canvas/TrainingGroup");
    {
        std::string shown;
        engine::SceneObject* c = w.Find("Canvas");
        for (std::size_t i = 0; i < c->ChildCount(); ++i)
            if (c->Child(i).ActiveSelf()) shown += c->Child(i).Name() + " ";
        engine::SceneObject* p = w.Find("Canvas/PopupParent");
        for (std::size_t i = 0; i < p->ChildCount(); ++i)
            if (p->Child(i).ActiveSelf()) shown += "popup:" + p->Child(i).Name() + " ";
        ASSERT_TRUE(s.Active("Canvas/TrainingGroup")) << shown;
    }
    ASSERT_TRUE(w.Tap("Canvas/TrainingGroup/TrainingExitBu")) << w.Engine().InputError();
    w.Seconds(1);
    // the producer tab is still locked: the way out leads home
    EXPECT_TRUE(w.Find("Canvas/HomeMenu/MainTab")->Get<engine::Toggle>()->IsOn());
    EXPECT_FALSE(w.Find("Canvas/HomeMenu/ProduceTo")->Get<engine::Toggle>()->IsOn());
    EXPECT_EQ(Unreachable(w), std::vector<std::string>{}) << "after group 5";
    EXPECT_EQ(s.Store().GetInt("TutoStep"), 6);

    // the game starts again; the third stage brings group 6, which pauses at the gift
    ASSERT_TRUE(support::LoadToHome(w));
    w.Frames(2);
    EXPECT_EQ(Unreachable(w), std::vector<std::string>{}) << "after the restart";
    StageCleared(s, 3);
    passed = PlayTutorial(w);
    ASSERT_FALSE(passed.empty());
    EXPECT_EQ(passed.front(), "Main_6_1");
    EXPECT_EQ(passed.back(), "Main_6_15");
    ASSERT_TRUE(s.Active("Canvas/GiftLists"));
    w.Seconds(5);
    ASSERT_TRUE(w.Tap("Canvas/GiftLists/GiftBackBu")) << w.Engine().InputError();
    w.Seconds(1);
    EXPECT_EQ(Unreachable(w), std::vector<std::string>{}) << "after group 6";
    EXPECT_EQ(s.Store().GetInt("TutoStep"), 7);

    // again, and the fourth stage brings the last group: the producer tab and the TV schedule
    ASSERT_TRUE(support::LoadToHome(w));
    w.Frames(2);
    StageCleared(s, 4);
    passed = PlayTutorial(w);
    ASSERT_FALSE(passed.empty());
    EXPECT_EQ(passed.front(), "Main_7_1");
    EXPECT_EQ(passed.back(), "Main_7_8");
    ASSERT_TRUE(s.Active("Canvas/TvGroup"));
    ASSERT_TRUE(w.Tap("Canvas/TvGroup/TvExitBu")) << w.Engine().InputError();
    w.Seconds(1);
    EXPECT_TRUE(w.Find("Canvas/HomeMenu/ProduceTo")->Get<engine::Toggle>()->IsOn());
    EXPECT_EQ(Unreachable(w), std::vector<std::string>{}) << "after group 7";
    EXPECT_EQ(s.Store().GetInt("TutoStep"), 8);
}

}  // namespace
