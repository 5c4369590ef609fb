// A sound attached to a scene object: a clip played once or looped, heard the same
// everywhere or placed in the world with a linear fall-off between two distances.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

struct AudioClip;
struct AudioVoiceAccess;

class AudioSource : public Behaviour<AudioSource> {
  public:
    const AudioClip* clip = nullptr; // not owned; a registered clip
    bool loop = false;
    /// 0 to 1; values outside are clamped when heard.
    float volume = 1;
    /// Keeps playing, unheard.
    bool mute = false;
    /// 0: heard the same everywhere; above 0: placed at the object, falling off with distance
    /// (1: fully; in between the fall-off is scaled down by it).
    float spatialBlend = 0;
    /// Full volume up to minDistance, silent from maxDistance on, linear in between.
    float minDistance = 1;
    float maxDistance = 500;
    /// Plays from the beginning on every activation of the object (and stops on deactivation).
    bool playOnAwake = true;
    /// The game's own number for this source, copied into the records (a sound slot).
    int tag = -1;

    AudioSource() = default;
    /// A copy takes the settings, not the playback.
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    /// From the beginning; restarts a playing sound. Nothing happens without a clip or while
    /// the object is inactive or the source disabled.
    void Play();
    void Stop();
    bool isPlaying() const;
    /// Seconds into the clip (looping wraps), 0 when not playing.
    double time() const;

    bool spatial() const { return spatialBlend > 0; }
    /// What a listener at `listenerPosition` hears, 0 to 1.
    float GainAt(vec3 listenerPosition) const;
    /// The fall-off factor alone: 1 within minDistance, 1 - spatialBlend from maxDistance on.
    /// A maxDistance not above minDistance counts as minDistance + 0.001.
    static float DistanceFactor(float distance, float minDistance, float maxDistance, float spatialBlend);
    /// The distances as they are applied (min not below 0, max above min).
    float effectiveMinDistance() const;
    float effectiveMaxDistance() const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class AudioSystem;
    friend struct AudioVoiceAccess;
    int voice_ = -1; // index into the voice pool while playing
};

} // namespace platform
