/*
 * Keeps an object's active state and component list in step with the scene's record of live
 * components. SetActive changes the object's own flag; RefreshActive combines it with the parent's
 * state, runs the hooks and carries the result down the tree. A component attached to an active
 * object goes through the same Awake, live, OnEnable order at once. The live flag and the scene
 * are updated before OnEnable or OnDisable runs, so a hook that calls back in sees the new state.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"

#include <algorithm>

namespace platform {

GameObject::~GameObject() {
    // The scene's list holds raw pointers, so a listed transform must leave it before its memory
    // goes.
    if (transform.listed_ && scene_) {
        auto& moved = scene_->movedTransforms_;
        moved.erase(std::remove(moved.begin(), moved.end(), &transform), moved.end());
    }
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active || destroyed_) return;
    activeSelf_ = active;
    RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::RefreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_ && !destroyed_;
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // Indices, not iterators: Awake and OnEnable may add components and children.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (now) {
            if (!activeInHierarchy_) break; // a handler deactivated us again
            if (!c->awoken_) {
                // Set before the call, so a nested activation from inside Awake cannot run Awake
                // twice.
                c->awoken_ = true;
                c->Awake();
            }
            // Checked afresh because Awake may have disabled the component or deactivated the
            // object.
            if (c->enabled_ && !c->live_ && activeInHierarchy_) {
                c->live_ = true;
                scene_->ComponentBecameLive(c);
                c->OnEnable();
            }
        } else if (c->live_) {
            c->live_ = false;
            scene_->ComponentLeftLive(c);
            scene_->StopRoutinesOf(c);
            c->OnDisable();
        } else {
            scene_->StopRoutinesOf(c);
        }
    }
    // Passes the current state, not `now`, since a handler may have changed it meanwhile.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActive(activeInHierarchy_);
}

uint64_t GameObject::NextComponentsVersion() {
    // One counter for all objects, so two objects never share a nonzero version.
    static uint64_t last = 0;
    return ++last;
}

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->owner_ = this;
    raw->seq_ = scene_->nextComponentSeq_++;
    components_.push_back(std::move(c));
    componentsVersion_ = NextComponentsVersion();
    if (activeInHierarchy_) {
        raw->awoken_ = true;
        raw->Awake();
        if (raw->enabled_ && activeInHierarchy_ && !raw->live_) {
            raw->live_ = true;
            scene_->ComponentBecameLive(raw);
            raw->OnEnable();
        }
    }
}

void GameObject::RemoveComponent(Component* c) {
    for (auto it = components_.begin(); it != components_.end(); ++it) {
        if (it->get() != c) continue;
        if (c->live_) {
            c->live_ = false;
            scene_->ComponentLeftLive(c);
            c->OnDisable();
        }
        if (c->awoken_) c->OnDestroy();
        scene_->ForgetComponent(c);
        // Ownership moves to the graveyard instead of deleting here, so the component outlives
        // this call.
        scene_->graveyard_.push_back(std::move(*it));
        components_.erase(it);
        componentsVersion_ = NextComponentsVersion();
        return;
    }
}

GameObject* GameObject::FindChild(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto& ch : at->children_)
            if (ch->name == part) {
                next = ch.get();
                break;
            }
        if (!next) return nullptr;
        at = next;
        // For "a/b" the first pass matches "a" and leaves "b"; the second finds no slash and
        // empties the path, ending the loop.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(at);
}

} // namespace platform
