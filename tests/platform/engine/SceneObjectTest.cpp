#include <gtest/gtest.h>

#include "platform/engine.h"

using namespace engine;

namespace {
struct Recorder : Behaviour {
    std::vector<std::string>* log;
    std::string name;
    Recorder(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
    void Awake() override { log->push_back(name + ".Awake"); }
    void Start() override { log->push_back(name + ".Start"); }
    void Update() override { log->push_back(name + ".Update"); }
    void OnDestroy() override { log->push_back(name + ".OnDestroy"); }
    void OnFocus(bool f) override { log->push_back(name + (f ? ".Focus" : ".Blur")); }
};
}  // namespace

TEST(SceneObject, ChildrenKeepOrderAndPathsFindThem) {
    Engine e;
    auto& root = e.CurrentScene().CreateObject("Canvas");
    auto& popup = root.AddChild("Popup");
    popup.AddChild("Title");
    popup.AddChild("Text");
    popup.AddChild("Text").AddChild("Inner");
    EXPECT_EQ(&popup.Child(1), popup.Find("Text"));
    EXPECT_EQ(&popup.Child(2), popup.Find("#2"));
    EXPECT_EQ(&popup.Child(2).Child(0), e.CurrentScene().Find("Canvas/Popup/#2/Inner"));
    EXPECT_EQ(nullptr, root.Find("Popup/Missing"));
    EXPECT_EQ("Canvas/Popup/Text/Inner", popup.Child(2).Child(0).Path());
    EXPECT_EQ(2u, e.CurrentScene().FindAll("Popup/Text").size());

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
    EXPECT_EQ(&t, o.Get<Graphic>());
    EXPECT_EQ(nullptr, o.Get<Image>());
    EXPECT_EQ("Icon/X", o.GetInChildren<Image>()->sprite);
    EXPECT_EQ(&t, o.Child(0).GetInParent<Text>());
}

TEST(Behaviour, LifecycleRunsInOrderAndDestroyWaitsForFrameEnd) {
    std::vector<std::string> log;  // outlives the engine: OnDestroy writes to it
    Engine e;
    auto& o = e.CurrentScene().CreateObject("O");
    o.Add<Recorder>(&log, "r");
    EXPECT_EQ((std::vector<std::string>{"r.Awake"}), log);
    e.Step(0.1);
    e.Step(0.1);
    EXPECT_EQ((std::vector<std::string>{"r.Awake", "r.Start", "r.Update", "r.Update"}), log);

    log.clear();
    Handle<Recorder> h(o.Get<Recorder>());
    o.Destroy();
    EXPECT_TRUE(h);  // alive until the frame ends
    e.Step(0.1);
    EXPECT_EQ((std::vector<std::string>{"r.Update", "r.OnDestroy"}), log);
    EXPECT_FALSE(h);
    EXPECT_EQ(0u, e.CurrentScene().RootCount());
}

TEST(Behaviour, InactiveObjectsAwakeWhenFirstShownAndSkipUpdate) {
    std::vector<std::string> log;  // outlives the engine: OnDestroy writes to it
    Engine e;
    auto& o = e.CurrentScene().CreateObject("O");
    o.SetActive(false);
    o.Add<Recorder>(&log, "r");
    e.Step(0.1);
    EXPECT_TRUE(log.empty());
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
    e.SetFocus(false);
    log.clear();
    e.Step(0.1);
    EXPECT_EQ((std::vector<std::string>{"a.Blur", "a.Start", "a.Update"}), log);
    EXPECT_FALSE(e.Focused());
}

TEST(Template, InstantiateBuildsSubtreeThenAwakes) {
    std::vector<std::string> log;  // outlives the engine: OnDestroy writes to it
    Engine e;
    Template popup{"InfoPopUp", [&](SceneObject& root) {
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
