#include "platform/physics/Collider.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/VoxelLattice.h"

#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>

namespace platform {

namespace {
std::atomic<uint64_t> g_nextColliderId{1};

// Only the hull's corners collide. A voxel part's mesh repeats each corner several times and
// holds thousands of points inside its hull, every one of which Bullet's support search would
// visit in every contact test.
std::vector<vec3> HullCorners(const std::vector<vec3>& points) {
    // Of the points on one line along z only the two ends can be hull corners: one pass keeps
    // the lowest and highest z of each (x, y), in an open-addressed table (a sort of the
    // points cost three times the hull).
    struct Line {
        float x, y, lo, hi;
        bool used = false;
    };
    const size_t size = std::bit_ceil(std::max<size_t>(16, points.size() * 2));
    const int shift = 64 - std::countr_zero(size);
    thread_local std::vector<Line> lines; // kept: fresh pages for each cut cost as much as the pass
    lines.assign(size, Line{});
    for (vec3 p : points) {
        p += vec3(0.0f); // -0 and 0 are one coordinate
        const uint64_t key = (uint64_t(std::bit_cast<uint32_t>(p.x)) << 32) | std::bit_cast<uint32_t>(p.y);
        for (size_t i = (key * 0x9E3779B97F4A7C15ull) >> shift;; i = (i + 1) & (size - 1)) {
            Line& l = lines[i];
            if (!l.used) {
                l = {p.x, p.y, p.z, p.z, true};
                break;
            }
            if (l.x == p.x && l.y == p.y) {
                l.lo = std::min(l.lo, p.z);
                l.hi = std::max(l.hi, p.z);
                break;
            }
        }
    }
    std::vector<vec3> ends;
    for (const Line& l : lines) {
        if (!l.used) continue;
        ends.emplace_back(l.x, l.y, l.lo);
        if (l.hi != l.lo) ends.emplace_back(l.x, l.y, l.hi);
    }
    if (ends.size() <= 8) return ends;
    btConvexHullComputer hull;
    hull.compute(&ends[0].x, sizeof(vec3), static_cast<int>(ends.size()), 0, 0);
    if (hull.vertices.size() < 4) return ends; // flat or degenerate: the points as they are
    std::vector<vec3> corners;
    corners.reserve(static_cast<size_t>(hull.vertices.size()));
    for (int i = 0; i < hull.vertices.size(); ++i)
        corners.emplace_back(hull.vertices[i].x(), hull.vertices[i].y(), hull.vertices[i].z());
    return corners;
}
} // namespace

Collider::Collider() : Component(EngineRole::Collider), id_(g_nextColliderId++) {}
Collider::Collider(Kind kind) : Component(EngineRole::Collider), kind_(kind), id_(g_nextColliderId++) {}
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
    vertices_ = HullCorners(vertices);
    Changed();
}

} // namespace platform
