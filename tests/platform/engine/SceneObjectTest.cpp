/*
 * Tests the scene tree and the life of the behaviours in it: paths, component lookup, handles,
 * templates, and the order of Awake, Start, Update and OnDestroy. Most checks hang a Recorder on
 * an object, run frames with Step and compare the lines it wrote with an expected list. Changes
 * made between two steps show what the next frame does, and changes made from a Recorder's update
 * callback show what happens within a running frame. A log has to be declared before its engine,
 * because destroying the engine can still write to it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/engine.h"

using namespace engine;

namespace {
// Appends "name.Event" to a log it does not own for each callback, so several recorders sharing
// one log show their order relative to each other.
struct Recorder : Behaviour {
    std::vector<std::string>* log;
    std::string name;
    // Tests swap this between frames to change the tree from inside a running update; it is called
    // after the update's own line is logged.
    std::function<void()> onUpdate_;  // runs after each update
    Recorder(std::vector<std::string>* l, std::string n, std::function<void()> onUpdate = nullptr)
        : log(l), name(std::move(n)), onUpdate_(std::move(onUpdate)) {}
    void Awake() override { log->push_back(name + ".Awake"); }
    void Start() override { log->push_back(name + ".Start"); }
    void Update() override {
        log->push_back(name + ".Update");
        if (onUpdate_) onUpdate_();
    }
    void OnDestroy() override { log->push_back(name + ".OnDestroy"); }
    void OnFocus(bool f) override { log->push_back(name + (f ? ".Focus" : ".Blur")); }
};

// A, its child B, C, and C's hidden child D, each with a recorder made in that order; a frame has
// run. Only the updates are logged.
struct Tree {
    std::vector<std::string> log;
    // Members are built from top to bottom: the log before the engine that writes to it, and the
    // engine before the references into its scene.
    Engine e;
    SceneObject& a = e.CurrentScene().CreateObject("A");
    SceneObject& b = a.AddChild("B");
    SceneObject& c = e.CurrentScene().CreateObject("C");
    SceneObject& d = c.AddChild("D");
    Recorder *ra, *rb, *rc, *rd;
    // Handles and not pointers, since a test may destroy an object and then still ask for it.
    std::vector<Handle<SceneObject>> objects{&a, &b, &c, &d};
    Tree() {
        // Hidden before its recorder is added, so d has not awoken when a test starts.
        d.SetActive(false);
        ra = &a.Add<Recorder>(&log, "a");
        rb = &b.Add<Recorder>(&log, "b");
        rc = &c.Add<Recorder>(&log, "c");
        rd = &d.Add<Recorder>(&log, "d");
        // Uses up the Start calls of a, b and c, so that later frames log just their updates.
        e.Step(0.1);
    }
    // The recorders updated in the frame after the next (a destroy has ended by then).
    std::vector<std::string> Updated() {
        // An object destroyed by the test still updates in this frame and goes at its end, so the
        // log is cleared before the frame that counts.
        e.Step(0.1);
        log.clear();
        e.Step(0.1);
        std::vector<std::string> out;
        // Keeps the update lines and cuts them at the dot: "b.Update" becomes "b", while Start or
        // OnDestroy lines are dropped.
        for (const auto& line : log)
            if (line.ends_with(".Update")) out.push_back(line.substr(0, line.find('.')));
        return out;
    }
};
}  // namespace

TEST(SceneObject, ChildrenKeepOrderAndPathsFindThem) {
    Engine e;
    auto& root = e.CurrentScene().CreateObject("Canvas");
    auto& popup = root.AddChild("Popup");
    popup.AddChild("Title");
    popup.AddChild("Text");
    popup.AddChild("Text").AddChild("Inner");
    // Two children share the name Text: a name gives the first one, while "#2" picks a child by
    // its index counted from zero.
    EXPECT_EQ(&popup.Child(1), popup.Find("Text"));
    EXPECT_EQ(&popup.Child(2), popup.Find("#2"));
    EXPECT_EQ(&popup.Child(2).Child(0), e.CurrentScene().Find("Canvas/Popup/#2/Inner"));
    EXPECT_EQ(nullptr, root.Find("Popup/Missing"));
    EXPECT_EQ("Canvas/Popup/Text/Inner", popup.Child(2).Child(0).Path());
    // The path does not start at the root Canvas, so FindAll matches it further down the tree and
    // returns both objects of that name.
    EXPECT_EQ(2u, e.CurrentScene().FindAll("Popup/Text").size());

    // Title, Text, Text becomes Text, Text, Title, which puts Title at index 2; the move to index
    // 0 restores the first order.
    popup.Child(0).SetAsLastSibling();
    EXPECT_EQ("Title", popup.Child(2).Name());
    popup.Child(2).SetSiblingIndex(0);
    EXPECT_EQ("Title", popup.Child(0).Name());
}

TEST(SceneObject, ActiveInHierarchyFollowsParents) {
    Engine e;
    auto& a = e.CurrentScene().CreateObject("A");
    auto& b = a.AddChild("B");
    a.SetActive(false);
    // Hiding the parent leaves the child's own flag alone, so showing the parent again is enough
    // to bring the child back.
    EXPECT_TRUE(b.ActiveSelf());
    EXPECT_FALSE(b.ActiveInHierarchy());
    a.SetActive(true);
    EXPECT_TRUE(b.ActiveInHierarchy());
}

TEST(SceneObject, ComponentsAreAddedAndFound) {
    Engine e;
    auto& o = e.CurrentScene().CreateObject("O");
    auto& t = o.Add<Text>("hello");
    o.AddChild("C").Add<Image>("Icon/X");
    EXPECT_EQ(&t, o.Get<Text>());
    // A lookup by base type finds the derived component, here the same Text.
    EXPECT_EQ(&t, o.Get<Graphic>());
    // Get looks at the object itself, so the Image on the child is found by GetInChildren and not
    // here.
    EXPECT_EQ(nullptr, o.Get<Image>());
    EXPECT_EQ("Icon/X", o.GetInChildren<Image>()->sprite);
    EXPECT_EQ(&t, o.Child(0).GetInParent<Text>());
}

namespace {
// A game component that takes taps without being one of the engine's controls.
struct Tappable : Behaviour, ClickHandler {
    void OnPointerClick(const PointerEvent&) override {}
};
struct Plain : Behaviour {};
}  // namespace

// Lookups by the engine's kinds find components by what they derive from, interfaces included,
// and nothing an object lacks; other types are still found by their own type.
TEST(SceneObject, ComponentsAreFoundByEveryKindTheyAre) {
    Engine e;
    auto& root = e.CurrentScene().CreateObject("Root");
    auto& button = root.AddChild("Button");
    button.Add<Rect>();
    Button& b = button.Add<Button>();
    auto& slider = root.AddChild("Slider");
    Slider& s = slider.Add<Slider>();
    auto& tappable = root.AddChild("Tappable");
    Plain& plain = tappable.Add<Plain>();
    Tappable& t = tappable.Add<Tappable>();

    EXPECT_EQ(&b, button.Get<Selectable>());
    EXPECT_EQ(&b, button.Get<const Button>());
    // An interface base can lie at another address than the component itself, so the lookup has to
    // return the converted pointer, as the cast does.
    EXPECT_EQ(static_cast<ClickHandler*>(&b), button.Get<ClickHandler>());
    EXPECT_EQ(nullptr, button.Get<Toggle>());
    EXPECT_EQ(nullptr, button.Get<DragHandler>());
    EXPECT_EQ(static_cast<DragHandler*>(&s), slider.Get<DragHandler>());
    EXPECT_EQ(static_cast<PointerDownHandler*>(&s), slider.Get<PointerDownHandler>());
    EXPECT_EQ(nullptr, slider.Get<ClickHandler>());
    EXPECT_EQ(static_cast<ClickHandler*>(&t), tappable.Get<ClickHandler>());
    EXPECT_EQ(&t, tappable.Get<Tappable>());
    EXPECT_EQ(&plain, tappable.Get<Plain>());
    EXPECT_EQ(nullptr, tappable.Get<Selectable>());
    EXPECT_EQ(nullptr, root.Get<Rect>());

    // Results come in tree order. The slider is selectable but takes no clicks, and the tappable
    // object is the reverse, so each list leaves one of them out.
    EXPECT_EQ((std::vector<Selectable*>{&b, &s}), root.GetAllInChildren<Selectable>());
    EXPECT_EQ((std::vector<ClickHandler*>{&b, &t}), root.GetAllInChildren<ClickHandler>());
    // Components keep the order they were added in: Plain is 0 and Tappable is 1.
    EXPECT_EQ(&t, tappable.Components()[1]->As<Tappable>());
    EXPECT_EQ(nullptr, tappable.Components()[0]->As<ClickHandler>());

    // a tap reaches the game's own handler through the same lookup
    struct Counting : Behaviour, ClickHandler {
        int* clicks;
        explicit Counting(int* c) : clicks(c) {}
        void OnPointerClick(const PointerEvent&) override { ++*clicks; }
    };
    int clicks = 0;
    auto& pad = root.AddChild("Pad");
    // The rectangle gives the pad an area to hit and raycastTarget lets the pointer hit it; the
    // press and the release at (100, 100) both fall on it.
    pad.Add<Rect>(Vec2{100, 100}, Vec2{50, 50}).raycastTarget = true;
    pad.Add<Counting>(&clicks);
    e.Step(0.1);
    e.PressAt({100, 100});
    e.ReleaseAt({100, 100});
    // The click is counted after this step, since pointer input is handled in a frame.
    e.Step(0.1);
    EXPECT_EQ(1, clicks);
}

TEST(Behaviour, LifecycleRunsInOrderAndDestroyWaitsForFrameEnd) {
    std::vector<std::string> log;  // outlives the engine: OnDestroy writes to it
    Engine e;
    auto& o = e.CurrentScene().CreateObject("O");
    o.Add<Recorder>(&log, "r");
    // Awake runs inside Add on a shown object, while Start waits for the first frame and comes
    // just before the first Update.
    EXPECT_EQ((std::vector<std::string>{"r.Awake"}), log);
    e.Step(0.1);
    e.Step(0.1);
    EXPECT_EQ((std::vector<std::string>{"r.Awake", "r.Start", "r.Update", "r.Update"}), log);

    log.clear();
    Handle<Recorder> h(o.Get<Recorder>());
    o.Destroy();
    EXPECT_TRUE(h);  // alive until the frame ends
    // The object still gets its update in the frame after Destroy; OnDestroy follows, and then the
    // handle is empty.
    e.Step(0.1);
    EXPECT_EQ((std::vector<std::string>{"r.Update", "r.OnDestroy"}), log);
    EXPECT_FALSE(h);
    EXPECT_EQ(0u, e.CurrentScene().RootCount());
}

// Handles to what nobody watched before (a hidden subtree, never awoken) and handles taken while
// a subtree is being destroyed both end with it; what stays is still held.
TEST(Behaviour, HandlesTakenLateEndWithTheirTarget) {
    // Takes a handle from inside OnDestroy, when the destroy of its own subtree is already under
    // way.
    struct Grabber : Behaviour {
        SceneObject* other = nullptr;
        Handle<SceneObject>* grabbed = nullptr;
        void OnDestroy() override { *grabbed = Handle<SceneObject>(other); }
    };
    std::vector<std::string> log;  // outlives the engine: OnDestroy writes to it
    Engine e;
    auto& keep = e.CurrentScene().CreateObject("Keep");
    auto& panel = e.CurrentScene().CreateObject("Panel");
    panel.SetActive(false);
    auto& inner = panel.AddChild("Inner");
    auto& recorder = inner.Add<Recorder>(&log, "r");
    auto& going = e.CurrentScene().CreateObject("Going");
    auto& sub = going.AddChild("Sub");
    Handle<SceneObject> inDestroy, keptInDestroy;
    auto& g = going.Add<Grabber>();
    // Two opposite cases: g reaches for its own child, which goes in the same destroy, and g2 for
    // an object that stays.
    g.other = &sub;
    g.grabbed = &inDestroy;
    auto& g2 = sub.Add<Grabber>();
    g2.other = &keep;
    g2.grabbed = &keptInDestroy;
    e.Step(0.1);
    // Taken this late on purpose: until here nothing has held a handle to the hidden subtree.
    Handle<SceneObject> toInner(&inner), toKeep(&keep);
    Handle<Recorder> toRecorder(&recorder);
    EXPECT_TRUE(toInner);
    EXPECT_TRUE(toRecorder);
    panel.Destroy();
    going.Destroy();
    e.Step(0.1);
    EXPECT_FALSE(toInner);
    EXPECT_FALSE(toRecorder);
    EXPECT_TRUE(log.empty());  // never awoken, never told
    EXPECT_FALSE(inDestroy);   // taken from an object going in the same destroy
    EXPECT_TRUE(toKeep);
    EXPECT_EQ(&keep, keptInDestroy.Get());
}

TEST(Behaviour, InactiveObjectsAwakeWhenFirstShownAndSkipUpdate) {
    std::vector<std::string> log;  // outlives the engine: OnDestroy writes to it
    Engine e;
    auto& o = e.CurrentScene().CreateObject("O");
    o.SetActive(false);
    o.Add<Recorder>(&log, "r");
    e.Step(0.1);
    EXPECT_TRUE(log.empty());
    // Awake was held back while the object was hidden; the frame that follows adds Start and
    // Update.
    o.SetActive(true);
    e.Step(0.1);
    EXPECT_EQ((std::vector<std::string>{"r.Awake", "r.Start", "r.Update"}), log);
}

TEST(Behaviour, FocusReachesActiveBehaviours) {
    std::vector<std::string> log;  // outlives the engine: OnDestroy writes to it
    Engine e;
    e.CurrentScene().CreateObject("A").Add<Recorder>(&log, "a");
    auto& b = e.CurrentScene().CreateObject("B");
    b.Add<Recorder>(&log, "b");
    b.SetActive(false);
    // The focus change is queued: the log is cleared after this call, and the Blur line still
    // arrives in the next frame, between Start and Update. The hidden b gets none.
    e.SetFocus(false);
    log.clear();
    e.Step(0.1);
    EXPECT_EQ((std::vector<std::string>{"a.Start", "a.Blur", "a.Update"}), log);
    EXPECT_FALSE(e.Focused());
}

TEST(Template, InstantiateBuildsSubtreeThenAwakes) {
    std::vector<std::string> log;  // outlives the engine: OnDestroy writes to it
    Engine e;
    Template popup{"InfoPopUp", [&](SceneObject& root) {
                       // Added to a shown object this would awake at once; inside a template Awake
                       // waits until the builder has returned, so a behaviour can find its whole
                       // subtree there.
                       root.Add<Recorder>(&log, "popup");
                       root.AddChild("Title").Add<Text>("t");
                       root.AddChild("Message").Add<Text>("m");
                       log.push_back("built");
                   }};
    auto& parent = e.CurrentScene().CreateObject("Canvas");
    auto& made = Instantiate(popup, &parent);
    EXPECT_EQ((std::vector<std::string>{"built", "popup.Awake"}), log);
    EXPECT_EQ("InfoPopUp", made.Name());
    EXPECT_EQ(&made, &parent.Child(0));
    EXPECT_EQ("m", made.GetAllInChildren<Text>()[1]->text);
}

TEST(Behaviour, UpdatesGoInCreationOrderToWhatIsShownAndEnabled) {
    using V = std::vector<std::string>;
    struct Case {
        const char* what;
        std::function<void(Tree&)> change;
        V updated;
    } cases[] = {
        {"as built", [](Tree&) {}, {"a", "b", "c"}},
        {"a parent hidden", [](Tree& t) { t.a.SetActive(false); }, {"c"}},
        {"hidden and shown again",
         [](Tree& t) {
             // No frame runs in between, so the two changes must cancel out for the child b as
             // well.
             t.a.SetActive(false);
             t.a.SetActive(true);
         },
         {"a", "b", "c"}},
        {"a child shown", [](Tree& t) { t.d.SetActive(true); }, {"a", "b", "c", "d"}},
        {"disabled", [](Tree& t) { t.rb->enabled = false; }, {"a", "c"}},
        {"disabled under a hidden parent, the parent shown",
         [](Tree& t) {
             // b is disabled while out of view, and showing its parent must not bring it back into
             // the updates.
             t.a.SetActive(false);
             t.rb->enabled = false;
             t.a.SetActive(true);
         },
         {"a", "c"}},
        {"enabled again",
         [](Tree& t) {
             t.rb->enabled = false;
             // Lets a frame pass without b, so that enabling it has to put it back in its old
             // place between a and c.
             t.e.Step(0.1);
             t.rb->enabled = true;
         },
         {"a", "b", "c"}},
        {"moved under a hidden object", [](Tree& t) { t.b.SetParent(&t.d); }, {"a", "c"}},
        {"moved into view: creation order, not tree order",
         [](Tree& t) {
             // The tree now reads a, d, c, b, but the updates keep the order in which the
             // recorders were made.
             t.d.SetActive(true);
             t.d.SetParent(&t.a);
             t.b.SetParent(&t.c);
         },
         {"a", "b", "c", "d"}},
        {"moved out from under a hidden parent",
         [](Tree& t) {
             // As a root b no longer depends on the hidden a, so it updates while a does not.
             t.a.SetActive(false);
             t.b.SetParent(nullptr);
         },
         {"b", "c"}},
        {"destroyed with its subtree", [](Tree& t) { t.a.Destroy(); }, {"c"}},
        {"a shown parent's child destroyed",
         [](Tree& t) {
             // Shown first, so that d is among the updating behaviours when it is destroyed.
             t.d.SetActive(true);
             t.d.Destroy();
         },
         {"a", "b", "c"}},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh tree, so no change carries over to the next.
        Tree t;
        c.change(t);
        EXPECT_EQ(c.updated, t.Updated()) << c.what;
        // the cached hierarchy flag agrees with the objects' own flags up to the root
        for (const Handle<SceneObject>& h : t.objects) {
            SceneObject* o = h.Get();
            if (!o) continue;  // destroyed
            bool shown = true;
            // Works out the flag the slow way, from the object's own flag and those of its
            // ancestors; one hidden ancestor is enough to make it false.
            for (SceneObject* p = o; p; p = p->Parent()) shown = shown && p->ActiveSelf();
            EXPECT_EQ(shown, o->ActiveInHierarchy()) << c.what << ": " << o->Name();
        }
    }
}

TEST(Behaviour, ChangesDuringTheFrameMeetBehavioursStillAhead) {
    Tree t;
    // a shows D and hides B: D starts and updates in this frame (it lies ahead), B does not
    t.ra->onUpdate_ = [&t] {
        t.d.SetActive(true);
        t.b.SetActive(false);
    };
    t.log.clear();
    t.e.Step(0.1);
    // d.Awake stands before c.Update because it runs inside the SetActive call, while d.Start
    // waits until d's own turn after c.
    EXPECT_EQ((std::vector<std::string>{"a.Update", "d.Awake", "c.Update", "d.Start", "d.Update"}),
              t.log);
    // c shows A again, but a's turn has passed: a waits for the next frame
    t.ra->onUpdate_ = nullptr;
    // b is still hidden by its own flag from the first frame, so showing a does not bring it back
    // in the lists below.
    t.rc->onUpdate_ = [&t] { t.a.SetActive(true); };
    t.a.SetActive(false);
    t.log.clear();
    t.e.Step(0.1);
    EXPECT_EQ((std::vector<std::string>{"c.Update", "d.Update"}), t.log);
    t.log.clear();
    t.e.Step(0.1);
    // a has no second Start: showing a behaviour again that has already started just resumes its
    // updates.
    EXPECT_EQ((std::vector<std::string>{"a.Update", "c.Update", "d.Update"}), t.log);
}

namespace {
// Turns a button off as its screen starts.
struct Locker : Behaviour {
    Button* button = nullptr;
    // The button has to be set before the first frame, as it is used here without a check.
    void Start() override { button->interactable = false; }
};
}  // namespace

TEST(Behaviour, StartsBeforeTheFirstInputOfItsFirstFrame) {
    Engine e;
    int clicks = 0;
    e.RegisterScene("Locked", [&clicks](Scene& s) {
        auto& canvas = s.CreateObject("Canvas");
        canvas.Add<Rect>(Vec2{360, 640}, Vec2{720, 1280});
        auto& go = canvas.AddChild("Go");
        go.Add<Rect>(Vec2{0, 0}, Vec2{200, 80});
        auto& button = go.Add<Button>();
        button.OnClick().Add([&clicks] { ++clicks; });
        canvas.Add<Locker>().button = &button;
    });
    e.StartScene("Locked");
    // The button is still interactable here, because Locker has not started. The assertion makes
    // sure the tap was accepted, so zero clicks below means that Start ran before the queued
    // input.
    ASSERT_TRUE(e.Tap("Canvas/Go"));  // queued for the scene's first frame
    e.Step(0.1);
    EXPECT_EQ(0, clicks);
}
