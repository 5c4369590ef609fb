// Decorations that spin: about their own up axis (Rotator) or about any axis while switched
// on (WheelController).
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

class Rotator : public platform::Behaviour<Rotator> {
  public:
    /// Degrees per second.
    float speed = 0;
    void Update() override;
};

class WheelController : public platform::Behaviour<WheelController> {
  public:
    /// Axis and weight of the turn, own axes.
    platform::vec3 rotateDirection{0.0f};
    /// Degrees per second.
    float rotateSpeed = 0;
    bool isRotating = false;
    void Update() override;
};
