// The player's weapon slots and the weapon in the hands: what other systems read of the
// current weapon (its id, its aim point, the speed range of the voxels its shots push out).
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <vector>

namespace platform {
class GameObject;
}

class WeaponControl : public platform::Behaviour<WeaponControl> {
  public:
    /// Weapon id in the hands; indexes every per-weapon array.
    int idUsed = 0;
    /// The aim point in front of the camera (not owned).
    platform::GameObject* direction = nullptr;
    /// Per weapon id: speed range, units per second, of the voxels a shot pushes out.
    std::vector<float> forceMin;
    std::vector<float> forceMax;

    static inline WeaponControl* ins = nullptr;

    /// A speed drawn in [forceMin, forceMax] of the weapon in the hands; 0 when the tables
    /// have no entry for it.
    float ThrowSpeed() const;
    /// Screen position (pixels) of the aim point seen by the main camera; (0, 0) without one.
    platform::vec2 AimOnScreen() const;

    void Awake() override;
    void OnDestroy() override;
    void RemapReferences(const platform::CloneMap& map) override;
};
