// The game's sounds, made in code at start-up: music loops, interface blips, coins, weapons,
// explosions and boss skills, registered under "Audio/" + name.
#pragma once
#include <string>
#include <vector>

namespace platform {

struct GameClipInfo {
    std::string name; // registered as "Audio/" + name
    double seconds;   // exact length of the clip
    bool loop;        // made to repeat without a seam
};

/// Every clip RegisterGameClips makes, in a fixed order.
const std::vector<GameClipInfo>& GameClipList();

/// Synthesises and registers every clip (again, if called again). Deterministic.
void RegisterGameClips();

} // namespace platform
