/*
 * Plays a drag from a gift image to a target through the engine's pointer input. While the drag
 * lasts, a copy named "Dragging Object" hangs on the canvas and follows the pointer, and the
 * target changes colour when the pointer is over it. Releasing there hands over the sprite, and
 * releasing elsewhere leaves the target as it was. Frames run between the steps so that input is
 * handled and destroyed copies disappear.
 */
#include <gtest/gtest.h>

#include "support/World.h"
#include "ui/Draggable.h"
#include "ui/Droppable.h"

namespace {

class DragDropTest : public ::testing::Test {
  protected:
    DragDropTest() {
        world.Build([this](engine::Scene& scene) {
            engine::SceneObject& canvas = support::AddUiCanvas(scene);
            canvas.Add<engine::Canvas>();
            engine::SceneObject& gift = canvas.AddChild("Gift");
            // Positions are offsets from the canvas centre, while the pointer uses screen points.
            // With the centre at (360, 640), the gift lies at (160, 340) and the target at (460,
            // 840), the points used below.
            gift.Add<engine::Rect>(engine::Vec2{-200, -300}, engine::Vec2{100, 100});
            gift.Add<engine::Image>("Icon/Reward/Icon_Gem").color = {1, 0.9f, 0.9f, 1};
            draggable = &gift.Add<Draggable>();
            engine::SceneObject& target = canvas.AddChild("Target");
            // On screen this covers x 360 to 560 and y 740 to 940, so (600, 100) is well outside.
            target.Add<engine::Rect>(engine::Vec2{100, 200}, engine::Vec2{200, 200});
            targetImage = &target.Add<engine::Image>("Icon/Reward/Icon_Coin");
            droppable = &target.Add<Droppable>();
            droppable->iconImage = targetImage;
            droppable->highlightedColor = {1, 1, 0, 1};
        });
        world.Frames(1);
    }
    int Copies() {
        int n = 0;
        engine::SceneObject* canvas = world.Scene().Find("Canvas");
        for (std::size_t i = 0; i < canvas->ChildCount(); ++i) {
            const auto& c = canvas->Child(i);
            // Copies already marked for destruction are left out, because they may still be
            // children of the canvas for a moment.
            n += c.Name() == "Dragging Object" && !c.DestroyPending() ? 1 : 0;
        }
        return n;
    }

    support::World world{support::SignedIn()};
    Draggable* draggable = nullptr;
    Droppable* droppable = nullptr;
    engine::Image* targetImage = nullptr;
};

TEST_F(DragDropTest, ADraggedGiftFloatsAboveTheFingerAndLandsOnTheTarget) {
    auto& e = world.Engine();
    const engine::Color normal = targetImage->color;
    e.PressAt({160, 340});
    world.Frames(1);
    e.MoveTo({160, 400});
    world.Frames(1);
    ASSERT_EQ(Copies(), 1);
    engine::SceneObject* copy = draggable->draggingObject;
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->SiblingIndex(), world.Scene().Find("Canvas")->ChildCount() - 1);
    EXPECT_EQ(copy->Get<engine::Image>()->sprite, "Icon/Reward/Icon_Gem");
    // The copy's centre stays 40 above the pointer: 400 gives 440 here, and 840 gives 880 after
    // the next move.
    EXPECT_EQ(copy->Get<engine::Rect>()->WorldCenter(), (engine::Vec2{160, 440}));

    e.MoveTo({460, 840});
    world.Frames(1);
    EXPECT_EQ(copy->Get<engine::Rect>()->WorldCenter(), (engine::Vec2{460, 880}));
    EXPECT_EQ(targetImage->color, droppable->highlightedColor);

    e.ReleaseAt({460, 840});
    world.Frames(2);
    EXPECT_EQ(targetImage->sprite, "Icon/Reward/Icon_Gem");
    EXPECT_EQ(targetImage->color, normal);
    EXPECT_EQ(Copies(), 0);
    EXPECT_EQ(draggable->draggingObject, nullptr);
}

TEST_F(DragDropTest, LeavingTheTargetDuringADragRestoresItsColour) {
    auto& e = world.Engine();
    e.PressAt({160, 340});
    e.MoveTo({460, 840});
    world.Frames(1);
    EXPECT_EQ(targetImage->color, droppable->highlightedColor);
    e.MoveTo({600, 100});
    world.Frames(1);
    // Compared with the colour the Droppable itself keeps for restoring, not with one saved by the
    // test.
    EXPECT_EQ(targetImage->color, droppable->normalColor);
    e.ReleaseAt({600, 100});
    world.Frames(2);
    EXPECT_EQ(targetImage->sprite, "Icon/Reward/Icon_Coin");
}

TEST_F(DragDropTest, HoveringWithoutADragChangesNothing) {
    auto& e = world.Engine();
    e.MoveTo({460, 840});
    world.Frames(1);
    e.MoveTo({600, 100});
    world.Frames(1);
    EXPECT_EQ(targetImage->color, droppable->normalColor);
    EXPECT_EQ(Copies(), 0);
}

TEST_F(DragDropTest, ASecondDragReplacesTheFloatingCopy) {
    engine::PointerEvent ev;
    ev.position = {160, 340};
    draggable->OnDragBegin(ev);
    // A second begin without an end in between must remove the first copy, or it would stay on the
    // canvas with nothing pointing to it.
    draggable->OnDragBegin(ev);
    world.Frames(1);
    EXPECT_EQ(Copies(), 1);
}

}  // namespace
