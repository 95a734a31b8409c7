// The home scene's controller on the real scene: its start (prologue, tutorial hand-off, music),
// the back-key chain, touch effects, the home tab's time of day, the music of each handler and
// the character tab's dots.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "home/HomeSceneWorld.h"
#include "support/ServiceCalls.h"

namespace {

using home_test::HomeScene;
using home_test::SceneOptions;
using support::ServiceCalls;

TEST(HomeSceneStart, TheTutorialTakesOverWhileItsFirstStepsRemain) {
    // The steps tell the two openings apart: at 0 the member panel and the tutorial both show, at
    // 2 only the tutorial, at 4 neither. Step 4 is also the default of SceneOptions, so the tests
    // that leave it alone start on a plain home scene.
    struct Case {
        int tutoStep;
        bool panelOpen;
        bool tutorial;
    } cases[] = {{0, true, true}, {2, false, true}, {4, false, false}};
    for (const Case& c : cases) {
        // The step is written to the producer row before the loading runs, so each case needs a
        // world and a player of its own.
        HomeScene s({.tutoStep = c.tutoStep});
        ASSERT_TRUE(s.Load());
        EXPECT_EQ(s.Active("Canvas/ProfilGroup"), c.panelOpen) << c.tutoStep;
        // the panel opens on its information tab
        if (c.panelOpen) {
            EXPECT_TRUE(s.Active("Canvas/ProfilGroup/ChInformGroup"));
            EXPECT_EQ(s.Text("Canvas/ProfilGroup/ChNameTx"), "미드라");
        }
        EXPECT_EQ(s.Active("Canvas/PopupParent/TutoCanvas"), c.tutorial) << c.tutoStep;
        EXPECT_FALSE(s.Active("Canvas/StoryGroup"));
        // the centre member (member 1 before a first centre) greets
        EXPECT_EQ(s.Store().GetInt("CurrentCharacter"), 1);
        EXPECT_NE(s.View().live2DModel, nullptr);
    }
}

TEST(HomeSceneStart, TheProloguePlaysBeforeTheFirstReactionAndEndsWithANickname) {
    HomeScene s({.nickname = "", .tutoStep = 0});
    ASSERT_TRUE(s.Load());
    // The prologue read its key before the view's first reaction deleted it.
    EXPECT_TRUE(s.Store().GetText("StoryKey").empty());
    // Step 0 would open the member panel and the tutorial for a player with a name. While the
    // prologue is open both must wait, and so must the speech target.
    EXPECT_TRUE(s.Active("Canvas/StoryGroup"));
    EXPECT_FALSE(s.Active("Canvas/Live2DView/SpeechTarget"));
    EXPECT_FALSE(s.Active("Canvas/ProfilGroup"));
    EXPECT_FALSE(s.Active("Canvas/PopupParent/TutoCanvas"));
    s.W().Seconds(1.5);
    EXPECT_EQ(s.Text("Canvas/StoryGroup/OnlyStoryObj/OnlyStoryTx"),
              "벨루 기획사, 새 프로듀서의 첫 출근 날 아침.");

    // Naming the player ends the prologue. From here the start goes on as it does for a named
    // player at step 0: panel on its information tab, tutorial on its first step.
    ASSERT_TRUE(support::NamePlayer(s.W()));
    EXPECT_FALSE(s.Active("Canvas/StoryGroup"));
    EXPECT_EQ(s.Store().GetText("UserNickName"), "별빛PD");
    EXPECT_FALSE(s.Store().HasKey("FirstLogin"));
    // HasKey is stricter than the empty-text check made after loading: a key left behind with an
    // empty value would fail here.
    EXPECT_FALSE(s.Store().HasKey("StoryKey"));
    // The name has to reach the service's row as well. The store alone would not show a nickname
    // that was kept only on the device.
    EXPECT_EQ(support::Cell(s.W().Rows("ProducerInform")[0], "UserNickName"), "별빛PD");
    EXPECT_TRUE(s.Active("Canvas/ProfilGroup"));
    EXPECT_EQ(s.Text("Canvas/ProfilGroup/ChNameTx"), "미드라");
    EXPECT_TRUE(s.Active("Canvas/ProfilGroup/ChInformGroup"));
    // the tutorial starts at its first step
    EXPECT_EQ(s.Text("Canvas/PopupParent/TutoCanvas/TutoPlace1/TutorialBox/GuideTx"),
              "프로듀서님 반가워요! 저는 벨루의 매니저 하나예요.");
    EXPECT_FALSE(s.Text("Canvas/TopDeco/ChatTx").empty());
}

// One table of what is open and what the back key closes.
TEST(HomeSceneBackKey, ClosesTheFirstOpenThingOnly) {
    // `open` brings the scene into a state and `check` looks at it after a single back key. Where
    // something lies underneath, `check` also says what has to stay open.
    struct Case {
        const char* name;
        std::function<void(HomeScene&)> open;
        std::function<void(HomeScene&)> check;
    } cases[] = {
        {"favor popup over the gift lists",
         [](HomeScene& s) {
             // The lists open first and the popup second, so one back key has two things it could
             // close and must take only the popup.
             s.View().MainGiftBu();
             s.View().FavorLvUpPopUp(1, 2);
         },
         [](HomeScene& s) {
             EXPECT_EQ(s.W().Find("Canvas/PopupParent/FavorLvUpPopUp"), nullptr);
             EXPECT_TRUE(s.Active("Canvas/GiftLists"));
         }},
        {"mini-story offer",
         [](HomeScene& s) {
             // The offer depends on values in the store, here a training with member 2 and that
             // member's meet count of 3. The assertion below proves that the popup came up, since
             // a popup that never existed would also be "closed" afterwards.
             s.Store().SetText("DiffTypeCheck", "Training");
             s.Store().SetInt("ChargingChNum", 2);
             s.Store().SetInt("MeetCountCh2", 3);
             s.View().StorySet();
             ASSERT_NE(s.W().Find("Canvas/PopupParent/MiniStoryPopUp"), nullptr);
         },
         [](HomeScene& s) {
             EXPECT_EQ(s.W().Find("Canvas/PopupParent/MiniStoryPopUp"), nullptr);
             // The back key does more than dismiss this popup: the story group opens and the
             // story's key is gone from the store.
             EXPECT_TRUE(s.Active("Canvas/MiniStoryGroup"));  // the member's story plays
             EXPECT_FALSE(s.Store().HasKey("MiniStoryKey"));
         }},
        {"centre popup",
         [](HomeScene& s) {
             s.View().CenterChBu();
             ASSERT_NE(s.W().Find("Canvas/PopupParent/CenterPopUp"), nullptr);
         },
         [](HomeScene& s) {
             EXPECT_EQ(s.W().Find("Canvas/PopupParent/CenterPopUp"), nullptr);
             // Still 0: leaving the popup with the back key makes no member the centre.
             EXPECT_EQ(s.Store().GetInt("CenterCh"), 0);
         }},
        {"gem popup", [](HomeScene& s) { s.View().DiaShop(); },
         [](HomeScene& s) { EXPECT_FALSE(s.Active("Canvas/DiaPopUp")); }},
        {"costume bar", [](HomeScene& s) { s.View().CostumeListView(); },
         [](HomeScene& s) {
             // Closing the bar also has to bring the home view back, with its speech target and
             // the "Main" kind of speech.
             EXPECT_FALSE(s.Active("Canvas/CostumeListBar"));
             EXPECT_TRUE(s.Active("Canvas/Live2DView/SpeechTarget"));
             EXPECT_EQ(s.Store().GetText("SpeechType"), "Main");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case, so that nothing left open by one case can be what the back
        // key closes in the next.
        HomeScene s;
        ASSERT_TRUE(s.Load());
        c.open(s);
        // A frame runs before the key and another after it, so the key meets the opened state and
        // the check sees the updated one.
        s.W().Frames(1);
        s.W().Back();
        s.W().Frames(1);
        c.check(s);
    }
}

// `hold` is in seconds, `scheduleOptions` says whether the schedule group is switched on, and
// `effect` is the number at the end of the expected sprite name.
struct Touch {
    double hold;
    bool scheduleOptions;
    int effect;
};

TEST(HomeSceneTouch, TheHoldTimePicksTheEffectWhileTheScheduleOptionsShow) {
    // The values sit on both sides of each limit: 0.49 gives effect 1 and 0.5 gives 2, 0.99 still
    // gives 2 and 1.0 gives 3. With the options hidden the time does not matter: 0.2 and 1.0 both
    // give effect 0.
    const Touch cases[] = {{0.49, true, 1}, {0.5, true, 2},  {0.99, true, 2},
                           {1.0, true, 3},  {1.0, false, 0}, {0.2, false, 0}};
    for (const Touch& c : cases) {
        SCOPED_TRACE(std::to_string(c.hold) + (c.scheduleOptions ? " options" : ""));
        HomeScene s;
        ASSERT_TRUE(s.Load());
        // The click plays at the setting itself, 0.6, unlike the music, which plays at a third of
        // its setting.
        s.Store().SetFloat("EffectValue", 0.6f);
        if (c.scheduleOptions) s.W().Find("Canvas/ScheduleGroup")->SetActive(true);
        auto& e = s.W().Engine();
        const engine::Vec2 spot{40, 1250};
        e.PressAt(spot);
        // A short frame takes the press in, then one long frame of `hold` seconds carries the
        // release. Whole frames of 1/32 s could not hit the limits this closely, as 0.49 s would
        // be 15.68 of them.
        e.Step(HomeScene::kFrame);
        e.ReleaseAt(spot);
        e.Step(c.hold);  // the release comes in the frame that ends the hold
        EXPECT_EQ(s.W().Find("HitPopUp"), nullptr);
        // The effect is not made in the frame of the release but in the one after it.
        e.Step(HomeScene::kFrame);
        engine::SceneObject* hit = s.W().Find("HitPopUp");
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->Get<engine::Image>()->sprite,
                  "Prefabs/Touch_Eff_" + std::to_string(c.effect));
        // The list holds every sound played on this source so far, so the click of this touch is
        // the last entry.
        const auto clicks = s.SoundsOn("MainLive2D/EffectSource");
        ASSERT_FALSE(clicks.empty());
        EXPECT_EQ(clicks.back().clip, "SE_UI_Click");
        EXPECT_FLOAT_EQ(clicks.back().volume, 0.6f);
    }
}

TEST(HomeSceneTouch, TheEffectGoesAfterTwoSecondsAndMutedClicksStayQuiet) {
    HomeScene s;
    ASSERT_TRUE(s.Load());
    s.Store().SetText("EffectMute", "true");
    auto& e = s.W().Engine();
    e.PressAt({40, 1250});
    e.ReleaseAt({40, 1250});
    // The first frame handles the press and the release, the second creates the effect.
    e.Step(HomeScene::kFrame);
    e.Step(HomeScene::kFrame);
    ASSERT_NE(s.W().Find("HitPopUp"), nullptr);
    // Muting does not skip the sound. It is still played and listed, at a volume of 0.001.
    EXPECT_FLOAT_EQ(s.SoundsOn("MainLive2D/EffectSource").back().volume, 0.001f);
    // Two seconds are 64 frames of 1/32 s. After 63 the effect has been there for 1.96875 s and
    // must still show, and the next frame removes it.
    s.W().Frames(63);
    EXPECT_NE(s.W().Find("HitPopUp"), nullptr);  // one frame before 2 s
    s.W().Frames(1);
    EXPECT_EQ(s.W().Find("HitPopUp"), nullptr);
}

TEST(HomeSceneTouch, AReleaseWithTheAlbumTabOnStopsDrawing) {
    HomeScene s;
    ASSERT_TRUE(s.Load());
    EXPECT_TRUE(s.View().isDrawModel);
    // The tabs are switched by taps rather than by calling handlers, so the toggles, the drawing
    // flag and the speech target change together. The tap on MainTab has to undo all three.
    ASSERT_TRUE(s.W().Tap("Canvas/HomeMenu/AlbumTab"));
    EXPECT_TRUE(s.View().albumTo->IsOn());
    EXPECT_FALSE(s.View().homeTo->IsOn());
    EXPECT_FALSE(s.View().isDrawModel);
    EXPECT_FALSE(s.Active("Canvas/Live2DView/SpeechTarget"));
    ASSERT_TRUE(s.W().Tap("Canvas/HomeMenu/MainTab"));
    EXPECT_TRUE(s.View().isDrawModel);
    EXPECT_FALSE(s.View().albumTo->IsOn());
    EXPECT_TRUE(s.Active("Canvas/Live2DView/SpeechTarget"));
    EXPECT_EQ(s.W().Find("Canvas/HomeMenu")->Get<engine::Animator>()->State(), "Home");
}

TEST(HomeTab, TheServerHourGivesTheTimeOfDay) {
    HomeScene s;
    ASSERT_TRUE(s.Load());
    // 2 and 3 stand on either side of the end of the night, 11 falls in the afternoon, and 15 and
    // 18 show "Common" and "Night" coming back. The order matters too: the last hour leaves
    // "Night" for the failed read below.
    const std::pair<int, const char*> cases[] = {
        {2, "Night"}, {3, "Common"}, {11, "Afternoon"}, {15, "Common"}, {18, "Night"}};
    for (const auto& [hour, expected] : cases) {
        s.W().SetServerTime(2026, 12, 26, hour, 30);
        s.View().HomeToggleSetting();
        EXPECT_EQ(s.Store().GetText("LoginTimeData"), expected) << hour;
    }
    // A failed read keeps what was there.
    s.W().Service().FailNext("ServerTime", 1, "500");
    s.View().HomeToggleSetting();
    EXPECT_EQ(s.Store().GetText("LoginTimeData"), "Night");
}

TEST(HomeTab, BeforeAFirstCentreMemberOneIsShownAndStored) {
    HomeScene s;
    ASSERT_TRUE(s.Load());
    // Moving to member 2 first makes the check mean something: the stored 1 can then only come
    // from the home tab, as no centre was chosen.
    s.View().ChChangeRightBu();
    ASSERT_EQ(s.Store().GetInt("CurrentCharacter"), 2);
    ASSERT_EQ(s.Store().GetInt("CenterCh"), 0);
    s.View().HomeToggleSetting();
    s.W().Frames(1);
    // gifts and costumes act on "CurrentCharacter": it names the member on screen
    EXPECT_EQ(s.Store().GetInt("CurrentCharacter"), 1);
    EXPECT_TRUE(s.Text("Canvas/Live2DView/Live2DStatus").starts_with("캐릭터: 미드라"));
    // the home tab redraws the main quest's banner
    EXPECT_EQ(s.Text("Canvas/QuestObj/QuestTx"), "로열티 코인 받기 (진행중)");
}

TEST(HomeMusic, EachHandlerPlaysItsMusicAtAThirdOfTheSetting) {
    // `run` gets the view alone, so the cases hold only handlers that need nothing set up
    // beforehand.
    struct Case {
        const char* clip;
        std::function<void(MainLive2D&)> run;
    } cases[] = {
        {"BGM_Schedule_Map2", [](MainLive2D& v) { v.HomeToggleSetting(); }},
        {"BGM_Story_Bright2", [](MainLive2D& v) { v.MainGiftBu(); }},
        {"BGM_Story_Bright1", [](MainLive2D& v) { v.GiftBack(); }},
        {"BGM_Story_Bright1", [](MainLive2D& v) { v.ChoisCharacterUI(2); }},
        {"BGM_Event_1", [](MainLive2D& v) { v.CostumeListView(); }},
        {"BGM_Story_Bright1", [](MainLive2D& v) { v.CostumeBack(); }},
    };
    HomeScene s;
    ASSERT_TRUE(s.Load());
    // the scene start's music
    auto music = s.SoundsOn("MainLive2D/MusicSource");
    // Exactly one sound, before any handler has run: the start plays its music once.
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0].clip, "BGM_Schedule_Map2");
    for (bool muted : {false, true}) {
        // 0.9 makes the third easy to see: 0.9 / 3 = 0.3. Muted music runs at 0.001, the same
        // value as a muted click.
        s.Store().SetFloat("BGMValue", 0.9f);
        s.Store().SetText("BgmMute", muted ? "true" : "false");
        for (const Case& c : cases) {
            c.run(s.View());
            // All handlers run on one scene, one after the other. The list only grows, so it is
            // read again after each and its last entry is the music now playing.
            music = s.SoundsOn("MainLive2D/MusicSource");
            EXPECT_EQ(music.back().clip, c.clip);
            EXPECT_FLOAT_EQ(music.back().volume, muted ? 0.001f : 0.3f) << c.clip;
            EXPECT_TRUE(s.View().mainBackAuSource->loop);
        }
    }
}

TEST(HomeMusic, NoneAndNoHomeTabDuringTheFirstLogin) {
    // With `firstLogin` set, Load puts "FirstLogin" into the store before the home scene is
    // loaded, so the scene's start already sees it.
    HomeScene s({.nickname = "", .tutoStep = 0, .firstLogin = true});
    ASSERT_TRUE(s.Load());
    EXPECT_TRUE(s.SoundsOn("MainLive2D/MusicSource").empty());
    // Planted as a marker: the home tab must leave it alone during the first login, just as it
    // plays no music and resets no quest counts.
    s.Store().SetText("CameraKey", "PdGift");
    s.View().HomeToggleSetting();
    EXPECT_TRUE(s.SoundsOn("MainLive2D/MusicSource").empty());
    EXPECT_EQ(s.Store().GetText("CameraKey"), "PdGift");
    // The HomeScene constructor clears the recorded calls, so a call found here would belong to
    // this scene.
    EXPECT_FALSE(ServiceCalls::Called("QuestListManager.QuestCountReset"));
}

TEST(CharacterTab, DotsFollowTheGiftsOrTheMembersMarks) {
    HomeScene s;
    ASSERT_TRUE(s.Load());
    s.Store().SetInt("ChNoti3", 1);
    ASSERT_TRUE(s.W().Tap("Canvas/HomeMenu/ChTab"));
    EXPECT_TRUE(s.Active("Canvas/ChStatusGroup"));
    EXPECT_EQ(s.Text("Canvas/ChStatusGroup/ChStatus1/ChLvTx"), "1");
    // Comparing with m == 3 checks both sides: the marked member's dot shows and the other four
    // stay hidden.
    for (int m = 1; m <= 5; ++m)
        EXPECT_EQ(s.Active("Canvas/ChStatusGroup/ChStatus" + std::to_string(m) + "/ChNoti"), m == 3)
            << m;
    EXPECT_TRUE(s.Active("Canvas/HomeMenu/ChTab/ChTabNoti"));

    // With gifts waiting every dot shows.
    s.Store().SetInt("ChNoti3", 0);
    s.Store().SetInt("GiftTotalCount", 2);
    // The panel is closed and opened again so that the dots are worked out from the changed
    // values.
    ASSERT_TRUE(s.W().Tap("Canvas/ChStatusGroup/ChStatusDownBu"));
    EXPECT_FALSE(s.Active("Canvas/ChStatusGroup"));
    ASSERT_TRUE(s.W().Tap("Canvas/HomeMenu/ChTab"));
    for (int m = 1; m <= 5; ++m)
        EXPECT_TRUE(s.Active("Canvas/ChStatusGroup/ChStatus" + std::to_string(m) + "/ChNoti")) << m;
    EXPECT_TRUE(s.Active("Canvas/HomeMenu/ChTab/ChTabNoti"));
}

TEST(HomeShop, TheShopRowsAreMirroredAndAFailedReadTakesTheRetryRoad) {
    HomeScene s;
    ASSERT_TRUE(s.Load());
    // The row goes to the service and not into the store, so the values checked below can only
    // have come through the shop's own read.
    ASSERT_TRUE(
        s.W()
            .Client()
            .InsertSync("ShopInform",
                        {{"ShopID", "item_shop_dia_100"}, {"BuyCount", 2}, {"BuyMaxCount", 5}})
            .IsSuccess());
    s.View().ShopToggleSetting();
    s.W().Frames(3);
    // the shop tab lists its groups
    engine::SceneObject* groups = s.W().Find("Canvas/ShopGroup");
    ASSERT_NE(groups, nullptr);
    bool listed = false;
    // Looks through the whole tree below the shop group, so the test does not depend on how deep
    // the entries lie. It is a std::function because the lambda has to call itself by name.
    std::function<void(engine::SceneObject&)> walk = [&](engine::SceneObject& o) {
        listed = listed || o.Name().starts_with("ShopGroup_");
        for (std::size_t i = 0; i < o.ChildCount(); ++i) walk(o.Child(i));
    };
    walk(*groups);
    EXPECT_TRUE(listed);
    // The store keys are the column name with the ShopID put directly behind it, so each shop item
    // has its own set.
    EXPECT_EQ(s.Store().GetInt("BuyCountitem_shop_dia_100"), 2);
    EXPECT_EQ(s.Store().GetInt("BuyMaxCountitem_shop_dia_100"), 5);
    EXPECT_FALSE(s.Store().GetText("ShopIndateitem_shop_dia_100").empty());
    // The member's model is let go while the shop is open.
    EXPECT_EQ(s.View().live2DModel, nullptr);

    // The fault is tied to one read of this table, so other reads go through as usual. The failed
    // one leaves its name in "ConnectKey".
    s.W().Service().FailNext("GetRows", 1, "500", "ShopInform");
    s.View().ShopInformCheck();
    s.W().Frames(3);
    EXPECT_EQ(s.Store().GetText("ConnectKey"), "MainShopInformCheck");
}

}  // namespace
