// A small flying monster whose whole body is one voxel body that bursts instead of being cut.
// It flies at the player's camera, speeding up by half every 20 s, and bursts on contact
// (dealing the level's boss damage) or once the player has shot a tenth of it away. On the
// way in it comes round the side, out of the line from the camera to the boss, so it never
// hangs close in front of the boss; close in it rams the camera.
// Its object's first child is its model; the model's local scale sizes its flying voxels.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Physics.h"

#include <vector>

namespace platform {
class GameObject;
class MeshRenderer;
} // namespace platform

class MiniBoss : public platform::Behaviour<MiniBoss> {
  public:
    /// Kind: 0 bursts with one sound, any other value with another.
    int id = 0;
    /// Edge of the body's voxels; also the collider edge of its flying voxels.
    float voxelsSize = 0.07f;
    /// The object carrying the body's SetupVoxels (not owned).
    platform::GameObject* allVoxels = nullptr;
    /// Largest turn rate towards the camera, degrees per second.
    float speedRotate = 90;
    /// Radius of the contact sphere.
    float radius = 0.6f;
    /// Layers the contact sweep tests.
    platform::LayerMask layer = platform::Layers::Mask(platform::Layers::Player);
    /// The approach: between `flankFrom` and `closeIn` from the camera, it steers for a point
    /// beside the camera, across the line to the boss on its own side, `flankShare` of its
    /// distance out (at least `flankDistance`); 0 for both flies straight at the camera.
    float flankDistance = 0;
    float flankShare = 0;
    float closeIn = 0;
    /// Farther than this it flies straight at the camera.
    float flankFrom = 1000;
    /// Base flying speed, units per second; each flight draws its own within one of it.
    float speed = 4;
    float tempSpeed = 4;
    /// Inactive or burst: no movement, no contact.
    bool die = false;
    /// The model's skin; its material becomes the body's at preparation (not owned).
    platform::MeshRenderer* skinMesh = nullptr;

    /// Seconds from the burst until the mini-boss returns to its set.
    static constexpr double kReturnDelay = 0.5;
    static constexpr double kSpeedUpEvery = 20;
    static constexpr float kSpeedUpFactor = 1.5f;
    /// Length of the contact sweep ahead, along the mini-boss's own flight.
    static constexpr float kContactReach = 2;
    static constexpr int kBombSound = 21;
    static constexpr int kGhostSound = 20;

    /// Bursts the body, hides the model and returns to the set shortly after.
    void Explosion();
    /// Prepares the body as one vital part that bursts: id 0, slices from below, voxel edge
    /// voxelsSize, the skin's material, and a way back to this mini-boss.
    void SetupParts();
    /// Parked in its set: inactive, no flight, a speed drawn for the first flight.
    void Park();
    /// Ready for a new flight: model shown, fresh speed, body whole again.
    void SetupAgain();

    /// Where a flight from `at` steers while the camera is at `eye` and the boss at `boss`.
    platform::vec3 AimPoint(platform::vec3 at, platform::vec3 eye, platform::vec3 boss) const;

    void Update() override;
    void RemapReferences(const platform::CloneMap& map) override {
        allVoxels = map.Remap(allVoxels);
        skinMesh = map.Remap(skinMesh);
    }
    void ListReferences(platform::ReferenceList& refs) const override;

  private:
    platform::Routine ReturnToSet();
    platform::Routine SpeedUp();
    void DrawSpeed();
    std::vector<platform::RaycastHit> contacts_;
};
