#include "platform/audio/Audio.h"
#include "platform/audio/Synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>

using namespace platform;

namespace {

// The range is half open, and an empty one gives 0 instead of a division by zero. The result is
// scaled so that 1.0 is full scale: a constant 16384 gives 0.5.
double Rms(const std::vector<int16_t>& s, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += static_cast<double>(s[i]) * s[i];
    return to > from ? std::sqrt(sum / (to - from)) / 32768.0 : 0.0;
}

// Sign changes per second: high for hiss and high pitches, low for rumbles.
double CrossingsPerSecond(const AudioClip& c) {
    // Zero counts as non-negative, so -1, 0, 5 holds one change and not two. A plain tone changes
    // sign twice per cycle, so its pitch is half the returned rate.
    size_t n = 0;
    for (size_t i = 1; i < c.samples.size(); ++i)
        n += (c.samples[i - 1] < 0) != (c.samples[i] < 0);
    return n / c.length();
}

// Share of the energy that a 16-sample moving average keeps (roughly what lies below 1 kHz).
double LowShare(const AudioClip& c) {
    std::vector<int16_t> window(16, 0);
    double run = 0, low = 0, total = 0;
    for (size_t i = 0; i < c.samples.size(); ++i) {
        // The slot still holds the sample from 16 steps ago, so it has to be subtracted before the
        // next line overwrites it. The sum then covers just the latest 16 samples without being
        // added up anew. The zeros at the start stand for silence before the clip.
        run += c.samples[i] - window[i % 16];
        window[i % 16] = c.samples[i];
        low += (run / 16) * (run / 16);
        total += static_cast<double>(c.samples[i]) * c.samples[i];
    }
    // A clip of pure zeros has no energy to share out and yields 0.
    return total > 0 ? low / total : 0;
}

} // namespace

TEST(GameClips, EachKindOfSoundHasItsCharacter) {
    RegisterGameClips();
    enum Kind { Rumble, Blip, Gunshot, Roar };
    struct Case {
        const char* name;
        Kind kind;
    };
    const Case cases[] = {
        {"rocket_explosion", Rumble},
        {"burst_small", Rumble},
        {"burst_large", Rumble},
        {"boss_death", Rumble},
        {"click", Blip},
        {"draw_tick", Blip},
        {"spin_tick", Blip},
        {"empty_click", Blip},
        {"coin_0", Blip},
        {"coin_9", Blip},
        {"machine_gun", Gunshot},
        {"shotgun", Gunshot},
        {"fire_breath", Roar},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AudioClip* clip = AudioClips::Find(std::string("Audio/") + c.name);
        // A missing clip ends the whole test here, because the measurements below dereference the
        // pointer.
        ASSERT_NE(clip, nullptr);
        double crossings = CrossingsPerSecond(*clip), low = LowShare(*clip);
        switch (c.kind) {
        case Rumble:
            EXPECT_GT(low, 0.7) << "explosions are low";
            EXPECT_LT(crossings, 2500);
            break;
        case Blip:
            EXPECT_LT(low, 0.35) << "interface sounds are bright";
            break;
        case Gunshot:
            EXPECT_GT(crossings, 4000) << "shots are noise bursts";
            break;
        case Roar:
            EXPECT_GT(low, 0.5) << "the fire breath is a dark roar";
            break;
        }
    }
}

TEST(GameClips, TheTenCoinSoundsAreTenDifferentBlips) {
    RegisterGameClips();
    // The set compares sample contents, so two identical coins would collapse into one entry and
    // leave fewer than ten.
    std::set<std::vector<int16_t>> distinct;
    for (int i = 0; i < 10; ++i) {
        const AudioClip* c = AudioClips::Find("Audio/coin_" + std::to_string(i));
        ASSERT_NE(c, nullptr);
        distinct.insert(c->samples);
        // Halving turns sign changes into cycles: 1800 changes per second are 900 Hz.
        EXPECT_GT(CrossingsPerSecond(*c) / 2, 900) << "coin " << i << " rings high";
    }
    EXPECT_EQ(distinct.size(), 10u);
}

TEST(GameClips, EveryClipIsRegisteredAudibleUnclippedAndOfItsLength) {
    RegisterGameClips();
    for (const GameClipInfo& info : GameClipList()) {
        SCOPED_TRACE(info.name);
        const AudioClip* c = AudioClips::Find("Audio/" + info.name);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->sampleRate, synth::kSampleRate);
        // Rounded and not truncated, since the product can land just below a whole number in
        // floating point.
        EXPECT_EQ(c->samples.size(), static_cast<size_t>(std::lround(info.seconds * c->sampleRate)));
        int peak = 0;
        for (int16_t s : c->samples)
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        // Samples are widened to int before abs, so -32768 becomes 32768 and counts as clipped
        // too.
        EXPECT_LT(peak, 32767) << "clipped";
        EXPECT_GT(peak, 16000) << "too quiet";
        EXPECT_GT(Rms(c->samples, 0, c->samples.size()), 0.03) << "hardly any sound";
        if (!info.loop) {
            // One-shots fade out: their last 5 ms are near silence, so they end without a click.
            size_t n = c->samples.size();
            EXPECT_LT(std::abs(static_cast<int>(c->samples.back())), 1500);
            EXPECT_LT(Rms(c->samples, n - synth::kSampleRate / 200, n), 0.05);
        }
    }
}

TEST(GameClips, LoopsJoinWithoutAJump) {
    RegisterGameClips();
    for (const GameClipInfo& info : GameClipList()) {
        if (!info.loop) continue;
        SCOPED_TRACE(info.name);
        const auto& s = AudioClips::Find("Audio/" + info.name)->samples;
        // The step across the seam is no bigger than the clip's usual steps.
        int seam = std::abs(s.front() - s.back());
        int largest = 0;
        for (size_t i = 1; i < s.size(); ++i)
            largest = std::max(largest, std::abs(s[i] - s[i - 1]));
        EXPECT_LE(seam, largest);
        // A loop that faded at both ends would pass the seam check and still leave an audible gap
        // on each round. Loudness in the first and last eighth rules that out.
        EXPECT_GT(Rms(s, 0, s.size() / 8), 0.02) << "the start is not silent";
        EXPECT_GT(Rms(s, s.size() - s.size() / 8, s.size()), 0.02) << "the end is not silent";
    }
}

TEST(GameClips, SynthesisIsTheSameEveryTime) {
    RegisterGameClips();
    // Holds copies of the samples, because a pointer kept across the second registration could end
    // up compared with itself.
    std::vector<std::vector<int16_t>> first;
    for (const GameClipInfo& info : GameClipList())
        first.push_back(AudioClips::Find("Audio/" + info.name)->samples);
    RegisterGameClips();
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(first[i], AudioClips::Find("Audio/" + GameClipList()[i].name)->samples)
            << GameClipList()[i].name;
}

TEST(Synth, ToneGlidesToItsEndFrequency) {
    // Count zero crossings in the last tenth of a sweep from 200 to 800 Hz.
    synth::Buffer b(1.0);
    // Without attack and release the level stays constant, so the end of the sweep can be counted
    // like the rest.
    b.Add(synth::Tone{.length = 1.0,
                      .from = 200,
                      .to = 800,
                      .wave = synth::Wave::Sine,
                      .amplitude = 0.5f,
                      .attack = 0,
                      .release = 0});
    const auto& s = b.samples();
    size_t from = s.size() * 9 / 10, crossings = 0;
    for (size_t i = from + 1; i < s.size(); ++i)
        crossings += (s[i - 1] < 0) != (s[i] < 0);
    double hz = crossings / 2.0 / 0.1;
    // The glide is exponential, 200 * 4^t. The middle of the last tenth is t = 0.95, which gives
    // 800 * 4^-0.05, about 746 Hz. One crossing more or less shifts the count by 5 Hz, so the
    // tolerance is five crossings.
    EXPECT_NEAR(hz, 800 * std::pow(4.0, -0.05), 25) << "the mean frequency of the last tenth";
}
