// A small flying monster whose whole body is one voxel body that bursts instead of being cut.
// Its object's first child is its model; the model's local scale sizes its flying voxels.
#pragma once
#include "platform/core/Component.h"

namespace platform {
class GameObject;
}

class MiniBoss : public platform::Behaviour<MiniBoss> {
  public:
    /// Kind: 0 bursts with one sound, any other value with another.
    int id = 0;
    /// Edge of the body's voxels; also the collider edge of its flying voxels.
    float voxelsSize = 0.07f;
    /// The object carrying the body's SetupVoxels (not owned).
    platform::GameObject* allVoxels = nullptr;
    /// Inactive or burst: no movement, no contact.
    bool die = false;

    /// Seconds from the burst until the mini-boss returns to its set.
    static constexpr double kReturnDelay = 0.5;

    /// Bursts the body, hides the model and returns to the set shortly after.
    void Explosion();

    void RemapReferences(const platform::CloneMap& map) override { allVoxels = map.Remap(allVoxels); }

  private:
    platform::Routine ReturnToSet();
};
