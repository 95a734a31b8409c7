#include <gtest/gtest.h>

#include "platform/engine.h"

using namespace engine;

namespace {
constexpr double kFrame = 1.0 / 30;

struct Owner : Behaviour {
    std::vector<std::string> log;
    bool flag = false;
    TaskId self = 0;

    Task Steps(std::string name) {
        log.push_back(name + " begins");
        co_await NextFrame();
        log.push_back(name + " next frame");
        co_await NextFrame();
        log.push_back(name + " ends");
    }
    Task Game(double s) {
        co_await WaitSeconds(s);
        log.push_back("game");
    }
    Task Real(double s) {
        co_await WaitRealtime(s);
        log.push_back("real");
    }
    Task Until() {
        co_await WaitUntil([this] { return flag; });
        log.push_back("until");
    }
    Task StopsItself() {
        co_await NextFrame();
        log.push_back("before stop");
        StopTask(self);
        co_await NextFrame();
        log.push_back("after stop");
    }
    Task Awaits(TaskId other) {
        bool done = co_await WaitTask(other);
        log.push_back(done ? "completed" : "cancelled");
    }
    Task Throws() {
        co_await NextFrame();
        throw std::runtime_error("bad row");
    }
};

struct Fixture : ::testing::Test {
    Engine e;
    Owner& owner = e.CurrentScene().CreateObject("Owner").Add<Owner>();
};
using TimedTask = Fixture;
}  // namespace

TEST_F(TimedTask, RunsAtOnceToFirstWaitThenOncePerFrameInStartOrder) {
    owner.StartTask(owner.Steps("a"));
    owner.StartTask(owner.Steps("b"));
    EXPECT_EQ((std::vector<std::string>{"a begins", "b begins"}), owner.log);
    e.Step(kFrame);
    e.Step(kFrame);
    EXPECT_EQ((std::vector<std::string>{"a begins", "b begins", "a next frame", "b next frame",
                                        "a ends", "b ends"}),
              owner.log);
}

TEST_F(TimedTask, GameTimeWaitIsDueOnItsFrameAndStandsStillAtScaleZero) {
    owner.StartTask(owner.Game(1.0));
    e.Frames(29, kFrame);
    EXPECT_TRUE(owner.log.empty()) << "not yet one frame before";
    e.Step(kFrame);
    EXPECT_EQ(std::vector<std::string>{"game"}, owner.log);

    owner.log.clear();
    owner.StartTask(owner.Game(1.0));
    owner.StartTask(owner.Real(1.0));
    e.Time().SetTimeScale(0);
    e.Frames(30, kFrame);
    EXPECT_EQ(std::vector<std::string>{"real"}, owner.log);
    e.Time().SetTimeScale(1);
    e.Frames(29, kFrame);
    EXPECT_EQ(std::vector<std::string>{"real"}, owner.log);
    e.Step(kFrame);
    EXPECT_EQ((std::vector<std::string>{"real", "game"}), owner.log);
}

TEST_F(TimedTask, WaitUntilChecksOncePerFrame) {
    owner.flag = true;
    owner.StartTask(owner.Until());
    EXPECT_TRUE(owner.log.empty()) << "a wait always lasts into a later frame";
    e.Step(kFrame);
    EXPECT_EQ(std::vector<std::string>{"until"}, owner.log);
}

TEST_F(TimedTask, StopByIdEndsItAndStoppingAgainDoesNothing) {
    TaskId id = owner.StartTask(owner.Game(1.0));
    EXPECT_TRUE(owner.TaskRunning(id));
    owner.StopTask(id);
    owner.StopTask(id);
    EXPECT_FALSE(owner.TaskRunning(id));
    e.Frames(40, kFrame);
    EXPECT_TRUE(owner.log.empty());
    TaskId done = owner.StartTask(owner.Steps("x"));
    e.Frames(3, kFrame);
    owner.StopTask(done);  // finished: nothing happens
    EXPECT_EQ("x ends", owner.log.back());
}

TEST_F(TimedTask, StopFromInsideIsAppliedWhenItSuspends) {
    owner.self = owner.StartTask(owner.StopsItself());
    e.Frames(3, kFrame);
    EXPECT_EQ(std::vector<std::string>{"before stop"}, owner.log);
    EXPECT_FALSE(owner.TaskRunning(owner.self));
}

TEST_F(TimedTask, AwaitingATaskYieldsCompletedOrCancelled) {
    TaskId a = owner.StartTask(owner.Steps("a"));
    owner.StartTask(owner.Awaits(a));
    TaskId b = owner.StartTask(owner.Game(5));
    owner.StartTask(owner.Awaits(b));
    owner.StartTask(owner.Awaits(9999));
    e.Step(kFrame);
    EXPECT_EQ("cancelled", owner.log.back()) << "an unknown task counts as cancelled";
    e.Frames(3, kFrame);
    EXPECT_EQ("completed", owner.log.back());
    owner.log.clear();
    owner.StopTask(b);
    e.Step(kFrame);
    EXPECT_EQ(std::vector<std::string>{"cancelled"}, owner.log);
}

TEST_F(TimedTask, EndsWithItsOwnerAndWaitersSeeCancelled) {
    auto& other = e.CurrentScene().CreateObject("Other").Add<Owner>();
    TaskId t = other.StartTask(other.Game(1.0));
    owner.StartTask(owner.Awaits(t));
    other.Object().Destroy();
    e.Step(kFrame);  // destroyed at the end of this frame
    e.Step(kFrame);
    EXPECT_EQ(std::vector<std::string>{"cancelled"}, owner.log);
}

TEST_F(TimedTask, AThrowingTaskIsLoggedAndEnds) {
    TaskId t = owner.StartTask(owner.Throws());
    e.Frames(2, kFrame);
    EXPECT_FALSE(owner.TaskRunning(t));
    EXPECT_EQ("timed task failed: bad row", e.Logs().back());
}
