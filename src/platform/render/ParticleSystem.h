// Particle effects: bursts and streams of camera-facing sprites simulated on game time.
// Playing starts on every activation, so a pooled effect restarts when it is deactivated
// and activated again.
#pragma once
#include "platform/core/Component.h"
#include "platform/render/LiveList.h"
#include "platform/core/Math.h"

#include <vector>

namespace platform {

enum class ParticleKind { MuzzleFlash, Impact, Explosion, FireBreath, Heal, SpawnPuff, Flames };

struct ParticleSettings {
    /// Seconds one play lasts (emission time); looping effects start over.
    float duration = 1.0f;
    bool looping = false;
    /// Particles per second while playing, and all at once when play starts.
    float rate = 0.0f;
    int burst = 0;
    /// At the highest quality; lower levels emit their fraction of it.
    int maxParticles = 50;
    vec2 lifetime{0.5f, 1.0f}; // seconds, drawn per particle
    vec2 speed{1.0f, 2.0f};    // units per second
    vec2 size{0.1f, 0.2f};     // units across
    float endSize = 1.0f;      // size at death relative to birth
    vec4 startColor{1.0f};
    vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
    float gravity = 0.0f; // units per second², down
    float drag = 0.0f;    // fraction of speed lost per second
    /// Half-angle in degrees around the object's forward; 180 sprays every way.
    float coneAngle = 180.0f;
    /// Particles start this far from the object's position at most.
    float radius = 0.0f;
    /// Added (glowing) instead of blended.
    bool additive = true;
};

struct Particle {
    vec3 position;
    vec3 velocity;
    float age;
    float lifetime;
    float size;
};

class ParticleSystem : public Behaviour<ParticleSystem>, public LiveSlot {
  public:
    explicit ParticleSystem(ParticleKind kind = ParticleKind::Impact);
    ParticleSystem(const ParticleSystem& other);
    ~ParticleSystem() override;

    ParticleKind kind;
    ParticleSettings settings;
    bool playOnEnable = true;

    static ParticleSettings Preset(ParticleKind kind);

    void Play();
    /// Stops emitting; live particles fade out unless cleared.
    void Stop(bool clear = false);
    void Clear() { count_ = 0; }
    bool isPlaying() const { return playing_; }
    /// Live particles, world space.
    size_t particleCount() const { return count_; }
    const Particle& particle(size_t i) const { return pool_[i]; }
    /// Most particles alive at once at the current quality level.
    int capacity() const;

    /// Advances by `seconds` of game time (Update does this every frame).
    void Simulate(float seconds);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    void Emit(int n);
    float Rand01();

    std::vector<Particle> pool_;
    size_t count_ = 0;
    float time_ = 0;
    float emitDebt_ = 0;
    bool playing_ = false;
    uint64_t rng_ = 0x9E3779B97F4A7C15ull;
};

} // namespace platform
