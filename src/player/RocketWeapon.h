// A held launcher: each fire turns its launch point to what the crosshair covers and sends a
// projectile from the player's pool; the explosion's work on fragments and voxels runs here.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "player/VoxelHit.h"

#include <array>

namespace platform {
class GameObject;
}

class RocketWeapon : public platform::Behaviour<RocketWeapon> {
  public:
    static constexpr int kLaunchSound = 16;
    static constexpr float kVitalNumberScale = 1.3f;

    /// Counts its launches as grenades for the missions.
    bool grenade = false;
    int id = 0;
    /// [0] player projectile pool entry, [1] look variant of the projectile.
    std::array<int, 2> bulletID{0, 0};
    /// Launch speed, units per second.
    float speed = 40;
    /// The loaded rocket shown on the model until the next launch (not owned).
    platform::GameObject* bullet = nullptr;
    /// The launch point (not owned).
    platform::GameObject* direction = nullptr;

    /// The launcher that registered last: every explosion's voxel work runs on it.
    static inline RocketWeapon* ins = nullptr;

    /// One launch; only the weapon control calls it. Without a free projectile nothing flies.
    void Fire();
    /// Where the next launch goes, length 1: from the launch point to what a 0.5 sweep along the
    /// aim line meets, or the launch point's own forward when it meets nothing.
    platform::vec3 LaunchDirection() const;
    /// Shows the loaded rocket again when the magazine is refilled.
    void ReloadBullets();
    /// The explosion at `pos`: fragments knocked, voxels in this launcher's radius removed
    /// with a loose copy for about one in three, damage reported, touched parts checked.
    void ProcessVoxels(platform::vec3 pos);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void RemapReferences(const platform::CloneMap& map) override;
    void ListReferences(platform::ReferenceList& refs) const override;

  private:
    VoxelHit hit_;
};
