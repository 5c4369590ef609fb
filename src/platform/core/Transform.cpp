/*
 * Keeps local position, rotation and scale, and works out world values on demand by walking up the
 * parents, so no world matrix is stored. The local setters all end in one change routine, which
 * stamps the transform and, if it is watched, lists it once with its scene. Parent and child links
 * live in the owning objects; reparenting moves ownership between their lists, then rewrites the
 * local values when the world placement must stay.
 */
#include "platform/core/Transform.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {
// Stamps come from one counter for every transform, so the largest stamp along a chain grows
// whenever any level of it changes.
uint64_t g_lastStamp = 0;

// T must be trivially copyable and free of padding, or equal values could compare as different.
template <class T> bool SameBits(const T& a, const T& b) { return std::memcmp(&a, &b, sizeof(T)) == 0; }
} // namespace

Transform* Transform::parent() const {
    return owner_->parent_ ? &owner_->parent_->transform : nullptr;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent()) t = t->parent();
    return t;
}

size_t Transform::childCount() const { return owner_->children_.size(); }

Transform* Transform::GetChild(size_t index) const {
    if (index >= owner_->children_.size()) return nullptr;
    return &owner_->children_[index]->transform;
}

// A linear search through the siblings; 0 also comes back if the object is not in the list.
size_t Transform::GetSiblingIndex() const {
    const auto& list = owner_->parent_ ? owner_->parent_->children_ : owner_->scene_->roots();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == owner_) return i;
    return 0;
}

// Bits, not values: a NaN written again is no change, and -0 for 0 only costs a re-read.
void Transform::SetLocalPosition(vec3 p) {
    if (SameBits(p, localPosition_)) return;
    localPosition_ = p;
    Changed();
}

void Transform::SetLocalRotation(quat q) {
    if (SameBits(q, localRotation_)) return;
    localRotation_ = q;
    Changed();
}

void Transform::SetLocalScale(vec3 s) {
    if (SameBits(s, localScale_)) return;
    localScale_ = s;
    Changed();
}

// The listed flag keeps a transform that moves several times from being queued twice. Without an
// owner or scene it still gets its stamp.
void Transform::Changed() {
    stamp_ = ++g_lastStamp;
    if (watched_ && !listed_ && owner_ && owner_->scene_) {
        listed_ = true;
        owner_->scene_->movedTransforms_.push_back(this);
    }
}

// Stops at the first watched ancestor, because everything above it is already watched.
void Transform::WatchPlacement() {
    for (Transform* t = this; t && !t->watched_; t = t->parent()) t->watched_ = true;
}

// Scale applies to a point first, then rotation, then translation.
mat4 Transform::LocalMatrix() const {
    mat4 m = glm::translate(mat4(1.0f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

mat4 Transform::localToWorldMatrix() const {
    mat4 m = LocalMatrix();
    for (Transform* p = parent(); p; p = p->parent()) m = p->LocalMatrix() * m;
    return m;
}

// The inverse exists only while no scale along the chain is zero.
mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

vec3 Transform::position() const {
    Transform* p = parent();
    return p ? vec3(p->localToWorldMatrix() * vec4(localPosition_, 1.0f)) : localPosition_;
}

void Transform::SetPosition(vec3 world) {
    Transform* p = parent();
    SetLocalPosition(p ? vec3(p->worldToLocalMatrix() * vec4(world, 1.0f)) : world);
}

// Leaves scale out: 90 degrees on the parent and 30 here about the same axis give 120.
quat Transform::rotation() const {
    quat q = localRotation_;
    for (Transform* p = parent(); p; p = p->parent()) q = p->localRotation_ * q;
    return q;
}

void Transform::SetRotation(quat world) {
    Transform* p = parent();
    // World is parent times local, so the parent's inverse goes on the left. Normalizing stops
    // rounding errors from building up.
    SetLocalRotation(glm::normalize(p ? glm::inverse(p->rotation()) * world : world));
}

vec3 Transform::lossyScale() const {
    vec3 s = localScale_;
    for (Transform* p = parent(); p; p = p->parent()) s *= p->localScale_;
    return s;
}

void Transform::LookAt(vec3 worldTarget, vec3 worldUp) {
    vec3 d = worldTarget - position();
    // A target at our own position gives no direction, so the rotation stays as it is.
    if (glm::length(d) < 1e-9f) return;
    SetRotation(math::LookRotation(d, worldUp));
}

void Transform::Rotate(vec3 eulerDegrees) { SetLocalRotation(glm::normalize(localRotation_ * math::Euler(eulerDegrees))); }

vec3 Transform::TransformPoint(vec3 p) const { return vec3(localToWorldMatrix() * vec4(p, 1.0f)); }
vec3 Transform::InverseTransformPoint(vec3 p) const { return vec3(worldToLocalMatrix() * vec4(p, 1.0f)); }

// Reparenting stamps the moved object too, so joining a chain with older stamps cannot lower the
// result.
uint64_t Transform::placementStamp() const {
    uint64_t stamp = 0;
    for (const Transform* t = this; t; t = t->parent()) stamp = std::max(stamp, t->stamp_);
    return stamp;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject* self = owner_;
    GameObject* np = newParent ? newParent->owner_ : nullptr;
    if (np == self->parent_) return;
    // Walking up from the new parent also catches an object being parented to itself.
    for (GameObject* g = np; g; g = g->parent_) {
        if (g == self) {
            Log::Error("Transform::SetParent: an object cannot become a child of its own descendant");
            return;
        }
    }
    // Read before the links change, since all three depend on the old parent.
    vec3 wp = position();
    quat wr = rotation();
    vec3 ws = lossyScale();

    Scene* scene = self->scene_;
    auto& from = self->parent_ ? self->parent_->children_ : scene->roots_;
    auto it = std::find_if(from.begin(), from.end(), [&](auto& u) { return u.get() == self; });
    // Ownership is taken out before the erase, which would otherwise destroy the object.
    std::unique_ptr<GameObject> owned = std::move(*it);
    from.erase(it);
    auto& to = np ? np->children_ : scene->roots_;
    to.push_back(std::move(owned));
    self->parent_ = np;
    // Keeps the rule that a watched transform has watched ancestors.
    if (watched_ && newParent) newParent->WatchPlacement();
    Changed();

    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        vec3 ps = newParent ? newParent->lossyScale() : vec3(1.0f);
        // World scale 6 under a parent of -2 gives 6 / 2 * -1 = -3; a parent scale of 0 gives 0.
        SetLocalScale(ws / glm::max(glm::abs(ps), vec3(1e-12f)) * glm::sign(ps));
    }
    // A root counts as having an active parent.
    self->RefreshActive(np ? np->activeInHierarchy_ : true);
}

} // namespace platform
