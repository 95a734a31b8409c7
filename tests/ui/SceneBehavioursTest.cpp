/*
 * Runs three small scene behaviours in a simulated World and checks what they do to their objects
 * or report about them. Each test builds its scene in a callback, keeps pointers to the components
 * it needs, advances frames and reads the result back from those components.
 */
#include <gtest/gtest.h>

#include "support/World.h"
#include "ui/ObjectMoving.h"
#include "ui/QuadStart.h"
#include "ui/TargetPoint.h"

namespace {

class SceneBehavioursTest : public ::testing::Test {
  protected:
    support::World world{support::SignedIn()};
};

TEST_F(SceneBehavioursTest, ObjectMovingBobsBetween20And50) {
    ObjectMoving* moving = nullptr;
    engine::Rect* rect = nullptr;
    world.Build([&](engine::Scene& scene) {
        engine::SceneObject& bubble = scene.CreateObject("Bubble");
        rect = &bubble.Add<engine::Rect>(engine::Vec2{5, 0}, engine::Vec2{10, 10});
        moving = &bubble.Add<ObjectMoving>();
        moving->movingObject = &bubble;
    });
    float high = -1, low = 1000;
    bool fell = false;
    for (int i = 0; i < 30 * 8; ++i) {
        world.Frames(1);
        const float y = rect->position.y;
        high = std::max(high, y);
        if (moving->movingCheck) fell = true;
        // The bubble starts at y 0, below the lower turning point, so the minimum is taken only
        // once movingCheck has turned true. Otherwise low would record the start instead of the
        // bob.
        if (fell) low = std::min(low, y);
    }
    EXPECT_GT(high, 50);
    EXPECT_LT(high, 51);
    EXPECT_LT(low, 20);
    EXPECT_GT(low, 19);
    EXPECT_FLOAT_EQ(rect->position.x, 5);
}

TEST_F(SceneBehavioursTest, QuadStartScrollsTheTextureDiagonally) {
    QuadRenderer* quad = nullptr;
    world.Build([&](engine::Scene& scene) {
        engine::SceneObject& o = scene.CreateObject("Sky");
        quad = &o.Add<QuadRenderer>();
        o.Add<QuadStart>().scrollSpeed = 0.3f;
    });
    world.Seconds(1.0);
    EXPECT_NEAR(quad->mainTextureOffset.x, 0.3, 0.011);
    EXPECT_FLOAT_EQ(quad->mainTextureOffset.x, quad->mainTextureOffset.y);
}

TEST_F(SceneBehavioursTest, TargetPointFindsTheNearestColliderUnderThePointer) {
    TargetPoint* picker = nullptr;
    world.Build([&](engine::Scene& scene) {
        scene.CreateObject("MainCamera").Add<Camera3D>().position = {0, 0, -10};
        auto& far = scene.CreateObject("FarStage").Add<BoxCollider>();
        far.center = {0, 0, 5};
        far.size = {200, 200, 1};
        // This box covers x 0 to 100 and the far one -100 to 100, so they overlap on the right
        // half. The pointer at 410 meets both and must yield the nearer; at 300 it is left of x 0
        // and meets the far one alone.
        auto& near = scene.CreateObject("NearStage").Add<BoxCollider>();
        near.center = {50, 0, 1};
        near.size = {100, 100, 1};
        picker = &scene.CreateObject("Picker").Add<TargetPoint>();
    });
    world.Frames(1);
    auto& e = world.Engine();
    struct Case {
        engine::Vec2 pointer;
        const char* hit;
    };
    for (const Case c :
         {Case{{410, 640}, "NearStage"}, Case{{300, 640}, "FarStage"}, Case{{10, 10}, nullptr}}) {
        e.MoveTo(c.pointer);
        world.Frames(1);
        engine::SceneObject* hit = picker->GetClickedObject();
        if (c.hit == nullptr) {
            EXPECT_EQ(hit, nullptr);
        } else {
            ASSERT_NE(hit, nullptr);
            EXPECT_EQ(hit->Name(), c.hit);
        }
    }
}

}  // namespace
