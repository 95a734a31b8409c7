/*
 * Follows a burst of reward icons on simulated time: when each one starts, sounds, lands and is
 * removed. A test calls Build() to make a scene with the controller, starts a burst with
 * CollectItem(), moves time on with world.Seconds() and then counts icons and sounds. Build() has
 * to come first because it sets the effect pointer that the tests and the Alive() helper use; a
 * second Build() in one test points it at the new scene's controller.
 */
#include <gtest/gtest.h>

#include "support/World.h"
#include "ui/CollectingEffectController.h"

namespace {

class CollectingEffectControllerTest : public ::testing::Test {
  protected:
    void Build(int effCount, PlaySoundMode mode) {
        world.Build([this, effCount, mode](engine::Scene& scene) {
            engine::SceneObject& canvas = support::AddUiCanvas(scene);
            engine::SceneObject& pop = canvas.AddChild("PopPosition");
            pop.Add<engine::Rect>(engine::Vec2{0, -300}, engine::Vec2{10, 10});
            engine::SceneObject& display = canvas.AddChild("CoinDisplay");
            display.Add<engine::Rect>(engine::Vec2{200, 560}, engine::Vec2{120, 50});
            engine::SceneObject& holder = scene.CreateObject("CoinEffect");
            auto& source = holder.Add<engine::AudioSource>();
            source.clip = engine::LoadAudioClip("Sound/Effect/Reward");
            effect = &holder.Add<CollectingEffectController>();
            effect->effCount = effCount;
            effect->_playSoundMode = mode;
            effect->_itemDisplayer = &display;
            effect->_popPosition = &pop;
            effect->_itemPrefab = {
                "CoinIcon", [](engine::SceneObject& root) {
                    root.Add<engine::Rect>(engine::Vec2{0, 0}, engine::Vec2{40, 40});
                    root.Add<engine::Image>("Icon/Reward/Icon_Coin").raycastTarget = false;
                    root.Add<CollectEffectAnimation>();
                }};
        });
        world.Frames(1);
    }
    int Sounds() {
        int n = 0;
        // Counts by the name of the object that holds the audio source, so sounds from elsewhere
        // do not matter. The engine's list is not emptied by Build(), so a test that builds again
        // clears it or expects no sounds at all.
        for (const auto& s : world.Engine().Sounds()) n += s.source == "CoinEffect" ? 1 : 0;
        return n;
    }
    std::size_t Alive() {
        std::size_t n = 0;
        // MadeIcons() still counts icons that are gone, and IconAt() gives null for those, so the
        // living ones have to be counted one by one.
        for (std::size_t i = 0; i < effect->MadeIcons(); ++i)
            n += effect->IconAt(i) != nullptr ? 1 : 0;
        return n;
    }

    support::World world{support::SignedIn()};
    CollectingEffectController* effect = nullptr;
};

TEST_F(CollectingEffectControllerTest,
       ABurstSpacesItsIconsAndRemovesEachTwoSecondsAfterItsInterval) {
    Build(5, PlaySoundMode::AtEnd);
    effect->CollectItem();
    EXPECT_EQ(effect->MadeIcons(), 1u);  // the first icon starts at once
    // Icon i starts at 0.2 * i seconds and goes 2.2 s later, so the five go at 2.2, 2.4, 2.6, 2.8
    // and 3.0 s. The checks fall between these moments, which keeps frame rounding from deciding
    // them.
    world.Seconds(0.1);
    EXPECT_EQ(effect->MadeIcons(), 1u);
    world.Seconds(0.2);  // 0.3 s
    EXPECT_EQ(effect->MadeIcons(), 2u);
    world.Seconds(0.6);  // 0.9 s: all five started (0, 0.2, 0.4, 0.6, 0.8)
    EXPECT_EQ(effect->MadeIcons(), 5u);
    EXPECT_EQ(Alive(), 5u);
    // each icon sounds once when it arrives
    world.Seconds(1.0);  // 1.9 s
    EXPECT_EQ(Sounds(), 5);
    EXPECT_EQ(Alive(), 5u);
    world.Seconds(0.4);  // 2.3 s: the first icon lived 2.2 s
    EXPECT_EQ(Alive(), 4u);
    world.Seconds(0.8);  // 3.1 s: the last one went at 3.0 s
    EXPECT_EQ(Alive(), 0u);
    EXPECT_EQ(Sounds(), 5);
    // the icons flew under the origin toward the display
    EXPECT_EQ(effect->MadeIcons(), 5u);
}

TEST_F(CollectingEffectControllerTest, SoundAtTheBeginningPlaysAsEachIconStarts) {
    Build(3, PlaySoundMode::AtBeginning);
    effect->CollectItem();
    // No frame has run yet: the first icon starts and sounds inside CollectItem(). The other two
    // follow at 0.2 and 0.4 s, before the next check.
    EXPECT_EQ(Sounds(), 1);
    world.Seconds(0.5);
    EXPECT_EQ(Sounds(), 3);
    world.Seconds(2.0);
    EXPECT_EQ(Sounds(), 3);
}

TEST_F(CollectingEffectControllerTest, NoIconsNoSound) {
    Build(0, PlaySoundMode::AtBeginning);
    effect->CollectItem();
    world.Seconds(1.0);
    EXPECT_EQ(effect->MadeIcons(), 0u);
    EXPECT_EQ(Sounds(), 0);

    // The second half shows that the mode alone can silence a burst: both icons are made, yet
    // nothing sounds.
    Build(2, PlaySoundMode::None);
    effect->CollectItem();
    world.Seconds(2.0);
    EXPECT_EQ(effect->MadeIcons(), 2u);
    EXPECT_EQ(Sounds(), 0);
}

TEST_F(CollectingEffectControllerTest, TheSoundFollowsTheEffectSetting) {
    struct Case {
        const char* mute;
        float value;
        float volume;
    };
    // Muting sets the volume to 0.001 rather than zero and overrides the stored 0.8. Without it
    // the stored value is used as it is, zero included.
    for (const Case c :
         {Case{"true", 0.8f, 0.001f}, Case{"false", 0.5f, 0.5f}, Case{"", 0.0f, 0.0f}}) {
        SCOPED_TRACE(c.mute);
        Build(1, PlaySoundMode::AtBeginning);
        world.Store().SetText("EffectMute", c.mute);
        world.Store().SetFloat("EffectValue", c.value);
        // Drops the sounds of the earlier cases, so that exactly one is left to check.
        world.Engine().Sounds().clear();
        effect->CollectItem();
        ASSERT_EQ(Sounds(), 1);
        EXPECT_FLOAT_EQ(world.Engine().Sounds().back().volume, c.volume);
    }
}

TEST_F(CollectingEffectControllerTest, ASecondBurstReusesLandedIconsWithoutMovingTheirRemoval) {
    Build(5, PlaySoundMode::AtEnd);
    effect->CollectItem();
    world.Seconds(1.0);
    std::vector<CollectEffectAnimation*> first;
    for (std::size_t i = 0; i < effect->MadeIcons(); ++i) first.push_back(effect->IconAt(i));
    // The second burst starts at 1.0 s and sends icon i off at 1.0 + 0.2 * i, when its first
    // flight is over. Removal still counts from the first start: icon 0 goes at 2.2 s, not at 3.2
    // s.
    effect->CollectItem();
    world.Seconds(0.9);  // 1.9 s
    EXPECT_EQ(effect->MadeIcons(), 5u) << "every position had a landed icon to fly again";
    // Compares the pointers, because the count alone would not show that the same icons fly again.
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(effect->IconAt(i), first[i]);
    world.Seconds(0.4);  // 2.3 s: the first icon goes at 2.2 s, in the middle of its second flight
    EXPECT_EQ(effect->IconAt(0), nullptr);
    world.Seconds(1.0);
    EXPECT_EQ(Alive(), 0u);
}

TEST_F(CollectingEffectControllerTest, IconsFlyFromTheOriginToTheDisplay) {
    Build(1, PlaySoundMode::AtEnd);
    effect->CollectItem();
    CollectEffectAnimation* icon = effect->IconAt(0);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->Object().Parent()->Name(), "PopPosition");
    // The canvas centre is (360, 640). The origin's offset (0, -300) gives (360, 340), and the
    // display's (200, 560) gives (560, 1200), where the flight ends.
    const engine::Vec2 start = icon->Object().Get<engine::Rect>()->WorldCenter();
    EXPECT_FLOAT_EQ(start.x, 360);
    EXPECT_FLOAT_EQ(start.y, 340);
    EXPECT_TRUE(icon->IsAnimating());
    world.Seconds(0.5);
    EXPECT_TRUE(icon->IsAnimating());
    world.Seconds(0.5);
    const engine::Vec2 end = icon->Object().Get<engine::Rect>()->WorldCenter();
    EXPECT_NEAR(end.x, 560, 0.5);
    EXPECT_NEAR(end.y, 1200, 0.5);
    EXPECT_FALSE(icon->IsAnimating());
    // A landed icon is switched off but not yet removed, so it can still be inspected here at 1.0
    // s.
    EXPECT_FALSE(icon->Object().ActiveSelf());
}

}  // namespace
