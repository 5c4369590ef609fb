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
    // Local values are written only through the setters, so a change is heard where it is
    // made: nothing has to look at every transform to learn what moved.
    const vec3& localPosition() const { return localPosition_; }
    void SetLocalPosition(vec3 p);
    const quat& localRotation() const { return localRotation_; }
    void SetLocalRotation(quat q);
    const vec3& localScale() const { return localScale_; }
    void SetLocalScale(vec3 s);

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
    vec3 localEulerAngles() const { return math::ToEuler(localRotation_); }
    void SetLocalEulerAngles(vec3 degrees) { SetLocalRotation(math::Euler(degrees)); }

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
    /// changed (a setter changed its local values or an ancestor's, or its parent changed);
    /// stays the same while nothing did. A read per level, no matrix math.
    uint64_t placementStamp() const;

    /// From now on a change to this transform or to any ancestor (local values or parent)
    /// lists the changed transform, once until taken, with its scene
    /// (`Scene::TakeMovedTransforms`): a listener learns what moved without looking at
    /// everything it holds.
    void WatchPlacement();
    /// This transform, or something under it, asked to be heard.
    bool placementWatched() const { return watched_; }

  private:
    friend class GameObject;
    friend class Scene;
    void Changed();

    vec3 localPosition_{0.0f};
    quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    vec3 localScale_{1.0f};
    GameObject* owner_ = nullptr;
    uint64_t stamp_ = 0;
    bool watched_ = false; // implies the parent's is set too
    bool listed_ = false;  // in the scene's list of moved transforms
};

} // namespace platform
