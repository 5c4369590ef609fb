// Base of every behaviour attached to a scene object, with the engine's lifecycle hooks.
#pragma once
#include "platform/core/Routine.h"

#include <memory>
#include <unordered_map>

namespace platform {

class GameObject;
class ReferenceList;
class Transform;
class Scene;

/// Old-to-new pointers of one Instantiate, so that copied components can point into the copy.
class CloneMap {
  public:
    std::unordered_map<const void*, void*> map;
    /// The copy of `p` if it was inside the copied tree, else `p` itself.
    template <typename T> T* Remap(T* p) const {
        if (!p) return p;
        auto it = map.find(p);
        return it == map.end() ? p : static_cast<T*>(it->second);
    }
};

class Component {
  public:
    Component() = default;
    /// Copies keep only the enabled flag (and what kind they are); lifecycle and sequences start
    /// afresh.
    Component(const Component& other) : enabled_(other.enabled_), engineRole_(other.engineRole_) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    GameObject* gameObject() const { return owner_; }
    Transform* transform() const;
    Scene* scene() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    /// Its object is active in the hierarchy and it is enabled.
    bool isActiveAndEnabled() const { return live_; }

    /// The engine's own kinds that its systems look for on every object they rebuild: telling
    /// them apart by this costs a read where a failed cast compares type names.
    enum class EngineRole : uint8_t { None, Collider, Rigidbody };
    EngineRole engineRole() const { return engineRole_; }

    // --- Lifecycle (creation order within each phase) ---
    /// Once, when the object is first active with this component on it.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    /// Once, before the component's first frame or physics step.
    virtual void Start() {}
    // The default steps take the component off the per-frame lists: only overrides are visited.
    virtual void Update() { skip_ |= kSkipUpdate; }
    virtual void FixedUpdate() { skip_ |= kSkipFixed; }
    virtual void LateUpdate() { skip_ |= kSkipLate; }
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnDestroy() {}

    /// A copy for Instantiate; nullptr if this kind cannot be copied.
    virtual std::unique_ptr<Component> Clone() const { return nullptr; }
    /// After Instantiate: repoint references into the copied tree.
    virtual void RemapReferences(const CloneMap& /*map*/) {}
    /// Every scene reference the component uses, for the scene wiring check; one that may stay
    /// empty is listed as such, and its field says what the component does then.
    virtual void ListReferences(ReferenceList& /*refs*/) const {}

    // --- Delayed sequences ---
    /// Runs `r` up to its first wait now, then resumes it from the main loop.
    RoutineId StartRoutine(Routine r);
    void StopRoutine(RoutineId id);
    /// Stops every sequence this component started (also done on deactivation and destruction).
    void StopAllRoutines();

  protected:
    explicit Component(EngineRole role) : engineRole_(role) {}

  private:
    friend class GameObject;
    friend class Scene;
    static constexpr uint8_t kSkipUpdate = 1, kSkipFixed = 2, kSkipLate = 4;

    GameObject* owner_ = nullptr;
    uint64_t seq_ = 0; // creation order, the dispatch order
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;
    bool startQueued_ = false;
    uint8_t skip_ = 0;
    EngineRole engineRole_ = EngineRole::None;
};

/// Gives a component kind its Instantiate copy through its copy constructor.
template <typename Derived, typename Base = Component> class Behaviour : public Base {
  public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

} // namespace platform
