/*
 * Keeps colliders registered with their scene's physics world: enabling, disabling or changing a
 * shape queues the collider, and the world rebuilds its Bullet objects later, in one go.
 * Destruction takes the collider out at once, because the world holds raw pointers to it.
 * Colliders that belong to a voxel lattice stay out of this queue.
 */
#include "platform/physics/Collider.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/VoxelLattice.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<uint64_t> g_nextColliderId{1};
}

Collider::Collider() : id_(g_nextColliderId++) {}
Collider::Collider(Kind kind) : kind_(kind), id_(g_nextColliderId++) {}
// The world-side fields keep their defaults, so a copy starts unregistered; it still points at the
// source's lattice until RemapReferences runs.
Collider::Collider(const Collider& other)
    : Component(other), kind_(other.kind_), isTrigger_(other.isTrigger_), center_(other.center_),
      id_(g_nextColliderId++), lattice_(other.lattice_) {}

Collider::~Collider() {
    if (world_) world_->Forget(this);
}

Rigidbody* Collider::attachedRigidbody() const {
    return gameObject() ? gameObject()->GetComponent<Rigidbody>() : nullptr;
}

void Collider::SetTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    Changed();
}

void Collider::SetCenter(vec3 c) {
    if (c == center_) return;
    center_ = c;
    Changed();
}

void Collider::Changed() {
    if (lattice_) return; // a lattice voxel's shape is its cell
    // Before the first registration world_ is null, so an active collider finds its world through
    // the scene; an inactive one waits for OnEnable.
    if (world_) world_->MarkDirty(this);
    else if (isActiveAndEnabled() && scene()) PhysicsWorld::Of(*scene()).MarkDirty(this);
}

void Collider::OnEnable() {
    if (lattice_) return;
    PhysicsWorld::Of(*scene()).MarkDirty(this);
}

void Collider::OnDisable() {
    if (lattice_) return;
    if (world_) world_->MarkDirty(this);
}

void Collider::OnDestroy() {
    if (lattice_) {
        // The voxel is gone for good: its cell stays empty.
        for (auto& v : lattice_->voxels_)
            if (static_cast<Collider*>(v.collider) == this) v.collider = nullptr;
        lattice_ = nullptr;
    }
    // Forget clears world_, so the destructor does not repeat this.
    if (world_) world_->Forget(this);
}

void Collider::RemapReferences(const CloneMap& map) { lattice_ = map.Remap(lattice_); }

void BoxCollider::SetSize(vec3 s) {
    if (s == size_) return;
    size_ = s;
    Changed();
}

void SphereCollider::SetRadius(float r) {
    if (r == radius_) return;
    radius_ = r;
    Changed();
}

void CapsuleCollider::SetRadius(float r) {
    if (r == radius_) return;
    radius_ = r;
    Changed();
}

void CapsuleCollider::SetHeight(float h) {
    if (h == height_) return;
    height_ = h;
    Changed();
}

void MeshCollider::SetVertices(std::vector<vec3> vertices) {
    vertices_ = std::move(vertices);
    Changed();
}

} // namespace platform
