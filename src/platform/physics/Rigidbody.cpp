/*
 * Keeps a body's settings and motion in its own fields while no physics world holds it, and passes
 * reads and writes to the world once world_ is set. Setters whose change needs a new physics
 * object go through Changed, which queues a rebuild for the next step or query. Gravity,
 * restitution and friction are pushed to the existing body instead.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"

#include <cmath>

namespace platform {

// Velocities are read through the accessors, so a copy of a simulated body starts with its live
// motion. World-side state is left at its defaults, so the copy is not tied to the source's body,
// and it starts awake.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Behaviour(other), velocity_(other.velocity()), angularVelocity_(other.angularVelocity()),
      useGravity_(other.useGravity_), isKinematic_(other.isKinematic_), debris_(other.debris_),
      mass_(other.mass_), restitution_(other.restitution_), friction_(other.friction_) {}

Rigidbody::~Rigidbody() {
    if (world_) world_->Forget(this);
}

vec3 Rigidbody::velocity() const { return world_ ? world_->Velocity(*this) : velocity_; }
vec3 Rigidbody::angularVelocity() const { return world_ ? world_->AngularVelocity(*this) : angularVelocity_; }

namespace {
bool Refused(const Rigidbody& rb, vec3 v, const char* what) {
    if (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) return false;
    Log::Debugf("Rigidbody '{}': {} is not finite; ignored", rb.gameObject() ? rb.gameObject()->name : "", what);
    return true;
}
} // namespace

void Rigidbody::SetVelocity(vec3 v) {
    if (Refused(*this, v, "velocity")) return;
    velocity_ = v;
    // The world takes both velocities in one call, so the current spin is read back first and
    // passed on unchanged.
    angularVelocity_ = angularVelocity();
    sleeping_ = false;
    if (world_) world_->SetVelocity(*this, v, angularVelocity_);
}

void Rigidbody::SetAngularVelocity(vec3 w) {
    if (Refused(*this, w, "angular velocity")) return;
    angularVelocity_ = w;
    velocity_ = velocity();
    sleeping_ = false;
    if (world_) world_->SetVelocity(*this, velocity_, w);
}

void Rigidbody::AddForce(vec3 force, ForceMode mode) {
    if (isKinematic_ || Refused(*this, force, "force")) return;
    // With mass 2 and a fixed step of 0.02, a Force of 10 adds 0.1 to the velocity and an Impulse
    // of 10 adds 5.
    float invMass = mass_ > 0 ? 1.0f / mass_ : 0.0f;
    vec3 dv{0.0f};
    switch (mode) {
    case ForceMode::Force: dv = force * invMass * Time::fixedDeltaTime; break;
    case ForceMode::Acceleration: dv = force * Time::fixedDeltaTime; break;
    case ForceMode::Impulse: dv = force * invMass; break;
    case ForceMode::VelocityChange: dv = force; break;
    }
    SetVelocity(velocity() + dv);
}

void Rigidbody::SetUseGravity(bool on) {
    if (on == useGravity_) return;
    useGravity_ = on;
    if (world_) world_->ApplyProperties(*this);
}

void Rigidbody::SetKinematic(bool on) {
    if (on == isKinematic_) return;
    isKinematic_ = on;
    Changed();
}

void Rigidbody::SetMass(float m) {
    // Written as a negated test so that NaN is refused along with zero and negative masses.
    if (!(m > 0) || m == mass_) return;
    mass_ = m;
    Changed();
}

void Rigidbody::SetRestitution(float e) {
    restitution_ = glm::clamp(e, 0.0f, 1.0f);
    if (world_) world_->ApplyProperties(*this);
}

void Rigidbody::SetFriction(float f) {
    // With 0 as the first argument, a NaN compares false and friction becomes 0.
    friction_ = std::max(0.0f, f);
    if (world_) world_->ApplyProperties(*this);
}

void Rigidbody::SetDebris(bool on) {
    if (on == debris_) return;
    debris_ = on;
    Changed();
}

bool Rigidbody::IsSleeping() const { return world_ ? world_->Sleeping(*this) : sleeping_; }

void Rigidbody::Sleep() {
    sleeping_ = true;
    if (world_) world_->SetSleeping(*this, true);
}

void Rigidbody::WakeUp() {
    sleeping_ = false;
    if (world_) world_->SetSleeping(*this, false);
}

void Rigidbody::Changed() {
    // An enabled body that no world holds yet is queued as well. A disabled one needs no mark,
    // because OnEnable queues it later.
    if (world_) world_->MarkDirty(this);
    else if (isActiveAndEnabled() && scene()) PhysicsWorld::Of(*scene()).MarkDirty(this);
}

void Rigidbody::OnEnable() { PhysicsWorld::Of(*scene()).MarkDirty(this); }

void Rigidbody::OnDisable() {
    if (world_) world_->MarkDirty(this);
}

void Rigidbody::OnDestroy() {
    if (!gameObject() || gameObject()->destroyed()) return; // the whole object goes
    // The colliders left behind become static; mark them before this body goes.
    PhysicsWorld& w = PhysicsWorld::Of(*scene());
    for (auto* c : gameObject()->GetComponents<Collider>()) w.MarkDirty(c);
    if (world_) world_->Forget(this);
}

} // namespace platform
