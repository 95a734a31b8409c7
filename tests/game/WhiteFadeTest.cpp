// The white flash on simulated frames of 1/32 s: opaque at its first frame, clear and hidden at
// the frame its time is up (and not one frame before), the follow-up run once, and nothing left
// to run once its owner is gone.
#include <gtest/gtest.h>

#include "game/WhiteFade.h"
#include "support/World.h"

namespace {

constexpr double kFrame = 1.0 / 32;

class FadeOwner : public engine::Behaviour {
  public:
    void Go(engine::Image* white, game::WhiteFadeSteps steps) {
        RunTask(game::WhiteFade(white, steps, [this] { ++*ended; }));
    }
    int* ended = nullptr;
};

struct FadeWorld {
    FadeWorld()
        : world([] {
              support::WorldOptions o;
              o.frameTime = kFrame;
              return o;
          }()) {
        world.Build([this](engine::Scene& scene) {
            engine::SceneObject& canvas = scene.CreateObject("Canvas");
            engine::SceneObject& w = canvas.AddChild("WhiteBG");
            white = &w.Add<engine::Image>("");
            w.SetActive(false);
            owner = &scene.CreateObject("Owner").Add<FadeOwner>();
            owner->ended = &ended;
        });
    }
    bool Shown() { return white->Object().ActiveSelf(); }

    int ended = 0;
    support::World world;
    engine::Image* white = nullptr;
    FadeOwner* owner = nullptr;
};

TEST(WhiteFade, HidesAtTheFrameItsTimeIsUp) {
    struct Case {
        const char* what;
        game::WhiteFadeSteps steps;
        int firstShownFrame;  // 0: at once
        int hiddenAfter;      // frames run when it is hidden and the follow-up ran
        int halfAfter;        // frames run when it is half clear
    };
    const Case cases[] = {
        {"from the next frame", {}, 1, 33, 17},
        {"the first frame counts", {.countFirstFrame = true}, 1, 32, 16},
        {"from this frame", {.startNow = true}, 0, 32, 16},
        {"half a second, first frame counts", {.seconds = 0.5, .countFirstFrame = true}, 1, 16, 8},
    };
    for (const Case& c : cases) {
        FadeWorld f;
        f.owner->Go(f.white, c.steps);
        EXPECT_EQ(f.Shown(), c.firstShownFrame == 0) << c.what;
        if (c.firstShownFrame == 1) {
            f.world.Frames(1);
            EXPECT_TRUE(f.Shown()) << c.what;
            EXPECT_GT(f.white->color.a, 0.9f) << c.what;
        }
        f.world.Frames(c.halfAfter - c.firstShownFrame);
        EXPECT_NEAR(f.white->color.a, 0.5f, 1e-4f) << c.what;
        f.world.Frames(c.hiddenAfter - c.halfAfter - 1);
        EXPECT_TRUE(f.Shown()) << c.what;
        EXPECT_EQ(f.ended, 0) << c.what;
        f.world.Frames(1);
        EXPECT_FALSE(f.Shown()) << c.what;
        EXPECT_FLOAT_EQ(f.white->color.a, 1) << c.what << ": opaque for its next use";
        EXPECT_EQ(f.ended, 1) << c.what;
        f.world.Frames(40);
        EXPECT_EQ(f.ended, 1) << c.what;
    }
}

TEST(WhiteFade, WithoutAnImageItStillTakesItsTime) {
    FadeWorld f;
    f.owner->Go(nullptr, {.seconds = 0.5, .countFirstFrame = true});
    f.world.Frames(15);
    EXPECT_EQ(f.ended, 0);
    f.world.Frames(1);
    EXPECT_EQ(f.ended, 1);
    EXPECT_FALSE(f.Shown());
}

TEST(WhiteFade, EndsWithItsOwner) {
    FadeWorld f;
    f.owner->Go(f.white, {});
    f.world.Frames(5);
    engine::Destroy(f.owner->Object());
    f.owner = nullptr;
    f.world.Frames(40);  // no follow-up into the destroyed owner (the sanitizer would see one)
    EXPECT_EQ(f.ended, 0);
    EXPECT_TRUE(f.Shown());
}

}  // namespace
