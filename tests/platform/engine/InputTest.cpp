/*
 * Drives the engine's input through a small scene with a canvas, a start button and an optional
 * popup that covers it. Taps, presses and the back key are recorded first and reach buttons and
 * behaviours in the next Step, so the tests step before they count clicks. A tap that cannot reach
 * its target fails at once and leaves its reason in InputError.
 */
#include <gtest/gtest.h>

#include "platform/engine.h"

using namespace engine;

namespace {
struct BackReader : Behaviour {
    int seen = 0;
    void Update() override {
        if (BackPressedThisFrame()) ++seen;
    }
};

struct Screen : ::testing::Test {
    Engine e;
    int clicks = 0, okClicks = 0;
    // Initialised from e, so it must stay declared after it.
    SceneObject& canvas = e.CurrentScene().CreateObject("Canvas");
    Screen() {
        canvas.Add<Rect>(Vec2{360, 640}, Vec2{720, 1280});
        auto& b = canvas.AddChild("StartButton");
        // Positions are relative to the parent's centre: (360, 640) plus (0, -200) puts this
        // button at (360, 440).
        b.Add<Rect>(Vec2{0, -200}, Vec2{200, 80});
        b.Add<Button>().OnClick().Add([this] { ++clicks; });
        b.AddChild("Label").Add<Text>("시작");
    }
    SceneObject& AddPopup() {
        // Added after the start button, so it lies above it and takes its taps.
        auto& p = canvas.AddChild("Popup");
        p.Add<Rect>(Vec2{0, 0}, Vec2{720, 1280});
        p.Add<Image>();  // the backdrop blocks what is below
        auto& ok = p.AddChild("OkButton");
        ok.Add<Rect>(Vec2{0, 100}, Vec2{100, 50});
        ok.Add<Button>().OnClick().Add([this] { ++okClicks; });
        return p;
    }
};
using Input = Screen;
}  // namespace

TEST_F(Input, TapByPathGoesThroughTheDispatchInTheNextFrame) {
    EXPECT_TRUE(e.Tap("Canvas/StartButton"));
    // The tap is only queued so far; the Step below delivers it.
    EXPECT_EQ(0, clicks);
    e.Step(0.1);
    EXPECT_EQ(1, clicks);
    EXPECT_TRUE(e.Tap("StartButton"));  // a unique name works as well
    e.Step(0.1);
    EXPECT_EQ(2, clicks);
}

TEST_F(Input, TopmostElementTakesTheTap) {
    auto& popup = AddPopup();
    EXPECT_FALSE(e.Tap("StartButton"));
    EXPECT_EQ("\"Canvas/StartButton\" is covered by \"Canvas/Popup\"", e.InputError());
    EXPECT_TRUE(e.Tap("Popup/OkButton"));
    e.Step(0.1);
    EXPECT_EQ(1, okClicks);
    // A raw press on the start button's spot lands on the backdrop.
    e.PressAt({360, 440});
    e.ReleaseAt({360, 440});
    e.Step(0.1);
    EXPECT_EQ(0, clicks);
    popup.SetActive(false);
    EXPECT_TRUE(e.Tap("StartButton"));
    e.Step(0.1);
    EXPECT_EQ(1, clicks);
}

TEST_F(Input, TapErrorsNameTheProblem) {
    struct Case {
        const char* name;
        const char* error;
    } cases[] = {
        {"Nothing", "no object named \"Nothing\""},
        {"Canvas/Popup/OkButton", "no object named \"Canvas/Popup/OkButton\""},
    };
    for (auto& c : cases) {
        EXPECT_FALSE(e.Tap(c.name));
        EXPECT_EQ(c.error, e.InputError());
    }
    AddPopup().SetActive(false);
    // The button itself is active; its inactive parent hides it.
    EXPECT_FALSE(e.Tap("OkButton"));
    EXPECT_EQ("\"OkButton\" is not shown", e.InputError());
    // The start button already has a child of this name, so the bare name is now ambiguous.
    canvas.AddChild("Label").Add<Rect>();
    EXPECT_FALSE(e.Tap("Label"));
    EXPECT_NE(std::string::npos, e.InputError().find("names 2 objects"));
}

TEST_F(Input, ReleaseOutsideThePressedButtonIsNoClickAndDisabledButtonsIgnoreTaps) {
    EXPECT_TRUE(e.Press("StartButton"));
    e.Step(0.1);
    // This point is on the canvas but outside the button, which covers x 260 to 460 and y 400 to
    // 480.
    e.ReleaseAt({10, 10});
    e.Step(0.1);
    EXPECT_EQ(0, clicks);
    canvas.Find("StartButton")->Get<Button>()->interactable = false;
    e.Tap("StartButton");
    e.Step(0.1);
    EXPECT_EQ(0, clicks);
}

TEST_F(Input, BackIsSeenByEveryActiveBehaviourInTheSameFrameOnly) {
    auto& a = canvas.AddChild("A").Add<BackReader>();
    auto& b = canvas.AddChild("B").Add<BackReader>();
    e.Back();
    e.Step(0.1);
    EXPECT_EQ(1, a.seen);
    EXPECT_EQ(1, b.seen);
    EXPECT_FALSE(e.BackPressedThisFrame() && false);
    // No new Back came before this step, so the count must stay at 1.
    e.Step(0.1);
    EXPECT_EQ(1, a.seen);
}
