// The physics facade the game calls: queries against the colliders of the current scene,
// the voxel lattices and the flying voxels, with layer masks and a trigger choice.
//
// Results are deterministic: hits come nearest first, ties broken by collider id (creation
// order); overlaps come in collider id order. SphereCastAll reports a collider that the
// sphere touches at its start at distance 0, with the start point as point and the reverse
// direction as normal; SphereCast (first hit) and Raycast never report a collider they start
// in or on, so a projectile does not find its own collider. Bad input (radius not above zero, a zero or
// non-finite direction, a non-finite position or distance) finds nothing and writes one
// debug line.
#pragma once
#include "platform/core/Math.h"
#include "platform/physics/CharacterBody.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VoxelLattice.h"

#include <limits>
#include <vector>

namespace platform {

class Engine;
class Transform;

struct RaycastHit {
    vec3 point{0.0f};
    vec3 normal{0.0f};
    /// Along the query direction: from the origin to the hit (for sweeps, of the centre).
    float distance = 0;
    Collider* collider = nullptr;

    Transform* transform() const;
    Rigidbody* rigidbody() const;
};

class Physics {
  public:
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    using Triggers = QueryTriggerInteraction;

    /// Steps the physics of the engine's scene after every FixedUpdate pass. The game's start-up
    /// calls it once; a second call on the same engine changes nothing.
    static void Install(Engine& engine);
    /// One physics step of the current scene (tests and tools; the engine uses Install).
    static void Simulate(float seconds);

    /// What the current scene's physics holds (tests and statistics).
    struct Stats {
        int bulletObjects = 0; // lattice voxels are never among them
        int flyingVoxels = 0;  // bodies on the flying-voxel path
        int awakeFlyingVoxels = 0;
        uint64_t steps = 0;
        /// Static colliders and characters looked at again because their object had moved
        /// (or changed scale) since their last placement; the unmoved ones cost no work.
        uint64_t staticsResynced = 0;
    };
    static Stats stats();

    static vec3 gravity();
    static void SetGravity(vec3 g);

    static bool Raycast(vec3 origin, vec3 direction, RaycastHit& hit, float maxDistance = Infinity,
                        LayerMask mask = Layers::DefaultRaycastLayers, Triggers triggers = Triggers::Collide);
    static bool SphereCast(vec3 origin, float radius, vec3 direction, RaycastHit& hit,
                           float maxDistance = Infinity, LayerMask mask = Layers::DefaultRaycastLayers,
                           Triggers triggers = Triggers::Collide);
    static std::vector<RaycastHit> SphereCastAll(vec3 origin, float radius, vec3 direction,
                                                 float maxDistance = Infinity,
                                                 LayerMask mask = Layers::DefaultRaycastLayers,
                                                 Triggers triggers = Triggers::Collide);
    /// Same, into a caller-owned list (cleared first) so shots need not allocate.
    static size_t SphereCastAll(std::vector<RaycastHit>& results, vec3 origin, float radius, vec3 direction,
                                float maxDistance = Infinity, LayerMask mask = Layers::DefaultRaycastLayers,
                                Triggers triggers = Triggers::Collide);
    static std::vector<Collider*> OverlapSphere(vec3 position, float radius, LayerMask mask = Layers::All,
                                                Triggers triggers = Triggers::Collide);
    static size_t OverlapSphere(std::vector<Collider*>& results, vec3 position, float radius,
                                LayerMask mask = Layers::All, Triggers triggers = Triggers::Collide);
    static bool CheckSphere(vec3 position, float radius, LayerMask mask = Layers::DefaultRaycastLayers,
                            Triggers triggers = Triggers::Collide);
};

} // namespace platform
