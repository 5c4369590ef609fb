/*
 * Holds one global xoshiro256** stream that every draw advances. Seed spreads a number over the
 * four state words, NextBits steps them, and the ranges and Value are built on NextBits. Results
 * repeat only if the calls come in the same order, so one extra draw shifts all later ones.
 */
#include "platform/core/Random.h"

namespace platform {
namespace {

// xoshiro256** : small, fast, and the same on every compiler (std distributions are not).
Random::State g_state;
uint64_t g_seed = 0;
// A flag of its own, because 0 is a valid seed.
bool g_seeded = false;

// Advances x through the reference, so the four calls in Seed give different words. xoshiro could
// never leave an all-zero state.
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

void EnsureSeeded() {
    if (!g_seeded) Random::Seed(1);
}

} // namespace

void Random::Seed(uint64_t seed) {
    g_seed = seed;
    uint64_t x = seed;
    for (auto& v : g_state.s) v = SplitMix(x);
    g_seeded = true;
}

uint64_t Random::CurrentSeed() { return g_seed; }

uint64_t Random::NextBits() {
    EnsureSeeded();
    uint64_t* s = g_state.s;
    const uint64_t result = Rotl(s[1] * 5, 7) * 9;
    const uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
}

namespace {
// Uniform in [0, span) by rejection, so spans that do not divide 2^64 stay fair.
uint64_t Below(uint64_t span) {
    // The largest multiple of span that fits. For span 10 the limit ends in 610 and UINT64_MAX in
    // 615, so the top six values are drawn again. Span must not be 0.
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    do {
        r = Random::NextBits();
    } while (r >= limit);
    return r % span;
}
} // namespace

int Random::Range(int lo, int hiExclusive) {
    if (hiExclusive <= lo) return lo;
    // Widened first, since the distance between two ints can overflow an int.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hiExclusive) - lo);
    return static_cast<int>(lo + static_cast<int64_t>(Below(span)));
}

int Random::RangeInclusive(int lo, int hi) {
    if (hi < lo) return lo;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    return static_cast<int>(lo + static_cast<int64_t>(Below(span)));
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 so that both 0 and 1 can occur.
    return static_cast<float>(NextBits() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float a, float b) { return a + (b - a) * Value(); }

Random::State Random::GetState() {
    EnsureSeeded();
    return g_state;
}

void Random::SetState(const State& state) {
    g_state = state;
    // Without this the next draw would seed with 1 and wipe the restored state.
    g_seeded = true;
}

} // namespace platform
