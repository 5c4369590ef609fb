// The engine's one random generator. Seeded once per run (--seed) so that runs repeat.
#pragma once
#include <cstdint>

namespace platform {

class Random {
  public:
    static void Seed(uint64_t seed);
    static uint64_t CurrentSeed();

    /// Whole number in [lo, hiExclusive). Returns lo when the range is empty.
    static int Range(int lo, int hiExclusive);
    /// Whole number in [lo, hi], both ends possible.
    static int RangeInclusive(int lo, int hi);
    /// Float in [a, b], both ends possible.
    static float Range(float a, float b);
    /// Float in [0, 1].
    static float Value();

    static uint64_t NextBits();

    /// Saved and restored by tests and replays.
    struct State {
        uint64_t s[4];
    };
    static State GetState();
    static void SetState(const State& state);
};

} // namespace platform
