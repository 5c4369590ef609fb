#include "player/PlayerTemplates.h"

#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"

#include <string>

namespace {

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
