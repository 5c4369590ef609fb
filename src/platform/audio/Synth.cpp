/*
 * Mixes tones and filtered noise into a float buffer, then converts it to 16-bit PCM. Each Add
 * sums one event onto what is already there, so overlapping events may exceed 1.0 until ToClip
 * rescales the whole. MakeLoop and FoldLoop shorten the buffer, so they belong after the Adds and
 * before ToClip.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>

namespace platform::synth {

namespace {

constexpr double kTwoPi = 6.283185307179586;

float Oscillator(Wave wave, double phase, float duty) {
    // Keeps only the fraction of a cycle: phase 2.25 reads as 0.25, giving sine 1, triangle 0 and
    // saw -0.5.
    double f = phase - std::floor(phase);
    switch (wave) {
    case Wave::Sine:
        return static_cast<float>(std::sin(kTwoPi * f));
    case Wave::Square:
        return f < duty ? 1.0f : -1.0f;
    case Wave::Triangle:
        return static_cast<float>(f < 0.5 ? 4 * f - 1 : 3 - 4 * f);
    case Wave::Saw:
        return static_cast<float>(2 * f - 1);
    }
    return 0;
}

// Attack and a linear release at the end; the exponential decay is applied by the caller.
float Envelope(double t, double length, float attack, float release) {
    float e = 1;
    if (attack > 0 && t < attack) e *= static_cast<float>(t / attack);
    double left = length - t;
    // Both ramps multiply, so an event shorter than attack plus release peaks below full level.
    if (release > 0 && left < release) e *= static_cast<float>(std::max(0.0, left / release));
    return e;
}

// Per-sample factor of an exponential fall with time constant `decay` (1 when none).
double DecayStep(float decay) {
    // With decay 0.5 the level falls to 1/e, about 0.37, after 11025 samples.
    return decay > 0 ? std::exp(-1.0 / (decay * kSampleRate)) : 1.0;
}

// Per-sample factor of an exponential glide by `ratio` over `length` seconds.
double GlideStep(double ratio, double length) {
    // Doubling the pitch in one second means ratio 2, reached after 22050 multiplications by this
    // step.
    return length > 0 && ratio > 0 ? std::pow(ratio, 1.0 / (length * kSampleRate)) : 1.0;
}

// Sample range [first, last) of an event inside the buffer.
std::pair<size_t, size_t> Span(double start, double length, size_t size) {
    // Both ends are rounded from absolute times, so back-to-back events neither overlap nor leave
    // a gap: 0 to 0.1 s is [0, 2205) and the next starts at 2205.
    auto first = static_cast<size_t>(std::max(0.0, std::round(start * kSampleRate)));
    auto last = static_cast<size_t>(std::max(0.0, std::round((start + length) * kSampleRate)));
    return {std::min(first, size), std::min(last, size)};
}

} // namespace

float Noise::Next() {
    // xorshift32
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_) / 2147483648.0f - 1.0f;
}

float NoteHz(int midiNote) {
    // Twelve semitones double the frequency: note 81 gives 880 Hz, note 57 gives 220.
    return 440.0f * std::pow(2.0f, (midiNote - 69) / 12.0f);
}

Buffer::Buffer(double seconds) : samples_(static_cast<size_t>(std::round(seconds * kSampleRate)), 0.0f) {}

void Buffer::Add(const Tone& t) {
    auto [first, last] = Span(t.start, t.length, samples_.size());
    double phase = 0, hz = t.from, fall = 1;
    const double glide = GlideStep(t.from > 0 ? static_cast<double>(t.to) / t.from : 1.0, t.length);
    const double decayStep = DecayStep(t.decay);
    for (size_t i = first; i < last; ++i) {
        double time = static_cast<double>(i - first) / kSampleRate;
        double f = hz;
        // Vibrato bends only the local f; hz must carry the glide alone or the wobble would
        // accumulate.
        if (t.vibratoDepth > 0) f *= 1 + t.vibratoDepth * std::sin(kTwoPi * t.vibratoHz * time);
        samples_[i] += static_cast<float>(t.amplitude * fall * Envelope(time, t.length, t.attack, t.release) *
                                          Oscillator(t.wave, phase, t.duty));
        // Phase is summed in cycles instead of computed as f * time, which would jump and click
        // whenever the frequency changes.
        phase += f / kSampleRate;
        hz *= glide;
        fall *= decayStep;
    }
}

void Buffer::Add(const Hiss& h) {
    auto [first, last] = Span(h.start, h.length, samples_.size());
    Noise noise(h.seed);
    float low[4] = {0, 0, 0, 0}, a = 0;
    const int poles = std::clamp(h.poles, 1, 4);
    double cutoff = h.cutoffFrom, fall = 1;
    const double glide =
        GlideStep(h.cutoffFrom > 0 ? static_cast<double>(h.cutoffTo) / h.cutoffFrom : 1.0, h.length);
    const double decayStep = DecayStep(h.decay);
    for (size_t i = first; i < last; ++i) {
        double time = static_cast<double>(i - first) / kSampleRate;
        // One-pole low-pass; its coefficient follows the gliding cut-off every few samples.
        if ((i - first) % 16 == 0) a = static_cast<float>(1.0 - std::exp(-kTwoPi * cutoff / kSampleRate));
        float x = noise.Next();
        // Each stage filters the output of the one before, and low[] keeps their states between
        // samples.
        for (int p = 0; p < poles; ++p)
            x = low[p] += a * (x - low[p]);
        samples_[i] +=
            static_cast<float>(h.amplitude * fall * Envelope(time, h.length, h.attack, h.release) * x);
        cutoff *= glide;
        fall *= decayStep;
    }
}

void Buffer::MakeLoop(double seconds) {
    auto fade = static_cast<size_t>(std::round(seconds * kSampleRate));
    if (fade == 0 || fade * 2 > samples_.size()) return;
    size_t keep = samples_.size() - fade;
    for (size_t i = 0; i < fade; ++i) {
        // At i = 0 the weight is 0, so the new first sample is the old samples_[keep], exactly
        // what followed the new last one. That continuity hides the seam.
        float w = static_cast<float>(i) / fade;
        samples_[i] = samples_[i] * w + samples_[keep + i] * (1 - w);
    }
    samples_.resize(keep);
}

void Buffer::FoldLoop(double loopSeconds) {
    auto keep = static_cast<size_t>(std::round(loopSeconds * kSampleRate));
    if (keep == 0 || keep >= samples_.size()) return;
    // The modulo wraps tails longer than a whole loop: with keep 100, sample 250 lands on 50.
    for (size_t i = keep; i < samples_.size(); ++i)
        samples_[(i - keep) % keep] += samples_[i];
    samples_.resize(keep);
}

AudioClip Buffer::ToClip(float peak) const {
    float loudest = 0;
    for (float s : samples_)
        loudest = std::max(loudest, std::fabs(s));
    // A silent buffer gets scale 0, which avoids dividing by zero.
    float scale = loudest > 0 ? peak * 32767.0f / loudest : 0.0f;
    AudioClip clip;
    clip.sampleRate = kSampleRate;
    clip.samples.resize(samples_.size());
    for (size_t i = 0; i < samples_.size(); ++i)
        clip.samples[i] =
            static_cast<int16_t>(std::lround(std::clamp(samples_[i] * scale, -32767.0f, 32767.0f)));
    return clip;
}

} // namespace platform::synth
