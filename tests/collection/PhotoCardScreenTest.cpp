// The album screen: the mirror of the card rows, the album rows, the back key, the card detail.
#include <gtest/gtest.h>

#include <filesystem>

#include "collection/PhotoCardScene.h"
#include "collection/PhotoWorld.h"
#include "support/ContentFolder.h"
#include "support/World.h"

namespace {

using photo_test::kDetail;
using photo_test::kFirst;
using photo_test::kList;
using photo_test::PhotoWorld;

// One read of the card rows is checked against four states of the store: a level ahead of the
// service, a card the store does not know, a leftover key named like a card and a currency key
// that shares its name with a row.
TEST(PhotoCardMirror, KeepsALevelAheadRaisesOneBehindAndDeletesOnlyCardKeys) {
    PhotoWorld t;
    t.Open();
    auto& c = t.W().Client();
    ASSERT_TRUE(c.InsertSync("PhotoCardInform", {{"PhotoCardID", "Album01_02_Tovel"},
                                                 {"AlbumName", "Album01"},
                                                 {"PhotoCardLv", 5},
                                                 {"PhotoCardGrade", 1},
                                                 {"PhotoCardAwake", 0}})
                    .IsSuccess());
    // a row whose card ID names a currency
    ASSERT_TRUE(
        c.InsertSync("PhotoCardInform", {{"PhotoCardID", "Gem"}, {"PhotoCardLv", 1}}).IsSuccess());
    engine::LocalStore& s = t.Store();
    s.SetInt(std::string("PCLv") + kFirst, 30);  // a level-up still queued
    // A key that is just the card's ID is a leftover, and the read has to delete it.
    s.SetText(kFirst, "stale");
    // The inserted row is also called Gem, so deleting by row ID alone would wipe the currency.
    // The 7 has to survive.
    s.SetInt("Gem", 7);
    // This starts the read, and Settle lets its reply arrive before the store is checked.
    t.list->PhotoGetView(0);
    t.Settle();
    EXPECT_EQ(s.GetInt(std::string("PCLv") + kFirst), 30);
    EXPECT_EQ(s.GetInt("PCLvAlbum01_02_Tovel"), 5);
    EXPECT_EQ(s.GetText("PCLockAlbum01_02_Tovel"), "Y");
    EXPECT_FALSE(s.HasKey(kFirst));
    EXPECT_EQ(s.GetInt("Gem"), 7);
    // The rows are the first card, Tovel's card and Gem, so the odd row counts as well.
    EXPECT_EQ(s.GetInt("PcTotalCount"), 3);
    EXPECT_EQ(t.Text(std::string(kList) + "AlbumRow1/Card2/LevelBox/LevelTx"), "Lv.5");
}

TEST(PhotoCardList, TwelveCardsMakeThreeRowsTheLastWithoutAnAlbum) {
    // The content folder is swapped for a small fixture, and the scene is built by hand here
    // because PhotoWorld is not used.
    support::WorldOptions o;
    o.content = support::TestsFolder() / "collection" / "fixture";
    support::World w(o);
    PhotoCardTBList* list = nullptr;
    w.Build([&](engine::Scene& scene) {
        ui::SceneWiring wiring = support::AddServicesWithPopups(scene);
        engine::SceneObject* tab = wiring.canvas->Find("HomeMenu/AlbumTab");
        photocards::PhotoCardWiring photo;
        photo.albumTo = tab ? tab->Get<engine::Toggle>() : nullptr;
        list = &photocards::Create(scene, wiring, photo);
    });
    w.Frames(1);
    list->LoadDataSetting();
    // A list row holds five cards, so twelve cards make rows of 5, 5 and 2.
    ASSERT_EQ(list->tableData.size(), 3u);
    EXPECT_EQ(list->tableData[0].albumIDKey, "Album01");
    EXPECT_EQ(list->tableData[1].photoIDKey[4], "Album02_05_M5");
    const PhotoCardListData& last = list->tableData[2];
    EXPECT_EQ(last.photoIDKey[0], "Album03_01_M1");
    EXPECT_EQ(last.photoIDKey[1], "Album03_02_M2");
    EXPECT_TRUE(last.photoIDKey[2].empty());
    // A row that is not full keeps its two cards but gets no album ID and no picture path.
    EXPECT_TRUE(last.albumIDKey.empty());
    EXPECT_TRUE(last.albumImgPath.empty());
}

TEST(PhotoCardScreen, TheBackKeyClosesOnePopupAtATimeInOrder) {
    PhotoWorld t;
    t.Open();
    PhotoCardTBList& l = *t.list;
    t.Store().SetText("AlbumIDKey", "Album01");
    // All six are opened before the first back, so each press has to choose among several.
    l.AlbumInfoPopSet();
    l.PhotoViewBu();
    l.PhotoStoryView();
    l.RewardListView();
    l.RewardPopUp("CC_Midra_Body_Album01_1");
    l.ConfirmCheck(1);
    t.W().Frames(1);
    struct Step {
        const char* closes;
        std::function<bool()> open;
    };
    // The order is fixed and is not simply the reverse of opening. The full picture was opened
    // after the album info, yet it closes last.
    const Step chain[] = {
        {"confirmation", [&] { return l.confirmPopUp != nullptr; }},
        {"costume reward", [&] { return l.rewardPopUp != nullptr; }},
        {"reward list", [&] { return l.rewardListPopUp != nullptr; }},
        {"album story", [&] { return l.storyPopUp != nullptr; }},
        {"album info", [&] { return l.albumInfoPopUp != nullptr; }},
        {"full picture", [&] { return t.W().IsActive("Canvas/AlbumGroup/PhotoView"); }},
    };
    for (std::size_t i = 0; i < std::size(chain); ++i) {
        ASSERT_TRUE(chain[i].open()) << chain[i].closes;
        t.W().Back();
        t.W().Frames(1);
        EXPECT_FALSE(chain[i].open()) << chain[i].closes;
        // Everything further down the chain must still be open, which shows that one back closes
        // one popup and no more.
        for (std::size_t j = i + 1; j < std::size(chain); ++j)
            EXPECT_TRUE(chain[j].open()) << chain[j].closes << " after " << chain[i].closes;
    }
    // then the exit popup: opened, and closed by the next back
    t.W().Back();
    t.W().Frames(1);
    EXPECT_NE(l.exitPopUp, nullptr);
    t.W().Back();
    t.W().Frames(1);
    EXPECT_EQ(l.exitPopUp, nullptr);
    // with the tutorial shown the back key never opens it, but closes an open one
    engine::SceneObject& tutorial = t.W().Scene().CreateObject("TutorialGroup");
    // Setting tutorialGroup to an object in the scene is what makes the list treat the tutorial as
    // shown.
    l.tutorialGroup = &tutorial;
    t.W().Back();
    t.W().Frames(1);
    EXPECT_EQ(l.exitPopUp, nullptr);
    // The exit popup is opened directly here, since the back key will not open it during the
    // tutorial.
    l.ExitConfirm();
    t.W().Back();
    t.W().Frames(1);
    EXPECT_EQ(l.exitPopUp, nullptr);
}

TEST(PhotoCardDetail, StepsStarAndGainByLevel) {
    PhotoWorld t;
    t.Open();
    struct Case {
        int level;
        float fill;
        bool body, skin, hair, star;
        const char* gain;
    };
    // The icons light up at their band's first level: Body at 25, Skin at 50 and Hair at 75. At
    // level 60 the first two are on and the bar between 25 and 90 is not yet full.
    const Case cases[] = {
        {24, 0.0f, false, false, false, false, "(+2)"},
        {60, 0.5f, true, true, false, false, "(+2)"},
        {90, 1.0f, true, true, true, false, "(+2)"},
        {99, 1.0f, true, true, true, false, "(+22)"},  // the awakening's 20 comes with the next
        {100, 1.0f, true, true, true, true, "(+2)"},
    };
    for (const Case& c : cases) {
        // The level is changed first and the card selected again afterwards, because selecting it
        // fills the panel from the current level.
        t.SetFirstLevel(c.level);
        t.Select(1, 1);
        auto sprite = [&](const char* e) {
            return t.W().Find(std::string(kDetail) + e)->Get<engine::Image>()->sprite;
        };
        EXPECT_EQ(t.W().Find(std::string(kDetail) + "StepBar")->Get<engine::Image>()->fillAmount,
                  c.fill)
            << c.level;
        EXPECT_EQ(sprite("BodyIcon").ends_with("_On"), c.body) << c.level;
        EXPECT_EQ(sprite("SkinIcon").ends_with("_On"), c.skin) << c.level;
        EXPECT_EQ(sprite("HairIcon").ends_with("_On"), c.hair) << c.level;
        EXPECT_EQ(t.W().IsActive(std::string(kDetail) + "Star"), c.star) << c.level;
        EXPECT_EQ(t.Detail("GainTx"), c.gain) << c.level;
        EXPECT_EQ(t.Detail("DetailLvTx"), "Lv." + std::to_string(c.level));
    }
    // grade 1: 2 a level, 20 from the awakening at 100
    EXPECT_EQ(t.Detail("PopularityTx"), "220");
}

// The two overlays mean different things: Lock1 goes away once the album's material covers the
// price, while Lock2 stays until the card is unlocked.
TEST(PhotoCardDetail, ALockedCardShowsItsOverlaysAndItsUnlockPrice) {
    PhotoWorld t;
    t.Open();
    const std::string slot = std::string(kList) + "AlbumRow1/Card2/";
    EXPECT_TRUE(t.W().IsActive(slot + "Lock1"));  // no material
    EXPECT_TRUE(t.W().IsActive(slot + "Lock2"));
    EXPECT_FALSE(t.W().IsActive(slot + "LevelBox"));
    t.SetRow("ResourceInform", {{"Item_Album01", 10}});
    // Changing the row does not redraw the list, so it is loaded again before the overlays are
    // checked.
    t.list->LoadDataSetting();
    EXPECT_FALSE(t.W().IsActive(slot + "Lock1"));
    EXPECT_TRUE(t.W().IsActive(slot + "Lock2"));
    t.Select(1, 2);
    EXPECT_EQ(t.Detail("LevelUpBu1/ButtonTx"), "잠금 해제");
    // The cost reads as held/price, here 10 material of the 10 needed.
    EXPECT_EQ(t.Detail("CostTx"), "10/10");
    EXPECT_TRUE(t.W().IsActive(std::string(kDetail) + "UnlockBu"));
    // Selecting a locked card leaves no voice key in the store, and the price type is Material
    // because an unlock is paid that way.
    EXPECT_FALSE(t.Store().HasKey("PhotoSoundKey"));
    EXPECT_EQ(t.Store().GetText("MaterialKey"), "Material");
}

TEST(PhotoCardDetail, ACardWithoutAPictureIsReadOncePerTap) {
    PhotoWorld t;
    t.Open();
    // the panel's picture stays empty whatever the card shows
    t.W().Find(std::string(kDetail) + "DetailImg")->Get<engine::Image>()->sprite.clear();
    t.list->detailImg = nullptr;
    ASSERT_TRUE(t.W().Tap(std::string(kList) + "AlbumRow1/Card1"));
    // The tap has to start a read, otherwise the quiet frames below would prove nothing.
    EXPECT_GT(t.W().Client().PendingCallbacks(), 0u);
    t.Settle();
    // An empty picture must not count as a reason to read again. If it did, a new request would be
    // pending in some of these 60 frames.
    for (int i = 0; i < 60; ++i) {
        t.W().Frames(1);
        EXPECT_EQ(t.W().Client().PendingCallbacks(), 0u) << "frame " << i;
    }
}

}  // namespace

namespace {

// "fail next N GetRows on PhotoCardInform ...": N, or 0 when the plan has no such fault.
int FailuresLeft(PhotoWorld& t) {
    const std::string d = t.W().Service().DescribeFaults();
    const auto at = d.find("fail next ");
    // The 10 skips the text "fail next ", and atoi stops at the first character that is not a
    // digit. "fail next 9 GetRows" gives 9.
    return at == std::string::npos ? 0 : std::atoi(d.c_str() + at + 10);
}

// The planned failures serve as a counter: each read uses up one, so the number left tells how
// many reads have been sent and when.
TEST(PhotoCardMirror, AFailedReadWaitsOneTwoFourSecondsThenStopsUntilTheNextTap) {
    PhotoWorld t;
    t.Open();
    // Ten failures are more than the test uses, so no read succeeds and ends the series early.
    t.W().Service().FailNext("GetRows", 10, "500", "PhotoCardInform");
    t.list->PhotoGetView(0);
    t.W().Seconds(0.5);
    EXPECT_EQ(FailuresLeft(t), 9);
    // the failures answer about 0.06 s, 1.06 s and 3.1 s after the first read
    struct Check {
        // The advance counts from the previous check, not from the start: 0.5 + 0.4 is 0.9 s, and
        // another 0.3 makes 1.2 s. The checks come in pairs, one shortly before a read is due and
        // one shortly after.
        double advance;
        int left;
        const char* when;
    };
    const Check checks[] = {{0.4, 9, "0.9 s: not yet"}, {0.3, 8, "1.2 s: the read after 1 s"},
                            {1.7, 8, "2.9 s: not yet"}, {0.4, 7, "3.3 s: the read after 2 s"},
                            {3.6, 7, "6.9 s: not yet"}, {0.4, 6, "7.3 s: the read after 4 s"}};
    for (const Check& c : checks) {
        t.W().Seconds(c.advance);
        EXPECT_EQ(FailuresLeft(t), c.left) << c.when;
    }
    t.W().Seconds(30);
    // Four reads have been sent, the first and three repeats, so 10 - 4 = 6 are left, and another
    // 30 seconds bring no fifth.
    EXPECT_EQ(FailuresLeft(t), 6);
    // a tap on a card reads again
    ASSERT_TRUE(t.W().Tap(std::string(kList) + "AlbumRow1/Card1"));
    t.W().Seconds(0.5);
    // The tap sends one read at once, without waiting out a longer pause first.
    EXPECT_EQ(FailuresLeft(t), 5);
}

}  // namespace
