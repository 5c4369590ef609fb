// The bot's own random numbers. A replay feeds back the bot's input without running the bot,
// so the bot must never draw from the game's stream (platform::Random): the game's draws
// after it would differ and the replay would drift.
#pragma once
#include "platform/core/Random.h"

#include <cstdint>

namespace bot {

class BotRandom {
  public:
    /// Fixed by the run's seed, so a bot run repeats.
    BotRandom() : state_(platform::Random::CurrentSeed() * 0x9E3779B97F4A7C15ull + 0xD1B54A32D192ED03ull) {}

    /// A float in [0, 1).
    float Value() {
        // splitmix64
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
    }

  private:
    uint64_t state_;
};

} // namespace bot
