// What the boss's two projectile kinds share: launch, the per-level trail and burst effects,
// the 5 s time-out, the burst and the return to the pool 1 s after it.
#pragma once
#include "platform/core/Component.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Physics.h"

#include <vector>

namespace platform {
class GameObject;
}

class BossBall : public platform::Component {
  public:
    /// Units per second, set at launch.
    float speed = 0;
    /// In flight.
    bool shoot = false;
    /// Layers the ball's sweep tests.
    platform::LayerMask layer = platform::Layers::DefaultRaycastLayers;
    /// Radius of the test sphere.
    float radius = 0.5f;
    /// One trail and one burst effect per level (not owned; empty entries allowed).
    std::vector<platform::GameObject*> trailFX;
    std::vector<platform::GameObject*> impactFX;

    /// Length of the sweep ahead of the ball, along its own flight.
    static constexpr float kSweepLength = 2.0f;
    static constexpr double kLifetime = 5.0;
    static constexpr double kReturnDelay = 1.0;
    /// Closer than this to the player's eye the ball is not drawn, and its burst not played.
    static constexpr float kNearCamera = 1.6f;

    /// Launch; the caller has placed, aimed and activated the ball.
    void Shoot(float launchSpeed);
    /// Burst: the ball stops, its burst effect restarts, and it returns to the pool 1 s later.
    void OFF();

    /// Deactivates every trail and shows the current level's.
    void OnEnable() override;
    void RemapReferences(const platform::CloneMap& map) override;

  protected:
    /// The sound slot of this kind's burst.
    virtual int BurstSound() const = 0;
    /// Moves forward and sweeps ahead; the hits land in `hits_`.
    void MoveAndSweep();
    /// Takes the level's boss damage and shakes the camera by `shake`; the burst that follows
    /// is on the player, so it plays no burst effect.
    void HitPlayer(float shake);

    std::vector<platform::RaycastHit> hits_;

  private:
    void ShowBody(bool shown);
    bool hitPlayer_ = false;
    platform::Routine TimeOut();
    platform::Routine ReturnToPool();
};
