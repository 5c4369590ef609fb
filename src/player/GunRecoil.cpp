#include "player/GunRecoil.h"

#include "platform/core/Random.h"
#include "player/WeaponControl.h"

void GunRecoil::RecoilCamera(float f) {
    const int id = WeaponControl::ins ? WeaponControl::ins->idUsed : 0;
    const float strength = id >= 0 && static_cast<size_t>(id) < recoilY.size() ? recoilY[static_cast<size_t>(id)] : 1.0f;
    const float side = platform::Random::RangeInclusive(0, 1) == 0 ? -10.0f : 10.0f;
    targetRotation.y += strength * side * f;
}

void GunRecoil::Awake() {
    ins = this;
}

void GunRecoil::OnDestroy() {
    if (ins == this) ins = nullptr;
}
