/*
 * Gives the game static entry points to the current scene's physics world. A query first passes
 * CheckQuery, then has its direction normalised and goes to the world, which does the actual
 * search; without a current scene it finds nothing. The list-returning forms wrap the forms that
 * fill a caller's list. Install hooks the world's step into the engine's physics event, while
 * Simulate steps the current scene directly.
 */
#include "platform/physics/Physics.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"

#include <cmath>
#include <memory>
#include <unordered_map>

namespace platform {

namespace {

bool Finite(vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

/// Checks a query's input; on bad input writes one debug line and returns false.
bool CheckQuery(const char* what, vec3 origin, const vec3* direction, const float* radius, float maxDistance) {
    // The tests run in order and the first failure is the one logged. A null direction or radius
    // means the query has none. A NaN radius fails the above-zero test because that test is
    // negated. An infinite distance passes, as it means no limit.
    const char* problem = nullptr;
    if (!Finite(origin)) problem = "the position is not finite";
    else if (direction && !Finite(*direction)) problem = "the direction is not finite";
    else if (direction && glm::dot(*direction, *direction) < 1e-20f) problem = "the direction is zero";
    else if (radius && !(*radius > 0)) problem = "the radius is not above zero";
    else if (radius && !std::isfinite(*radius)) problem = "the radius is not finite";
    else if (std::isnan(maxDistance) || maxDistance < 0) problem = "the distance is negative or not a number";
    if (!problem) return true;
    Log::Debugf("Physics.{}: {}; nothing found", what, problem);
    return false;
}

PhysicsWorld* World() { return PhysicsWorld::Current(); }

} // namespace

Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }
Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

void Physics::Install(Engine& engine) {
    // The hook owns a token; while it lives the engine is known to step already. An engine that
    // is gone takes its hook and token with it, so a new engine at the same address installs.
    static std::unordered_map<const Engine*, std::weak_ptr<int>> installed;
    // A first call creates an empty weak pointer here, which counts as expired, so the hook gets
    // installed.
    std::weak_ptr<int>& known = installed[&engine];
    if (!known.expired()) return;
    auto token = std::make_shared<int>(0);
    // Only a weak reference is kept: after the return the hook's captured copy is the owner, so
    // the token dies with the hook.
    known = token;
    Scene* scene = &engine.scene();
    engine.onPhysicsStep += [scene, token] { PhysicsWorld::Of(*scene).Step(Time::fixedDeltaTime); };
}

void Physics::Simulate(float seconds) {
    if (PhysicsWorld* w = World()) w->Step(seconds);
}

Physics::Stats Physics::stats() {
    Stats s;
    if (PhysicsWorld* w = World()) {
        // Pending rebuilds are applied first, so that the counts include objects changed since the
        // last step.
        w->Flush();
        s.bulletObjects = w->bulletObjectCount();
        s.flyingVoxels = w->debrisCount();
        s.awakeFlyingVoxels = w->awakeDebrisCount();
        s.steps = w->stepCount();
        s.staticsResynced = w->staticsResynced();
    }
    return s;
}

// Falls back to -9.81 along y when there is no current scene; SetGravity then has no effect.
vec3 Physics::gravity() {
    PhysicsWorld* w = World();
    return w ? w->gravity : vec3(0, -9.81f, 0);
}

void Physics::SetGravity(vec3 g) {
    if (PhysicsWorld* w = World()) w->gravity = g;
}

bool Physics::Raycast(vec3 origin, vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                      Triggers triggers) {
    if (!CheckQuery("Raycast", origin, &direction, nullptr, maxDistance)) return false;
    PhysicsWorld* w = World();
    // Normalising keeps distances in world units: a direction of (0, 0, 5) with a maxDistance of
    // 10 still reaches 10 units, not 50.
    return w && w->Raycast(origin, glm::normalize(direction), maxDistance, mask, triggers, hit);
}

bool Physics::SphereCast(vec3 origin, float radius, vec3 direction, RaycastHit& hit, float maxDistance,
                         LayerMask mask, Triggers triggers) {
    if (!CheckQuery("SphereCast", origin, &direction, &radius, maxDistance)) return false;
    PhysicsWorld* w = World();
    if (!w) return false;
    // The world's own list is reused, so repeated casts need not allocate; its content lasts until
    // the next such cast.
    std::vector<RaycastHit>& hits = w->firstHitScratch;
    w->SphereCast(origin, radius, glm::normalize(direction), maxDistance, mask, triggers, true, hits);
    if (hits.empty()) return false;
    hit = hits.front();
    return true;
}

std::vector<RaycastHit> Physics::SphereCastAll(vec3 origin, float radius, vec3 direction, float maxDistance,
                                               LayerMask mask, Triggers triggers) {
    std::vector<RaycastHit> hits;
    SphereCastAll(hits, origin, radius, direction, maxDistance, mask, triggers);
    return hits;
}

size_t Physics::SphereCastAll(std::vector<RaycastHit>& results, vec3 origin, float radius, vec3 direction,
                              float maxDistance, LayerMask mask, Triggers triggers) {
    // Cleared before the check, so bad input leaves an empty list and not the previous call's
    // results.
    results.clear();
    if (!CheckQuery("SphereCastAll", origin, &direction, &radius, maxDistance)) return 0;
    if (PhysicsWorld* w = World())
        w->SphereCast(origin, radius, glm::normalize(direction), maxDistance, mask, triggers, false, results);
    return results.size();
}

std::vector<Collider*> Physics::OverlapSphere(vec3 position, float radius, LayerMask mask, Triggers triggers) {
    std::vector<Collider*> out;
    OverlapSphere(out, position, radius, mask, triggers);
    return out;
}

size_t Physics::OverlapSphere(std::vector<Collider*>& results, vec3 position, float radius, LayerMask mask,
                              Triggers triggers) {
    results.clear();
    // An overlap has no distance, so 0 is passed as a value that passes the check.
    if (!CheckQuery("OverlapSphere", position, nullptr, &radius, 0)) return 0;
    if (PhysicsWorld* w = World()) w->Overlap(position, radius, mask, triggers, results);
    return results.size();
}

bool Physics::CheckSphere(vec3 position, float radius, LayerMask mask, Triggers triggers) {
    if (!CheckQuery("CheckSphere", position, nullptr, &radius, 0)) return false;
    PhysicsWorld* w = World();
    if (!w) return false;
    w->Overlap(position, radius, mask, triggers, w->checkScratch);
    return !w->checkScratch.empty();
}

} // namespace platform
