#include "player/WeaponControl.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/render/Camera.h"

float WeaponControl::ThrowSpeed() const {
    const auto id = static_cast<size_t>(idUsed);
    if (idUsed < 0 || id >= forceMin.size() || id >= forceMax.size()) return 0.0f;
    return platform::Random::Range(forceMin[id], forceMax[id]);
}

platform::vec2 WeaponControl::AimOnScreen() const {
    platform::Camera* camera = platform::Camera::main();
    if (!camera || !direction) return platform::vec2(0.0f);
    return platform::vec2(camera->WorldToScreenPoint(direction->transform.position()));
}

void WeaponControl::Awake() {
    ins = this;
}

void WeaponControl::OnDestroy() {
    if (ins == this) ins = nullptr;
}

void WeaponControl::RemapReferences(const platform::CloneMap& map) {
    direction = map.Remap(direction);
}
