/*
 * Drives coroutine tasks with hand-stepped frames and checks when they resume, stop and end.
 * Owner's log records which steps its coroutines have reached, so its content and order show which
 * frame resumed which task. RunTask leaves a task to itself, while StartTask returns a handle that
 * stops the task when it is reset, reassigned or destroyed. Destroying the owning behaviour ends
 * its tasks too.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"

using namespace engine;

namespace {
// Thirty frames make one second, so a one-second wait is due on the 30th Step and not on the 29th.
constexpr double kFrame = 1.0 / 30;

struct Owner : Behaviour {
    std::vector<std::string> log;
    bool flag = false;
    TaskHandle self;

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
        // StartTask runs the body up to this first wait before it returns, so self holds the
        // handle only once a later frame resumes here.
        co_await NextFrame();
        log.push_back("before stop");
        self.Reset();
        // Reset on the running task takes effect at this suspension, so the line after it is never
        // reached.
        co_await NextFrame();
        log.push_back("after stop");
    }
    // Takes an id rather than a handle, so waiting does not take over ownership: the test keeps
    // the handle and can still stop the task.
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
    // Declared after e because its initialiser uses the engine, and members are built in
    // declaration order.
    Owner& owner = e.CurrentScene().CreateObject("Owner").Add<Owner>();
};
using TimedTask = Fixture;
}  // namespace

TEST_F(TimedTask, RunsAtOnceToFirstWaitThenOncePerFrameInStartOrder) {
    owner.RunTask(owner.Steps("a"));
    owner.RunTask(owner.Steps("b"));
    EXPECT_EQ((std::vector<std::string>{"a begins", "b begins"}), owner.log);
    e.Step(kFrame);
    e.Step(kFrame);
    EXPECT_EQ((std::vector<std::string>{"a begins", "b begins", "a next frame", "b next frame",
                                        "a ends", "b ends"}),
              owner.log);
}

TEST_F(TimedTask, GameTimeWaitIsDueOnItsFrameAndStandsStillAtScaleZero) {
    owner.RunTask(owner.Game(1.0));
    e.Frames(29, kFrame);
    EXPECT_TRUE(owner.log.empty()) << "not yet one frame before";
    e.Step(kFrame);
    EXPECT_EQ(std::vector<std::string>{"game"}, owner.log);

    owner.log.clear();
    owner.RunTask(owner.Game(1.0));
    owner.RunTask(owner.Real(1.0));
    // Frames go on while game time stands still: thirty of them finish the real-time wait and add
    // nothing to the other, which afterwards still needs its full 30 frames.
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
    owner.RunTask(owner.Until());
    EXPECT_TRUE(owner.log.empty()) << "a wait always lasts into a later frame";
    e.Step(kFrame);
    EXPECT_EQ(std::vector<std::string>{"until"}, owner.log);
}

TEST_F(TimedTask, ResettingTheHandleStopsItAndResettingAgainDoesNothing) {
    TaskHandle h = owner.StartTask(owner.Game(1.0));
    EXPECT_TRUE(h.Running());
    h.Reset();
    h.Reset();
    EXPECT_FALSE(h.Running());
    e.Frames(40, kFrame);
    EXPECT_TRUE(owner.log.empty());
    TaskHandle done = owner.StartTask(owner.Steps("x"));
    e.Frames(3, kFrame);
    EXPECT_FALSE(done.Running()) << "a task that ran to its end";
    done.Reset();  // finished: nothing happens
    EXPECT_EQ("x ends", owner.log.back());
}

TEST_F(TimedTask, TheHandleOwnsItsTask) {
    struct Case {
        const char* what;
        std::function<void(TaskHandle&, TaskHandle&)> act;  // on the held one and a spare
        bool heldRuns, spareRuns;                           // just after
        std::vector<std::string> log;                       // after a second of game time
    } cases[] = {
        {"dropped",
         [](TaskHandle& h, TaskHandle&) { TaskHandle gone = std::move(h); },
         false,
         false,
         {}},
        {"moved to the spare",
         [](TaskHandle& h, TaskHandle& spare) { spare = std::move(h); },
         false,
         true,
         {"game"}},
        {"moved, then the moved-from one reset",
         [](TaskHandle& h, TaskHandle& spare) {
             spare = std::move(h);
             h.Reset();
         },
         false,
         true,
         {"game"}},
        {"reassigned: the one it held stops",
         [](TaskHandle& h, TaskHandle& spare) { h = std::move(spare); },
         false,
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        owner.log.clear();
        TaskHandle spare;
        TaskHandle h = owner.StartTask(owner.Game(1.0));
        c.act(h, spare);
        EXPECT_EQ(c.heldRuns, h.Running());
        EXPECT_EQ(c.spareRuns, spare.Running());
        // 31 frames go one past the one-second mark, so a task still alive has logged by now and
        // an empty log proves it was stopped.
        e.Frames(31, kFrame);
        EXPECT_EQ(c.log, owner.log);
    }
}

TEST_F(TimedTask, AHandleOutlivingItsBehaviourStopsNothing) {
    auto& other = e.CurrentScene().CreateObject("Other").Add<Owner>();
    TaskHandle h = other.StartTask(other.Game(1.0));
    TaskHandle mine = owner.StartTask(owner.Game(1.0));
    // Takes effect at the end of the frame, so other must not be used after the next Step; only
    // the handle may be.
    other.Object().Destroy();
    e.Step(kFrame);
    EXPECT_FALSE(h.Running());
    // h is stale here, and resetting it must not hit mine, which is still running and reaches its
    // one second in the frames below.
    h.Reset();
    e.Frames(30, kFrame);
    EXPECT_EQ(std::vector<std::string>{"game"}, owner.log) << "the other behaviour's task ended";
    EXPECT_FALSE(mine.Running());
}

TEST_F(TimedTask, StopFromInsideIsAppliedWhenItSuspends) {
    owner.self = owner.StartTask(owner.StopsItself());
    e.Frames(3, kFrame);
    EXPECT_EQ(std::vector<std::string>{"before stop"}, owner.log);
    EXPECT_FALSE(owner.self.Running());
}

TEST_F(TimedTask, AwaitingATaskYieldsCompletedOrCancelled) {
    TaskHandle a = owner.StartTask(owner.Steps("a"));
    owner.RunTask(owner.Awaits(a.Id()));
    TaskHandle b = owner.StartTask(owner.Game(5));
    owner.RunTask(owner.Awaits(b.Id()));
    owner.RunTask(owner.Awaits(9999));
    // Only the waiter on 9999 answers in this frame: a still has one wait left, and b would run
    // for 150 frames.
    e.Step(kFrame);
    EXPECT_EQ("cancelled", owner.log.back()) << "an unknown task counts as cancelled";
    e.Frames(3, kFrame);
    EXPECT_EQ("completed", owner.log.back());
    owner.log.clear();
    b.Reset();
    e.Step(kFrame);
    EXPECT_EQ(std::vector<std::string>{"cancelled"}, owner.log);
}

TEST_F(TimedTask, EndsWithItsOwnerAndWaitersSeeCancelled) {
    auto& other = e.CurrentScene().CreateObject("Other").Add<Owner>();
    TaskHandle t = other.StartTask(other.Game(1.0));
    owner.RunTask(owner.Awaits(t.Id()));
    other.Object().Destroy();
    e.Step(kFrame);  // destroyed at the end of this frame
    e.Step(kFrame);
    EXPECT_EQ(std::vector<std::string>{"cancelled"}, owner.log);
}

TEST_F(TimedTask, AThrowingTaskIsLoggedAndEnds) {
    TaskHandle t = owner.StartTask(owner.Throws());
    // The first frame resumes the task and the exception ends it. It does not escape from Frames
    // but leaves its text in the engine's log.
    e.Frames(2, kFrame);
    EXPECT_FALSE(t.Running());
    EXPECT_EQ("timed task failed: bad row", e.Logs().back());
}
