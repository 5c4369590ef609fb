// A held shotgun: a volley of pellets per fire, each a sphere swept from a drifting aim point
// offset at random around the crosshair.
#pragma once
#include "platform/core/Component.h"
#include "player/VoxelHit.h"

#include <array>

namespace platform {
class GameObject;
}

class ShotgunWeapon : public platform::Behaviour<ShotgunWeapon> {
  public:
    static constexpr int kShotSound = 15;
    /// Size of a vital part's damage number.
    static constexpr float kVitalNumberScale = 1.3f;

    int id = 0;
    /// [0] the muzzle; [1] the pellet aim point, in the local space of the weapon control's
    /// aim point (not owned).
    std::array<platform::GameObject*, 2> direction{};
    bool canFire = false;
    /// Pellets per volley and the range of each pellet's offset on x and y.
    int amount = 1;
    float ranMin = 0, ranMax = 0;
    float forceTrail = 0;

    /// One volley; only the weapon control calls it.
    void Fire();

    void Start() override;
    void RemapReferences(const platform::CloneMap& map) override;
    void ListReferences(platform::ReferenceList& refs) const override;

  private:
    VoxelHit hit_;
};
