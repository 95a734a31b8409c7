// Timed tasks: C++20 coroutines owned by a behaviour and resumed by the engine once per frame.
//
// Rules that keep coroutines safe under gcc 12:
//  - a task is a member function or takes its parameters by value (no reference parameters,
//    no capturing coroutine lambdas);
//  - `co_await` stands as a whole statement or as `auto x = co_await ...;`, never inside `?:`
//    or a larger expression;
//  - a task never destroys its own running frame: a stop from inside is applied once it suspends.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

using TaskId = std::uint64_t;  // 0 is never a task

namespace detail {
enum class WaitKind { None, Frame, GameTime, RealTime, Until, TaskEnd };
struct WaitState {
    WaitKind kind = WaitKind::None;
    std::uint64_t frame =
        0;  // frame in which the task suspended; every wait lasts into a later frame
    double due = 0;
    std::function<bool()> until;
    TaskId other = 0;
    bool otherCompleted = false;  // result of a TaskEnd wait
};
// Time snapshot of the current engine (defined in Engine.cpp).
std::uint64_t CurrentFrame();
double CurrentGameTime();
double CurrentRealTime();
}  // namespace detail

class Task {
  public:
    struct promise_type {
        detail::WaitState wait;
        std::exception_ptr error;
        Task get_return_object() {
            return Task(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() {
        if (handle_) handle_.destroy();
    }
    Handle Release() { return std::exchange(handle_, {}); }

  private:
    Handle handle_;
};

namespace detail {
struct WaitBase {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Resumes in the next frame.
struct NextFrame : detail::WaitBase {
    void await_suspend(Task::Handle h) const {
        h.promise().wait = {detail::WaitKind::Frame, detail::CurrentFrame(), 0, {}, 0, false};
    }
};

// Resumes once `seconds` of game time have passed (stands still at time scale 0).
struct WaitSeconds : detail::WaitBase {
    explicit WaitSeconds(double s) : seconds(s) {}
    double seconds;
    void await_suspend(Task::Handle h) const {
        h.promise().wait = {detail::WaitKind::GameTime,
                            detail::CurrentFrame(),
                            detail::CurrentGameTime() + seconds,
                            {},
                            0,
                            false};
    }
};

// Resumes once `seconds` of real (unscaled) time have passed.
struct WaitRealtime : detail::WaitBase {
    explicit WaitRealtime(double s) : seconds(s) {}
    double seconds;
    void await_suspend(Task::Handle h) const {
        h.promise().wait = {detail::WaitKind::RealTime,
                            detail::CurrentFrame(),
                            detail::CurrentRealTime() + seconds,
                            {},
                            0,
                            false};
    }
};

// Resumes in the first later frame in which `condition` holds (checked once per frame).
struct WaitUntil : detail::WaitBase {
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    std::function<bool()> condition;
    void await_suspend(Task::Handle h) {
        h.promise().wait = {
            detail::WaitKind::Until, detail::CurrentFrame(), 0, std::move(condition), 0, false};
    }
};

// Resumes when task `id` has ended; yields true when it ran to its end, false when it was
// stopped or destroyed with its owner (or never existed).
struct WaitTask {
    explicit WaitTask(TaskId t) : id(t) {}
    TaskId id;
    Task::promise_type* promise = nullptr;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) {
        promise = &h.promise();
        promise->wait = {detail::WaitKind::TaskEnd, detail::CurrentFrame(), 0, {}, id, false};
    }
    bool await_resume() const noexcept { return promise && promise->wait.otherCompleted; }
};

}  // namespace engine
