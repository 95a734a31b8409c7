/*
 * Keeps a scene's object tree and the indexes derived from it in step. Making, renaming, moving,
 * showing or destroying an object updates the owning lists, the lookup by name and the cached
 * active state. Each change that can affect whether a behaviour is live ends in SyncLive, which
 * keeps the live list sorted by creation number and queues first starts. Attaching a component
 * registers it before its Awake, and destruction runs the OnDestroy hooks before handles expire
 * and memory is freed. Behaviours pass task work to the engine through their object's scene, so
 * one without an object can start none.
 */
#include "platform/engine/Object.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/Engine.h"

namespace engine {

namespace {
// Empty segments are dropped, so "/A//B/" gives A and B, and an empty path gives no segments. The
// views point into the caller's text and must not outlive it.
std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (start <= path.size()) {
        auto slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        if (slash > start) out.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return out;
}

// "#2" picks the third child; otherwise the first child with that name.
SceneObject* PickChild(const std::vector<std::unique_ptr<SceneObject>>& list,
                       std::string_view seg) {
    // A lone "#" is an ordinary name. Once a digit is expected, any other character fails the
    // lookup instead of falling back to a name, so a child called "#x" is not found this way.
    if (seg.size() > 1 && seg[0] == '#') {
        std::size_t i = 0;
        for (char c : seg.substr(1)) {
            if (c < '0' || c > '9') return nullptr;
            i = i * 10 + static_cast<std::size_t>(c - '0');
        }
        return i < list.size() ? list[i].get() : nullptr;
    }
    for (auto& c : list)
        if (c->Name() == seg) return c.get();
    return nullptr;
}
}  // namespace

// ---- Behaviour

Behaviour::~Behaviour() = default;

Behaviour::EnabledFlag& Behaviour::EnabledFlag::operator=(bool on) {
    // Writing the same value again moves no version and leaves the live list alone.
    if (on_ == on) return *this;
    on_ = on;
    TouchScreen();
    owner_->EnabledChanged();
    return *this;
}

void Behaviour::EnabledChanged() {
    if (object_) object_->OwnerScene().SyncLive(*this);
}

bool Behaviour::ActiveAndEnabled() const {
    return enabled && !destroyed_ && object_ && object_->ActiveInHierarchy();
}

// Returns 0, which stands for no task, once the behaviour is destroyed or while it has no object;
// StartTask turns that into an empty handle.
TaskId Behaviour::AddTask(Task task) {
    if (destroyed_ || !object_) return 0;
    return object_->OwnerScene().OwnerEngine().AddTask(*this, std::move(task));
}

TaskHandle Behaviour::StartTask(Task task) {
    const TaskId id = AddTask(std::move(task));
    return id == 0 ? TaskHandle() : TaskHandle(*this, id);
}

void Behaviour::RunTask(Task task) { AddTask(std::move(task)); }

void Behaviour::StopTask(TaskId id) {
    if (!object_) return;
    // Only ids still in this behaviour's own list reach the engine, so a stale handle stops
    // nothing.
    if (std::find(tasks_.begin(), tasks_.end(), id) == tasks_.end()) return;
    object_->OwnerScene().OwnerEngine().StopTaskNow(id, false);
}

void Behaviour::StopAllTasks() {
    if (!object_) return;
    // Iterates over a copy, so that the loop stays valid if stopping a task changes tasks_.
    auto ids = tasks_;
    for (auto id : ids) object_->OwnerScene().OwnerEngine().StopTaskNow(id, false);
}

bool Behaviour::TaskRunning(TaskId id) const {
    return std::find(tasks_.begin(), tasks_.end(), id) != tasks_.end();
}

// ---- TaskHandle

TaskHandle::TaskHandle(Behaviour& owner, TaskId id)
    : owner_(&owner), life_(owner.Life()), id_(id) {}

// The fields are emptied before the task is stopped, so a nested Reset of the same handle finds
// nothing to do. The owner pointer is used only if its life token had not expired.
void TaskHandle::Reset() {
    Behaviour* owner = std::exchange(owner_, nullptr);
    const TaskId id = std::exchange(id_, 0);
    const bool alive = !life_.expired();
    life_.reset();
    if (owner && alive) owner->StopTask(id);
}

bool TaskHandle::Running() const { return owner_ && !life_.expired() && owner_->TaskRunning(id_); }

// ---- SceneObject

SceneObject::SceneObject(Scene& scene, SceneObject* parent, std::string name)
    : scene_(&scene),
      parent_(parent),
      name_(std::move(name)),
      activeInHierarchy_(!parent || parent->activeInHierarchy_) {
    // Needs name_ already set, since the name index is keyed by it.
    scene.AddName(*this);
}

SceneObject::~SceneObject() = default;

void SceneObject::SetName(std::string n) {
    if (n == name_) {
        TouchTree();
        return;
    }
    // The order matters: DropName finds the entry through the current name_, so it must run before
    // the name changes.
    scene_->DropName(*this);
    name_ = std::move(n);
    scene_->AddName(*this);
    TouchTree();
}

std::string SceneObject::Path() const {
    std::string p = name_;
    for (auto* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
    return p;
}

// RefreshActive comes first because the awake step depends on the updated cache: an object
// switched on under a hidden ancestor is not awakened yet.
void SceneObject::SetActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    TouchScreen();
    scene_->RefreshActive(*this);
    if (active && activeInHierarchy_) scene_->OwnerEngine().AwakeTree(*this);
}

std::size_t SceneObject::SiblingIndex() const {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return i;
    return 0;
}

void SceneObject::SetSiblingIndex(std::size_t i) {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    auto from = SiblingIndex();
    auto self = std::move(list[from]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(from));
    // Clamped after the removal, so the index counts positions in the shortened list. With A, B,
    // C, moving A to 9 clamps to 2 and gives B, C, A; SetAsLastSibling relies on this.
    i = std::min(i, list.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(i), std::move(self));
    TouchTree();
}

void SceneObject::SetAsLastSibling() {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    SetSiblingIndex(list.size());
}

// Passing the current parent is allowed and just makes the object the last child. The position is
// looked up before parent_ changes, because SiblingIndex searches the list parent_ selects.
void SceneObject::SetParent(SceneObject* parent) {
    for (auto* p = parent; p; p = p->parent_)
        if (p == this) return;  // no cycles
    auto& from = parent_ ? parent_->children_ : scene_->roots_;
    auto idx = SiblingIndex();
    auto self = std::move(from[idx]);
    from.erase(from.begin() + static_cast<std::ptrdiff_t>(idx));
    parent_ = parent;
    auto& to = parent_ ? parent_->children_ : scene_->roots_;
    to.push_back(std::move(self));
    TouchTree();
    scene_->RefreshActive(*this);
    if (activeInHierarchy_) scene_->OwnerEngine().AwakeTree(*this);
}

SceneObject& SceneObject::AddChild(std::string name) {
    TouchTree();
    if (children_.empty()) children_.reserve(4);  // one allocation for most parents
    children_.push_back(
        std::unique_ptr<SceneObject>(new SceneObject(*scene_, this, std::move(name))));
    return *children_.back();
}

SceneObject* SceneObject::Find(std::string_view path) const {
    const SceneObject* o = this;
    for (auto seg : SplitPath(path)) {
        o = PickChild(o->children_, seg);
        if (!o) return nullptr;
    }
    return const_cast<SceneObject*>(o);
}

// Register runs while awoken_ is still false, so it can make the behaviour live but not queue its
// Start; that happens after Awake. During a build Awake is left for later.
void SceneObject::Attach(std::unique_ptr<Behaviour> c) {
    Behaviour& b = *c;
    b.object_ = this;
    kinds_ |= b.kinds_;
    // most objects hold two to four components: one allocation instead of three
    if (components_.empty()) components_.reserve(4);
    components_.push_back(std::move(c));
    TouchTree();
    scene_->Register(b);
    b.Attached();
    auto& eng = scene_->OwnerEngine();
    if (eng.building_ == 0 && activeInHierarchy_) {
        b.awoken_ = true;
        // Awake may destroy this very behaviour, so b is touched afterwards only if its token
        // still lives.
        std::weak_ptr<const void> life = b.life_.Watch();
        b.Awake();
        if (!life.expired()) b.object_->scene_->QueueStart(b);
    }
}

// Only queues the object; the flag keeps a second call from queuing it twice.
void SceneObject::Destroy() {
    if (destroyPending_) return;
    destroyPending_ = true;
    TouchScreen();
    scene_->destroyQueue_.push_back(this);
}

// ---- Scene

Scene::Scene(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

Scene::~Scene() { Teardown(); }

SceneObject& Scene::CreateObject(std::string name) {
    TouchTree();
    roots_.push_back(
        std::unique_ptr<SceneObject>(new SceneObject(*this, nullptr, std::move(name))));
    return *roots_.back();
}

SceneObject* Scene::Find(std::string_view path) const {
    auto segs = SplitPath(path);
    if (segs.empty()) return nullptr;
    SceneObject* o = PickChild(roots_, segs[0]);
    for (std::size_t i = 1; o && i < segs.size(); ++i) o = PickChild(o->children_, segs[i]);
    return o;
}

// Matches each object from the last segment upwards. For "Popup/OkButton" the object must be
// OkButton and its parent Popup; running out of ancestors first is a mismatch. A "#" segment is
// compared as text with the sibling index, so "#02" matches nothing here.
std::vector<SceneObject*> Scene::FindAll(std::string_view pathSuffix) const {
    auto segs = SplitPath(pathSuffix);
    std::vector<SceneObject*> out;
    if (segs.empty()) return out;
    Walk(
        [&](SceneObject& o, int) {
            const SceneObject* p = &o;
            for (std::size_t k = segs.size(); k-- > 0;) {
                if (!p) return;
                auto seg = segs[k];
                bool ok = (seg.size() > 1 && seg[0] == '#')
                              ? seg.substr(1) == std::to_string(p->SiblingIndex())
                              : p->Name() == seg;
                if (!ok) return;
                p = p->Parent();
            }
            out.push_back(&o);
        },
        false);
    return out;
}

// The list is the index's own: it changes as objects come and go, and its entry is erased with the
// last object of that name, so do not keep the reference across such changes.
const std::vector<SceneObject*>& Scene::Named(std::string_view name) const {
    static const std::vector<SceneObject*> kNone;
    auto it = byName_.find(name);
    return it == byName_.end() ? kNone : it->second;
}

void Scene::AddName(SceneObject& o) {
    auto& list = byName_.try_emplace(o.name_).first->second;  // one hash, a copy only when new
    o.nameSlot_ = list.size();
    list.push_back(&o);
}

// Constant-time removal using the stored slot. With A, B, C in slots 0 to 2, dropping A moves C to
// slot 0 and updates C's nameSlot_.
void Scene::DropName(SceneObject& o) {
    auto it = byName_.find(std::string_view(o.name_));
    if (it == byName_.end()) return;
    auto& list = it->second;
    if (o.nameSlot_ >= list.size() || list[o.nameSlot_] != &o) return;
    // the last of the name takes its place
    list[o.nameSlot_] = list.back();
    list[o.nameSlot_]->nameSlot_ = o.nameSlot_;
    list.pop_back();
    if (list.empty()) byName_.erase(it);
}

void Scene::Register(Behaviour& b) {
    // The number must be set before SyncLive, which places the behaviour in live_ by it.
    b.seq_ = nextSeq_++;
    SyncLive(b);
}

void Scene::RefreshActive(SceneObject& o) {
    const bool now = o.active_ && (!o.parent_ || o.parent_->activeInHierarchy_);
    // An unchanged result ends the descent: descendants depend on this object only through this
    // flag. A child that is itself switched off stays inactive when its parent is shown.
    if (now == o.activeInHierarchy_) return;
    o.activeInHierarchy_ = now;
    for (std::size_t i = 0; i < o.components_.size(); ++i) SyncLive(*o.components_[i]);
    for (std::size_t i = 0; i < o.children_.size(); ++i) RefreshActive(*o.children_[i]);
}

void Scene::SyncLive(Behaviour& b) {
    if (tearingDown_) return;  // the lists are gone with the scene
    const bool live = b.enabled && !b.destroyed_ && b.object_ && b.object_->activeInHierarchy_;
    if (live == b.live_) return;
    b.live_ = live;
    // ForEachLive compares this version to notice that the list moved beneath it and finds its
    // place again by creation number.
    ++liveVersion_;
    if (live) {
        if (live_.empty() || live_.back()->seq_ < b.seq_) {
            live_.push_back(&b);  // the usual case: a behaviour just made
        } else {
            // An older behaviour coming back goes in by number: 3 returning to 1, 2, 5 lands
            // before 5. The binary searches need this order.
            auto at =
                std::lower_bound(live_.begin(), live_.end(), b.seq_,
                                 [](const Behaviour* x, std::uint64_t s) { return x->seq_ < s; });
            live_.insert(at, &b);
        }
        QueueStart(b);
    } else {
        auto at = std::lower_bound(live_.begin(), live_.end(), b.seq_,
                                   [](const Behaviour* x, std::uint64_t s) { return x->seq_ < s; });
        if (at != live_.end() && *at == &b) live_.erase(at);
    }
}

void Scene::QueueStart(Behaviour& b) {
    // Called both when a behaviour becomes live and after its Awake; whichever comes last passes
    // these tests, and queuedStart_ prevents a second entry.
    if (tearingDown_ || b.queuedStart_ || b.started_ || !b.awoken_ || !b.live_) return;
    b.queuedStart_ = true;
    toStart_.push_back(&b);
}

// Calls OnDestroy on the subtree, ends its tasks and frees it.
void Scene::DestroyNow(SceneObject& o) {
    TouchTree();
    std::vector<SceneObject*> order;
    std::function<void(SceneObject&)> collect = [&](SceneObject& x) {
        order.push_back(&x);
        for (auto& c : x.children_) collect(*c);
    };
    collect(o);
    for (auto* x : order)
        for (auto& c : x->components_) {
            Behaviour& b = *c;
            if (b.destroyed_) continue;
            // Set before the hooks run, so SyncLive takes the behaviour out of the live list and
            // AddTask refuses new work for it.
            b.destroyed_ = true;
            SyncLive(b);
            if (b.queuedStart_) {
                std::erase(toStart_, &b);
                b.queuedStart_ = false;
            }
            engine_->KillTasksOf(b);
            if (b.awoken_) b.OnDestroy();
            engine_->KillTasksOf(b);  // tasks OnDestroy may have started
        }
    // Handles end in a second pass, so during any OnDestroy in the subtree, handles to its other
    // members still resolve.
    for (auto* x : order) {
        for (auto& c : x->components_) c->life_.End();
        x->life_.End();
        if (!tearingDown_) DropName(*x);
    }
    auto& list = o.parent_ ? o.parent_->children_ : roots_;
    // Looked up only now, because an OnDestroy hook may have reordered the siblings.
    auto idx = o.SiblingIndex();
    auto owned = std::move(list[idx]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(idx));
    // Drop pending destroys inside the freed subtree.
    std::erase_if(destroyQueue_, [&](SceneObject* q) {
        return std::find(order.begin(), order.end(), q) != order.end();
    });
}

// The flag goes up first, so SyncLive and QueueStart leave the cleared lists alone. The loop tests
// roots_ afresh each time, so a root created by an OnDestroy is destroyed too.
void Scene::Teardown() {
    // Everything goes: the lists are dropped whole instead of one behaviour at a time.
    tearingDown_ = true;
    live_.clear();
    toStart_.clear();
    ++liveVersion_;
    byName_.clear();
    while (!roots_.empty()) DestroyNow(*roots_.back());
    destroyQueue_.clear();
    byName_.clear();  // anything a last OnDestroy made went with the rest
}

// Without a parent the root goes into the engine's current scene. The root is queued for awakening
// before the build ends, through a Handle that reads as null if the object is gone by then.
SceneObject& Instantiate(const Template& t, SceneObject* parent) {
    Engine& e = Engine::Current();
    SceneObject& root = parent ? parent->AddChild(t.name) : e.CurrentScene().CreateObject(t.name);
    e.BeginBuild();
    if (t.build) t.build(root);
    e.toAwake_.push_back(Handle<SceneObject>(&root));
    e.EndBuild();
    return root;
}

}  // namespace engine
