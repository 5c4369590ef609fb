// The held weapon lagging behind the look movement (sway) and bobbing while walking. It
// owns its object's local position and rotation, so it sits on another object than GunRecoil.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

class SwayNBobScript : public platform::Behaviour<SwayNBobScript> {
  public:
    /// Position sway per unit of look input, and its limit on each axis.
    float swayStep = 0.03f;
    float maxSwayDistance = 0.06f;
    platform::vec3 swayPos{0.0f};
    /// Rotation sway per unit of look input and its limit, degrees.
    float rotationStep = 0.03f;
    float maxRotationStep = 0.07f;
    platform::vec3 swayEulerRot{0.0f};
    /// Radians per second.
    float bobSpeed = 10;
    platform::vec3 bobAmount{0.03f};
    platform::vec3 bobPosition{0.0f};
    /// Degrees.
    platform::vec3 rotationMultiplier{0.1f};
    platform::vec3 bobEulerRotation{0.0f};
    /// Follow rates, per second.
    float smooth = 10;
    float smoothRot = 1;
    /// The last input that was not at rest: a released control leaves the weapon where it was.
    platform::vec2 joystickMove{0.0f};
    platform::vec2 joystickLook{0.0f};

    /// The per-frame step on given control directions (zero: at rest) at game time `t`.
    void Step(platform::vec2 move, platform::vec2 look, platform::vec2 look2, double t, float dt);

    void Update() override;
};
