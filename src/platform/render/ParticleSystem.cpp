/*
 * Keeps live particles packed at the front of a preallocated pool and moves them through birth,
 * motion and death. Play resets the clock and fires the burst, then each Simulate ages and moves
 * the live ones, and while playing turns the rate into further Emit calls. Emit is the one place
 * particles are born, up to the limit of the current quality level. Stopping ends emission but
 * leaves living particles to finish, whereas disabling drops them at once.
 */
#include "platform/render/ParticleSystem.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/LiveList.h"
#include "platform/render/RenderSettings.h"

#include <algorithm>
#include <cmath>

namespace platform {

// The values follow the field order of ParticleSettings, so inserting or moving a field there
// shifts every row here. maxParticles has to cover burst plus rate times lifetime: Heal starts 12
// and adds 40 per second for 0.8 s, about 44 in all, under its limit of 50.
ParticleSettings ParticleSystem::Preset(ParticleKind kind) {
    ParticleSettings s;
    switch (kind) {
    case ParticleKind::MuzzleFlash:
        s = {0.05f, false, 0, 14, 14, {0.04f, 0.08f}, {0.5f, 3.0f}, {0.15f, 0.35f}, 1.6f,
             {1.0f, 0.9f, 0.5f, 1.0f}, {1.0f, 0.5f, 0.1f, 0.0f}, 0, 0, 25, 0.02f, true};
        break;
    case ParticleKind::Impact:
        s = {0.1f, false, 0, 18, 18, {0.15f, 0.35f}, {2.0f, 6.0f}, {0.05f, 0.12f}, 0.3f,
             {1.0f, 0.85f, 0.4f, 1.0f}, {0.9f, 0.4f, 0.1f, 0.0f}, 9.8f, 0.5f, 70, 0.02f, true};
        break;
    case ParticleKind::Explosion:
        s = {0.2f, false, 0, 90, 90, {0.4f, 0.9f}, {3.0f, 9.0f}, {0.4f, 1.0f}, 2.2f,
             {1.0f, 0.75f, 0.3f, 1.0f}, {0.35f, 0.3f, 0.3f, 0.0f}, -1.0f, 2.5f, 180, 0.3f, true};
        break;
    case ParticleKind::FireBreath:
        s = {1.0f, true, 160, 0, 220, {0.5f, 0.9f}, {14.0f, 20.0f}, {0.5f, 0.9f}, 3.5f,
             {1.0f, 0.8f, 0.3f, 1.0f}, {0.8f, 0.15f, 0.05f, 0.0f}, -2.0f, 0.8f, 9, 0.2f, true};
        break;
    case ParticleKind::Heal:
        s = {0.8f, false, 40, 12, 50, {0.6f, 1.1f}, {0.6f, 1.5f}, {0.08f, 0.18f}, 0.5f,
             {0.4f, 1.0f, 0.5f, 1.0f}, {0.6f, 1.0f, 0.7f, 0.0f}, -2.5f, 1.0f, 180, 0.6f, true};
        break;
    case ParticleKind::SpawnPuff:
        s = {0.15f, false, 0, 40, 40, {0.6f, 1.2f}, {1.5f, 4.0f}, {0.5f, 1.1f}, 2.0f,
             {0.9f, 0.9f, 0.95f, 0.8f}, {0.7f, 0.7f, 0.75f, 0.0f}, -0.5f, 2.0f, 180, 0.5f, false};
        break;
    case ParticleKind::Flames:
        s = {1.0f, true, 45, 0, 60, {0.4f, 0.8f}, {0.5f, 1.3f}, {0.15f, 0.3f}, 0.3f,
             {1.0f, 0.7f, 0.2f, 1.0f}, {0.9f, 0.2f, 0.05f, 0.0f}, -3.0f, 0.5f, 20, 0.1f, true};
        break;
    }
    return s;
}

ParticleSystem::ParticleSystem(ParticleKind k) : kind(k), settings(Preset(k)) {}
// Copies the configuration but not the pool, clock or random state, so a copy starts with no
// particles.
ParticleSystem::ParticleSystem(const ParticleSystem& o)
    : Behaviour<ParticleSystem>(o), LiveSlot(), kind(o.kind), settings(o.settings), playOnEnable(o.playOnEnable) {}
ParticleSystem::~ParticleSystem() { LiveList<ParticleSystem>::Remove(this); }

int ParticleSystem::capacity() const {
    const float f = QualitySettings::current().particleFraction;
    // A limit of 40 at fraction 0.35 gives 14; even fraction 0 leaves room for one particle.
    return std::max(1, static_cast<int>(std::lround(settings.maxParticles * f)));
}

void ParticleSystem::Awake() {
    // Sized for full quality, so raising the level during play needs no reallocation.
    pool_.resize(static_cast<size_t>(std::max(1, settings.maxParticles)));
    // Its own stream, fixed by the run's seed and the object, so effects never shift the
    // game's random draws and quality levels cannot change a fight.
    rng_ ^= Random::CurrentSeed() * 0xBF58476D1CE4E5B9ull + gameObject()->id() * 0x94D049BB133111EBull;
}

void ParticleSystem::OnEnable() {
    LiveList<ParticleSystem>::Add(this);
    if (playOnEnable) Play();
}

void ParticleSystem::OnDisable() {
    LiveList<ParticleSystem>::Remove(this);
    playing_ = false;
    count_ = 0;
}

void ParticleSystem::Update() { Simulate(Time::deltaTime); }

float ParticleSystem::Rand01() {
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 7;
    rng_ ^= rng_ << 17;
    // The top 24 bits fit a float exactly, so the result can be 0 but never reaches 1.
    return static_cast<float>(rng_ >> 40) / static_cast<float>(1ull << 24);
}

void ParticleSystem::Play() {
    // Grows the pool if maxParticles was raised since Awake. Particles still alive from an earlier
    // play are kept.
    if (pool_.size() < static_cast<size_t>(std::max(1, settings.maxParticles)))
        pool_.resize(static_cast<size_t>(std::max(1, settings.maxParticles)));
    playing_ = true;
    time_ = 0;
    emitDebt_ = 0;
    if (settings.burst > 0) {
        const float f = QualitySettings::current().particleFraction;
        Emit(std::max(1, static_cast<int>(std::lround(settings.burst * f))));
    }
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    if (clear) count_ = 0;
}

void ParticleSystem::Emit(int n) {
    const Transform* t = transform();
    const vec3 origin = t->position();
    const quat rot = t->rotation();
    const size_t cap = std::min(pool_.size(), static_cast<size_t>(capacity()));
    const float cone = std::clamp(settings.coneAngle, 0.0f, 180.0f) * math::Deg2Rad;
    // Births beyond the limit are dropped, not postponed.
    for (int i = 0; i < n && count_ < cap; ++i) {
        // Uniform direction inside the cone around +z.
        const float cosMin = std::cos(cone);
        // Equal steps in z cover equal areas of a sphere, so directions do not crowd around the
        // axis. A cone of 180 gives cosMin -1 and z from 1 down to -1; a cone of 0 pins z to 1.
        const float z = 1.0f - Rand01() * (1.0f - cosMin);
        const float phi = Rand01() * 6.2831853f;
        const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        const vec3 dir = rot * vec3(r * std::cos(phi), r * std::sin(phi), z);
        Particle& p = pool_[count_++];
        p.position = origin + dir * (settings.radius * Rand01());
        p.velocity = dir * math::Lerp(settings.speed.x, settings.speed.y, Rand01());
        p.age = 0;
        // The floor keeps the renderer's age / lifetime division away from zero.
        p.lifetime = std::max(0.01f, math::Lerp(settings.lifetime.x, settings.lifetime.y, Rand01()));
        p.size = math::Lerp(settings.size.x, settings.size.y, Rand01());
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    // Age and move; dead particles are replaced by the last live one.
    const float keep = std::max(0.0f, 1.0f - settings.drag * dt);
    for (size_t i = 0; i < count_;) {
        Particle& p = pool_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // Index i stays put, so the particle moved into this slot is still aged and moved in
            // this step.
            p = pool_[--count_];
            continue;
        }
        p.velocity.y -= settings.gravity * dt;
        // keep stops at 0: drag 2.5 over 0.5 s would give -0.25 and throw the particle backwards.
        p.velocity *= keep;
        p.position += p.velocity * dt;
        ++i;
    }
    if (!playing_) return;
    time_ += dt;
    const float f = QualitySettings::current().particleFraction;
    // Carries the fraction of a particle between frames. A rate of 45 at 60 frames per second adds
    // 0.75 each time, so four frames emit 0, 1, 1 and 1.
    emitDebt_ += settings.rate * f * dt;
    const int n = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(n);
    if (n > 0) Emit(n);
    if (time_ >= settings.duration) {
        // Keeps the overshoot, so 1.02 s into a 1 s loop continues at 0.02. The lower bound avoids
        // fmod by zero.
        if (settings.looping) time_ = std::fmod(time_, std::max(settings.duration, 1e-3f));
        else playing_ = false;
    }
}

} // namespace platform
