// The title's opening: sound settings, backend initialisation, server status, consent, version.
#include <filesystem>
#include <fstream>

#include "startup/title/LoginManager.h"
#include "startup/title/TitleFixture.h"
#include "support/Accounts.h"
#include "support/TempDir.h"

namespace {

// The played volume is a third of the stored music value: 0.6 gives 0.2, and the first run's
// default of 1.0 gives 1/3. Muting does not stop the clip but drops it to 0.001. Only the exact
// text "true" mutes, so "True" still plays at 0.2.
TEST_F(TitleTest, FirstRunSoundSettingsAndTitleMusic) {
    struct Case {
        bool firstRun;
        float bgm;
        const char* mute;
        float volume;
    };
    for (Case c : {Case{true, 0, "", 1.0f / 3}, Case{false, 0.6f, "false", 0.2f},
                   Case{false, 0.6f, "true", 0.001f}, Case{false, 0.6f, "True", 0.2f}}) {
        SCOPED_TRACE(c.mute);
        Make({});
        // The first-run case writes none of these keys, so the values checked at the end of the
        // loop can only have been stored by the title itself.
        if (!c.firstRun) {
            Store().SetFloat("DefaultBGMValue", 1.0f);
            Store().SetFloat("BGMValue", c.bgm);
            Store().SetText("BgmMute", c.mute);
        }
        Start();
        auto* music = W().Find("TitleMusic")->Get<engine::AudioSource>();
        EXPECT_TRUE(music->IsPlaying());
        EXPECT_TRUE(music->loop);
        EXPECT_EQ(music->ClipName(), "BGM_Title_Starbloom");
        EXPECT_NEAR(music->volume, c.volume, 1e-5);
        if (c.firstRun) {
            EXPECT_FLOAT_EQ(Store().GetFloat("DefaultBGMValue"), 1.0f);
            EXPECT_EQ(Store().GetText("BgmMute"), "false");
            EXPECT_FLOAT_EQ(Store().GetFloat("EffectValue"), 1.0f);
        }
    }
}

// Four failed initialisations reach the retry scheme with the initialisation's own key, which
// then re-runs the initialisation and the title goes on.
TEST_F(TitleTest, InitialisationFailuresRetryTheInitialisation) {
    Store().SetText("ConnectKey", "LodingQuestCor");  // a stale key of an earlier run
    W().Service().FailNext("Initialize", 4, "500");
    W().Load("LoginStart");
    // The two waits bracket the handover to the retry scheme. At 3.9 s the stale key still stands,
    // so the earlier failures have not touched it; just after 4.1 s the fourth failure has
    // replaced it.
    W().Seconds(3.9);
    EXPECT_EQ(Store().GetText("ConnectKey"), "LodingQuestCor");
    W().Seconds(0.2);
    W().Frames(3);
    EXPECT_EQ(Store().GetText("ConnectKey"), "BackIniSet");
    // No consent is stored in this world, so the open policy panel is the sign that initialisation
    // got through on the retry. The failure count must be gone by then, or a later step would
    // start with failures that are not its own.
    ASSERT_TRUE(W().RunUntil([&] { return W().IsActive("Canvas/PolicyGroup"); }, 30));
    EXPECT_FALSE(Store().HasKey("ConnectCount"));
}

TEST_F(TitleTest, ConsentNeedsBothToggles) {
    Start();
    ASSERT_TRUE(W().IsActive("Canvas/PolicyGroup"));
    // With only one of the two toggles on, the agree button must leave the panel open and
    // PolicyCheck at 0, and say why in the headline.
    ASSERT_TRUE(W().Tap("Canvas/PolicyGroup/PolicyToggle1"));
    ASSERT_TRUE(W().Tap("Canvas/PolicyGroup/AgreeButton"));
    W().Frames(1);
    EXPECT_TRUE(W().IsActive("Canvas/HeadLineBG"));
    EXPECT_EQ(W().TextOf("Canvas/HeadLineBG/HeadLineTx"),
              "이용약관과 개인정보 처리방침에 모두 동의해 주세요.");
    EXPECT_EQ(Store().GetInt("PolicyCheck"), 0);
    EXPECT_TRUE(W().IsActive("Canvas/PolicyGroup"));
    ASSERT_TRUE(W().Tap("Canvas/PolicyGroup/TermsButton"));
    ASSERT_TRUE(W().Tap("Canvas/PolicyGroup/PrivacyButton"));
    EXPECT_EQ(W().Engine().OpenedURLs(),
              (std::vector<std::string>{"https://bellu.example/policy/terms",
                                        "https://bellu.example/policy/privacy"}));
    // The first toggle is still on here. The all-agree button therefore has to set both toggles
    // rather than flip each one, or the agree button that follows would be refused again.
    Consent();
    EXPECT_EQ(Store().GetInt("PolicyCheck"), 1);
}

TEST_F(TitleTest, ServerStatusDecidesThePage) {
    struct Case {
        int status;
        bool page;
        bool maintenance;
    };
    // Status 0 opens the page, 2 opens the maintenance popup, and 1 shows neither of them.
    for (Case c : {Case{0, true, false}, Case{1, false, false}, Case{2, false, true}}) {
        SCOPED_TRACE(c.status);
        Make({});
        // The status has to be set before Start, because loading the title runs the status check.
        W().Service().SetServerStatus(c.status);
        Start();
        W().Frames(3);
        W().Frames(10);
        // Any alpha above 0 will do: only 18 frames have passed since the load, and the fade takes
        // about two seconds.
        EXPECT_EQ(W().Find("Canvas/MainImg")->Get<engine::Image>()->color.a > 0,
                  c.page);  // the title page fades in
        EXPECT_EQ(W().IsActive("Canvas/GameOutParent/GameOutPopUp"), c.maintenance);
        if (c.maintenance) {
            // The service is opened again before the tap, so the reloaded title meets status 0,
            // drops the popup and begins its fade.
            W().Service().SetServerStatus(0);
            ASSERT_TRUE(W().Tap("Canvas/GameOutParent/GameOutPopUp/Window/ReloadButton"));
            // Calling back() on an empty list is undefined, so this check has to stop the test
            // first.
            ASSERT_FALSE(W().Engine().Sounds().empty());
            EXPECT_EQ(W().Engine().Sounds().back().clip, "Game_Out");
            W().Frames(5);
            EXPECT_EQ(W().SceneName(), "LoginStart");
            EXPECT_FALSE(W().IsActive("Canvas/GameOutParent/GameOutPopUp"));
            W().Frames(10);
            EXPECT_GT(W().Find("Canvas/MainImg")->Get<engine::Image>()->color.a, 0);
        }
    }
}

// Replies that cannot be read take the step's failure road, never a guess.
TEST_F(TitleTest, UnreadableStatusAndVersionRepliesAreTheStepsFailures) {
    Start();
    // Both handlers are called directly with replies marked as successful, so the failure can only
    // come from reading the fields, not from the reply's own status.
    auto* login = W().Find("LoginManager")->Get<LoginManager>();
    Store().SetInt("ConnectCount", 1);
    login->InitializeBackend(backend::Reply::Success({{"serverStatus", "open"}}));
    EXPECT_EQ(Store().GetText("ConnectKey"), "StartCheckManager");
    // The count stood at 1 and one unreadable reply makes it 2: it is counted like any other
    // failure of the step, and ConnectKey names the step to repeat.
    EXPECT_EQ(Store().GetInt("ConnectCount"), 2);
    login->BacVersionCheck(backend::Reply::Success({{"versions", "1.0.0"}}));
    EXPECT_EQ(Store().GetText("ConnectKey"), "VersionCheckManager");
    // Neither the update popup nor the login choice opens, so an unreadable version counts neither
    // as outdated nor as current.
    EXPECT_FALSE(W().IsActive("Canvas/VersionCheck"));
    EXPECT_FALSE(W().IsActive("Canvas/LoginChois"));
}

TEST_F(TitleTest, OtherLatestVersionStopsAtTheUpdatePopup) {
    for (const char* version : {"1.0.01", "1.0", "1.0.1"}) {
        SCOPED_TRACE(version);
        Make({});
        W().Service().SetLatestVersion(version);
        // With consent already stored, the policy panel does not stand between the start and the
        // tap that sets off the version check.
        Store().SetInt("PolicyCheck", 1);
        Start();
        TouchTitle();
        EXPECT_TRUE(W().IsActive("Canvas/VersionCheck"));
        EXPECT_FALSE(W().IsActive("Canvas/LoginChois"));
        ASSERT_TRUE(W().Tap("Canvas/VersionCheck/UpdateButton"));
        EXPECT_EQ(W().Engine().OpenedURLs().back(), "https://store.bellu.example/app/bellu");
        ASSERT_TRUE(W().Tap("Canvas/VersionCheck/QuitButton"));
        EXPECT_TRUE(W().QuitRequested());
        // No login ID has been stored, so the update popup holds the player before any sign-in.
        EXPECT_EQ(Store().GetText("LoginIDKey"), "");
    }
}

// The title page fades in over about two seconds, then the touch text blinks; a guest sign-in
// is admitted once per start of the page, never before it.
TEST_F(TitleTest, TitlePageAdmitsOneGuestSignInPerStart) {
    Store().SetInt("PolicyCheck", 1);
    W().Load("LoginStart");
    auto* login = W().Find("LoginManager")->Get<LoginManager>();
    // loginCheck is the gate for LoginChois: false while the page is not up, true once it may
    // admit a sign-in, and false again as soon as one has been taken.
    EXPECT_FALSE(login->loginCheck);
    login->LoginChois();  // before the page: nothing
    W().Frames(5);
    EXPECT_TRUE(login->loginCheck);
    EXPECT_EQ(StandIns().Credentials().Get("any"), std::nullopt);
    auto* image = W().Find("Canvas/MainImg")->Get<engine::Image>();
    // Five frames are far too few for half the fade, while 2.2 s more must bring alpha to exactly
    // 1, so it has to be clamped at the end.
    EXPECT_LT(image->color.a, 0.5f);
    W().Seconds(2.2);
    EXPECT_FLOAT_EQ(image->color.a, 1.0f);
    auto* touch = W().Find("Canvas/TouchStart/TouchTx")->Get<engine::Text>();
    const float before = touch->color.a;
    W().Seconds(0.5);
    EXPECT_NE(touch->color.a, before);

    login->LoginChois();
    login->LoginChois();  // the same frame: the second does nothing
    EXPECT_FALSE(login->loginCheck);
    ASSERT_TRUE(ReachLoading());
    EXPECT_EQ(W().Service().LogRows().size(), 0u);
    // A second sign-in slipping through could leave extra rows, so each player table must hold
    // exactly the number a new player gets.
    EXPECT_EQ(RowCounts(), NewPlayerCounts());
}

// The spinner turns 50 degrees a second once a sign-in is through.
TEST_F(TitleTest, SpinnerTurnsWhileTheAccountIsChecked) {
    Store().SetInt("PolicyCheck", 1);
    Start();
    TouchTitle();
    // The delay comes after TouchTitle, so the version check is still answered at once and only
    // the guest's sign-in is slow enough for the spinner to be watched.
    W().Service().SetReplyDelay(30);
    TapGuest();
    ASSERT_TRUE(W().RunUntil([&] { return W().IsActive("Canvas/LodingBG"); }, 600));
    auto* deco = W().Find("Canvas/LodingBG/LodingDeco")->Get<engine::Rect>();
    const float angle = deco->rotation;
    W().Seconds(1.0);
    EXPECT_NEAR(deco->rotation - angle, 50.0f, 2.0f);
    EXPECT_EQ(W().TextOf("Canvas/LodingBG/LodingTx"), "데이터 정보 체크중");
}

}  // namespace

// A service database with a damaged page: the title shows the maintenance popup, never a retry
// popup that comes back for ever; reloading finds the service still down.
TEST_F(TitleTest, DamagedServiceDatabaseShowsTheServerDownPopup) {
    support::TempDir dir;
    support::WorldOptions options;
    // The database lies in a folder owned by the test, so it outlives the worlds that Make
    // replaces.
    options.databasePath = dir.path / "service.db";
    Make(options);
    ASSERT_TRUE(support::NewPlayer(W(), "0000000077"));
    // 200 rows of 300 characters are at least 60,000 bytes, which makes the file many pages long
    // and puts its middle well past the first page.
    for (int i = 0; i < 200; ++i)
        W().Client().InsertSync("GiftList", {{"GiftID", std::string(300, 'g')}});
    Make({});  // the service closes its file
    {
        const auto size = std::filesystem::file_size(options.databasePath);
        std::fstream f(options.databasePath, std::ios::in | std::ios::out | std::ios::binary);
        // Integer division rounds the middle down to a multiple of 4096: for 102,400 bytes, 51,200
        // / 4096 is 12, so writing starts at 49,152. Opening with both in and out keeps the rest
        // of the file, where out alone would empty it. The block's end closes the stream before
        // the service opens the file again.
        f.seekp(static_cast<std::streamoff>(size / 2 / 4096 * 4096));
        const std::string garbage(4096, '\xff');
        f.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }
    Make(options);
    Store().SetText("LoginIDKey", "0000000077");
    Store().SetInt("PolicyCheck", 1);
    // The second visit loads the title after the reload button was used, and the damage must lead
    // to the same popup again.
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        Start();
        W().Frames(10);
        EXPECT_TRUE(W().IsActive("Canvas/GameOutParent/GameOutPopUp"));
        EXPECT_FALSE(W().IsActive("Canvas/PopupParent/InfoPopUp"));
        if (visit == 0) {
            ASSERT_TRUE(W().Tap("Canvas/GameOutParent/GameOutPopUp/Window/ReloadButton"));
        }
    }
}
