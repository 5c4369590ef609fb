/*
 * Holds a sound's settings and works out its loudness, while the playback itself lives in an
 * AudioSystem voice. Play hands the source to the pool, which writes voice_; stopping, or losing
 * the voice to another source, sets it back to -1. Playing state and position are worked out from
 * that voice's start time on request.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
constexpr float kSmallestRange = 0.001f;
}

AudioSource::AudioSource(const AudioSource& other)
    : Behaviour<AudioSource>(other), clip(other.clip), loop(other.loop), volume(other.volume),
      mute(other.mute), spatialBlend(other.spatialBlend), minDistance(other.minDistance),
      maxDistance(other.maxDistance), playOnAwake(other.playOnAwake), tag(other.tag) {}

AudioSource::~AudioSource() {
    // No record here: making one would read the object's name and position during destruction.
    if (voice_ >= 0) AudioSystem::Stop(*this, false);
}

void AudioSource::Play() {
    // An inactive object would never hear the deactivation that stops it.
    if (!clip || clip->samples.empty() || !isActiveAndEnabled()) return;
    AudioSystem::Play(*this);
}

void AudioSource::Stop() {
    if (voice_ >= 0) AudioSystem::Stop(*this);
}

bool AudioSource::isPlaying() const {
    return AudioSystem::Elapsed(*this) >= 0;
}

double AudioSource::time() const {
    double t = AudioSystem::Elapsed(*this);
    if (t < 0 || !clip) return 0;
    // Elapsed time is not wrapped: 5 s into a looping 2 s clip gives 1.
    return loop ? std::fmod(t, clip->length()) : t;
}

float AudioSource::effectiveMinDistance() const {
    return std::max(0.0f, minDistance);
}

float AudioSource::effectiveMaxDistance() const {
    return std::max(maxDistance, effectiveMinDistance() + kSmallestRange);
}

float AudioSource::DistanceFactor(float distance, float minDistance, float maxDistance, float spatialBlend) {
    float blend = std::clamp(spatialBlend, 0.0f, 1.0f);
    float lo = std::max(0.0f, minDistance);
    float hi = std::max(maxDistance, lo + kSmallestRange);
    float d = std::clamp(distance, lo, hi);
    // With limits 1 and 5, blend 0.5 and distance 3 this is 1 - 0.5 * 2 / 4 = 0.75.
    return 1.0f - blend * (d - lo) / (hi - lo);
}

float AudioSource::GainAt(vec3 listenerPosition) const {
    if (mute) return 0;
    float gain = std::clamp(volume, 0.0f, 1.0f);
    if (!spatial()) return gain;
    float d = glm::length(transform()->position() - listenerPosition);
    return gain * DistanceFactor(d, minDistance, maxDistance, spatialBlend);
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

} // namespace platform
