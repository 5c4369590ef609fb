// Scene objects: a name, a layer, an active flag, a transform, ordered children and components.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Scene;

class GameObject {
  public:
    std::string name;
    /// Physics layer 0..31.
    int layer = 0;
    Transform transform;

    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    Scene* scene() const { return scene_; }
    GameObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    /// Unique within the run; also the order of creation.
    uint64_t id() const { return id_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Activation cascades to children: OnEnable/OnDisable on every change, Awake the first time.
    void SetActive(bool active);
    bool destroyed() const { return destroyed_; }

    template <typename T, typename... Args> T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    template <typename T> T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <typename T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    /// Depth-first, this object first.
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (auto& ch : children_)
            if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    template <typename T> T* GetComponentInParent() const {
        for (const GameObject* g = this; g; g = g->parent_)
            if (T* t = g->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    /// A new value, never used before by any object, whenever a component is added or
    /// removed (0 before the first), so lookups can be kept until it changes.
    uint64_t componentsVersion() const { return componentsVersion_; }
    /// Removes and destroys one component at once (OnDisable, OnDestroy).
    void RemoveComponent(Component* c);

    /// Child by name, one level down; "a/b" walks deeper.
    GameObject* FindChild(std::string_view path) const;

  private:
    friend class Scene;
    friend class Transform;
    GameObject() = default;

    void AttachComponent(std::unique_ptr<Component> c);
    // Scene passes the parent's activeInHierarchy_, true for a root, or false when the object is
    // being destroyed.
    void RefreshActive(bool parentActive);
    // The recursion appends to one shared vector, so results come out parent first, then child by
    // child.
    template <typename T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& ch : children_) ch->CollectInChildren(out, includeInactive);
    }

    Scene* scene_ = nullptr;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    uint64_t id_ = 0;
    uint64_t componentsVersion_ = 0;
    static uint64_t NextComponentsVersion();
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyed_ = false;
    bool persistent_ = false; // survives scene loads
};

} // namespace platform
