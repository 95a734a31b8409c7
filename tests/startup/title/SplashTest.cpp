/*
 * Tests the splash screen and the store-page version check inside a test world that runs the
 * engine frame by frame. For the splash, a press starts a Play Games sign-in, later taps count as
 * clicks, and the resulting scores and achievements are read back from the records. For the
 * version check, a component reads a page from a local server or a file, and the tests watch its
 * text, its flag and the popup it creates.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/backend.h"
#include "startup/title/BuildSettings.h"
#include "startup/title/CGooglePlayerServiceManager.h"
#include "startup/title/CVersionCheckMgr.h"
#include "startup/title/PlayGamesPlatform.h"
#include "startup/title/PlayGamesRecords.h"
#include "startup/title/Splash.h"
#include "startup/title/StartMain.h"
#include "support/ContentFolder.h"
#include "support/LocalHttpServer.h"
#include "support/TempDir.h"
#include "support/World.h"

namespace {

struct Splash : ::testing::Test {
    support::TempDir dir{"bellu-splash"};
    support::World w;
    // Must stay below dir, whose path it takes, because members are built in declaration order.
    PlayGamesPlatform games{dir.path, backend::NewSecret()};
    PlayGamesRecords records{[this] { return games.IsAuthenticated(); }};
    BuildSettings settings = BuildSettings::Load(support::ContentFolder());

    Splash() {
        games.SetSimulatedTime(true);
        // Sign-in results reach their callbacks through this hook while the engine runs, so no
        // test here calls DeliverCompleted itself.
        w.Engine().AddDeliveryHook([this] { games.DeliverCompleted(); });
        w.Engine().RegisterScene("Splash", [this](engine::Scene& s) {
            title::BuildSplash(s, &games, &records, settings);
        });
        w.Engine().StartScene("Splash");
    }
    engine::SceneObject* Nick() { return w.Engine().CurrentScene().Find("Canvas/NickNamePopup"); }
    CGooglePlayerServiceManager& Demo() {
        return *w.Engine().CurrentScene().Find("Splash")->Get<CGooglePlayerServiceManager>();
    }
    // Signs in and clears the traces of doing so. The wait of 3 seconds is past the 2.5 seconds
    // before which presses are ignored, and the popup that sign-in opens is closed before any
    // click is counted.
    void SignIn() {
        games.WriteProfile({"player-1", "프로듀서"});
        w.Seconds(3);
        ASSERT_TRUE(w.Engine().Tap("ClickButton")) << w.Engine().InputError();
        w.Frames(3);
        ASSERT_TRUE(games.IsAuthenticated());
        ASSERT_TRUE(w.Engine().Tap("NickNamePopup/CloseButton"));
        w.Frames(3);
        // Assigning to the same object empties the records while the address given to BuildSplash
        // stays valid.
        records = PlayGamesRecords([this] { return games.IsAuthenticated(); });  // clicks from here
        Demo()._clickCount = 0;
    }
};

TEST_F(Splash, PressesCountOnlyAfterTwoAndAHalfSeconds) {
    games.WriteProfile({"player-1", "프로듀서"});
    w.Frames(1);
    EXPECT_TRUE(w.Engine().CurrentScene().Find("Canvas/SplashImage")->ActiveSelf());
    // A press at about 2.4 s is ignored; 0.2 s more brings the scene past 2.5 s, and the next
    // press signs in.
    w.Seconds(2.4);
    ASSERT_TRUE(w.Engine().Tap("ClickButton"));
    w.Frames(3);
    EXPECT_FALSE(games.IsAuthenticated());
    EXPECT_FALSE(Nick()->ActiveSelf());
    w.Seconds(0.2);
    ASSERT_TRUE(w.Engine().Tap("AchievementButton"));  // any press, a control's too
    w.Frames(3);
    EXPECT_TRUE(games.IsAuthenticated());
    EXPECT_TRUE(Nick()->ActiveSelf());
}

TEST_F(Splash, FailedSignInShowsNothing) {
    w.Seconds(2.6);
    w.Engine().PressAt({360, 1200});
    w.Engine().ReleaseAt({360, 1200});
    w.Frames(3);
    EXPECT_FALSE(games.IsAuthenticated());
    EXPECT_FALSE(Nick()->ActiveSelf());
}

TEST_F(Splash, ClicksReportScoresAndTheirBandsAchievement) {
    SignIn();
    std::vector<int> achievementAt;
    for (int click = 1; click <= 60; ++click) {
        const std::size_t before = records.Reports().size();
        ASSERT_TRUE(w.Engine().Tap("ClickButton"));
        w.Frames(1);
        const auto& r = records.Reports();
        ASSERT_GT(r.size(), before);
        EXPECT_EQ(r.back().kind, "Score");
        EXPECT_EQ(r.back().value, click);
        // Every click adds a score; from the tenth on, an achievement comes before it, at
        // r[before]. Click 37 gives band 37 / 10 = 3, and 50 or more stays at 5.
        if (r.size() - before == 2) {
            achievementAt.push_back(click);
            const int band = click >= 50 ? 5 : click / 10;
            EXPECT_EQ(r[before].id, settings.Get("PlayGamesAchievement" + std::to_string(band)))
                << click;
        }
    }
    EXPECT_EQ(achievementAt.front(), 10);
    EXPECT_EQ(achievementAt.size(), 51u);  // every click from the tenth on
    for (int i = 1; i <= 5; ++i)
        EXPECT_TRUE(records.IsUnlocked(settings.Get("PlayGamesAchievement" + std::to_string(i))));
    EXPECT_EQ(records.BestScore(settings.Get("PlayGamesLeaderboard")), 60);
    ASSERT_TRUE(w.Engine().Tap("LeaderboardButton"));
    w.Frames(1);
    EXPECT_EQ(records.ScreensShown().back(), "Leaderboard");
}

TEST(SplashBands, AchievementBands) {
    const std::pair<int, int> cases[] = {{1, 0},  {9, 0},  {10, 1}, {19, 1}, {20, 2}, {25, 2},
                                         {39, 3}, {40, 4}, {49, 4}, {50, 5}, {60, 5}};
    for (auto [count, band] : cases)
        EXPECT_EQ(CGooglePlayerServiceManager::AchievementBand(count), band) << count;
}

// The store-page check in a bare scene: the manager, its text and a popup parent.
struct VersionCheck : ::testing::Test {
    support::World w;
    engine::SceneObject& canvas = w.Engine().CurrentScene().CreateObject("Canvas");
    engine::Text& text = canvas.AddChild("VersionText").Add<engine::Text>("old");
    CVersionCheckMgr& check =
        w.Engine().CurrentScene().CreateObject("VersionCheckManager").Add<CVersionCheckMgr>();
    VersionCheck() {
        check._textVersion = &text;
        check._transformPopup = &canvas;
        check._popupVersionCheckerPrefab = {
            "Update", [](engine::SceneObject& r) { r.SetName("UpdatePopup"); }};
    }
    // Needs the text to be "old" on entry, since any other value ends the loop at once and the
    // wait is skipped. The request takes real time, so each of up to 300 frames is followed by a 2
    // ms sleep.
    void Run() {
        check.Call_PlayStoreVersionCheck();
        for (int i = 0; i < 300 && !text.text.empty() && text.text == "old"; ++i) {
            w.Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        w.Frames(1);
    }
    bool Popup() { return canvas.Find("UpdatePopup") != nullptr; }
};

TEST_F(VersionCheck, ComparesTheStorePageVersion) {
    // In the first row blanks surround 1.0.0 and it matches; in the second a tag follows directly
    // and it does not, so the characters around the number take part in the comparison.
    struct Case {
        const char* name;
        std::string page;
        bool same, popup;
    } cases[] = {
        {"same after a blank", "<div itemprop=\"softwareVersion\"> 1.0.0  </div><p>..........</p>",
         true, false},
        {"tag close follows at once",
         "<div itemprop=\"softwareVersion\">1.0.0</div><p>..........</p>", false, true},
        {"one character longer", "<div itemprop=\"softwareVersion\">1.0.00</div><p>..........</p>",
         false, true},
        {"no marker", "<html>nothing to see</html>", false, false},
        {"too short", "<b softwareVersion>1.0", false, false},
    };
    for (const auto& c : cases) {
        LocalHttpServer server(LocalHttpServer::Ok(c.page));
        check.url = server.Url("/store/apps/details?id=bellu");
        // The component and the canvas are shared by all rows, so the flag, the popup and the text
        // left by the previous row are reset first.
        check.isSamePlayStoreVersion = false;
        if (auto* p = canvas.Find("UpdatePopup")) p->Destroy();
        text.text = "old";
        Run();
        EXPECT_EQ(text.text, "") << c.name;
        EXPECT_EQ(check.isSamePlayStoreVersion, c.same) << c.name;
        EXPECT_EQ(Popup(), c.popup) << c.name;
    }
}

TEST_F(VersionCheck, AFailedRequestShowsItsErrorAndNoPopup) {
    int port;
    {
        // The server is destroyed at the end of this block, which leaves a port number where it no
        // longer listens.
        LocalHttpServer gone("");
        port = gone.Port();
    }
    check.url = "http://127.0.0.1:" + std::to_string(port) + "/store";
    Run();
    EXPECT_EQ(text.text, "Cannot connect to destination host");
    EXPECT_FALSE(Popup());
    LocalHttpServer missing("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
    check.url = missing.Url("/store");
    text.text = "old";
    Run();
    EXPECT_EQ(text.text, "HTTP/1.1 404 Not Found");
    EXPECT_FALSE(Popup());
}

TEST_F(VersionCheck, TheEmbeddedDefaultReadsThePageFile) {
    check.pageFile = BuildSettings::Load(support::ContentFolder()).Get("StorePageFile");
    ASSERT_FALSE(check.pageFile.empty());
    Run();
    EXPECT_TRUE(check.isSamePlayStoreVersion);
    EXPECT_FALSE(Popup());
    EXPECT_EQ(CVersionCheckMgr::GetInstance(), &check);
}

TEST_F(VersionCheck, BundleIdentifierIsAPieceOfTheAddress) {
    check.url = "https://store.example/store/apps/details?id=bellu";
    EXPECT_EQ(check.bundleIdentifier(), "details?id=bellu");
    check.url = "http://127.0.0.1/none";
    // Split at its slashes, this address has four pieces and the one above has six. The answer is
    // empty rather than "none", so the result is not simply the text after the last slash.
    EXPECT_EQ(check.bundleIdentifier(), "");
}

}  // namespace
