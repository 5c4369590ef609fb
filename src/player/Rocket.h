// A pooled projectile: flies straight (rocket) or along its falling arc with its nose on the
// velocity (grenade), looks ahead every frame and explodes when something is under 2 units
// ahead; returns to the pool after 5 s unexploded.
#pragma once
#include "platform/core/Component.h"
#include "platform/physics/Physics.h"

#include <vector>

namespace platform {
class GameObject;
class Rigidbody;
} // namespace platform

class Rocket : public platform::Behaviour<Rocket> {
  public:
    static constexpr int kExplosionSound = 17;
    /// An obstacle closer than this ahead sets the projectile off.
    static constexpr float kFuseDistance = 2;
    static constexpr double kLifetime = 5;

    bool grenade = false;
    /// In flight and still able to explode.
    bool checkHit = false;
    /// A point ahead of the nose: flight and look-ahead direction (not owned).
    platform::GameObject* directionRaycast = nullptr;
    /// Shown in flight, hidden on impact (trail, flame; not owned).
    std::vector<platform::GameObject*> offWhenHit;
    /// Look variants; one is shown per launch (not owned).
    std::vector<platform::GameObject*> bulletType;
    platform::Rigidbody* rb = nullptr;
    /// The last look-ahead.
    platform::RaycastHit hit;

    /// Arms and launches at `speed` with look variant `type`.
    void Shoot(float speed, int type);

    void Start() override;
    void Update() override;
    void RemapReferences(const platform::CloneMap& map) override;
    void ListReferences(platform::ReferenceList& refs) const override;

  private:
    platform::Routine DisaciveThis();
    void Explode();
};
