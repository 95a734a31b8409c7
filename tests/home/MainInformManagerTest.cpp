// The top bar, the member panel and the royalty coins in the game's own home scene, on the
// embedded service and the shipped content.
#include <gtest/gtest.h>

#include <fstream>

#include "home/MainInformManager.h"
#include "home/MainInformRewards.h"
#include "home/RewardedAds.h"
#include "home/TopBarWorld.h"
#include "startup/retry/RetryCatalog.h"
#include "support/ContentFolder.h"
#include "support/TempDir.h"

namespace {

using namespace std::chrono_literals;
using support::ServiceCalls;
using topbar_test::TopBarWorld;

// Prefix of the top bar's text paths. Each use wraps it in std::string first, because adding a
// literal to a bare char pointer does not compile.
const char* kBar = "Canvas/TopBar/";

// Each row gets a world of its own, seeds the store before Load, then calls UserInformUIManager
// and reads the texts back. Premium raises the caps without handing out charges: the held 24 and 5
// stay, and the right-hand numbers move from 24 to 30 and from 5 to 7. Name, popularity and level
// are not seeded, so they must come out alike in all rows.
TEST(TopBar, ShowsTheMirrorByTheNumberRule) {
    struct Case {
        const char* what;
        int coin, gem;
        const char* premium;
        const char* coinTx;
        const char* gemTx;
        const char* actionTx;
        const char* royaltyTx;
    };
    const Case cases[] = {
        {"nothing yet", 0, 0, "N", "0", "0", "(24/24)", "(5/5)"},
        {"thousands", 1234567, 12345, "N", "1,234,567", "12,345", "(24/24)", "(5/5)"},
        {"premium caps", 100, 0, "Y", "100", "0", "(24/30)", "(5/7)"},
    };
    for (const Case& c : cases) {
        TopBarWorld t;
        t.Store().SetInt("Coin", c.coin);
        t.Store().SetInt("Gem", c.gem);
        t.Store().SetText("PremiumActive", c.premium);
        t.Load();
        t.inform->UserInformUIManager();
        EXPECT_EQ(t.Text(std::string(kBar) + "CoinTx"), c.coinTx) << c.what;
        EXPECT_EQ(t.Text(std::string(kBar) + "GemTx"), c.gemTx) << c.what;
        EXPECT_EQ(t.Text(std::string(kBar) + "ActionCountTx"), c.actionTx) << c.what;
        EXPECT_EQ(t.Text(std::string(kBar) + "CoinTimeCountTx"), c.royaltyTx) << c.what;
        EXPECT_EQ(t.Text(std::string(kBar) + "NicknameTx"), "프로듀서") << c.what;
        EXPECT_EQ(t.Text(std::string(kBar) + "TotalPopularTx"), "620") << c.what;
        EXPECT_EQ(t.Text(std::string(kBar) + "ChLvList/ChLv3"), "Lv.1") << c.what;
    }
}

// A chart row without "AccountExp" or with an empty one divides by 1; a row of 0 never divides.
TEST(TopBar, AccountBarGuardsItsDivisor) {
    // Works on a copy, since the test deletes one file and rewrites another; the shipped content
    // stays as it is for the other tests.
    support::TempDir dir;
    std::filesystem::copy(support::ContentFolder(), dir.path,
                          std::filesystem::copy_options::recursive);
    // the bar's own guard, on a service that takes the chart as it is (the embedded one checks
    // the charts it names and would refuse this one)
    std::filesystem::remove(dir.path / "Service/chart_columns.json");
    {
        // The inner block closes the stream, and so flushes the chart, before the first
        // TopBarWorld reads the folder. Level 1 leaves AccountExp empty, level 2 has it at 0 and
        // level 3 is an ordinary row with 200.
        std::ofstream chart(dir.path / "Service/Charts/LevelGrowth.csv", std::ios::trunc);
        chart << "Lv,MaxExp,MaxExpStack,AccountExp,FavorableExp\n"
              << "1,100,100,,40\n"
              << "2,0,100,0,0\n"
              << "3,120,220,200,50\n";
    }
    struct Case {
        int level;
        float exp;
        float fill;
        const char* text;
    };
    // Level 1 divides by the fallback 1, so 0.5 / 1 fills half the bar. Level 2 has a divisor of 0
    // and shows 0 instead of infinity. Level 3 gives 50 / 200 = 0.25, while 900 / 200 = 4.5 is
    // held at a full bar.
    const Case cases[] = {
        {1, 0.5f, 0.5f, "50%"}, {2, 30, 0, "0%"}, {3, 50, 0.25f, "25%"}, {3, 900, 1, "100%"}};
    for (const Case& c : cases) {
        TopBarWorld t(dir.path);
        t.Store().SetInt("PlayUserLevel", c.level);
        t.Store().SetFloat("PlayUserExp", c.exp);
        // Member 2 sits on chart row 2, where MaxExp is 0, and holds 30 experience. An unguarded
        // 30 / 0 would therefore show up in ChInformUI(2) below, whichever account level the case
        // uses.
        t.Store().SetInt("ChLvCh2", 2);
        t.Store().SetInt("ChExpCh2", 30);
        t.Load();
        t.inform->UserInformUIManager();
        auto* bar = t.world->Find("Canvas/TopBar/UserExpBar")->Get<engine::Image>();
        EXPECT_FLOAT_EQ(bar->fillAmount, c.fill) << c.level;
        EXPECT_EQ(t.Text("Canvas/TopBar/UserExpTx"), c.text) << c.level;
        // The member panel of a member at a level whose "MaxExp" is 0.
        t.inform->ChInformUI(2);
        auto* memberBar =
            t.world->Find("Canvas/ProfilGroup/ChInformGroup/ChExpBar")->Get<engine::Image>();
        EXPECT_FLOAT_EQ(memberBar->fillAmount, 0) << c.level;
        EXPECT_EQ(t.Text("Canvas/ProfilGroup/ChInformGroup/ChExpTx"), "0%") << c.level;
    }
}

TEST(TopBar, CurrentCharacterNoneBecomesTheMemberShown) {
    TopBarWorld t;
    t.Load();
    // Removed after Load, so that UserInformUIManager itself meets the missing key and has to
    // write it back from the view.
    t.Store().DeleteKey("CurrentCharacter");
    t.inform->UserInformUIManager();
    // The view shows its centre member, member 1 for a new player.
    EXPECT_EQ(t.Store().GetInt("CurrentCharacter"), 1);
}

// The bonus and the sprite depend on whether the shown member is the centre, the badge on the age
// of CenterCoolTime. In the third row member 2 is the centre while member 1 is shown: no "(+50)",
// yet the badge is on because 200 minutes are past the limit. The limit is inclusive, so 120
// minutes light the badge and 119 do not.
TEST(MemberPanel, CentreMemberAndTheCentreBadge) {
    struct Case {
        const char* what;
        int centre;
        std::chrono::seconds coolAgo;
        const char* popularity;
        const char* sprite;
        bool badge;
    };
    // Level 1: base 100 + 1 x growth 10 of the shipped member table.
    const Case cases[] = {
        {"the centre, exactly 120 minutes", 1, 120min, "110(+50)",
         "Character/Btn_CharacterUI_Center2", true},
        {"the centre, one minute early", 1, 119min, "110(+50)", "Character/Btn_CharacterUI_Center2",
         false},
        {"another member", 2, 200min, "110", "Character/Btn_CharacterUI_Center", true},
    };
    for (const Case& c : cases) {
        TopBarWorld t;
        t.Store().SetInt("CenterCh", c.centre);
        t.Store().SetText("ChFavorLvCh1", "1");
        // 22.8 has no exact binary form, so 22.8 / 40 may land just under 0.57, and simply cutting
        // off the decimals could then show 56%.
        t.Store().SetText("ChFavorExpCh1", "22.8");  // of 40: 0.57
        t.Load();
        // Stamped right before the panel is filled, so that the age is still the case's own when
        // ChInformUI compares it; the first row sits exactly on the limit.
        t.Store().SetText("CenterCoolTime", t.StampAgo(c.coolAgo));
        t.inform->ChInformUI(1);
        const std::string g = "Canvas/ProfilGroup/";
        EXPECT_EQ(t.Text(g + "ChInformGroup/ChLvPopuValueTx"), c.popularity) << c.what;
        EXPECT_EQ(t.world->Find(g + "CenterSelImg")->Get<engine::Image>()->sprite, c.sprite)
            << c.what;
        EXPECT_EQ(t.world->Find(g + "CenterNoti")->ActiveSelf(), c.badge) << c.what;
        EXPECT_EQ(t.Text(g + "ChInformGroup/ChFavorExpTx"), "57%") << c.what;
        EXPECT_EQ(t.Text(g + "ChNameTx"), "미드라") << c.what;
    }
    // A fresh world whose panel has not been filled yet, so an empty ChNameTx shows that neither
    // call wrote a name. The ids 0 and 6 probe both ends of the range.
    TopBarWorld t;
    t.Load();
    t.inform->ChInformUI(0);
    t.inform->ChInformUI(6);  // no member: nothing changes, nothing breaks
    EXPECT_EQ(t.Text("Canvas/ProfilGroup/ChNameTx"), "");
}

// Back peels off one layer per press, the top one first: the royalty popup goes while the profile
// stays, and the second press closes the profile. The speech target is hidden while the profile is
// open and has to return when it closes.
TEST(MemberPanel, BackClosesTheRoyaltyPopupThenTheProfile) {
    TopBarWorld t;
    t.Load();
    ASSERT_TRUE(t.world->Tap("Canvas/TopBar/ProfilBu"));
    ASSERT_TRUE(t.world->IsActive("Canvas/ProfilGroup"));
    EXPECT_FALSE(t.world->IsActive("Canvas/Live2DView/SpeechTarget"));
    ASSERT_TRUE(t.world->Tap("Canvas/ProfilGroup/ChProfilBu"));
    EXPECT_EQ(t.Text("Canvas/ProfilGroup/ChProfilGroup/ChProfil1"), "생일: 3월 14일");
    t.inform->GoldPopUp();
    t.world->Frames(1);
    // goldObj serves as the open flag of the royalty popup: set while it is on screen, null again
    // once it is closed.
    ASSERT_NE(t.inform->goldObj, nullptr);
    t.world->Back();
    EXPECT_EQ(t.inform->goldObj, nullptr);
    EXPECT_TRUE(t.world->IsActive("Canvas/ProfilGroup"));
    t.world->Back();
    EXPECT_FALSE(t.world->Find("Canvas/ProfilGroup")->ActiveSelf());
    EXPECT_TRUE(t.world->IsActive("Canvas/Live2DView/SpeechTarget"));
}

// Both popups are open when the key is pressed, and their state lies in two objects: goldObj in
// the top bar, rewardObjView in the mail rewards. If both answered the same press, the player
// would lose the royalty popup along with the reward.
TEST(MemberPanel, OneBackPressClosesOnlyTheRewardPopupOverTheRoyaltyPopup) {
    TopBarWorld t;
    t.Load();
    ASSERT_TRUE(t.world->Tap("Canvas/HomeMenu/CoinBu"));
    ASSERT_NE(t.inform->goldObj, nullptr);
    // a mail reward whose answer came late opens over the royalty popup
    auto* mail = t.world->Find("MainInformRewards")->Get<MainInformRewards>();
    mail->ShowRewardPopup("Gem", 30);
    t.world->Frames(2);
    ASSERT_NE(mail->rewardObjView, nullptr);
    t.world->Back();
    // A frame passes before the checks, so a second handler reacting late to the same press would
    // be caught too.
    t.world->Frames(1);
    EXPECT_EQ(mail->rewardObjView, nullptr);
    EXPECT_NE(t.inform->goldObj, nullptr) << "the royalty popup stays for the next press";
    t.world->Back();
    t.world->Frames(1);
    EXPECT_EQ(t.inform->goldObj, nullptr);
}

// ---- Royalty coins ------------------------------------------------------------------------------

TEST(RoyaltyCoins, CollectFromTheCapAndBelowIt) {
    // The new player starts with 100 coins and 5 of 5 charges. Each collect takes one charge and
    // pays 620, so the coins go 100, 720, 1340 and the charges 5, 4, 3.
    TopBarWorld t;
    t.Load();
    // Removed so that the 7 read after the tap can only come from the collect.
    t.Store().DeleteKey("RepeatMinute");
    // the popup closes an open quest panel (which covers the menu: the button is pressed by code)
    t.world->Find("Canvas/QuestListPanel")->SetActive(true);
    t.world->Find("Canvas/HomeMenu/CoinBu")->Get<engine::Button>()->OnClick().Invoke();
    t.world->Frames(1);
    EXPECT_EQ(t.Text("Canvas/PopupParent/GoldPopUp/Window/CountTx"), "5/5");
    EXPECT_EQ(t.Text("Canvas/PopupParent/GoldPopUp/Window/CoinUpTx"), "+620");
    ASSERT_TRUE(t.world->Tap("Canvas/PopupParent/GoldPopUp/Window/GoldUpBu"));
    // From the cap: the stamp is now, the countdown restarts at ChargingTime / 60 minutes.
    const std::string stamp = t.Store().GetText("CoinCountTime");
    // Up to Settle only the local mirror is checked, because the collect updates it at once. The
    // service's row is compared after Settle, when the write has been answered.
    EXPECT_EQ(stamp, t.StampAgo(0s));
    EXPECT_EQ(t.Store().GetInt("RepeatMinute"), 7);
    EXPECT_EQ(t.Store().GetInt("Coin"), 720);
    t.Settle();
    EXPECT_EQ(t.Coin(), 720);
    EXPECT_EQ(t.ContentInt("CoinCountCheck"), 4);
    // The service has to hold the very stamp the mirror wrote, or a later start would count
    // charges from a different moment.
    EXPECT_EQ(backend::TextOf(t.Content(), "CoinCountTime"), stamp);
    EXPECT_EQ(t.Text("Canvas/TopBar/CoinTimeCountTx"), "(4/5)");
    EXPECT_EQ(t.Text("Canvas/PopupParent/GoldPopUp/Window/CountTx"), "4/5");
    const int minute = t.inform->coinCharge->minute;
    // Either value passes, because the countdown keeps running while the write settles.
    EXPECT_TRUE(minute == 29 || minute == 30) << minute;

    // Below the cap: the stamp and the countdown stay.
    t.world->Seconds(5);
    // Minutes and seconds are folded into seconds so that crossing a minute does not matter: 29:00
    // to 28:59 is 1740 - 1739 = 1.
    const int before = t.inform->coinCharge->minute * 60 + t.inform->coinCharge->second;
    ASSERT_TRUE(t.world->Tap("Canvas/PopupParent/GoldPopUp/Window/GoldUpBu"));
    const int after = t.inform->coinCharge->minute * 60 + t.inform->coinCharge->second;
    EXPECT_LE(before - after, 1);
    t.Settle();
    EXPECT_EQ(t.ContentInt("CoinCountCheck"), 3);
    EXPECT_EQ(t.Coin(), 1340);
    EXPECT_EQ(backend::TextOf(t.Content(), "CoinCountTime"), stamp);

    // Quest progress: the main quest first, then the daily mission, per collect.
    std::vector<std::string> quests;
    // Log rows carrying a QuestComplete column are left out, which leaves the progress writes in
    // the order they were logged. Two collects must give the same pair twice.
    for (const auto& row : t.world->Service().LogRows("QuestList"))
        if (!backend::HasColumn(row, "QuestComplete"))
            quests.push_back(backend::TextOf(row, "Target"));
    EXPECT_EQ(quests, (std::vector<std::string>{"Main_Royalty", "Daily_Mission_02", "Main_Royalty",
                                                "Daily_Mission_02"}));
    EXPECT_EQ(t.QuestCount("Main_Royalty"), 2);
    EXPECT_EQ(t.QuestCount("Daily_Mission_02"), 2);
    EXPECT_FALSE(t.world->IsActive("Canvas/QuestListPanel"));
    // One audit row per collect.
    EXPECT_EQ(t.world->Service().LogRows("ResourceInform").size(), 2u);
}

// Without a charge the same button leads to the refill instead of a collect, and coins, charges
// and quest progress stay put. A stamp 10 seconds old leaves 7:00 - 0:10 = 6:50, and one tick
// before the text is read makes it 06:49.
TEST(RoyaltyCoins, NoChargeOpensTheRefillAndSpendsNothing) {
    TopBarWorld t;
    t.SetContent({{"CoinCountCheck", 0}, {"CoinCountTime", t.StampAgo(10s)}});
    t.Load();
    EXPECT_EQ(t.Text("Canvas/TopBar/CoinTimeCountTx"), "(06:49)");
    EXPECT_EQ(t.world->Find("Canvas/TopBar/CoinIcon")->Get<engine::Image>()->sprite,
              "Icon/Icon_Coin_Off");
    ASSERT_TRUE(t.world->Tap("Canvas/HomeMenu/CoinBu"));
    // Counted just before the tap, so that sounds played earlier do not satisfy the check.
    const std::size_t sounds = t.world->Engine().Sounds().size();
    ASSERT_TRUE(t.world->Tap("Canvas/PopupParent/GoldPopUp/Window/GoldUpBu"));
    EXPECT_GT(t.world->Engine().Sounds().size(), sounds);
    EXPECT_EQ(t.Store().GetText("TempContentKey"), "CoinCountCheck") << "the coins' refill";
    t.Settle();
    EXPECT_EQ(t.QuestCount("Main_Royalty"), 0);
    t.Settle();
    EXPECT_EQ(t.Coin(), 100);
    EXPECT_EQ(t.ContentInt("CoinCountCheck"), 0);
    EXPECT_EQ(t.Store().GetInt("Coin"), 100);
}

// A fault planned on the service before a write, and whether it ends at the retry popup.
struct WriteFault {
    const char* what;
    // Takes the service and runs when the test calls it, so each test picks the moment: after Load
    // for a collect, before Load for a catch-up.
    std::function<void(backend::EmbeddedService&)> fault;
    // When true, the test presses ConfirmButton before it checks the service's totals; when false,
    // the resend has to succeed unaided.
    bool popup;
};
// The write takes effect although the caller sees no answer, so a resend treated as a new request
// would apply it twice.
const WriteFault kLostReply{"applied, reply lost",
                            [](backend::EmbeddedService& s) { s.LoseNext("Transaction", 1); },
                            false};

// A lost reply, or three failures and the retry popup's button: the collect that reached the
// service is sent again as it was, so it applies once and its audit pair follows once.
TEST(RoyaltyCoins, FailedCollectIsSentAgainNotCollectedAgain) {
    const WriteFault cases[] = {
        kLostReply,
        {"three failures", [](backend::EmbeddedService& s) { s.FailNext("Transaction", 3, "500"); },
         true},
    };
    for (const WriteFault& c : cases) {
        TopBarWorld t;
        t.Load();
        t.inform->GoldPopUp();
        // Planned after Load, so that transactions of the start cannot use the fault up and it
        // hits the collect.
        c.fault(t.world->Service());
        t.inform->GoldUp();
        t.Settle();
        t.world->Frames(4);
        if (c.popup) {
            ASSERT_NE(t.net->infoPopUp, nullptr) << c.what;
            // ConnectKey names the retry entry that the popup is open for, here the collect.
            EXPECT_EQ(t.Store().GetText("ConnectKey"), "GoldUp") << c.what;
            ASSERT_TRUE(t.world->Tap("Canvas/PopupParent/InfoPopUp/Window/ConfirmButton"))
                << c.what;
            t.Settle();
        }
        // 720 is 100 + 620 exactly once. A collect applied twice would show 1340 coins and 3
        // charges, a dropped one 100 coins and 5 charges.
        EXPECT_EQ(t.Coin(), 720) << c.what;
        EXPECT_EQ(t.ContentInt("CoinCountCheck"), 4) << c.what;
        EXPECT_EQ(t.Store().GetInt("CoinCountCheck"), 4) << c.what;
        // The queue of unanswered collects has to be empty, or the same collect could go out once
        // more.
        EXPECT_EQ(t.inform->PendingCollects(), 0u) << c.what;
        EXPECT_EQ(t.world->Service().LogRows("ResourceInform").size(), 1u) << c.what;
        EXPECT_EQ(t.world->Service().LogRows("ContentInform").size(), 1u) << c.what;
        EXPECT_EQ(t.QuestCount("Main_Royalty"), 1) << c.what;
    }
}

// A collect the service refuses (no charge on its row) or that the busy popup stops: its quests
// stay where they were, so nothing turns claimable without the coins.
TEST(RoyaltyCoins, ACollectThatDidNotLandReportsNothing) {
    struct Case {
        const char* what;
        // The fault gets the whole world, because the second row needs the client and the content
        // row as well as the service.
        std::function<void(TopBarWorld&)> fault;
    };
    // A single 403 is enough to stop the collect, unlike the 500 above, which fails three times
    // before the retry popup opens.
    const Case cases[] = {
        {"busy", [](TopBarWorld& t) { t.world->Service().FailNext("Transaction", 1, "403"); }},
        {"no charge on the service",
         [](TopBarWorld& t) {
             // Written straight to the service, past the local mirror. The store still counts the
             // charges as held, so GoldUp goes ahead and it is the service that turns it down. A
             // fatal ASSERT needs a function returning void, and here it leaves only the lambda,
             // not the test.
             ASSERT_TRUE(t.world->Client()
                             .UpdateSync("ContentInform", backend::InDateOf(t.Content()),
                                         {{"CoinCountCheck", 0}})
                             .IsSuccess());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TopBarWorld t;
        t.Load();
        t.inform->GoldPopUp();
        c.fault(t);
        t.inform->GoldUp();
        t.Settle();
        // Gives a late quest report the chance to arrive before the counts are checked.
        t.world->Seconds(2);
        EXPECT_EQ(t.Coin(), 100);
        EXPECT_EQ(t.QuestCount("Main_Royalty"), 0);
        EXPECT_EQ(t.QuestCount("Daily_Mission_02"), 0);
        for (const auto& row : t.world->Rows("QuestList")) {
            if (backend::TextOf(row, "QuestID") == "Main_Royalty") {
                EXPECT_EQ(backend::IntOf(row, "QuestComplete"), 1);
            }
        }
    }
}

TEST(RoyaltyCoins, TheLastChargeCountsAgainAfterItsWriteAnswered) {
    TopBarWorld t;
    // One charge is left and the stamp is a minute old, so no 7-minute charge falls due and the
    // count can only change through the collect.
    t.SetContent({{"CoinCountCheck", 1}, {"CoinCountTime", t.StampAgo(1min)}});
    t.Load();
    t.inform->GoldPopUp();
    // The collect's reply is held back; the catch-up must not read the row before it.
    t.world->Service().DelayNext(1, 20, 0, "Transaction");
    t.inform->GoldUp();
    EXPECT_EQ(t.Store().GetInt("CoinCountCheck"), 0);
    t.world->Frames(10);
    // The ten frames fall inside the delay. The countdown pauses meanwhile, because a catch-up
    // that read a row still saying 1 would give back the charge just spent.
    EXPECT_FALSE(t.inform->coinCharge->CountdownRunning());
    t.Settle();
    t.world->Frames(4);
    EXPECT_TRUE(t.inform->coinCharge->CountdownRunning());
    EXPECT_EQ(t.inform->coinCharge->count, 0);
    EXPECT_EQ(t.ContentInt("CoinCountCheck"), 0);
}

TEST(RoyaltyCoins, FailedChargeIsSentAgainNotAddedAgain) {
    TopBarWorld t;
    // 6:59 into a 7-minute interval: the charge comes a second after the start.
    t.SetContent({{"CoinCountCheck", 3}, {"CoinCountTime", t.StampAgo(6min + 59s)}});
    t.Load();
    // Planned after Load but before the charge falls due, so it hits the write of that charge. The
    // service has already applied it: 3 + 1 = 4 must come out everywhere, and 5 would mean the
    // resend added another.
    t.world->Service().LoseNext("Transaction", 1);
    t.world->Seconds(3);
    t.Settle();
    t.world->Frames(4);
    t.Settle();
    EXPECT_EQ(t.inform->coinCharge->count, 4);
    EXPECT_EQ(t.Store().GetInt("CoinCountCheck"), 4);
    EXPECT_EQ(t.ContentInt("CoinCountCheck"), 4);
    EXPECT_EQ(t.inform->coinCharge->PendingCount(), 0u);
    EXPECT_EQ(t.world->Service().LogRows("ContentInform").size(), 1u);
}

// What a start earns from the stamp is written like a charge: after a lost reply, failures or the
// retry popup's button it lands once, so the service holds what the top bar shows.
TEST(RoyaltyCoins, AFailedCatchUpIsSentAgainUntilTheServiceHoldsIt) {
    // Three 500s are survived here without a popup, while a collect reaches it after three; the
    // catch-up row that expects the popup plans six.
    const WriteFault cases[] = {
        kLostReply,
        {"three failures, sent again by itself",
         [](backend::EmbeddedService& s) { s.FailNext("Transaction", 3, "500"); }, false},
        {"failures until the retry popup",
         [](backend::EmbeddedService& s) { s.FailNext("Transaction", 6, "500"); }, true},
    };
    for (const WriteFault& c : cases) {
        TopBarWorld t;
        // three 7-minute intervals and a half since the stamp: three charges to catch up
        t.SetContent({{"CoinCountCheck", 1}, {"CoinCountTime", t.StampAgo(24min + 30s)}});
        // Planned before Load, because the catch-up is written during the start.
        c.fault(t.world->Service());
        t.Load();
        t.Settle();
        t.world->Frames(4);
        // Checked ahead of the popup's button: the ticker shows the caught-up 4 even while the
        // service has not accepted it.
        EXPECT_EQ(t.inform->coinCharge->count, 4) << c.what;
        if (c.popup) {
            ASSERT_NE(t.net->infoPopUp, nullptr) << c.what;
            ASSERT_TRUE(t.world->Tap("Canvas/PopupParent/InfoPopUp/Window/ConfirmButton"))
                << c.what;
            t.Settle();
        }
        EXPECT_EQ(t.ContentInt("CoinCountCheck"), 4) << c.what;
        EXPECT_EQ(t.Store().GetInt("CoinCountCheck"), 4) << c.what;
        EXPECT_EQ(t.inform->coinCharge->PendingCount(), 0u) << c.what;
        // a catch-up is no single charge: it leaves no +1 audit row
        EXPECT_EQ(t.world->Service().LogRows("ContentInform").size(), 0u) << c.what;
    }
}

TEST(RoyaltyCoins, OnlyAFinishedVideoRefills) {
    struct Case {
        const char* what;
        const char* premium;
        int held;
        ShowResult result;
        int want;
        std::size_t adsCount;
    };
    // A finished video lifts 2 to 5. Holding 6 under the premium cap of 7, the count stays at 6:
    // the refill neither lowers it nor adds on top, yet the video still counts in AdsCount.
    // Skipped and failed videos change neither number.
    const Case cases[] = {
        {"finished from 2", "N", 2, ShowResult::Finished, 5, 1},
        {"finished holding 6 of 7", "Y", 6, ShowResult::Finished, 6, 1},
        {"skipped", "N", 2, ShowResult::Skipped, 2, 0},
        {"failed", "N", 2, ShowResult::Failed, 2, 0},
    };
    for (const Case& c : cases) {
        TopBarWorld t;
        RewardedAds ads;
        t.Store().SetText("PremiumActive", c.premium);
        t.SetContent({{"CoinCountCheck", c.held}, {"CoinCountTime", t.StampAgo(1min)}});
        t.Load();
        // The test's own object is handed over by address, so the taps below start a video whose
        // end the test decides.
        t.inform->ads = &ads;
        ads.Initialize("test-ads", true);
        ASSERT_TRUE(t.world->Tap("Canvas/TopBar/AdsBu")) << c.what;
        ASSERT_TRUE(t.world->Tap("Canvas/PopupParent/AdsPopUp/Window/WatchBu")) << c.what;
        ASSERT_TRUE(ads.Showing()) << c.what;
        // Nothing is granted before the video ends.
        t.Settle();
        EXPECT_EQ(t.ContentInt("CoinCountCheck"), c.held) << c.what;
        ads.End(c.result);
        t.Settle();
        EXPECT_EQ(t.ContentInt("CoinCountCheck"), c.want) << c.what;
        EXPECT_EQ(t.Store().GetInt("CoinCountCheck"), c.want) << c.what;
        EXPECT_EQ(static_cast<std::size_t>(t.ContentInt("AdsCount")), c.adsCount) << c.what;
    }
}

// Load has to leave these keys in the registry. Each is compared with the catalog's table, so a
// key or table changed on one side only fails here.
TEST(TopBar, RegistersItsRetryRowsAsTheCatalogHasThem) {
    TopBarWorld t;
    t.Load();
    for (const char* key :
         {"MainInformPointIniCheck", "InformCoinTimeUpdate", "GoldUp", "MainInformPhotoGetView",
          "MainPointIniCheck", "ScheduleMapSceneMove"}) {
        const auto* row = retry::FindRetryRow(key);
        // Fatal, because the next check reads through row.
        ASSERT_NE(row, nullptr) << key;
        EXPECT_EQ(t.net->Registry().TableOf(key), row->table) << key;
    }
}

TEST(TopBar, PhotoMirrorDeletesOnlyCardKeys) {
    TopBarWorld t;
    // The card id is deliberately the name of an ordinary store key. If PhotoGetView cleared keys
    // by the ids on the rows alone, it would wipe the player's name.
    ASSERT_TRUE(t.world->Client()
                    .InsertSync("PhotoCardInform", {{"PhotoCardID", "UserNickName"},
                                                    {"PhotoCardLv", 3},
                                                    {"PhotoCardAwake", 0}})
                    .IsSuccess());
    t.Load();
    t.Store().SetInt("Album01_01_Midra", 1);
    t.inform->PhotoGetView();
    t.world->Frames(4);
    EXPECT_FALSE(t.Store().HasKey("Album01_01_Midra"));
    EXPECT_EQ(t.Store().GetText("PCLockAlbum01_01_Midra"), "Y");
    EXPECT_EQ(t.Store().GetText("PCID0"), "Album01_01_Midra");
    // Still there, spaces included; the top bar shows this name trimmed.
    EXPECT_EQ(t.Store().GetText("UserNickName"), " 프로듀서 ");
    // The odd card is still mirrored, under a prefixed key that cannot collide with the name.
    EXPECT_EQ(t.Store().GetInt("PCLvUserNickName"), 3);
}

}  // namespace
