/*
 * Switches a component on and off and forwards its sequences to the owner's scene. The awoken_ and
 * live_ flags, shared with GameObject, keep Awake to one call and pair OnEnable with OnDisable.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace platform {

Component::~Component() = default;

Transform* Component::transform() const { return owner_ ? &owner_->transform : nullptr; }
Scene* Component::scene() const { return owner_ ? owner_->scene() : nullptr; }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // On an inactive object only the flag changes; GameObject::RefreshActive acts on it at
    // activation.
    if (!owner_ || !owner_->activeInHierarchy()) return;
    Scene* s = owner_->scene();
    if (enabled) {
        if (!awoken_) {
            awoken_ = true;
            Awake();
        }
        // Checked again because Awake may have disabled the component or deactivated its object.
        if (!live_ && enabled_ && owner_->activeInHierarchy()) {
            live_ = true;
            s->ComponentBecameLive(this);
            OnEnable();
        }
    } else if (live_) {
        live_ = false;
        s->ComponentLeftLive(this);
        OnDisable();
    }
}

// Needs an owner, so it cannot be called from a constructor.
RoutineId Component::StartRoutine(Routine r) { return owner_->scene()->StartRoutine(this, std::move(r)); }
void Component::StopRoutine(RoutineId id) {
    if (owner_) owner_->scene()->StopRoutine(id);
}
void Component::StopAllRoutines() {
    if (owner_) owner_->scene()->StopRoutinesOf(this);
}

} // namespace platform
