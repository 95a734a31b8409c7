// Object tree: scenes own objects, objects own ordered children and components.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/Task.h"

namespace engine {

class Engine;
class Scene;
class SceneObject;
class Behaviour;

// The engine's own component kinds and pointer handler interfaces. Each component carries, from
// the moment it is added, the set of these it is (one bit each), and each object the union over
// its components: a lookup by one of these kinds tests a bit instead of casting at run time.
class Rect;
class Graphic;
class Text;
class Image;
class Canvas;
class Mask;
class Camera;
class CanvasGroup;
class Selectable;
class Button;
class Toggle;
class Slider;
class ScrollView;
class InputField;
class Animator;
class AudioSource;
struct PointerDownHandler;
struct PointerUpHandler;
struct ClickHandler;
struct DragBeginHandler;
struct DragHandler;
struct DragEndHandler;
struct PointerEnterHandler;
struct PointerExitHandler;
struct DropHandler;
struct TextEntryHandler;

using Kinds = std::uint32_t;

namespace detail {
template <class... K>
struct KindList {};
using EngineKinds =
    KindList<Rect, Graphic, Text, Image, Canvas, Mask, Camera, CanvasGroup, Selectable, Button,
             Toggle, Slider, ScrollView, InputField, Animator, AudioSource, PointerDownHandler,
             PointerUpHandler, ClickHandler, DragBeginHandler, DragHandler, DragEndHandler,
             PointerEnterHandler, PointerExitHandler, DropHandler, TextEntryHandler>;

template <class T, class... K>
constexpr Kinds BitIn(KindList<K...>) {
    Kinds bit = 0, at = 1;
    ((bit |= std::is_same_v<T, K> ? at : 0, at <<= 1), ...);
    return bit;
}
// Every engine kind that C is or derives from; only C need be complete.
template <class C, class... K>
constexpr Kinds AllIn(KindList<K...>) {
    Kinds bits = 0, at = 1;
    ((bits |= std::is_base_of_v<K, C> ? at : 0, at <<= 1), ...);
    return bits;
}
}  // namespace detail

// The bit of an engine kind; 0 for any other type.
template <class T>
constexpr Kinds KindOf() {
    return detail::BitIn<std::remove_cv_t<T>>(detail::EngineKinds{});
}
// The engine kinds a component type is.
template <class C>
constexpr Kinds KindsOf() {
    return detail::AllIn<std::remove_cv_t<C>>(detail::EngineKinds{});
}

// Moves whenever something a screen shows may have changed: objects made, moved, renamed, shown,
// hidden or destroyed, components added, texts, enabled and interactable flags, control values.
// A front end that prints the screen rebuilds it only when this moved. Geometry is not counted.
namespace detail {
inline std::atomic<std::uint64_t> screenVersion{0};
}
inline std::uint64_t ScreenVersion() {
    return detail::screenVersion.load(std::memory_order_relaxed);
}
inline void TouchScreen() { detail::screenVersion.fetch_add(1, std::memory_order_relaxed); }

// Moves whenever the tree's shape changes: objects made, destroyed, renamed, moved or reordered,
// components added. What is found by name and place stays found while it stands still.
namespace detail {
inline std::atomic<std::uint64_t> treeVersion{0};
}
inline std::uint64_t TreeVersion() { return detail::treeVersion.load(std::memory_order_relaxed); }
inline void TouchTree() {
    detail::treeVersion.fetch_add(1, std::memory_order_relaxed);
    TouchScreen();
}

// A field whose changes move the screen version; it reads as its value.
template <class T>
class Watched {
  public:
    Watched() = default;
    explicit Watched(T v) : value_(std::move(v)) {}
    Watched& operator=(T v) {
        if (!(value_ == v)) {
            value_ = std::move(v);
            TouchScreen();
        }
        return *this;
    }
    operator const T&() const { return value_; }  // NOLINT: reads as its value
    const T& Value() const { return value_; }

  private:
    T value_{};
};

// A list of actions; invoking runs a copy, so an action may add or clear actions.
template <class... Args>
class Event {
  public:
    void Add(std::function<void(Args...)> action) { actions_.push_back(std::move(action)); }
    void Clear() { actions_.clear(); }
    std::size_t Count() const { return actions_.size(); }
    void Invoke(Args... args) const {
        auto copy = actions_;
        for (auto& a : copy) a(args...);
    }

  private:
    std::vector<std::function<void(Args...)>> actions_;
};

class Behaviour;

namespace detail {
// What the handles to an object or behaviour watch. The token is made at the first look, so that
// one nobody holds a handle to (most of a scene's hidden objects and their components) costs no
// allocation; once ended it stays ended.
class Lifetime {
  public:
    std::weak_ptr<const void> Watch() const {
        if (!token_ && !ended_) token_ = std::make_shared<char>();
        return token_;
    }
    void End() {
        ended_ = true;
        token_.reset();
    }

  private:
    mutable std::shared_ptr<char> token_;
    bool ended_ = false;
};
}  // namespace detail

// Owns a task started by a behaviour. Resetting, reassigning or destroying the handle stops the
// task it holds; stopping a finished task, or one whose behaviour is gone, does nothing.
class [[nodiscard]] TaskHandle {
  public:
    TaskHandle() = default;
    TaskHandle(TaskHandle&& o) noexcept
        : owner_(std::exchange(o.owner_, nullptr)),
          life_(std::move(o.life_)),
          id_(std::exchange(o.id_, 0)) {}
    TaskHandle& operator=(TaskHandle&& o) noexcept {
        if (this != &o) {
            Reset();
            owner_ = std::exchange(o.owner_, nullptr);
            life_ = std::move(o.life_);
            id_ = std::exchange(o.id_, 0);
        }
        return *this;
    }
    TaskHandle(const TaskHandle&) = delete;
    TaskHandle& operator=(const TaskHandle&) = delete;
    ~TaskHandle() { Reset(); }

    void Reset();
    // Started and not yet ended (by its own end, a stop or its behaviour's end).
    bool Running() const;
    // What WaitTask waits for; 0 when the handle holds none.
    TaskId Id() const { return id_; }

  private:
    friend class Behaviour;
    TaskHandle(Behaviour& owner, TaskId id);
    Behaviour* owner_ = nullptr;
    std::weak_ptr<const void> life_;
    TaskId id_ = 0;
};

// Base of every component: managers and UI elements alike.
class Behaviour {
  public:
    Behaviour() = default;
    Behaviour(const Behaviour&) = delete;
    Behaviour& operator=(const Behaviour&) = delete;
    virtual ~Behaviour();

    // Hooks; all optional. Awake runs once the object is first active after it was built,
    // Start before the first Update, OnDestroy when the object or the scene goes.
    virtual void Awake() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDestroy() {}
    virtual void OnFocus(bool /*focused*/) {}

    SceneObject& Object() const { return *object_; }

    // On or off: only an enabled behaviour of an object active in the hierarchy gets Update. It
    // reads as a bool; a change moves the screen version and the engine's list of live behaviours.
    class EnabledFlag {
      public:
        EnabledFlag(const EnabledFlag&) = delete;
        EnabledFlag& operator=(const EnabledFlag&) = delete;
        EnabledFlag& operator=(bool on);
        operator bool() const { return on_; }  // NOLINT: reads as its value
        bool Value() const { return on_; }

      private:
        friend class Behaviour;
        explicit EnabledFlag(Behaviour& owner) : owner_(&owner) {}
        Behaviour* owner_;
        bool on_ = true;
    };
    EnabledFlag enabled{*this};
    bool ActiveAndEnabled() const;

    // Runs the task at once up to its first wait. The handle owns it: resetting or dropping the
    // handle stops it. Either way the task ends at the latest with this behaviour.
    TaskHandle StartTask(Task task);
    // The same for a task nobody stops by hand: it runs to its end or ends with this behaviour.
    void RunTask(Task task);
    void StopAllTasks();

    // Expires when this behaviour is destroyed.
    std::weak_ptr<const void> Life() const { return life_.Watch(); }

    // The engine kinds this component is (see KindOf).
    Kinds KindBits() const { return kinds_; }
    // This component as a T, or nullptr; a bit test for an engine kind.
    template <class T>
    T* As() {
        if constexpr (constexpr Kinds bit = KindOf<T>(); bit != 0) {
            if (!(kinds_ & bit)) return nullptr;
            if constexpr (std::is_base_of_v<Behaviour, T>) {
                return static_cast<T*>(this);
            } else {
                return dynamic_cast<T*>(this);
            }
        } else {
            return dynamic_cast<T*>(this);
        }
    }
    template <class T>
    const T* As() const {
        return const_cast<Behaviour*>(this)->template As<const T>();
    }

  private:
    friend class SceneObject;
    friend class Engine;
    friend class Scene;
    friend class TaskHandle;
    TaskId AddTask(Task task);
    void StopTask(TaskId id);
    bool TaskRunning(TaskId id) const;
    SceneObject* object_ = nullptr;
    detail::Lifetime life_;
    std::uint64_t seq_ = 0;  // creation order in its scene: the order of Start and Update
    bool awoken_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    bool live_ = false;         // in the scene's list of live behaviours
    bool queuedStart_ = false;  // in the scene's list of behaviours to start
    Kinds kinds_ = 0;
    void EnabledChanged();
    std::vector<TaskId> tasks_;
    virtual void Attached() {}  // right after Add, before the builder goes on
};

// A non-owning reference that knows when its target is gone.
template <class T>
class Handle {
  public:
    Handle() = default;
    Handle(T* t) : ptr_(t), life_(t ? t->Life() : std::weak_ptr<const void>{}) {}  // NOLINT
    T* Get() const { return life_.expired() ? nullptr : ptr_; }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { *this = Handle(); }

  private:
    T* ptr_ = nullptr;
    std::weak_ptr<const void> life_;
};

class SceneObject {
  public:
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();

    const std::string& Name() const { return name_; }
    void SetName(std::string n);
    // Path of names from the scene root, "Canvas/Popup/OkButton".
    std::string Path() const;

    bool ActiveSelf() const { return active_; }
    // Active, and every ancestor too (kept as objects are shown, hidden and moved).
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    SceneObject* Parent() const { return parent_; }
    std::size_t ChildCount() const { return children_.size(); }
    SceneObject& Child(std::size_t i) const { return *children_.at(i); }
    std::size_t SiblingIndex() const;
    void SetSiblingIndex(std::size_t i);
    void SetAsLastSibling();
    // Moves this object under another parent (nullptr: a scene root), as its last child.
    void SetParent(SceneObject* parent);

    // Makes a new child, last in order.
    SceneObject& AddChild(std::string name);
    // "A/B/C": the first child named A, its first child named B, ...; "#2" names the third child.
    SceneObject* Find(std::string_view path) const;

    template <class T, class... A>
    T& Add(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *c;
        static_cast<Behaviour&>(ref).kinds_ = KindsOf<T>();
        Attach(std::move(c));
        return ref;
    }
    template <class T>
    T* Get() const {
        if constexpr (constexpr Kinds bit = KindOf<T>(); bit != 0) {
            if (!(kinds_ & bit)) return nullptr;
            for (auto& c : components_)
                if (c->kinds_ & bit) return c->template As<T>();
        } else {
            for (auto& c : components_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    // The union of its components' engine kinds.
    Kinds KindBits() const { return kinds_; }
    // The component of this object or, failing that, of the nearest ancestor.
    template <class T>
    T* GetInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (auto* t = o->Get<T>()) return t;
        return nullptr;
    }
    // Depth-first, this object first, inactive objects included.
    template <class T>
    T* GetInChildren() const {
        if (auto* t = Get<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->GetInChildren<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetAllInChildren() const {
        std::vector<T*> out;
        Collect<T>(out);
        return out;
    }
    const std::vector<std::unique_ptr<Behaviour>>& Components() const { return components_; }

    // Takes effect at the end of the frame.
    void Destroy();
    bool DestroyPending() const { return destroyPending_; }
    std::weak_ptr<const void> Life() const { return life_.Watch(); }
    Scene& OwnerScene() const { return *scene_; }

  private:
    friend class Scene;
    friend class Engine;
    SceneObject(Scene& scene, SceneObject* parent, std::string name);
    void Attach(std::unique_ptr<Behaviour> c);
    template <class T>
    void Collect(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (auto* t = c->template As<T>()) out.push_back(t);
        for (auto& ch : children_) ch->template Collect<T>(out);
    }

    Scene* scene_;
    SceneObject* parent_;
    std::string name_;
    std::size_t nameSlot_ = 0;  // its place among the scene's objects of its name
    bool active_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    Kinds kinds_ = 0;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Behaviour>> components_;
    detail::Lifetime life_;
};

// A popup or cell template: a builder that fills a fresh root object made by Instantiate.
struct Template {
    std::string name;
    std::function<void(SceneObject& root)> build;
    explicit operator bool() const { return static_cast<bool>(build); }
};

class Scene {
  public:
    explicit Scene(Engine& engine, std::string name);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& Name() const { return name_; }
    // A new root object, last in order.
    SceneObject& CreateObject(std::string name);
    std::size_t RootCount() const { return roots_.size(); }
    SceneObject& Root(std::size_t i) const { return *roots_.at(i); }
    // "A/B/C" from the roots.
    SceneObject* Find(std::string_view path) const;
    // Every object whose path ends with the given names ("Popup/OkButton"), in drawing order.
    std::vector<SceneObject*> FindAll(std::string_view pathSuffix) const;
    // Depth-first drawing order (later objects are drawn over earlier ones); `visit` takes
    // (SceneObject&, int depth). A hidden object's subtree is skipped when `activeOnly`.
    template <class F>
    void Walk(F&& visit, bool activeOnly) const {
        for (std::size_t i = 0; i < roots_.size(); ++i) WalkBelow(*roots_[i], visit, 0, activeOnly);
    }
    // Every object of the scene with this name, hidden ones and those about to go included, in no
    // particular order: a lookup by name that walks nothing.
    const std::vector<SceneObject*>& Named(std::string_view name) const;
    Engine& OwnerEngine() const { return *engine_; }

  private:
    friend class SceneObject;
    friend class Engine;
    friend class Behaviour;
    void Register(Behaviour& b);
    template <class F>
    static void WalkBelow(SceneObject& o, F& visit, int depth, bool activeOnly) {
        if (activeOnly && !o.active_) return;
        visit(o, depth);
        for (std::size_t i = 0; i < o.children_.size(); ++i)
            WalkBelow(*o.children_[i], visit, depth + 1, activeOnly);
    }
    void AddName(SceneObject& o);
    void DropName(SceneObject& o);
    void DestroyNow(SceneObject& o);
    void Teardown();
    // Brings the cached active-in-hierarchy of an object and its subtree up to date, and the
    // live list with it; a subtree whose root did not change is not visited.
    void RefreshActive(SceneObject& o);
    // Puts the behaviour into the live list or takes it out, as its state now says.
    void SyncLive(Behaviour& b);
    // An awoken live behaviour that has not started waits in the start list.
    void QueueStart(Behaviour& b);
    // The live behaviours with creation order below `limit`, in that order, as they are when
    // each one's turn comes: one made live during the walk is visited when it lies ahead.
    template <class F>
    void ForEachLive(std::uint64_t limit, F&& visit);

    Engine* engine_;
    std::string name_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    std::unordered_map<std::string, std::vector<SceneObject*>, NameHash, std::equal_to<>> byName_;
    // Enabled behaviours of objects active in the hierarchy, in creation order: what a frame
    // visits, so that hidden panels cost it nothing.
    std::vector<Behaviour*> live_;
    std::uint64_t liveVersion_ = 0;  // moves whenever live_ changes
    std::vector<Behaviour*> toStart_;
    std::uint64_t nextSeq_ = 1;
    std::vector<SceneObject*> destroyQueue_;
    bool tearingDown_ = false;
};

// Makes the template's subtree under `parent` (nullptr: a scene root) and returns its root.
SceneObject& Instantiate(const Template& t, SceneObject* parent);

template <class F>
void Scene::ForEachLive(std::uint64_t limit, F&& visit) {
    auto after = [this](std::uint64_t seq) {
        return static_cast<std::size_t>(
            std::upper_bound(live_.begin(), live_.end(), seq,
                             [](std::uint64_t s, const Behaviour* b) { return s < b->seq_; }) -
            live_.begin());
    };
    std::uint64_t version = liveVersion_, last = 0;
    for (std::size_t i = 0;;) {
        if (version != liveVersion_) {
            i = after(last);
            version = liveVersion_;
        }
        if (i >= live_.size()) return;
        Behaviour* b = live_[i++];
        if (b->seq_ >= limit) return;
        last = b->seq_;
        visit(*b);
    }
}

}  // namespace engine
