/*
 * Steers the ball before moving it, so each sweep already follows the new heading, then lets the
 * hits decide whether it ends.
 */
#include "boss/Skill_1.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "player/PlayerControl.h"

void Skill_1::Update() {
    if (!shoot) return;
    if (PlayerControl::ins) {
        // Without a main camera the ball homes on the player object itself.
        const platform::GameObject* camera = PlayerControl::ins->mainCamera
                                                 ? PlayerControl::ins->mainCamera
                                                 : PlayerControl::ins->gameObject();
        const platform::vec3 towards = camera->transform.position() - transform()->position();
        // A target at the ball's own position gives no direction, so the heading is kept.
        if (glm::dot(towards, towards) > 1e-12f)
            transform()->SetRotation(platform::math::RotateTowards(transform()->rotation(),
                                                                   platform::math::LookRotation(towards),
                                                                   speedRotate * platform::Time::deltaTime));
    }
    MoveAndSweep();
    // The first player or blocker in hits_ decides: a blocker listed before the player ends the
    // ball without damage.
    for (const platform::RaycastHit& hit : hits_) {
        const int hitLayer = hit.collider ? hit.collider->gameObject()->layer : -1;
        if (hitLayer == platform::Layers::Player) {
            HitPlayer(2.0f);
            OFF();
            return;
        }
        if (hitLayer == platform::Layers::HomingBlocker) {
            OFF();
            return;
        }
    }
}
