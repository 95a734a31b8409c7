// The engine runtime: one instance at a time, stepped frame by frame.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/Audio.h"
#include "platform/engine/LocalStore.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Task.h"
#include "platform/engine/Ui.h"

namespace engine {

using DeviceClock = std::function<std::chrono::system_clock::time_point()>;

struct EngineOptions {
    std::filesystem::path contentFolder;  // resources by path; empty: none
    std::filesystem::path dataFolder;     // the local store's folder; empty: in memory
    std::uint64_t randomSeed = 1;
    DeviceClock deviceClock;                   // empty: the system clock
    std::chrono::minutes localOffset{9 * 60};  // device time zone, Korea (UTC+9) by default
    std::string appVersion = "1.0.0";
    float screenDpi = 96;  // dots per inch of the screen's points
    bool logToStderr = true;
    std::function<void(const std::string&)> logSink;  // also gets every log line, when set
};

// Calendar fields of a device-local time.
struct LocalDateTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0, millisecond = 0;
};

class Time {
  public:
    double GameTime() const { return gameTime_; }  // scaled seconds since the engine started
    double DeltaTime() const { return delta_; }    // scaled seconds of this frame
    double RealTime() const { return realTime_; }  // unscaled seconds since the engine started
    double UnscaledDeltaTime() const { return unscaledDelta_; }
    double SmoothDeltaTime() const { return smoothDelta_; }  // smoothed scaled frame time
    double TimeScale() const { return scale_; }
    void SetTimeScale(double s) { scale_ = s < 0 ? 0 : s; }
    std::uint64_t FrameCount() const { return frame_; }

    // Device clock, UTC, and in the device's time zone.
    std::chrono::system_clock::time_point DeviceNow() const;
    std::chrono::minutes LocalOffset() const { return offset_; }
    LocalDateTime DeviceLocalNow() const;
    void SetDeviceClock(DeviceClock c) { clock_ = std::move(c); }

  private:
    friend class Engine;
    void Advance(double dt);
    double gameTime_ = 0, delta_ = 0, realTime_ = 0, unscaledDelta_ = 0, smoothDelta_ = 0,
           scale_ = 1;
    bool smoothSet_ = false;
    std::uint64_t frame_ = 0;
    DeviceClock clock_;
    std::chrono::minutes offset_{540};
};

// One seeded generator for the game.
class Rng {
  public:
    explicit Rng(std::uint64_t seed) : gen_(seed) {}
    int Range(int minInclusive, int maxExclusive);  // returns min when max <= min
    float Range(float minInclusive, float maxInclusive);
    float Value();  // [0, 1)
    void Seed(std::uint64_t seed) { gen_.seed(seed); }

  private:
    std::mt19937_64 gen_;
};

// Bytes from the operating system's secure source.
std::string SecureRandomBytes(std::size_t n);
// Hex text of n secure random bytes.
std::string SecureRandomHex(std::size_t n);

// What takes pointer hits on a screen that stands still, in drawing order with its place: hit
// tests of many points at the cost of one walk of the tree.
class HitTargets {
  public:
    explicit HitTargets(const Scene& scene);
    // What Engine::HitTest gives at the point while nothing changes.
    SceneObject* At(Vec2 p) const;

  private:
    struct Target {
        SceneObject* object;
        Vec2 centre, size;
    };
    std::vector<Target> targets_;
};

struct PlayedSound {
    std::string clip;
    float volume = 0;
    bool oneShot = false;
    std::string source;  // path of the source's object
};

class Engine {
  public:
    explicit Engine(EngineOptions options = {});
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    static Engine& Current();
    static bool HasCurrent();

    // One frame: time, delivery hooks, input, Update, tasks, destroys, scene change, store commit.
    void Step(double dt);
    void Frames(int n, double dt = 1.0 / 30);
    // Steps of `dt` until at least `seconds` of real time have passed.
    void Seconds(double seconds, double dt = 1.0 / 30);
    bool InFrame() const { return inFrame_; }

    using HookId = std::uint64_t;
    HookId AddDeliveryHook(std::function<void()> hook);
    void RemoveDeliveryHook(HookId id);

    // Scenes.
    void RegisterScene(std::string name, std::function<void(Scene&)> builder);
    bool HasScene(const std::string& name) const { return sceneBuilders_.count(name) > 0; }
    // Applied at the end of the frame (of the next frame when called between frames).
    // An unknown name is logged and changes nothing.
    void LoadScene(const std::string& name);
    // Tests and the program's start: the scene change at once when called between frames.
    void StartScene(const std::string& name);
    Scene& CurrentScene() { return *scene_; }
    const std::string& SceneName() const { return scene_->Name(); }

    LocalStore& Store() { return *store_; }
    // For a process about to end with its scene standing: commits what the store holds and
    // closes it, as the engine's own end does. No frame runs after.
    void CloseStore();
    ResourceFolder& Resources() { return resources_; }
    engine::Time& Time() { return time_; }
    Rng& Random() { return rng_; }
    const EngineOptions& Options() const { return options_; }

    // Application.
    void Quit();
    bool QuitRequested() const { return quit_; }
    void OpenURL(const std::string& address);
    const std::vector<std::string>& OpenedURLs() const { return urls_; }
    const std::string& Version() const { return options_.appVersion; }
    bool Focused() const { return focused_; }
    // Calls OnFocus on every active behaviour in the next frame's input phase.
    void SetFocus(bool focused);

    float ScreenDpi() const { return options_.screenDpi; }
    // How far (in points) a press moves before it becomes a drag; 10 until a list sets it.
    float DragThreshold() const { return dragThreshold_; }
    void SetDragThreshold(float points) { dragThreshold_ = points < 0 ? 0 : points; }

    // Back key, as every behaviour sees it this frame.
    bool BackPressedThisFrame() const { return backDown_; }
    bool BackHeld() const { return backHeld_; }

    // Pointer state.
    bool PointerDown() const { return pointer_.down; }
    // A press began in this frame's input (a tap presses and releases within one frame).
    bool PointerPressedThisFrame() const { return pressedThisFrame_; }
    Vec2 PointerPosition() const { return pointer_.position; }
    double PointerHoldSeconds() const;

    // Input as a player gives it; it is dispatched in the next frame's input phase.
    void PressAt(Vec2 p);
    void MoveTo(Vec2 p);
    void ReleaseAt(Vec2 p);
    void Back();
    // By name path or unique name (see Resolve): false, with a message, when the object is missing,
    // inactive, or another element would take the hit at its centre.
    bool Tap(std::string_view name);
    bool Press(std::string_view name);
    bool Release();
    bool Drag(std::string_view name, float x, float y);
    bool Type(std::string_view name, std::string text);
    // The last input error, for the terminal's messages.
    const std::string& InputError() const { return inputError_; }

    // "A/B/C" from a root, or the active object whose path ends with the given names; nullptr and
    // InputError when none or more than one match.
    SceneObject* Resolve(std::string_view name);
    // The topmost active raycast target at a screen point (HitTargets for many points).
    SceneObject* HitTest(Vec2 p) const;

    // What the null platform recorded.
    const std::vector<std::string>& Logs() const { return logs_; }
    std::vector<PlayedSound>& Sounds() { return sounds_; }

    void AddLog(std::string line);

  private:
    friend class Scene;
    friend class Behaviour;
    friend class SceneObject;
    friend SceneObject& Instantiate(const Template&, SceneObject*);

    struct TaskRecord {
        TaskId id;
        Behaviour* owner;
        Task::Handle handle;
        bool stopRequested = false;
    };
    TaskId AddTask(Behaviour& owner, Task task);
    void StopTaskNow(TaskId id, bool completed);
    void KillTasksOf(Behaviour& b);
    bool TaskAlive(TaskId id) const { return taskIndex_.count(id) > 0; }
    bool TaskReady(TaskRecord& r);
    void RunTasks();
    void EndTask(TaskRecord& r, bool completed);

    void BeginBuild() { ++building_; }
    void EndBuild();
    void AwakeTree(SceneObject& o);
    void StartPass();
    void UpdatePass();
    void ApplyDestroys();
    void ApplySceneChange();
    void DispatchInput();

    struct InputEvent {
        enum Kind { Down, Move, Up, BackKey, Focus, TypeText } kind;
        Vec2 p;
        bool flag = false;
        std::string text;
        Handle<SceneObject> target;
    };
    struct PointerState {
        bool down = false;
        Vec2 position, pressPosition;
        double pressTime = 0;
        Handle<SceneObject> pressTarget, dragTarget, clickTarget, downTarget;
        bool dragging = false;
    };
    bool CheckTapTarget(SceneObject* o, Vec2& centre);
    void DispatchDown(Vec2 p);
    void DispatchMove(Vec2 p);
    void UpdateHover(Vec2 p);
    std::vector<Handle<SceneObject>> hover_;
    void DispatchUp(Vec2 p);
    PointerEvent MakeEvent(Vec2 p) const;

    static Engine* current_;
    EngineOptions options_;
    engine::Time time_;
    Rng rng_;
    std::unique_ptr<LocalStore> store_;
    ResourceFolder resources_;
    std::unique_ptr<Scene> scene_;
    std::map<std::string, std::function<void(Scene&)>> sceneBuilders_;
    std::optional<std::string> pendingScene_;
    std::vector<std::pair<HookId, std::function<void()>>> hooks_;
    HookId nextHook_ = 1;

    std::vector<std::unique_ptr<TaskRecord>> tasks_;
    std::unordered_map<TaskId, TaskRecord*> taskIndex_;
    TaskId nextTask_ = 1;
    std::vector<TaskId> running_;  // tasks whose frames are on the stack
    bool IsRunning(TaskId id) const {
        return std::find(running_.begin(), running_.end(), id) != running_.end();
    }
    bool tasksCompact_ = false;

    // Creation order of the behaviours made during this frame's start pass: they wait for the
    // next frame.
    std::pair<std::uint64_t, std::uint64_t> startBorn_{0, 0};
    int building_ = 0;
    std::vector<Handle<SceneObject>> toAwake_;
    bool inFrame_ = false;
    bool quit_ = false;
    bool focused_ = true;
    bool backDown_ = false, backHeld_ = false;
    float dragThreshold_ = 10;
    bool pressedThisFrame_ = false;
    std::deque<InputEvent> input_;
    PointerState pointer_;
    Vec2 queuedPointer_;
    std::string inputError_;
    std::vector<std::string> urls_;
    std::vector<std::string> logs_;
    std::vector<PlayedSound> sounds_;
};

// Short accessors for game code; they use Engine::Current().
inline Engine& Current() { return Engine::Current(); }
inline LocalStore& Store() { return Engine::Current().Store(); }
inline Time& Time() { return Engine::Current().Time(); }
inline Rng& Random() { return Engine::Current().Random(); }
// A generator of its own for one kind of game draw, seeded from the game's seed and `salt` at its
// first draw: the frames a popup or a slow reply adds, and what is drawn in them, never shift it.
class OwnDraws {
  public:
    explicit OwnDraws(std::uint64_t salt) : salt_(salt) {}
    Rng& Get() {
        if (!rng_) rng_.emplace(Engine::Current().Options().randomSeed ^ salt_);
        return *rng_;
    }

  private:
    std::uint64_t salt_;
    std::optional<Rng> rng_;
};
inline ResourceFolder& Resources() { return Engine::Current().Resources(); }
// Shortcuts for the usual loads; none (and one log line) when missing.
inline std::optional<std::string> LoadText(std::string_view path) {
    return Resources().LoadText(path);
}
inline ClipRef LoadAudioClip(std::string_view path) { return Resources().LoadAudioClip(path); }
inline void LoadScene(const std::string& name) { Engine::Current().LoadScene(name); }
inline const std::string& SceneName() { return Engine::Current().SceneName(); }
inline bool BackPressedThisFrame() { return Engine::Current().BackPressedThisFrame(); }
inline bool BackHeld() { return Engine::Current().BackHeld(); }
inline void Quit() { Engine::Current().Quit(); }
inline void OpenURL(const std::string& address) { Engine::Current().OpenURL(address); }
inline const std::string& AppVersion() { return Engine::Current().Version(); }
inline void Destroy(SceneObject& o) { o.Destroy(); }
inline void Destroy(SceneObject* o) {
    if (o) o->Destroy();
}

// One log line to stderr, recorded by the current engine; the parts are written one after another.
void LogLine(std::string line);
template <class... A>
void Log(const A&... parts) {
    std::ostringstream s;
    (s << ... << parts);
    LogLine(s.str());
}

}  // namespace engine
