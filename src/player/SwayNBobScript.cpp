/*
 * Eases the held weapon's local position and rotation toward a target rebuilt each frame from look
 * sway plus walking bob. Update reads the three controls and the game clock and hands them to
 * Step, which remembers the last non-zero inputs and works from those. A missing player or control
 * reads as zero input.
 */
#include "player/SwayNBobScript.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Joystick.h"
#include "player/PlayerControl.h"

#include <cmath>

using platform::vec2;
using platform::vec3;

namespace {
vec2 DirectionOf(const platform::Joystick* j) { return j ? j->Direction() : vec2(0.0f); }
} // namespace

void SwayNBobScript::Step(vec2 move, vec2 look, vec2 look2, double t, float dt) {
    if (move != vec2(0.0f)) joystickMove = move / 5.0f;
    if (look != vec2(0.0f)) joystickLook = look;
    // Comes after the line for look, so look2 wins when both are moved; (0.9, 0) is stored as
    // (0.3, 0).
    if (look2 != vec2(0.0f)) joystickLook = look2 / 3.0f;

    swayPos = vec3(glm::clamp(joystickLook.x * -swayStep, -maxSwayDistance, maxSwayDistance),
                   glm::clamp(joystickLook.y * -swayStep, -maxSwayDistance, maxSwayDistance), 0.0f);
    const float a = glm::clamp(joystickLook.y * -rotationStep, -maxRotationStep, maxRotationStep);
    const float b = glm::clamp(joystickLook.x * -rotationStep, -maxRotationStep, maxRotationStep);
    swayEulerRot = vec3(a, b, b);

    const float s = static_cast<float>(std::sin(t * bobSpeed));
    bobPosition = vec3(s * bobAmount.x * joystickMove.x, s * bobAmount.y * joystickMove.y,
                       s * bobAmount.z * joystickMove.y);
    const float w = static_cast<float>(std::sin(2.0 * t * bobSpeed));
    // Step does not store a zero move, so this weaker, one-axis bob lasts only until the first
    // movement.
    if (joystickMove == vec2(0.0f))
        bobEulerRotation = vec3(rotationMultiplier.x * w / 10.0f, 0.0f, 0.0f);
    else
        bobEulerRotation = vec3(rotationMultiplier.x * w, rotationMultiplier.y * w,
                                rotationMultiplier.z * w * joystickMove.x);

    platform::Transform& self = *transform();
    // The share of the remaining distance covered this frame: dt 0.02 at rate 10 gives 0.2. The
    // clamp keeps a long frame from overshooting the target.
    const float k = platform::math::Clamp01(dt * smooth);
    self.SetLocalPosition(self.localPosition() + (swayPos + bobPosition - self.localPosition()) * k);
    const platform::quat goal = platform::math::Euler(swayEulerRot) * platform::math::Euler(bobEulerRotation);
    self.SetLocalRotation(glm::slerp(self.localRotation(), goal, platform::math::Clamp01(dt * smoothRot)));
}

void SwayNBobScript::Update() {
    const PlayerControl* p = PlayerControl::ins;
    Step(p ? DirectionOf(p->joytMove) : vec2(0.0f), p ? DirectionOf(p->joytLook) : vec2(0.0f),
         p ? DirectionOf(p->joytLook2) : vec2(0.0f), platform::Time::time, platform::Time::deltaTime);
}
