// What a shot or a blast does where it lands: knocks loose fragments away, removes the boss
// voxels in range (throwing loose copies out through the push-out pool), and reports the
// damage to the boss, the missions and the damage numbers. One instance per weapon keeps its
// lists, so a shot does not allocate once they have grown.
#pragma once
#include "platform/core/Math.h"
#include "platform/physics/Layers.h"

#include <vector>

namespace platform {
class Collider;
}
class BossHealthbar;
class SetupVoxels;

class VoxelHit {
  public:
    /// Damage units per removed voxel of a normal and of a vital part.
    static constexpr int kNormalDamage = 2;
    static constexpr int kVitalDamage = 4;

    /// Parts touched by the current hit, one entry per body.
    std::vector<SetupVoxels*> parts;
    int normal = 0;
    int vital = 0;

    /// Every rigid body on `fragments` within `radius` of `point` flies off, away and upwards.
    void KnockFragments(platform::vec3 point, float radius, platform::LayerMask fragments);
    /// Starts a hit: an empty part list and zero counts.
    void Begin();
    /// Removes every voxel on `voxels` within `radius` of `point`; a loose copy of each flies
    /// out, or of about one in three when `oneInThree`. Returns how many were removed.
    int RemoveVoxels(platform::vec3 point, float radius, platform::LayerMask voxels, bool oneInThree);
    /// Health, mission damage and damage numbers for the counts of this hit; a vital number
    /// shows at `vitalScale`.
    void Report(platform::vec3 point, float vitalScale) const;
    /// The cut check and redraw of every touched part, once each. With `redraw` false the
    /// redraws wait for RedrawTouched(), so the pellets of one volley share them.
    void CheckTouchedParts(bool redraw = true);
    /// The redraws left waiting since the last call, once per part.
    void RedrawTouched();

  private:
    void Remove(platform::Collider& voxel, platform::vec3 point, bool throwCopy);

    std::vector<platform::Collider*> found_;
    std::vector<SetupVoxels*> waiting_;
    BossHealthbar* boss_ = nullptr;
};
