/*
 * Each frame turns the object by its rate times the frame time, whatever the frame rate.
 */
#include "player/Rotator.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

void Rotator::Update() { transform()->Rotate(platform::vec3(0, speed * platform::Time::deltaTime, 0)); }

void WheelController::Update() {
    if (isRotating) transform()->Rotate(rotateDirection * rotateSpeed * platform::Time::deltaTime);
}
