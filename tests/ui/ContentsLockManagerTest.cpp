/*
 * Checks that each home feature stays covered by its overlay, with its control disabled, until the
 * stored LastStageCount reaches the number in the ContentLockInform chart. It also follows a tap
 * on an overlay to the banner that explains the lock and fades away. The fixture builds a home
 * scene on demand and reaches the manager through services.locks. A frame must run after Build
 * before the results are read.
 */
#include <gtest/gtest.h>

#include "support/World.h"
#include "ui/ContentsLockManager.h"

namespace {

// Ties a chart id to the two objects under Canvas/HomeMenu that ContentLockSet switches for it:
// the overlay shown while locked and the control that stops responding.
struct LockControl {
    const char* id;
    const char* overlay;
    const char* control;
};
const LockControl kLocks[] = {
    {"PdTap", "ProduceLock", "ProduceTo"},
    {"MailBox", "PostLock", "PostBu"},
    {"Mission", "MissionLock", "MissionBu"},
    {"ShopTap", "ShopLock", "ShopTo"},
    {"PdTask", "PdTaskLock", "TaskBu"},
    {"PdDormitory", "PdDormitoryLock", "DormitoryBu"},
    {"PdFandom", "PdFandomLock", "FandomBu"},
    {"PdTV", "PdTvLock", "TvBu"},
    {"PdCF", "PdCfLock", "CfBu"},
    {"GiftShop", "GiftShopLock", "GiftShopBu"},
    {"Gift", "GiftLock", "GiftBu"},
    {"Concert", "ConcertLock", "ConcertBu"},
    {"Repackage", "RepackageLock", "RepackageBu"},
};

class ContentsLockManagerTest : public ::testing::Test {
  protected:
    // Called by each test rather than by a constructor, so a test can fill the store before the
    // scene starts. The services pointers are set here and must not be used earlier.
    void Build() {
        world.Build([this](engine::Scene& scene) {
            engine::SceneObject& canvas = support::AddUiCanvas(scene);
            ui::SceneWiring wiring;
            wiring.canvas = &canvas;
            services = support::AddHomeServices(scene, wiring);
        });
    }
    engine::SceneObject* Obj(const std::string& name) { return world.Engine().Resolve(name); }
    // A control is either a Button or a Toggle. Button is tried first and Toggle is taken for
    // granted otherwise, so the name must belong to an object with one of the two.
    bool Interactable(const std::string& control) {
        engine::SceneObject* o = world.Scene().Find("Canvas/HomeMenu/" + control);
        if (auto* b = o->Get<engine::Button>()) return b->interactable;
        return o->Get<engine::Toggle>()->interactable;
    }
    bool OverlayShown(const std::string& control, const std::string& overlay) {
        (void)control;
        return world.Scene().Find("Canvas/HomeMenu/" + overlay)->ActiveSelf();
    }

    support::World world{support::SignedIn()};
    ui::SceneWiring services;
};

TEST_F(ContentsLockManagerTest, EveryLockOpensAtItsStageCount) {
    Build();
    world.Frames(1);
    const backend::Chart* chart = world.Client().GetChart("ContentLockInform");
    ASSERT_NE(chart, nullptr);
    for (const LockControl& lock : kLocks) {
        SCOPED_TRACE(lock.id);
        const int need = ui::ContentLockNeed(chart, lock.id);
        // Above zero, need - 1 is still a valid count, and the two calls below test both sides of
        // the limit. With a need of 3, a count of 2 locks and 3 opens.
        ASSERT_GT(need, 0) << "the shipped chart locks every feature";
        world.Store().SetInt("LastStageCount", need - 1);
        services.locks->ContentLockSet(lock.id);
        EXPECT_TRUE(OverlayShown(lock.control, lock.overlay));
        EXPECT_FALSE(Interactable(lock.control));
        world.Store().SetInt("LastStageCount", need);
        services.locks->ContentLockSet(lock.id);
        EXPECT_FALSE(OverlayShown(lock.control, lock.overlay));
        EXPECT_TRUE(Interactable(lock.control));
    }
}

TEST_F(ContentsLockManagerTest, TheSceneStartLocksTheHomeFeatures) {
    world.Store().SetInt("LastStageCount", 2);  // mail box (1), mission (2) and gift (2) are open
    Build();
    world.Frames(1);
    EXPECT_FALSE(OverlayShown("PostBu", "PostLock"));
    EXPECT_FALSE(OverlayShown("MissionBu", "MissionLock"));
    EXPECT_FALSE(OverlayShown("GiftBu", "GiftLock"));
    EXPECT_TRUE(OverlayShown("ProduceTo", "ProduceLock"));
    EXPECT_TRUE(OverlayShown("ShopTo", "ShopLock"));
    EXPECT_TRUE(OverlayShown("GiftShopBu", "GiftShopLock"));
    // the producer group's locks wait for their own calls
    EXPECT_FALSE(OverlayShown("TaskBu", "PdTaskLock"));
}

TEST_F(ContentsLockManagerTest, AnIdWithoutARowLocksNothingAndShowsNothing) {
    Build();
    world.Frames(1);
    EXPECT_EQ(ui::ContentLockNeed(world.Client().GetChart("ContentLockInform"), "Nothing"), 0);
    services.locks->LockViewSet("Nothing");
    // The banner appears a frame after it is asked for, so three frames rule out one that is
    // merely late.
    world.Frames(3);
    EXPECT_FALSE(world.Scene().Find("Canvas/LockHeadLineBG")->ActiveSelf());
}

TEST_F(ContentsLockManagerTest, TouchingAnOverlayShowsTheMessageAndFadesItInOneSecond) {
    Build();
    world.Frames(1);
    ASSERT_TRUE(world.Engine().Tap("ProduceLock")) << world.Engine().InputError();
    world.Frames(2);  // the tap is dispatched, then the banner shows a frame later
    engine::SceneObject* banner = world.Scene().Find("Canvas/LockHeadLineBG");
    auto* text = banner->Find("LockHeadLineTx")->Get<engine::Text>();
    EXPECT_TRUE(banner->ActiveSelf());
    EXPECT_EQ(text->text, "앨범 스테이지를 3개 클리어하면 프로듀스 탭이 열립니다.");
    world.Seconds(0.5);
    EXPECT_TRUE(banner->ActiveSelf());
    // Half of the one-second fade leaves an alpha near 0.5, and the limit allows for a few frames.
    EXPECT_LT(text->color.a, 0.6f);

    // a second touch replaces the text and restarts the fade from full strength
    ASSERT_TRUE(world.Engine().Tap("ShopLock"));
    world.Frames(3);
    EXPECT_EQ(text->text, "앨범 스테이지를 5개 클리어하면 상점이 열립니다.");
    // Three frames cost about a tenth of the fade, leaving roughly 0.9. The first fade was already
    // below 0.6, so only a restart can give this.
    EXPECT_GT(text->color.a, 0.85f);
    // About 0.9 seconds into the second fade the banner is still up. The first fade would have
    // ended by now and hidden it.
    world.Seconds(0.8);
    EXPECT_TRUE(banner->ActiveSelf());
    world.Seconds(0.3);
    EXPECT_FALSE(banner->ActiveSelf());
    // The alpha is put back once the banner is hidden, so the next message starts fully visible.
    EXPECT_FLOAT_EQ(text->color.a, 1.0f);
}

}  // namespace
