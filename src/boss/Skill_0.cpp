/*
 * Moves the ball while it is shot and ends it on any hit, hurting the player at most once per
 * sweep.
 */
#include "boss/Skill_0.h"

#include "platform/core/GameObject.h"

void Skill_0::Update() {
    if (!shoot) return;
    MoveAndSweep();
    if (hits_.empty()) return;
    for (const platform::RaycastHit& hit : hits_)
        if (hit.collider && hit.collider->gameObject()->layer == platform::Layers::Player) {
            HitPlayer(1.0f);
            break;
        }
    OFF();
}
