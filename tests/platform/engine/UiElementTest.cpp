/*
 * Sends simulated taps, drags, holds and typing to UI elements by object name and checks their
 * state and callbacks. Ui sets up a 720 by 1280 canvas, and Child hangs named elements on it at
 * offsets from its centre. The usual course is to inject input, step a frame and then read the
 * result. Setters are also called from code, to show which of them notify.
 */
#include <gtest/gtest.h>

#include "platform/engine.h"

using namespace engine;

namespace {
struct Ui : ::testing::Test {
    Engine e;
    SceneObject& canvas = e.CurrentScene().CreateObject("Canvas");
    // Centred on (360, 640), the canvas covers 0..720 by 0..1280, so a child at (0, 0) has its
    // centre at pointer position (360, 640).
    Ui() { canvas.Add<Rect>(Vec2{360, 640}, Vec2{720, 1280}); }
    SceneObject& Child(const char* name, Vec2 pos, Vec2 size) {
        auto& o = canvas.AddChild(name);
        o.Add<Rect>(pos, size);
        return o;
    }
};
}  // namespace

TEST_F(Ui, ToggleChangesOnTapAndWhenCodeSetsIt) {
    auto& o = Child("PolicyToggle", {0, 0}, {80, 80});
    auto& t = o.Add<Toggle>();
    auto& mark = o.AddChild("Check").Add<Image>();
    t.checkmark = &mark;
    std::vector<bool> changes;
    t.OnValueChanged().Add([&](bool on) { changes.push_back(on); });
    e.Tap("PolicyToggle");
    e.Step(0.1);
    t.SetIsOn(true);  // unchanged: no event
    t.SetIsOn(false);
    // Changes the state and the checkmark but fires nothing, so changes ends with false while IsOn
    // is true.
    t.SetIsOnWithoutNotify(true);
    EXPECT_EQ((std::vector<bool>{true, false}), changes);
    EXPECT_TRUE(t.IsOn());
    EXPECT_TRUE(mark.Object().ActiveSelf());
}

TEST_F(Ui, SliderFollowsThePointerAndNotifies) {
    auto& o = Child("BgmSlider", {0, 0}, {400, 40});  // spans x 160..560
    auto& s = o.Add<Slider>(0.0f, 1.0f, 0.5f);
    std::vector<float> changes;
    s.OnValueChanged().Add([&](float v) { changes.push_back(v); });
    // The pointer ends at (460 - 160) / 400 = 0.75 of the slider's width.
    e.Drag("BgmSlider", 460, 640);
    e.Step(0.1);
    EXPECT_FLOAT_EQ(0.75f, s.Value());
    s.SetValue(5);  // clamped
    EXPECT_FLOAT_EQ(1.0f, s.Value());
    s.SetValueWithoutNotify(0.2f);
    EXPECT_FLOAT_EQ(1.0f, changes.back());
    EXPECT_FLOAT_EQ(0.2f, s.Value());
}

TEST_F(Ui, ScrollViewDragMovesContentAndCancelsTheTapBelow) {
    auto& view = Child("List", {0, 0}, {400, 400});
    view.Add<Image>();
    auto& sv = view.Add<ScrollView>();
    auto& content = view.AddChild("Content");
    content.Add<Rect>(Vec2{0, 0}, Vec2{400, 1200});
    sv.content = &content;
    // A vertical value of 1 is the start of the list; moving the content up by 200 leaves 1 - 200
    // / 800 = 0.75.
    sv.SetNormalizedPosition({0, 1});
    int clicks = 0;
    auto& cell = content.AddChild("Cell");
    cell.Add<Rect>(Vec2{0, 0}, Vec2{400, 100});
    cell.Add<Button>().OnClick().Add([&] { ++clicks; });
    std::vector<float> ys;
    sv.OnValueChanged().Add([&](Vec2 n) { ys.push_back(n.y); });

    e.Drag("Cell", 360, 840);  // 200 points up of a range of 800
    e.Step(0.1);
    // The press landed on the button, but the drag took over the gesture, so its release is no
    // click. The Tap below shows that the button itself still works.
    EXPECT_EQ(0, clicks);
    EXPECT_NEAR(0.75f, sv.NormalizedPosition().y, 1e-5);
    EXPECT_NEAR(200.0f, content.Get<Rect>()->position.y, 1e-3);
    EXPECT_FALSE(ys.empty());
    e.Tap("Cell");
    e.Step(0.1);
    EXPECT_EQ(1, clicks);
}

TEST_F(Ui, DragHandlersAndDropTargetSeeTheWholeGesture) {
    struct Draggable : Behaviour, DragBeginHandler, DragHandler, DragEndHandler {
        std::vector<std::string> log;
        void OnDragBegin(const PointerEvent&) override {
            log.push_back("begin");
            Object().Add<CanvasGroup>().blocksRaycasts = false;  // let the drop target take the hit
        }
        void OnDrag(const PointerEvent& e) override {
            // The deltas add up to the whole path: the gift starts at pointer height 240, travels
            // 700 points to 940, and so goes from -400 to 300.
            Object().Get<Rect>()->position = Object().Get<Rect>()->position + e.delta;
        }
        void OnDragEnd(const PointerEvent& e) override {
            log.push_back("end at " + std::to_string(static_cast<int>(e.position.y)));
        }
    };
    struct Target : Behaviour, DropHandler, PointerEnterHandler, PointerExitHandler {
        SceneObject* dropped = nullptr;
        std::vector<std::string> hover;
        void OnDrop(const PointerEvent& e) override { dropped = e.dragged; }
        void OnPointerEnter(const PointerEvent& e) override {
            hover.push_back(e.dragging ? "enter dragging" : "enter");
        }
        void OnPointerExit(const PointerEvent&) override { hover.push_back("exit"); }
    };
    auto& member = Child("Member", {0, 300}, {300, 300});
    member.Add<Image>();
    auto& target = member.Add<Target>();
    auto& gift = Child("Gift", {0, -400}, {100, 100});
    gift.Add<Image>();
    auto& d = gift.Add<Draggable>();
    e.Drag("Gift", 360, 940);
    e.Step(0.1);
    EXPECT_EQ((std::vector<std::string>{"begin", "end at 940"}), d.log);
    EXPECT_EQ(&gift, target.dropped);
    EXPECT_NEAR(300.0f, gift.Get<Rect>()->position.y, 1e-3);
    // The exit follows although the pointer stops on Member's centre, so ending the drag ends the
    // hover as well.
    EXPECT_EQ((std::vector<std::string>{"enter dragging", "exit"}), target.hover);
}

TEST_F(Ui, HoldTimeCountsRealTimeSinceThePress) {
    struct Holder : Behaviour, PointerUpHandler, PointerDownHandler {
        // Negative until OnPointerUp runs, so a release that never arrives cannot pass for a hold
        // time.
        double held = -1;
        void OnPointerDown(const PointerEvent&) override {}
        void OnPointerUp(const PointerEvent& e) override { held = e.holdSeconds; }
    };
    auto& o = Child("Character", {0, 0}, {300, 300});
    o.Add<Image>();
    auto& h = o.Add<Holder>();
    e.Press("Character");
    // The first of the 31 frames takes in the press and the other 30 count 0.1 s each, giving 3.0;
    // the frame that delivers the release makes it 3.1.
    e.Frames(31, 0.1);
    EXPECT_NEAR(3.0, e.PointerHoldSeconds(), 1e-9);
    e.Release();
    e.Step(0.1);
    EXPECT_NEAR(3.1, h.held, 1e-9);
}

TEST_F(Ui, InputFieldTakesTypedTextUpToItsLimitThenEndsTheEdit) {
    auto& o = Child("NickInput", {0, 0}, {300, 60});
    auto& f = o.Add<InputField>();
    auto& shown = o.AddChild("Text").Add<Text>();
    f.textComponent = &shown;
    // Counts characters, not bytes: the six Hangul syllables typed are cut to four, which take 12
    // bytes in UTF-8.
    f.characterLimit = 4;
    std::string ended;
    f.OnEndEdit().Add([&](const std::string& t) { ended = t; });
    EXPECT_TRUE(e.Type("NickInput", "벨루프로듀서"));
    e.Step(0.1);
    EXPECT_EQ("벨루프로", f.Text());
    EXPECT_EQ("벨루프로", ended);
    EXPECT_EQ("벨루프로", shown.text);
    EXPECT_FALSE(e.Type("Canvas", "x"));
    EXPECT_EQ("\"Canvas\" takes no text", e.InputError());
}

TEST_F(Ui, AnimatorFinishesItsStateOnGameTime) {
    auto& a = canvas.Add<Animator>();
    a.AddClip("PopUp_Open", 0.5);
    a.AddClip("Idle", 1.0, true);
    a.Play("PopUp_Open");
    // Four frames reach 0.4 s of the 0.5 s clip; the fifth reaches its end.
    e.Frames(4, 0.1);
    EXPECT_FALSE(a.Finished());
    e.Step(0.1);
    EXPECT_TRUE(a.Finished());
    a.Play("Idle");
    e.Time().SetTimeScale(0);
    e.Frames(50, 0.1);
    EXPECT_EQ(0, a.StateTime());
    e.Time().SetTimeScale(1);
    // Five seconds are five times the length of Idle, yet a clip added with true does not count as
    // finished.
    e.Frames(50, 0.1);
    EXPECT_FALSE(a.Finished());
    EXPECT_TRUE(a.IsInState("Idle"));
}

TEST_F(Ui, MaskClipsHitsOfCellsScrolledOutOfView) {
    // The mask covers y 540..740. Near is centred at 640, inside it; Far spans 290..390, so its
    // button exists but cannot be hit.
    auto& view = Child("List", {0, 0}, {400, 200});
    view.Add<Mask>();
    auto& inside = view.AddChild("Near");
    inside.Add<Rect>(Vec2{0, 0}, Vec2{400, 100});
    inside.Add<Button>();
    auto& outside = view.AddChild("Far");
    outside.Add<Rect>(Vec2{0, -300}, Vec2{400, 100});
    outside.Add<Button>();
    EXPECT_TRUE(e.Tap("Near"));
    EXPECT_FALSE(e.Tap("Far"));
    EXPECT_EQ("\"Canvas/List/Far\" takes no taps (not a tap target, or clipped)", e.InputError());
}
