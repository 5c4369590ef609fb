/*
 * Runs one projectile from launch to its return to the pool, which here means switching its object
 * off. Shoot arms it, sets its velocity and starts the lifetime routine; Update then looks ahead
 * each frame until Explode or the routine ends the flight. The caller must place, turn and
 * activate the object before Shoot, because the direction is read from the child ahead of the
 * nose.
 */
#include "player/Rocket.h"

#include "core/AudioControl.h"
#include "platform/core/GameObject.h"
#include "platform/core/References.h"
#include "platform/physics/Rigidbody.h"
#include "player/FxManagement.h"
#include "player/RocketWeapon.h"

using platform::vec3;

void Rocket::Start() { gameObject()->SetActive(false); }

void Rocket::Shoot(float speed, int type) {
    checkHit = true;
    for (auto* part : offWhenHit)
        if (part) part->SetActive(true);
    for (auto* look : bulletType)
        if (look) look->SetActive(false);
    // The looks were all hidden just above, so a `type` outside the list launches with none shown.
    if (type >= 0 && type < static_cast<int>(bulletType.size()) && bulletType[type]) bulletType[type]->SetActive(true);
    if (rb && directionRaycast) {
        const vec3 ahead = directionRaycast->transform.position() - transform()->position();
        if (glm::dot(ahead, ahead) > 0) rb->SetVelocity(glm::normalize(ahead) * speed);
    }
    StartRoutine(DisaciveThis());
}

platform::Routine Rocket::DisaciveThis() {
    co_await platform::Wait(kLifetime);
    gameObject()->SetActive(false);
}

void Rocket::Update() {
    platform::Transform& self = *transform();
    if (grenade && rb) {
        const vec3 v = rb->velocity();
        // A nearly still grenade keeps its heading, as a tiny velocity gives no usable direction.
        // Turning comes before the look-ahead so that the sweep follows this frame's velocity.
        if (glm::dot(v, v) > 1e-8f) self.LookAt(self.position() + v);
    }
    if (!checkHit || !directionRaycast) return;
    const vec3 ahead = directionRaycast->transform.position() - self.position();
    if (glm::dot(ahead, ahead) <= 0) return;
    // The sweep itself has no short range, so the distance test decides: a wall 10 units ahead is
    // found but ignored until its hit point is nearer than 2.
    if (platform::Physics::SphereCast(self.position(), 0.5f, glm::normalize(ahead), hit) &&
        glm::distance(hit.point, self.position()) < kFuseDistance)
        Explode();
}

void Rocket::Explode() {
    const vec3 at = transform()->position();
    if (AudioControl::ins) AudioControl::ins->PlayAudio(kExplosionSound, at);
    if (FxManagement::ins) FxManagement::ins->PlayFX(FxManagement::kExplosion, at, transform()->rotation());
    checkHit = false;
    for (auto* part : offWhenHit)
        if (part) part->SetActive(false);
    // The voxel work is centred on the obstacle's hit point, while the sound and effect above use
    // the projectile's own position.
    if (RocketWeapon::ins) RocketWeapon::ins->ProcessVoxels(hit.point);
    // Ends the pending lifetime wait, which could otherwise switch the object off in the middle of
    // its next flight.
    StopAllRoutines();
    gameObject()->SetActive(false);
}

// A copied projectile must point at its own children and body; without this it would steer and
// hide the parts of the template.
void Rocket::RemapReferences(const platform::CloneMap& map) {
    directionRaycast = map.Remap(directionRaycast);
    for (auto& p : offWhenHit) p = map.Remap(p);
    for (auto& p : bulletType) p = map.Remap(p);
    rb = map.Remap(rb);
}

void Rocket::ListReferences(platform::ReferenceList& refs) const {
    refs.Need("directionRaycast", directionRaycast);
    refs.Need("offWhenHit", offWhenHit);
    refs.Need("bulletType", bulletType);
    refs.Need("rb", rb);
}
