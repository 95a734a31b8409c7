/*
 * Checks when an engine really switches scenes. A Changer asks for the next scene during Update
 * and writes the current scene's name to a shared log from its callbacks, so the order of the
 * entries shows the moment of the switch. The second test asks for an unregistered name and
 * expects a log line and no switch.
 */
#include <gtest/gtest.h>

#include "platform/engine.h"

using namespace engine;

namespace {
struct Changer : Behaviour {
    std::string next;
    std::vector<std::string>* log;
    Changer(std::string n, std::vector<std::string>* l) : next(std::move(n)), log(l) {}
    void Update() override {
        if (!next.empty()) LoadScene(next);
        // Still reads First after LoadScene("Second"), because the switch waits for the end of the
        // frame.
        log->push_back(SceneName() + ".Update");
    }
    void OnDestroy() override { log->push_back(SceneName() + ".OnDestroy"); }
    Task Forever() {
        for (;;) co_await NextFrame();
    }
};
}  // namespace

TEST(Scene, ChangeTakesEffectAtFrameEndAndEndsTheOldScene) {
    std::vector<std::string> log;  // outlives the engine: OnDestroy writes to it
    Engine e;
    TaskHandle task;
    Changer* first = nullptr;
    e.RegisterScene("First", [&](Scene& s) {
        first = &s.CreateObject("Main").Add<Changer>("Second", &log);
        task = first->StartTask(first->Forever());
    });
    e.RegisterScene("Second", [&](Scene& s) { s.CreateObject("Main").Add<Changer>("", &log); });
    e.StartScene("First");
    EXPECT_EQ("First", e.SceneName());
    EXPECT_TRUE(task.Running());
    e.Step(0.1);
    EXPECT_EQ("Second", e.SceneName());
    e.Step(0.1);
    // First.OnDestroy falls inside the first Step, still under the old scene's name.
    EXPECT_EQ((std::vector<std::string>{"First.Update", "First.OnDestroy", "Second.Update"}), log);
}

TEST(Scene, UnknownSceneIsLoggedAndChangesNothing) {
    Engine e;
    e.RegisterScene("A", [](Scene& s) { s.CreateObject("X"); });
    e.StartScene("A");
    e.LoadScene("Nowhere");
    e.Step(0.1);
    EXPECT_EQ("A", e.SceneName());
    EXPECT_EQ("scene not registered: Nowhere", e.Logs().back());
}
