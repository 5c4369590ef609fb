#include "platform/physics/Collider.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/VoxelLattice.h"

#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <atomic>

namespace platform {

namespace {
std::atomic<uint64_t> g_nextColliderId{1};

// Only the hull's corners collide. A voxel part's mesh repeats each corner several times and
// holds thousands of points inside its hull, every one of which Bullet's support search would
// visit in every contact test.
std::vector<vec3> HullCorners(std::vector<vec3> points) {
    for (vec3& p : points) p += vec3(0.0f); // -0 and 0 are one coordinate
    // Sorted by x, y, z, each line along z is a run; only its two ends can be hull corners.
    std::sort(points.begin(), points.end(), [](vec3 a, vec3 b) {
        return a.x != b.x ? a.x < b.x : a.y != b.y ? a.y < b.y : a.z < b.z;
    });
    std::vector<vec3> ends;
    for (size_t i = 0; i < points.size();) {
        size_t j = i;
        while (j + 1 < points.size() && points[j + 1].x == points[i].x && points[j + 1].y == points[i].y) ++j;
        ends.push_back(points[i]);
        if (points[j].z != points[i].z) ends.push_back(points[j]);
        i = j + 1;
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

Collider::Collider() : id_(g_nextColliderId++) {}
Collider::Collider(Kind kind) : kind_(kind), id_(g_nextColliderId++) {}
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
    vertices_ = HullCorners(std::move(vertices));
    Changed();
}

} // namespace platform
