// A body moved by the physics step. Most bodies live in the Bullet world; a body flagged
// `debris` with one box collider takes the flying-voxel path instead (see PhysicsWorld).
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

class btRigidBody;
class btCollisionShape;

namespace platform {

class PhysicsWorld;

enum class ForceMode {
    Force,          // mass-scaled, over one physics step
    Acceleration,   // ignores mass, over one physics step
    Impulse,        // mass-scaled, at once
    VelocityChange, // ignores mass, at once
};

class Rigidbody : public Behaviour<Rigidbody> {
  public:
    Rigidbody() : Behaviour<Rigidbody>(EngineRole::Rigidbody) {}
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    /// World units per second. Setting a velocity wakes a sleeping body.
    vec3 velocity() const;
    void SetVelocity(vec3 v);
    /// Radians per second, world axes.
    vec3 angularVelocity() const;
    void SetAngularVelocity(vec3 w);
    void AddForce(vec3 force, ForceMode mode = ForceMode::Force);

    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool on);
    /// Kinematic bodies follow their object's transform and push others, never pushed back.
    bool isKinematic() const { return isKinematic_; }
    void SetKinematic(bool on);
    float mass() const { return mass_; }
    void SetMass(float m);
    /// Bounciness 0..1 and friction coefficient used against the static world.
    float restitution() const { return restitution_; }
    void SetRestitution(float e);
    float friction() const { return friction_; }
    void SetFriction(float f);

    /// Flying-voxel path: no contacts with other bodies, only with static colliders, and
    /// sleeping soon after landing. Used when the object's only live collider is a
    /// non-trigger box; any other shape keeps the body in Bullet.
    bool debris() const { return debris_; }
    void SetDebris(bool on);
    /// True while the body runs on the flying-voxel path.
    bool onDebrisPath() const { return debrisSlot_ >= 0; }

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class PhysicsWorld;
    void Changed();

    vec3 velocity_{0.0f};
    vec3 angularVelocity_{0.0f};
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool debris_ = false;
    float mass_ = 1.0f;
    float restitution_ = 0.3f;
    float friction_ = 0.6f;
    bool sleeping_ = false; // while not in a world

    // World-side state, owned by the world.
    PhysicsWorld* world_ = nullptr;
    int dirtyIndex_ = -1; // its place in the world's list of changed components
    btRigidBody* body_ = nullptr;
    btCollisionShape* ownShape_ = nullptr; // only for a body without a collider
    int debrisSlot_ = -1;
    vec3 writtenPosition_{0.0f};
    quat writtenRotation_{1, 0, 0, 0};
};

} // namespace platform
