// What a run has come to, read from the live game scene, and its hash: replays compare it, and
// two runs of the same seed and input must agree on it bit for bit.
#pragma once
#include "platform/core/Math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game {

struct GameState {
    struct BossPart {
        std::string name;
        int voxels = 0; // present voxels; 0 once the part is cut off or burst
    };

    int64_t frame = 0;
    uint64_t random = 0; // a digest of the generator's state: any extra or missing draw shows
    int gold = 0;
    int level = 0;         // the level on offer or in play (0-based)
    int unlockedLevel = 0; // the stored "level"
    /// Per level, its three stars as bits 0..2.
    std::vector<int> stars;
    /// Ids of the weapons bought.
    std::vector<int> ownedWeapons;
    bool inFight = false, victory = false, defeat = false;
    /// The boss of `level`, when one is made.
    std::string boss;
    float bossHealth = 0;
    std::vector<BossPart> bossParts;
    float playerHealth = 0;
    platform::vec3 playerPosition{0.0f};
    float playerYaw = 0; // degrees; shown in the line, not part of the hash
};

/// Reads the state of the running game scene; parts of the game not built (another scene, a
/// preview) read as zero and empty.
GameState CaptureGameState();

/// FNV-1a over every field, floats by their bits.
uint64_t HashOf(const GameState& state);

/// One JSON line: {"hash": "<16 hex digits>", then every field}.
std::string StateLine(const GameState& state);

} // namespace game
