// A held machine gun (or heavy rifle): one hitscan shot per fire, a sphere swept along the aim
// line that clears the boss voxels around its impact.
#pragma once
#include "platform/core/Component.h"
#include "player/VoxelHit.h"

namespace platform {
class GameObject;
}

class MachineGunWeapon : public platform::Behaviour<MachineGunWeapon> {
  public:
    /// Sound slot of a shot.
    static constexpr int kShotSound = 14;

    /// Weapon id (index into the weapon table).
    int id = 0;
    /// The muzzle: origin of the aim ray and the tracer, place of the flash (not owned).
    platform::GameObject* direction = nullptr;
    float forceTrail = 0;

    /// One shot; only the weapon control calls it, through its registered fire operation.
    void Fire();

    void Start() override;
    void RemapReferences(const platform::CloneMap& map) override { direction = map.Remap(direction); }
    void ListReferences(platform::ReferenceList& refs) const override;

  private:
    VoxelHit hit_;
};
