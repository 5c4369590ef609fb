/*
 * Registers builder functions with the resource registry under "FX/" and "Player Bullets/" keys.
 * Registration builds nothing: each lambda keeps its settings and, when run, creates an object in
 * the given scene under the given holder and returns its root. The projectile builder also points
 * the Rocket component's fields at the children it has just made, so Rocket can launch, steer and
 * hide them without searching the hierarchy.
 */
#include "player/PlayerTemplates.h"

#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"
#include "player/Rocket.h"

#include <string>

namespace {

// The lambda copies `name` and `kind` because it runs after this call has returned, when a
// reference to the argument would dangle.
void RegisterParticles(const std::string& name, platform::ParticleKind kind) {
    platform::Resources::Register("FX/" + name, [name, kind](platform::Scene& scene, platform::Transform* holder) {
        platform::GameObject* g = scene.CreateObject(name, holder);
        g->AddComponent<platform::ParticleSystem>(kind);
        return g;
    });
}

} // namespace

void RegisterPlayerEffectTemplates() {
    RegisterParticles("Muzzle Flash", platform::ParticleKind::MuzzleFlash);
    RegisterParticles("Bullet Impact", platform::ParticleKind::Impact);
    RegisterParticles("Explosion", platform::ParticleKind::Explosion);
    RegisterParticles("Mini Boss Appear", platform::ParticleKind::SpawnPuff);
    platform::Resources::Register("FX/Tracer", [](platform::Scene& scene, platform::Transform* holder) {
        platform::GameObject* g = scene.CreateObject("Tracer", holder);
        auto* trail = g->AddComponent<platform::TrailRenderer>();
        trail->time = 0.12f;
        trail->startWidth = 0.05f;
        return g;
    });
}

namespace {

// `falls` settles every difference between the two projectiles: gravity, the Rocket's grenade
// flag, the cube's size and the stretch of the looks.
void RegisterProjectile(const std::string& name, bool falls) {
    platform::Resources::Register("Player Bullets/" + name, [name, falls](platform::Scene& scene,
                                                                          platform::Transform* holder) {
        // On the layer the look-ahead skips, so a projectile never sees itself.
        auto child = [&](platform::GameObject* parent, const char* childName) {
            platform::GameObject* g = scene.CreateObject(childName, &parent->transform);
            g->layer = platform::Layers::IgnoreRaycast;
            return g;
        };
        platform::GameObject* root = scene.CreateObject(name, holder);
        root->layer = platform::Layers::IgnoreRaycast;
        auto* body = root->AddComponent<platform::Rigidbody>();
        body->SetUseGravity(falls);
        auto* rocket = root->AddComponent<Rocket>();
        rocket->grenade = falls;
        rocket->rb = body;
        // Rocket subtracts its own position from this child's to get its direction, so the offset
        // must not be zero. One unit along local z makes the root's forward the flight direction.
        rocket->directionRaycast = child(root, "Ahead");
        rocket->directionRaycast->transform.SetLocalPosition(platform::vec3(0, 0, 1));
        platform::GameObject* trail = child(root, "Trail");
        trail->AddComponent<platform::TrailRenderer>()->time = 0.3f;
        // Listed here, the trail is shown by Shoot and hidden by Explode.
        rocket->offWhenHit = {trail};
        const platform::vec4 colours[] = {{0.8f, 0.2f, 0.1f, 1}, {0.2f, 0.5f, 0.9f, 1}, {0.3f, 0.3f, 0.3f, 1}};
        // One mesh serves all three looks. A rocket's 0.2 cube is stretched to 0.2 x 0.2 x 0.6
        // along the flight; a grenade stays a 0.25 cube.
        auto mesh = falls ? platform::Mesh::Cube(0.25f) : platform::Mesh::Cube(0.2f);
        for (int i = 0; i < 3; ++i) {
            platform::GameObject* look = child(root, "Look");
            look->AddComponent<platform::MeshFilter>()->mesh = mesh;
            look->AddComponent<platform::MeshRenderer>()->SetMaterial(
                platform::Material::Create(name + " look " + std::to_string(i), colours[i]));
            look->transform.SetLocalScale(falls ? platform::vec3(1.0f) : platform::vec3(1, 1, 3));
            // The push order is the index that Shoot takes as `type`, so 1 picks the second colour
            // in the table.
            rocket->bulletType.push_back(look);
        }
        return root;
    });
}

} // namespace

void RegisterPlayerProjectileTemplates() {
    RegisterProjectile("Rocket", false);
    RegisterProjectile("Grenade", true);
}
