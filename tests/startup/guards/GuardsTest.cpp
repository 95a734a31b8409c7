/*
 * Drives a login check and a server status poll through simulated time and looks at what the
 * player would see. Each test builds a world, adds a manager with its popup template and the
 * canvas that receives the popup, sets up the service's answers, then steps the clock by seconds
 * or frames. Results are read from the popup under the canvas, the quit request, the query count
 * and the scenes entered. Answers must be arranged before the clock reaches the check that is to
 * meet them.
 */
#include <gtest/gtest.h>

#include "startup/guards/LoginCheckManager.h"
#include "startup/guards/NetTimeCheckManager.h"
#include "support/World.h"

namespace {

using engine::SceneObject;

// A popup like the game's information popup: a title and a message, two buttons.
engine::Template InfoPopup() {
    return {"InfoPopup", [](SceneObject& root) {
                root.SetName("InfoPopup");
                // Half size on purpose: the login test expects the shown popup at scale 1, which a
                // template already at 1 would satisfy without the manager doing anything.
                root.Add<engine::Rect>(engine::Vec2{0, 0}, engine::Vec2{720, 1280}).scale = 0.5f;
                root.Add<engine::Image>();
                root.AddChild("Title").Add<engine::Text>("알림");
                root.AddChild("Message").Add<engine::Text>();
                auto& ok = root.AddChild("ConfirmButton");
                ok.Add<engine::Rect>(engine::Vec2{-100, -300}, engine::Vec2{160, 80});
                ok.Add<engine::Button>();
                auto& no = root.AddChild("CancelButton");
                no.Add<engine::Rect>(engine::Vec2{100, -300}, engine::Vec2{160, 80});
                no.Add<engine::Button>();
            }};
}

engine::Template DownPopup() {
    return {"ServerDownPopup", [](SceneObject& root) {
                root.SetName("ServerDownPopup");
                root.Add<engine::Rect>(engine::Vec2{0, 0}, engine::Vec2{720, 1280});
                root.Add<engine::Image>();
                auto& ok = root.AddChild("ConfirmButton");
                ok.Add<engine::Rect>(engine::Vec2{0, -300}, engine::Vec2{160, 80});
                ok.Add<engine::Button>();
            }};
}

struct Guards : ::testing::Test {
    support::World w;
    // Declared after w because members are initialised in declaration order and this reference
    // points into w's current scene.
    SceneObject& canvas = w.Engine().CurrentScene().CreateObject("Canvas");
    std::vector<std::string> loaded;
    Guards() {
        canvas.Add<engine::Rect>(engine::Vec2{360, 640}, engine::Vec2{720, 1280});
        // Entering the scene only records its name, so a test can tell whether the title was
        // loaded without building it.
        w.Engine().RegisterScene("LoginStart",
                                 [this](engine::Scene&) { loaded.push_back("LoginStart"); });
        w.SignUp();
    }
    LoginCheckManager& AddLoginCheck() {
        auto& m =
            w.Engine().CurrentScene().CreateObject("LoginCheckManager").Add<LoginCheckManager>();
        m.infoPref = InfoPopup();
        // The popup is looked up under this canvas, so a manager with another parent would make
        // the Find calls miss it.
        m.prefParent = &canvas;
        return m;
    }
    NetTimeCheckManager& AddStatusPoll() {
        auto& m = w.Engine()
                      .CurrentScene()
                      .CreateObject("NetTimeCheckManager")
                      .Add<NetTimeCheckManager>();
        m.gameOutPref = DownPopup();
        m.gameOutParent = &canvas;
        return m;
    }
};

TEST_F(Guards, ExpiredTokenShowsTheQuitPopupAfterTenSeconds) {
    auto& m = AddLoginCheck();
    // an expired session the client cannot renew: the refresh and the sign-in are refused too
    w.Service().FailNext("TokenCheck", 1, "401");
    // A 401 on the check alone is cured by renewing the session, as the "401" case of the next
    // test shows. Both ways of renewing must be refused as well for the popup to come.
    w.Service().FailNext("RefreshToken", 1, "401");
    w.Service().FailNext("Login", 1, "401");
    w.Seconds(9.9);
    EXPECT_EQ(canvas.Find("InfoPopup"), nullptr);
    // 9.9 s + 0.3 s = 10.2 s, so the two looks at the canvas pin the popup to a narrow window
    // around ten seconds.
    w.Seconds(0.3);
    SceneObject* popup = canvas.Find("InfoPopup");
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->ActiveInHierarchy());
    EXPECT_EQ(popup->Get<engine::Rect>()->scale, 1);
    EXPECT_EQ(popup->Find("Title")->Get<engine::Text>()->text, "알림");
    EXPECT_EQ(popup->Find("Message")->Get<engine::Text>()->text,
              "로그인 정보가 만료되었습니다.\r\n게임을 다시 시작해 주세요.");
    EXPECT_FALSE(w.Engine().QuitRequested());
    // Cancel ends the game too. Showing the popup does not request the quit by itself; the tap
    // does.
    ASSERT_TRUE(w.Engine().Tap("InfoPopup/CancelButton"));
    w.Frames(1);
    EXPECT_TRUE(w.Engine().QuitRequested());
    EXPECT_TRUE(m.infoPopUp);
}

TEST(GuardCases, OtherTokenAnswersLeaveTheGameRunning) {
    // "401" once: the client renews the session and the check goes through
    for (const char* status : {"", "500", "403", "401"}) {
        // A new world for each status, so that no session, queued failure or elapsed time carries
        // over from the case before.
        support::World world;
        world.SignUp();
        // The empty status queues nothing and stands for a check that succeeds. For "401" only the
        // check is refused, which leaves the renewal free to succeed.
        if (*status) world.Service().FailNext("TokenCheck", 1, status);
        auto& canvas2 = world.Engine().CurrentScene().CreateObject("Canvas");
        auto& m = world.Engine()
                      .CurrentScene()
                      .CreateObject("LoginCheckManager")
                      .Add<LoginCheckManager>();
        m.infoPref = InfoPopup();
        m.prefParent = &canvas2;
        // Well past the ten seconds at which the previous test sees its popup, so a missing popup
        // means it was not shown rather than not yet due.
        world.Seconds(12);
        EXPECT_EQ(canvas2.Find("InfoPopup"), nullptr) << status;
        EXPECT_FALSE(world.Engine().QuitRequested()) << status;
    }
}

TEST_F(Guards, StatusPollEveryFiveMinutesPlusAFrame) {
    auto& m = AddStatusPoll();
    w.Frames(1);
    // The wait ends one frame after the full 300 s have passed. With the frame above and these 300
    // s the count is still 0, and the next single frame makes it 1.
    w.Seconds(300);
    EXPECT_EQ(m.QueriesSent(), 0);  // one frame short
    w.Frames(1);
    EXPECT_EQ(m.QueriesSent(), 1);
    w.Seconds(300);
    w.Frames(2);
    EXPECT_EQ(m.QueriesSent(), 2);
    EXPECT_EQ(canvas.Find("ServerDownPopup"), nullptr);
}

TEST(GuardCases, MaintenanceReturnsToTheTitleAndStopsPolling) {
    struct Case {
        const char* name;
        std::function<void(support::World&)> leave;
    } cases[] = {
        {"button",
         [](support::World& x) { ASSERT_TRUE(x.Engine().Tap("ServerDownPopup/ConfirmButton")); }},
        {"back key", [](support::World& x) { x.Engine().Back(); }},
    };
    for (const auto& c : cases) {
        support::World world;
        std::vector<std::string> scenes;
        world.Engine().RegisterScene("LoginStart",
                                     [&](engine::Scene&) { scenes.push_back("LoginStart"); });
        auto& canvas2 = world.Engine().CurrentScene().CreateObject("Canvas");
        canvas2.Add<engine::Rect>(engine::Vec2{360, 640}, engine::Vec2{720, 1280});
        auto& m = world.Engine()
                      .CurrentScene()
                      .CreateObject("NetTimeCheckManager")
                      .Add<NetTimeCheckManager>();
        m.gameOutPref = DownPopup();
        m.gameOutParent = &canvas2;
        // Status 2 is the answer that brings up the popup; the poll test above leaves the status
        // alone and sees none.
        world.Service().SetServerStatus(2);
        world.Seconds(301);
        ASSERT_NE(canvas2.Find("ServerDownPopup"), nullptr) << c.name;
        // The server is back to normal and another full interval passes. A poll that was still
        // running would bring the count to 2.
        world.Service().SetServerStatus(0);
        world.Seconds(301);
        EXPECT_EQ(m.QueriesSent(), 1) << c.name;  // no query once the popup is up
        // The popup alone does not change the scene; that waits for the button or the back key.
        EXPECT_TRUE(scenes.empty());
        c.leave(world);
        world.Frames(2);
        // Comparing the whole list also catches a second load, which a mere search for the name
        // would let through.
        EXPECT_EQ(scenes, std::vector<std::string>{"LoginStart"}) << c.name;
    }
}

TEST_F(Guards, BackKeyWithoutThePopupDoesNothing) {
    AddStatusPoll();
    w.Engine().Back();
    w.Frames(2);
    EXPECT_TRUE(loaded.empty());
}

TEST_F(Guards, TimeScaleZeroFreezesTheChecks) {
    auto& poll = AddStatusPoll();
    AddLoginCheck();
    w.Service().FailNext("TokenCheck", 1, "401");
    w.Service().FailNext("RefreshToken", 1, "401");
    w.Service().FailNext("Login", 1, "401");
    // Scale 0 is set before any time passes, so both waits start frozen. 400 s would otherwise
    // cover the ten-second check and the first five-minute poll.
    w.Engine().Time().SetTimeScale(0);
    w.Seconds(400);
    EXPECT_EQ(poll.QueriesSent(), 0);
    EXPECT_EQ(canvas.Find("InfoPopup"), nullptr);
    w.Engine().Time().SetTimeScale(1);
    // The queued refusals were not used up during the freeze, so they still meet the check once
    // its ten seconds really run.
    w.Seconds(11);
    EXPECT_NE(canvas.Find("InfoPopup"), nullptr);
    // 11 s + 290 s = 301 s of running time, just enough for one query. The frozen 400 s count for
    // nothing, and the login popup does not hold up the poll.
    w.Seconds(290);
    EXPECT_EQ(poll.QueriesSent(), 1);
}

}  // namespace

namespace {

TEST_F(Guards, AnUnansweredStatusQueryKeepsPolling) {
    auto& m = AddStatusPoll();
    // A refused query still counts as sent, but it is not taken for maintenance: no popup appears
    // and the next interval runs as usual.
    w.Service().FailNext("ServerStatus", 1, "500");
    w.Seconds(301);
    EXPECT_EQ(m.QueriesSent(), 1);
    EXPECT_EQ(canvas.Find("ServerDownPopup"), nullptr);
    w.Seconds(301);
    EXPECT_EQ(m.QueriesSent(), 2);
}

}  // namespace
