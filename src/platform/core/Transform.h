// Position, rotation and scale of a scene object relative to its parent.
#pragma once
#include "platform/core/Math.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace platform {

class GameObject;

class Transform {
  public:
    vec3 localPosition{0.0f};
    quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    vec3 localScale{1.0f};

    GameObject* gameObject() const { return owner_; }
    Transform* parent() const;
    Transform* root();
    size_t childCount() const;
    Transform* GetChild(size_t index) const;
    /// Index among the parent's children (or among the scene's roots).
    size_t GetSiblingIndex() const;

    /// Moves this object under `parent` (nullptr: a root of its scene). With worldPositionStays
    /// the world position, rotation and scale are kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);

    mat4 localToWorldMatrix() const;
    mat4 worldToLocalMatrix() const;
    mat4 LocalMatrix() const;

    vec3 position() const;
    void SetPosition(vec3 p);
    quat rotation() const;
    void SetRotation(quat q);
    /// World scale, ignoring rotation skew.
    vec3 lossyScale() const;

    vec3 eulerAngles() const { return math::ToEuler(rotation()); }
    void SetEulerAngles(vec3 degrees) { SetRotation(math::Euler(degrees)); }
    vec3 localEulerAngles() const { return math::ToEuler(localRotation); }
    void SetLocalEulerAngles(vec3 degrees) { localRotation = math::Euler(degrees); }

    vec3 forward() const { return rotation() * math::Forward; }
    vec3 right() const { return rotation() * math::Right; }
    vec3 up() const { return rotation() * math::Up; }

    void LookAt(vec3 worldTarget, vec3 worldUp = math::Up);
    void Rotate(vec3 eulerDegrees); // in local space, as an extra rotation
    void Translate(vec3 worldDelta) { SetPosition(position() + worldDelta); }

    vec3 TransformPoint(vec3 p) const;
    vec3 InverseTransformPoint(vec3 p) const;
    vec3 TransformDirection(vec3 d) const { return rotation() * d; }
    vec3 InverseTransformDirection(vec3 d) const { return glm::inverse(rotation()) * d; }

    /// Grows past every number handed out before once this object's world placement may have
    /// changed (its local values, an ancestor's, or its parent); stays the same while nothing
    /// did. Costs a comparison of the local values with those seen at the last call, per level:
    /// no matrix math, so a per-step "did it move?" check is cheap.
    uint64_t placementStamp() const;
    /// placementStamp() given the parent's, for a caller that walks many siblings.
    uint64_t placementStampUnder(uint64_t parentStamp) const { return std::max(LocalStamp(), parentStamp); }

  private:
    friend class GameObject;
    friend class Scene;
    /// This level's part of placementStamp(): a fresh stamp when its local values differ from
    /// those seen last.
    uint64_t LocalStamp() const;

    GameObject* owner_ = nullptr;
    // The local values as placementStamp() last saw them, and the stamp they were given.
    mutable vec3 seenPosition_{0.0f};
    mutable quat seenRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable vec3 seenScale_{1.0f};
    mutable uint64_t stamp_ = 0;
};

} // namespace platform
