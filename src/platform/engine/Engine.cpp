/*
 * Runs the engine one frame at a time. Step advances the clocks, then runs hooks, input, behaviour
 * updates, timed tasks, queued destroys, a pending scene change and the store commit, in that
 * order. Destroys and scene changes wait for the end of the frame because behaviours and task
 * bodies may still be on the stack when they are asked for. Timed tasks are coroutines held in
 * records that outlive their frames until RunTasks clears them out. One engine is current at a
 * time, and the free functions reach it through Engine::Current, which throws without one.
 */
#include "platform/engine/Engine.h"

#include <sys/random.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <stdexcept>

namespace engine {

Engine* Engine::current_ = nullptr;

namespace detail {
std::uint64_t CurrentFrame() { return Engine::Current().Time().FrameCount(); }
double CurrentGameTime() { return Engine::Current().Time().GameTime(); }
double CurrentRealTime() { return Engine::Current().Time().RealTime(); }
}  // namespace detail

// Waits compare against times summed from frame steps; the slack keeps 30 steps of 1/30 s
// equal to one second.
constexpr double kTimeSlack = 1e-7;

// ---- Time

void Time::Advance(double dt) {
    // A negative, infinite or NaN step still counts as a frame but adds no time, so the clocks
    // never run backwards.
    if (dt < 0 || !std::isfinite(dt)) dt = 0;
    ++frame_;
    unscaledDelta_ = dt;
    delta_ = dt * scale_;
    realTime_ += dt;
    gameTime_ += delta_;
    if (!smoothSet_) {
        smoothDelta_ = delta_;
        smoothSet_ = true;
    } else {
        // Moves a fifth of the way to the new value each frame: from 0.02 with a frame of 0.07 it
        // goes to 0.03. The first frame is taken whole, so the average does not climb from zero.
        smoothDelta_ += (delta_ - smoothDelta_) * 0.2;
        if (std::abs(smoothDelta_ - delta_) < 1e-12) smoothDelta_ = delta_;
    }
}

std::chrono::system_clock::time_point Time::DeviceNow() const {
    return clock_ ? clock_() : std::chrono::system_clock::now();
}

LocalDateTime Time::DeviceLocalNow() const {
    using namespace std::chrono;
    // The offset is added before the split into days, so the date is the local one: 20:00 UTC at
    // +540 minutes becomes 05:00 of the next day.
    auto t = time_point_cast<milliseconds>(DeviceNow()) + offset_;
    // floor rounds down for times before 1970 too, which keeps the rest of the day from going
    // negative.
    auto days = floor<std::chrono::days>(t);
    year_month_day ymd{days};
    auto rest = t - days;
    LocalDateTime d;
    d.year = static_cast<int>(ymd.year());
    d.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    d.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    d.hour = static_cast<int>(duration_cast<hours>(rest).count());
    d.minute = static_cast<int>(duration_cast<minutes>(rest).count() % 60);
    d.second = static_cast<int>(duration_cast<seconds>(rest).count() % 60);
    d.millisecond = static_cast<int>(rest.count() % 1000);
    return d;
}

// ---- Random

int Rng::Range(int lo, int hi) {
    if (hi <= lo) return lo;
    // Widened to 64 bits first, since hi - lo can exceed an int when the bounds are far apart.
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo);
    // The largest multiple of span that fits. Draws at or above it are repeated so that every
    // result is equally likely: for a span of 10 the top six 64-bit values are rejected. One call
    // may therefore use more than one draw.
    std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t v;
    do v = gen_();
    while (v >= limit);
    return static_cast<int>(lo + static_cast<std::int64_t>(v % span));
}

float Rng::Value() {
    // 24 random bits give every float in [0, 1) on a uniform grid.
    return static_cast<float>(gen_() >> 40) / static_cast<float>(1u << 24);
}

// Value stays below 1, yet rounding can still give hi: from 1 to 2, the largest draw of 1 - 2^-24
// rounds to 2. An empty range uses no draw.
float Rng::Range(float lo, float hi) {
    if (hi <= lo) return lo;
    return lo + (hi - lo) * Value();
}

std::string SecureRandomBytes(std::size_t n) {
    std::string out(n, '\0');
    std::size_t got = 0;
    // getrandom may return fewer bytes than asked for, so the rest is requested again. A failure
    // throws rather than handing back the zeros the string was filled with.
    while (got < n) {
        auto r = getrandom(out.data() + got, n - got, 0);
        if (r < 0) throw std::runtime_error("no secure random source");
        got += static_cast<std::size_t>(r);
    }
    return out;
}

std::string SecureRandomHex(std::size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string raw = SecureRandomBytes(n), out;
    for (unsigned char c : raw) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

// ---- Logging

void LogLine(std::string line) {
    if (Engine::HasCurrent()) {
        Engine::Current().AddLog(std::move(line));
    } else {
        std::cerr << line << '\n';
    }
}

void Engine::AddLog(std::string line) {
    if (options_.logToStderr) std::cerr << line << '\n';
    // The sink reads the line before the next step moves it into logs_.
    if (options_.logSink) options_.logSink(line);
    logs_.push_back(std::move(line));
}

// ---- Engine

Engine::Engine(EngineOptions options)
    : options_(std::move(options)), rng_(options_.randomSeed), resources_(options_.contentFolder) {
    if (current_) throw std::logic_error("another engine is current");
    time_.clock_ = options_.deviceClock;
    time_.offset_ = options_.localOffset;
    // The store logs through this engine directly, because LogLine would not find it until
    // current_ is set below.
    store_ = std::make_unique<LocalStore>(options_.dataFolder,
                                          [this](const std::string& line) { AddLog(line); });
    current_ = this;
    // A nameless empty scene stands from the start, so scene_ can be used before the first load.
    scene_ = std::make_unique<Scene>(*this, "");
}

// The scene goes first, while the tasks, the store and Current still work for code its teardown
// runs; what that code stores is part of the last commit. Coroutine frames do not free themselves,
// so those left are destroyed by hand. Errors go to stderr, as a destructor must not throw.
Engine::~Engine() {
    if (scene_) scene_->Teardown();
    scene_.reset();
    for (auto& t : tasks_)
        if (t->handle) t->handle.destroy();
    tasks_.clear();
    taskIndex_.clear();
    try {
        if (store_) store_->Commit();
    } catch (const std::exception& e) {
        std::cerr << "local store: " << e.what() << '\n';
    }
    current_ = nullptr;
}

// Afterwards store_ is null, so neither Store nor Step may be called; the destructor allows for
// it.
void Engine::CloseStore() {
    if (!store_) return;
    try {
        store_->Commit();
    } catch (const std::exception& e) {
        std::cerr << "local store: " << e.what() << '\n';
    }
    store_.reset();
}

Engine& Engine::Current() {
    if (!current_) throw std::logic_error("no engine is current");
    return *current_;
}

bool Engine::HasCurrent() { return current_ != nullptr; }

void Engine::Step(double dt) {
    inFrame_ = true;
    time_.Advance(dt);
    // Runs over a copy, so a hook may add or remove hooks. One added now first runs in the next
    // frame; one removed now still runs in this one.
    auto hooks = hooks_;
    for (auto& h : hooks) h.second();
    // With input to dispatch, the behaviours new to the frame start first, so that the first tap
    // already meets what their Start set up; without, each starts right before its first Update.
    if (!input_.empty()) {
        StartPass();
    } else {
        // An empty range, so UpdatePass holds no behaviour back.
        startBorn_ = {0, 0};
    }
    DispatchInput();
    UpdatePass();
    RunTasks();
    ApplyDestroys();
    ApplySceneChange();
    if (store_->Changed()) {
        try {
            store_->Commit();
        } catch (const std::exception& e) {
            AddLog(std::string("local store: ") + e.what());
        }
    }
    inFrame_ = false;
}

void Engine::Frames(int n, double dt) {
    for (int i = 0; i < n && !quit_; ++i) Step(dt);
}

void Engine::Seconds(double seconds, double dt) {
    double end = time_.RealTime() + seconds - kTimeSlack;
    while (time_.RealTime() < end && !quit_) Step(dt);
}

Engine::HookId Engine::AddDeliveryHook(std::function<void()> hook) {
    hooks_.emplace_back(nextHook_, std::move(hook));
    return nextHook_++;
}

void Engine::RemoveDeliveryHook(HookId id) {
    std::erase_if(hooks_, [&](auto& h) { return h.first == id; });
}

// ---- Scenes

void Engine::RegisterScene(std::string name, std::function<void(Scene&)> builder) {
    sceneBuilders_[std::move(name)] = std::move(builder);
}

// Only notes the name; when several known scenes are asked for in one frame, the last wins.
void Engine::LoadScene(const std::string& name) {
    if (!sceneBuilders_.count(name)) {
        AddLog("scene not registered: " + name);
        return;
    }
    pendingScene_ = name;
}

void Engine::StartScene(const std::string& name) {
    LoadScene(name);
    // Inside a frame or a task body the change stays pending, since replacing the scene would pull
    // down objects whose code is still running.
    if (!inFrame_ && running_.empty()) ApplySceneChange();
}

void Engine::ApplySceneChange() {
    if (!pendingScene_) return;
    std::string name = *pendingScene_;
    // Cleared before the builder runs, so that a LoadScene made while building is kept for a later
    // change.
    pendingScene_.reset();
    scene_->Teardown();
    scene_ = std::make_unique<Scene>(*this, name);
    // Holds back Awake until the whole scene is built. If the builder throws, the part already
    // made stays and is still woken.
    BeginBuild();
    try {
        sceneBuilders_[name](*scene_);
    } catch (const std::exception& e) {
        AddLog("scene " + name + " failed to build: " + e.what());
    }
    for (std::size_t i = 0; i < scene_->RootCount(); ++i)
        toAwake_.push_back(Handle<SceneObject>(&scene_->Root(i)));
    EndBuild();
}

void Engine::EndBuild() {
    // Builds may nest; only the outermost end wakes the objects.
    if (--building_ > 0) return;
    // The list is taken out first because an Awake may build more objects and fill toAwake_ again.
    // Each handle is checked in turn, as an earlier Awake may have removed or deactivated its
    // object.
    auto list = std::move(toAwake_);
    toAwake_.clear();
    for (auto& h : list)
        if (auto* o = h.Get(); o && o->ActiveInHierarchy()) AwakeTree(*o);
}

// Wakes an object's behaviours before its children. Both loops use indexes because an Awake may
// add components or children, which would invalidate iterators.
void Engine::AwakeTree(SceneObject& o) {
    if (building_ > 0 || !o.ActiveSelf()) return;
    Handle<SceneObject> self(&o);
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Behaviour& b = *o.components_[i];
        if (b.awoken_ || b.destroyed_) continue;
        // Set before the call, so that a nested walk over the same object does not wake it twice.
        b.awoken_ = true;
        b.Awake();
        // Awake may have destroyed its own object, after which o must not be touched.
        if (!self) return;
        scene_->QueueStart(b);
    }
    for (std::size_t i = 0; i < o.children_.size(); ++i) AwakeTree(*o.children_[i]);
}

// Starts the behaviours new to the frame in creation order. Those made by a Start start in the
// next frame, as those made by an Update do.
void Engine::StartPass() {
    Scene& scene = *scene_;
    // Behaviours numbered from here on are born during this pass. With limit 10 and two made by a
    // Start, startBorn_ ends as {10, 12} and UpdatePass skips 10 and 11.
    const std::uint64_t limit = scene.nextSeq_;
    startBorn_ = {limit, limit};
    std::vector<Behaviour*> batch, later;
    // Repeats because a Start may queue older behaviours, which still start now. Once only newly
    // born ones are left, the batch is empty and they stay queued.
    while (!scene.toStart_.empty()) {
        batch.clear();
        for (Behaviour* b : scene.toStart_) (b->seq_ < limit ? batch : later).push_back(b);
        scene.toStart_.swap(later);
        later.clear();
        if (batch.empty()) break;
        std::sort(batch.begin(), batch.end(),
                  [](const Behaviour* a, const Behaviour* b) { return a->seq_ < b->seq_; });
        for (Behaviour* b : batch) {
            b->queuedStart_ = false;
            if (b->started_ || !b->live_ || !b->awoken_) continue;
            b->started_ = true;
            b->Start();
        }
    }
    startBorn_.second = scene.nextSeq_;
}

void Engine::UpdatePass() {
    Scene& scene = *scene_;
    const std::uint64_t bornFrom = startBorn_.first, bornTo = startBorn_.second;
    scene.ForEachLive(scene.nextSeq_, [&](Behaviour& b) {
        if (!b.awoken_ || (b.seq_ >= bornFrom && b.seq_ < bornTo)) return;
        if (!b.started_) {
            b.started_ = true;
            b.Start();
            // Start may have ended the behaviour, in which case its Update must not run.
            if (!b.live_) return;
        }
        b.Update();
    });
}

void Engine::ApplyDestroys() {
    while (!scene_->destroyQueue_.empty()) {
        SceneObject* o = scene_->destroyQueue_.front();
        // Taken off the queue before the destroy, so that destroys queued by it are handled in
        // this same loop.
        scene_->destroyQueue_.erase(scene_->destroyQueue_.begin());
        scene_->DestroyNow(*o);
    }
}

// ---- Application

void Engine::Quit() {
    // The current frame still runs to its end; Frames and Seconds take no further step.
    quit_ = true;
    AddLog("application quit");
}

void Engine::OpenURL(const std::string& address) {
    urls_.push_back(address);
    AddLog("open address (not opened): " + address);
}

void Engine::SetFocus(bool focused) {
    InputEvent e{InputEvent::Focus, {}, focused, {}, {}};
    input_.push_back(std::move(e));
}

// ---- Tasks

TaskId Engine::AddTask(Behaviour& owner, Task task) {
    auto h = task.Release();
    // 0 stands for no task; real ids begin at 1.
    if (!h) return 0;
    TaskId id = nextTask_++;
    // Each record has its own allocation, so pointers to it stay valid when a task body starts
    // more tasks and tasks_ grows.
    auto rec = std::make_unique<TaskRecord>(TaskRecord{id, &owner, h, false});
    TaskRecord* r = rec.get();
    tasks_.push_back(std::move(rec));
    taskIndex_[id] = r;
    owner.tasks_.push_back(id);
    // Run the body at once up to its first wait.
    running_.push_back(id);
    h.resume();
    running_.pop_back();
    if (h.done()) {
        EndTask(*r, true);
        return id;
    }
    if (r->stopRequested) EndTask(*r, false);
    return id;
}

// A coroutine may be destroyed only while suspended, so one on the stack is just marked; AddTask
// or RunTasks ends it when control returns. It then counts as completed only if its body reached
// its end.
void Engine::StopTaskNow(TaskId id, bool completed) {
    auto it = taskIndex_.find(id);
    if (it == taskIndex_.end()) return;
    TaskRecord& r = *it->second;
    // A running frame (this task or one that started it) is ended once it suspends.
    if (IsRunning(id) || r.stopRequested) {
        r.stopRequested = true;
        return;
    }
    EndTask(r, completed);
}

void Engine::EndTask(TaskRecord& r, bool completed) {
    if (!r.handle) return;
    TaskId id = r.id;
    auto h = r.handle;
    // An empty handle marks the record as ended, which makes a second call harmless. The record
    // itself stays in tasks_ because RunTasks may be walking that list by index.
    r.handle = {};
    if (r.owner) std::erase(r.owner->tasks_, id);
    taskIndex_.erase(id);
    tasksCompact_ = true;
    if (auto err = h.promise().error) {
        try {
            std::rethrow_exception(err);
        } catch (const std::exception& e) {
            AddLog(std::string("timed task failed: ") + e.what());
        } catch (...) {
            AddLog("timed task failed");
        }
        // A task that threw counts as not completed for those waiting on it.
        completed = false;
    }
    h.destroy();
    for (auto& t : tasks_) {
        if (!t->handle) continue;
        auto& w = t->handle.promise().wait;
        // Wakes the waiters by clearing the id they wait for; they are resumed by RunTasks, not
        // from here.
        if (w.kind == detail::WaitKind::TaskEnd && w.other == id) {
            w.otherCompleted = completed;
            w.other = 0;  // ready
        }
    }
}

void Engine::KillTasksOf(Behaviour& b) {
    // A copy, since EndTask erases ids from the owner's own list.
    auto ids = b.tasks_;
    for (auto id : ids) {
        auto it = taskIndex_.find(id);
        if (it == taskIndex_.end()) continue;
        if (IsRunning(id)) {
            it->second->stopRequested = true;
            // A running task can outlive its behaviour until it suspends, so EndTask must not find
            // the old owner.
            it->second->owner = nullptr;
            continue;
        }
        EndTask(*it->second, false);
    }
    b.tasks_.clear();
}

bool Engine::TaskReady(TaskRecord& r) {
    auto& w = r.handle.promise().wait;
    // Holds the task until the frame count has passed w.frame, even if its time or condition is
    // already met.
    if (time_.FrameCount() <= w.frame) return false;
    switch (w.kind) {
        case detail::WaitKind::None:
        case detail::WaitKind::Frame:
            return true;
        case detail::WaitKind::GameTime:
            return time_.GameTime() + kTimeSlack >= w.due;
        case detail::WaitKind::RealTime:
            return time_.RealTime() + kTimeSlack >= w.due;
        case detail::WaitKind::Until:
            return !w.until || w.until();
        case detail::WaitKind::TaskEnd:
            if (w.other != 0 && !TaskAlive(w.other)) {
                w.other = 0;  // never existed or ended before we looked: cancelled
                w.otherCompleted = false;
            }
            return w.other == 0;
    }
    return true;
}

void Engine::RunTasks() {
    // Tasks added during the pass lie beyond n and wait for the next frame, having already run to
    // their first wait in AddTask.
    std::size_t n = tasks_.size();
    for (std::size_t i = 0; i < n; ++i) {
        TaskRecord* r = tasks_[i].get();
        if (!r->handle) continue;
        if (r->stopRequested) {
            EndTask(*r, false);
            continue;
        }
        if (!TaskReady(*r)) continue;
        if (!r->handle) continue;  // a condition stopped it
        running_.push_back(r->id);
        r->handle.resume();
        running_.pop_back();
        if (r->handle.done()) {
            EndTask(*r, true);
        } else if (r->stopRequested) {
            EndTask(*r, false);
        }
    }
    // Ended records are removed only after the walk, when no index or record pointer is in use.
    if (tasksCompact_) {
        std::erase_if(tasks_, [](const std::unique_ptr<TaskRecord>& t) { return !t->handle; });
        tasksCompact_ = false;
    }
}

}  // namespace engine
