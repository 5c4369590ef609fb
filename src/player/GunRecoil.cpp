/*
 * Keeps camera rotation, weapon offset and weapon tilt as pairs of a target and a current value. A
 * shot adds its kick to the targets; each Update first shrinks a target towards zero, then moves
 * the current value towards it and writes the result to a transform. Configure has to fill the
 * per-weapon columns first: until then Valid rejects every id, and shots, jolts and the frame step
 * do nothing.
 */
#include "player/GunRecoil.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/References.h"
#include "player/WeaponControl.h"
#include "player/WeaponTable.h"

#include <cmath>

using platform::vec3;

namespace {

/// Turns `from` towards `to` as directions by the share `t` of the angle between them, with
/// the length eased linearly; a zero vector has no direction, so it eases in a straight line.
vec3 SlerpVector(vec3 from, vec3 to, float t) {
    // The callers pass rate times frame factor, which passes 1 once a rate exceeds 50; without the
    // clamp the turn would overshoot its target.
    t = platform::math::Clamp01(t);
    const float la = glm::length(from), lb = glm::length(to);
    if (la < 1e-6f || lb < 1e-6f) return from + (to - from) * t;
    const vec3 a = from / la, b = to / lb;
    const float cosine = glm::clamp(glm::dot(a, b), -1.0f, 1.0f);
    const float angle = std::acos(cosine);
    const float length = la + (lb - la) * t;
    // Almost parallel directions give a cross product too short to normalize, so they are blended
    // directly.
    if (angle < 1e-5f) return glm::normalize(a + (b - a) * t) * length;
    vec3 axis = glm::cross(a, b);
    if (glm::length(axis) < 1e-6f) { // opposite: any axis across them
        axis = glm::cross(a, std::abs(a.x) < 0.9f ? vec3(1, 0, 0) : vec3(0, 1, 0));
    }
    const platform::quat turn = glm::angleAxis(angle * t, glm::normalize(axis));
    return (turn * a) * length;
}

} // namespace

void GunRecoil::Configure(const WeaponTable& table) {
    const size_t n = table.weapons.size();
    // The columns share one length, so Valid can check recoilX alone before any of them is
    // indexed.
    for (auto* column : {&recoilX, &recoilY, &recoilZ, &snappiness, &returnSpeed, &gunRecoilZ, &gunRecoilX,
                         &gunSnappiness, &gunReturnSpeed})
        column->resize(n);
    for (size_t i = 0; i < n; ++i) {
        const WeaponStats& w = table.weapons[i];
        recoilX[i] = w.recoilX;
        recoilY[i] = w.recoilY;
        recoilZ[i] = w.recoilZ;
        snappiness[i] = w.snappiness;
        returnSpeed[i] = w.returnSpeed;
        gunRecoilZ[i] = w.gunRecoilZ;
        gunRecoilX[i] = w.gunRecoilX;
        gunSnappiness[i] = w.gunSnappiness;
        gunReturnSpeed[i] = w.gunReturnSpeed;
    }
}

void GunRecoil::FollowWeaponInHand() {
    if (WeaponControl::ins) id = WeaponControl::ins->idUsed;
}

void GunRecoil::RecoilForGun() {
    FollowWeaponInHand();
    if (!Valid(id)) return;
    const int i = id;
    // Added to what is left of earlier kicks, so rapid fire climbs.
    targetRotation += vec3(recoilX[i], platform::Random::Range(-recoilY[i], recoilY[i]),
                           platform::Random::Range(-recoilZ[i], recoilZ[i]));
    targetPosition += vec3(0, 0, gunRecoilZ[i]);
    gunTargetRotation += vec3(gunRecoilX[i], 0, 0);
}

void GunRecoil::RecoilCamera(float f) {
    if (!Valid(id)) return;
    const float side = platform::Random::RangeInclusive(0, 1) == 0 ? -10.0f : 10.0f;
    // With recoilY 2 and f 5 the target jumps by 2 * 10 * 5 = 100 degrees to one side.
    targetRotation += vec3(0, recoilY[id] * side * f, 0);
}

void GunRecoil::Update() {
    FollowWeaponInHand();
    if (!Valid(id)) return;
    using platform::math::Clamp01;
    // A return speed of 10 gives 10 * 0.02 = 0.2, so the target loses a fifth of itself per frame;
    // the clamp keeps it from swinging past zero.
    targetRotation += (vec3(0.0f) - targetRotation) * Clamp01(returnSpeed[id] * kFrameFactor);
    currentRotation = SlerpVector(currentRotation, targetRotation, snappiness[id] * kFrameFactor);
    if (camera) camera->transform.SetLocalRotation(platform::math::Euler(currentRotation));
    targetPosition += (vec3(0.0f) - targetPosition) * Clamp01(gunReturnSpeed[id] * kFrameFactor);
    currentPosition = SlerpVector(currentPosition, targetPosition, gunSnappiness[id] * kFrameFactor);
    transform()->SetLocalPosition(currentPosition);
    gunTargetRotation += (vec3(0.0f) - gunTargetRotation) * Clamp01(gunReturnSpeed[id] * kFrameFactor);
    gunCurrentRotation = SlerpVector(gunCurrentRotation, gunTargetRotation, gunSnappiness[id] * kFrameFactor);
    transform()->SetLocalRotation(platform::math::Euler(gunCurrentRotation));
}

void GunRecoil::Awake() { ins = this; }

void GunRecoil::OnDestroy() {
    // A newer instance may have taken over `ins` and must keep it.
    if (ins == this) ins = nullptr;
}

void GunRecoil::ListReferences(platform::ReferenceList& refs) const {
    refs.Need("camera", camera);
}
