/*
 * Owns the object tree and drives its components through the frame. Objects are created or cloned
 * into the tree, and components that become live enter the start queue and the per-phase dispatch
 * lists, kept in order of sequence number. Each update phase first runs the waiting Start calls,
 * then walks its list; RunRoutines resumes the sequences whose wait is over. Destruction, stopped
 * sequences and scene loads are only marked when requested and carried out later, chiefly in
 * EndFrame, so that callbacks can ask for them while lists are being walked.
 */
#include "platform/core/Scene.h"

#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Time.h"

#include <algorithm>

namespace platform {
namespace {
Scene* g_current = nullptr;
}

// --- Dispatch lists ---

void Scene::DispatchList::Add(Component* c) {
    // An insert now would shift the slots under ForEach's index, so the component waits for Flush.
    if (iterating) {
        pending.push_back(c);
        return;
    }
    auto it = std::lower_bound(items.begin(), items.end(), c->seq_,
                               [](const Slot& s, uint64_t seq) { return s.seq < seq; });
    // The slot can still be here, for example when a component is switched off and on again before
    // the next Flush. It is refilled in place, and the hole count drops only if it was empty.
    if (it != items.end() && it->seq == c->seq_) {
        if (!it->c) --holes;
        it->c = c;
        return;
    }
    items.insert(it, Slot{c->seq_, c});
}

void Scene::DispatchList::Remove(Component* c) {
    auto it = std::lower_bound(items.begin(), items.end(), c->seq_,
                               [](const Slot& s, uint64_t seq) { return s.seq < seq; });
    if (it != items.end() && it->seq == c->seq_ && it->c) {
        // Emptied, not erased, so that indexes stay valid if this is called from inside ForEach;
        // Flush closes the gap later.
        it->c = nullptr;
        ++holes;
    }
    // A component added and removed during the same walk must not be put in by Flush.
    pending.erase(std::remove(pending.begin(), pending.end(), c), pending.end());
}

// `step` returns true when the component asked to leave the list (it has no such step).
template <typename F> void Scene::DispatchList::ForEach(F&& step) {
    iterating = true;
    for (size_t i = 0; i < items.size(); ++i) {
        Component* c = items[i].c;
        // A component can be listed before its Start has run, for instance when an earlier one in
        // this walk wakes it; it is passed over until then.
        if (!c || !c->started_) continue;
        // The step may already have removed the component itself; checking the slot again keeps
        // that hole from being counted twice.
        if (step(c) && items[i].c == c) {
            items[i].c = nullptr;
            ++holes;
        }
    }
    iterating = false;
    Flush();
}

void Scene::DispatchList::Flush() {
    if (holes > 0) {
        items.erase(std::remove_if(items.begin(), items.end(), [](const Slot& s) { return !s.c; }), items.end());
        holes = 0;
    }
    if (!pending.empty()) {
        // Taken out first, since Add works on the same members. With iterating now false, each one
        // goes straight to its sorted place.
        auto add = std::move(pending);
        pending.clear();
        for (Component* c : add) Add(c);
    }
}

// --- Scene ---

Scene::Scene() {
    // Scenes can nest: the newest becomes current, and its destructor hands the role back to the
    // one remembered here.
    previousCurrent_ = g_current;
    g_current = this;
}

Scene::~Scene() {
    // Sequence frames go first, while the components their locals may refer to still exist.
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    // The scene's end destroys every object: each awoken component hears OnDestroy while all
    // objects still exist, so singletons and registrations are released before the memory.
    for (Component* c : CollectComponents(false)) {
        c->OnDestroy();
        c->awoken_ = false;
    }
    // The templates are about to be freed with the roots, so the registry must let go of its
    // pointers to them.
    Resources::ClearBuilt();
    // Free children before parents; components may look at their objects in destructors.
    roots_.clear();
    graveyard_.clear();
    if (g_current == this) g_current = previousCurrent_;
}

Scene* Scene::Current() { return g_current; }

void Scene::TakeMovedTransforms(std::vector<Transform*>& out) {
    // Swapping hands over the list without copying and keeps the caller's old buffer for the next
    // round; the old contents are cleared, not used.
    out.swap(movedTransforms_);
    movedTransforms_.clear();
    for (Transform* t : out) t->listed_ = false;
}

GameObject* Scene::NewObject(std::string name, Transform* parent, bool active) {
    auto obj = std::unique_ptr<GameObject>(new GameObject());
    GameObject* raw = obj.get();
    raw->name = std::move(name);
    raw->scene_ = this;
    raw->id_ = nextObjectId_++;
    raw->transform.owner_ = raw;
    raw->activeSelf_ = active;
    GameObject* p = parent ? parent->gameObject() : nullptr;
    raw->parent_ = p;
    if (p) {
        raw->layer = 0;
        p->children_.push_back(std::move(obj));
    } else {
        roots_.push_back(std::move(obj));
    }
    ++objectCount_;
    // Comes last because the object must already be linked to its parent; a root counts as having
    // an active parent.
    raw->RefreshActive(p ? p->activeInHierarchy_ : true);
    return raw;
}

GameObject* Scene::CreateObject(std::string name, Transform* parent) { return NewObject(std::move(name), parent, true); }
GameObject* Scene::CreateInactive(std::string name, Transform* parent) {
    return NewObject(std::move(name), parent, false);
}

GameObject* Scene::CloneTree(const GameObject& src, Transform* parent, CloneMap& map) {
    // Built inactive so that nothing awakes before every reference is remapped.
    GameObject* obj = NewObject(src.name, parent, false);
    obj->layer = src.layer;
    obj->transform.SetLocalPosition(src.transform.localPosition());
    obj->transform.SetLocalRotation(src.transform.localRotation());
    obj->transform.SetLocalScale(src.transform.localScale());
    // Object, transform and, below, each component are recorded from original to copy, which is
    // what RemapReferences later looks up.
    map.map[&src] = obj;
    map.map[&src.transform] = &obj->transform;
    for (auto& c : src.components_) {
        std::unique_ptr<Component> copy = c->Clone();
        if (!copy) {
            Log::Errorf("Instantiate: a component of '{}' cannot be copied", src.name);
            continue;
        }
        map.map[c.get()] = copy.get();
        copy->owner_ = obj;
        // Fresh numbers place the copies by the time they were cloned, not beside their originals,
        // in the dispatch order.
        copy->seq_ = nextComponentSeq_++;
        obj->components_.push_back(std::move(copy));
        obj->componentsVersion_ = GameObject::NextComponentsVersion();
    }
    for (auto& ch : src.children_) {
        GameObject* cc = CloneTree(*ch, &obj->transform, map);
        // Set directly, without waking anything: the copy's root is still inactive, and
        // Instantiate activates the whole tree at the end.
        cc->activeSelf_ = ch->activeSelf_;
    }
    return obj;
}

// Works in three steps: clone the tree inactive, remap references, then activate. Remapping has to
// wait for the full map, because a component may refer to an object that is cloned after it.
GameObject* Scene::Instantiate(const GameObject& original, Transform* parent) {
    CloneMap map;
    GameObject* copy = CloneTree(original, parent, map);
    // Remap every copied component (walk the copy, not the map, to keep the order stable).
    std::vector<GameObject*> stack{copy};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        for (auto& c : g->components_) c->RemapReferences(map);
        for (auto& ch : g->children_) stack.push_back(ch.get());
    }
    copy->SetActive(original.activeSelf_);
    return copy;
}

// Switches the object off at once but leaves it in memory until DestroyQueued. The flag makes a
// second call harmless, so an object is queued once.
void Scene::Destroy(GameObject* object) {
    if (!object || object->destroyed_) return;
    object->destroyed_ = true;
    object->RefreshActive(false);
    destroyQueue_.push_back(object);
}

void Scene::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // The mark goes on the topmost ancestor, since BuildScene checks only roots; the whole tree
    // around the object therefore survives.
    GameObject* root = object;
    while (root->parent_) root = root->parent_;
    root->persistent_ = true;
}

GameObject* Scene::Find(std::string_view name) const {
    std::vector<const GameObject*> stack;
    // Pushed in reverse so that the first root is popped first. The search goes parent before
    // children, in sibling order, and skips an inactive object with everything below it.
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        const GameObject* g = stack.back();
        stack.pop_back();
        if (!g->activeInHierarchy_) continue;
        if (g->name == name) return const_cast<GameObject*>(g);
        for (auto it = g->children_.rbegin(); it != g->children_.rend(); ++it) stack.push_back(it->get());
    }
    return nullptr;
}

void Scene::ComponentBecameLive(Component* c) {
    if (!(c->skip_ & Component::kSkipUpdate)) update_.Add(c);
    if (!(c->skip_ & Component::kSkipFixed)) fixed_.Add(c);
    if (!(c->skip_ & Component::kSkipLate)) late_.Add(c);
    // The flag keeps a component that is switched on repeatedly before its Start from being queued
    // more than once.
    if (!c->started_ && !c->startQueued_) {
        c->startQueued_ = true;
        startQueue_.push_back(c);
    }
}

// The start queue is left alone: RunStarts checks live_ itself and drops a component that is off
// by then.
void Scene::ComponentLeftLive(Component* c) {
    update_.Remove(c);
    fixed_.Remove(c);
    late_.Remove(c);
}

// Needed before a component's memory is freed, as it removes the raw pointers from the dispatch
// lists and the start queue and marks its sequences stopped.
void Scene::ForgetComponent(Component* c) {
    ComponentLeftLive(c);
    StopRoutinesOf(c);
    startQueue_.erase(std::remove(startQueue_.begin(), startQueue_.end(), c), startQueue_.end());
}

// --- Frame phases ---

void Scene::RunStarts() {
    // Start may wake further components, which land in the emptied queue; the loop repeats until
    // none are left, so they too start before the coming phase.
    while (!startQueue_.empty()) {
        std::vector<Component*> batch = std::move(startQueue_);
        startQueue_.clear();
        // Sorted on copied keys: a cut wakes thousands of pooled components at once, and a
        // comparison that reads two of them misses the cache twice.
        startKeys_.clear();
        for (Component* c : batch) startKeys_.emplace_back(c->seq_, c);
        std::sort(startKeys_.begin(), startKeys_.end());
        for (size_t i = 0; i < batch.size(); ++i) batch[i] = startKeys_[i].second;
        for (Component* c : batch) {
            // Cleared even when Start is skipped, so that a component switched off while waiting
            // is queued again when it next becomes live.
            c->startQueued_ = false;
            if (c->live_ && !c->started_) {
                // Set before the call, so that a component that goes off and on inside its own
                // Start is not queued again.
                c->started_ = true;
                c->Start();
            }
        }
    }
}

void Scene::RunFixedUpdate() {
    RunStarts();
    fixed_.ForEach([](Component* c) {
        c->FixedUpdate();
        // Read after the call, because the step itself may have set the bit.
        return (c->skip_ & Component::kSkipFixed) != 0;
    });
}

void Scene::RunUpdate() {
    RunStarts();
    update_.ForEach([](Component* c) {
        c->Update();
        return (c->skip_ & Component::kSkipUpdate) != 0;
    });
}

void Scene::RunLateUpdate() {
    RunStarts();
    late_.ForEach([](Component* c) {
        c->LateUpdate();
        return (c->skip_ & Component::kSkipLate) != 0;
    });
}

// --- Delayed sequences ---

RoutineId Scene::StartRoutine(Component* owner, Routine r) {
    if (!r.Valid()) return 0;
    if (!owner || !owner->gameObject() || !owner->gameObject()->activeInHierarchy()) {
        Log::Error("StartRoutine: the object is inactive, the sequence does not start");
        return 0;
    }
    RoutineId id = nextRoutineId_++;
    // Release takes the handle out of the Routine, whose destructor must not own the frame as
    // well; from here the entry owns it.
    routines_.push_back(RoutineEntry{id, owner, r.Release()});
    // The sequence runs at once up to its first wait, so its opening part is done before the
    // caller gets the id.
    Resume(routines_.size() - 1);
    return id;
}

void Scene::Resume(size_t index) {
    // A sequence can start another, which nests Resume; the outer index is put back at the end, so
    // sweeping stays blocked until the outermost one returns.
    int saved = runningRoutine_;
    runningRoutine_ = static_cast<int>(index);
    routines_[index].running = true;
    Routine::Handle h = routines_[index].handle;
    h.resume();
    // The vector may have grown while it ran; the index is still ours (entries are only
    // erased by SweepRoutines, which never runs inside a resume).
    routines_[index].running = false;
    // A finished sequence is treated like a stopped one, and the sweep frees both.
    if (h.done()) routines_[index].stopped = true;
    if (routines_[index].stopped) routinesDirty_ = true;
    runningRoutine_ = saved;
}

void Scene::RunRoutines() {
    // Fixed before the loop: a sequence started during this pass has already had its first run and
    // is next looked at in the following pass.
    size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineEntry& e = routines_[i];
        if (e.stopped || e.running) continue;
        const RoutineWait& w = e.handle.promise().wait;
        // With afterFrame 10 the sequence is held through frame 10 and can resume from frame 11,
        // even if its time is already up.
        if (Time::frameCount <= w.afterFrame) continue;
        bool ready = false;
        switch (w.kind) {
        case RoutineWait::Kind::None:
        case RoutineWait::Kind::Frame: ready = true; break;
        // The margin absorbs rounding in summed frame times: ten steps of 0.1 add up to just under
        // 1.0, and an exact test would wait one frame more.
        case RoutineWait::Kind::GameSeconds: ready = Time::time >= w.until - 1e-9; break;
        case RoutineWait::Kind::RealSeconds: ready = Time::unscaledTime >= w.until - 1e-9; break;
        case RoutineWait::Kind::Until: ready = !w.predicate || w.predicate(); break;
        case RoutineWait::Kind::Child: ready = !w.childDone || *w.childDone; break;
        }
        if (ready) Resume(i);
    }
    SweepRoutines();
}

// Only marks the entry, so a sequence may stop itself while running; its frame is destroyed by a
// later sweep. An unknown id changes nothing.
void Scene::StopRoutine(RoutineId id) {
    for (auto& e : routines_)
        if (e.id == id && !e.stopped) {
            e.stopped = true;
            routinesDirty_ = true;
        }
}

void Scene::StopRoutinesOf(Component* owner) {
    for (auto& e : routines_)
        if (e.owner == owner && !e.stopped) {
            e.stopped = true;
            routinesDirty_ = true;
        }
}

void Scene::SweepRoutines() {
    // Erasing shifts the indexes that Resume holds, so nothing is swept while a sequence runs; the
    // dirty flag stays set for the next try.
    if (!routinesDirty_ || runningRoutine_ >= 0) return;
    routinesDirty_ = false;
    std::vector<Routine::Handle> dead;
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [&](RoutineEntry& e) {
                                       if (!e.stopped || e.running) return false;
                                       dead.push_back(e.handle);
                                       return true;
                                   }),
                    routines_.end());
    // Destroyed after the erase: a frame's locals may stop other sequences as they unwind.
    for (auto h : dead) h.destroy();
}

size_t Scene::RoutineCount() const {
    // Stopped entries waiting for the sweep are left out.
    return static_cast<size_t>(std::count_if(routines_.begin(), routines_.end(), [](auto& e) { return !e.stopped; }));
}

// --- Destruction and scene loading ---

void Scene::DestroyNow(GameObject* object) {
    // Lists the whole subtree, parents before their children, so that every OnDestroy runs before
    // any of these objects is freed.
    std::vector<GameObject*> order;
    std::vector<GameObject*> stack{object};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        order.push_back(g);
        for (auto& ch : g->children_) stack.push_back(ch.get());
    }
    for (GameObject* g : order)
        for (auto& c : g->components_) {
            // OnDestroy is owed only to components that have awoken; the others are just taken off
            // the lists.
            if (c->awoken_) c->OnDestroy();
            ForgetComponent(c.get());
        }
    objectCount_ -= order.size();
    auto& list = object->parent_ ? object->parent_->children_ : roots_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& u) { return u.get() == object; });
    if (it != list.end()) {
        std::unique_ptr<GameObject> owned = std::move(*it);
        list.erase(it);
        // Destroys the stopped sequences while their owners are still in memory; only then is the
        // tree freed.
        SweepRoutines();
        owned.reset();
    }
}

void Scene::DestroyQueued() {
    // An OnDestroy may destroy more objects, which are queued anew and handled by another round.
    while (!destroyQueue_.empty()) {
        std::vector<GameObject*> queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        // Only the topmost destroyed objects: their children go with them.
        std::vector<GameObject*> tops;
        for (GameObject* g : queue) {
            // If a parent and its child are both queued, only the parent is kept: freeing it frees
            // the child, and a second DestroyNow on the child would touch freed memory.
            bool underDestroyed = false;
            for (GameObject* p = g->parent_; p; p = p->parent_)
                if (p->destroyed_) underDestroyed = true;
            if (!underDestroyed) tops.push_back(g);
        }
        for (GameObject* g : tops) DestroyNow(g);
    }
}

void Scene::EndFrame() {
    DestroyQueued();
    graveyard_.clear();
    SweepRoutines();
    if (!pendingScene_.empty()) {
        // Moved out before building, so that a LoadScene called by the builder is kept as a new
        // request for the next EndFrame.
        std::string name = std::move(pendingScene_);
        pendingScene_.clear();
        BuildScene(name);
    }
}

void Scene::RegisterScene(const std::string& name, Builder builder) { builders_[name] = std::move(builder); }

void Scene::LoadScene(const std::string& name) {
    if (!builders_.count(name)) {
        Log::Errorf("LoadScene: no scene named '{}'", name);
        return;
    }
    // Only noted here, so the running frame finishes in the old scene; a later request in the same
    // frame replaces this one.
    pendingScene_ = name;
}

std::shared_ptr<AsyncOperation> Scene::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    if (!builders_.count(name)) {
        Log::Errorf("LoadScene: no scene named '{}'", name);
        return op;
    }
    pendingScene_ = name;
    // BuildScene completes every operation in this list once the builder has returned.
    pendingOps_.push_back(op);
    return op;
}

void Scene::BuildScene(const std::string& name) {
    for (auto& r : roots_)
        if (!r->persistent_) Destroy(r.get());
    // Destroy above only queues, which leaves roots_ intact during the loop. The old objects must
    // be gone before the builder runs, so that it meets only the persistent ones.
    DestroyQueued();
    activeSceneName_ = name;
    builders_[name](*this);
    for (auto& op : pendingOps_) {
        op->progress = 1;
        op->isDone = true;
    }
    pendingOps_.clear();
}

// Returns a snapshot in sequence order, so callbacks may change the tree while the caller walks
// it. With liveOnly, inactive subtrees are skipped; otherwise every awoken component counts, even
// on inactive objects.
std::vector<Component*> Scene::CollectComponents(bool liveOnly) const {
    std::vector<const GameObject*> stack;
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
    std::vector<Component*> all;
    while (!stack.empty()) {
        const GameObject* g = stack.back();
        stack.pop_back();
        if (liveOnly && !g->activeInHierarchy_) continue;
        for (auto& c : g->components_)
            if (liveOnly ? c->live_ : c->awoken_) all.push_back(c.get());
        for (auto it = g->children_.rbegin(); it != g->children_.rend(); ++it) stack.push_back(it->get());
    }
    std::sort(all.begin(), all.end(), [](Component* a, Component* b) { return a->seq_ < b->seq_; });
    return all;
}

void Scene::SendApplicationPause(bool paused) {
    for (Component* c : CollectComponents(true)) c->OnApplicationPause(paused);
}

void Scene::SendApplicationQuit() {
    // Unlike the pause message, this also reaches awoken components that are currently switched
    // off.
    for (Component* c : CollectComponents(false)) c->OnApplicationQuit();
}

} // namespace platform
