// Building blocks for making sounds in code: oscillators, a noise source, envelopes and a
// one-pole filter, mixed into a float buffer and turned into a clip.
#pragma once
#include "platform/audio/AudioClip.h"

#include <cstdint>
#include <vector>

namespace platform::synth {

constexpr int kSampleRate = 22050;

enum class Wave { Sine, Square, Triangle, Saw };

/// White noise in [-1, 1] from a fixed seed: the same sound on every run and machine.
class Noise {
  public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1u) {}
    float Next();

  private:
    uint32_t state_;
};

/// A note or sweep: frequency glides exponentially from `from` to `to` Hz over its length.
struct Tone {
    double start = 0, length = 0.1; // seconds
    float from = 440, to = 440;
    Wave wave = Wave::Square;
    float amplitude = 0.5f;
    float attack = 0.005f;                 // seconds of linear rise
    float decay = 0;                       // > 0: exponential fall with this time constant (seconds)
    float release = 0.01f;                 // seconds of linear fade at the end
    float duty = 0.5f;                     // square waves only
    float vibratoHz = 0, vibratoDepth = 0; // depth as a fraction of the frequency
};

/// Filtered noise; the low-pass cut-off glides from `cutoffFrom` to `cutoffTo` Hz.
struct Hiss {
    double start = 0, length = 0.1;
    float amplitude = 0.5f;
    float attack = 0.002f;
    float decay = 0;
    float release = 0.01f;
    float cutoffFrom = 8000, cutoffTo = 8000;
    uint32_t seed = 1;
    int poles = 1; // 1 to 4 filter stages: more stages, a darker rumble
};

class Buffer {
  public:
    explicit Buffer(double seconds);
    void Add(const Tone& t);
    void Add(const Hiss& h);
    /// Blends the last `seconds` into the start and drops them, so the clip loops without a seam.
    void MakeLoop(double seconds);
    /// Adds what runs past `loopSeconds` back onto the start and drops it: note tails that
    /// cross the loop point carry on into the next round, as in a played loop.
    void FoldLoop(double loopSeconds);
    size_t size() const { return samples_.size(); }
    const std::vector<float>& samples() const { return samples_; }
    /// Scaled so the loudest sample reaches `peak` of full scale, as 16-bit PCM.
    AudioClip ToClip(float peak = 0.9f) const;

  private:
    std::vector<float> samples_;
};

/// Frequency in Hz of a MIDI note number (69 = A4 = 440 Hz).
float NoteHz(int midiNote);

} // namespace platform::synth
