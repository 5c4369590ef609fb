/*
 * Forwards moves to the scene's physics world, which does the sweep and writes back the results,
 * and keeps the capsule at least as tall as it is wide.
 */
#include "platform/physics/CharacterBody.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

#include <algorithm>
#include <cmath>
#include "platform/physics/PhysicsWorld.h"

namespace platform {

unsigned CharacterBody::Move(vec3 motion) {
    if (!isActiveAndEnabled() || !scene()) return None;
    if (!std::isfinite(motion.x) || !std::isfinite(motion.y) || !std::isfinite(motion.z)) {
        Log::Debugf("CharacterBody '{}': move ignored, displacement is not finite", gameObject()->name);
        return None;
    }
    return PhysicsWorld::Of(*scene()).MoveCharacter(*this, motion);
}

void CharacterBody::SetRadius(float r) {
    // The negated test also refuses NaN. From radius 0.5 and height 2, a new radius of 1.5 lifts
    // the height to 3.
    if (!(r > 0) || r == radius_) return;
    radius_ = r;
    height_ = std::max(height_, 2 * r);
    Changed();
}

void CharacterBody::SetHeight(float h) {
    h = std::max(h, 2 * radius_);
    if (h == height_) return;
    height_ = h;
    Changed();
}

} // namespace platform
