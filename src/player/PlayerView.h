// How the player sees the game: the first-person camera's lens, the eye's height on the body,
// where the held weapon sits in front of the eye, and per level the spot from which the
// parked player's camera frames that level's boss behind the home screen.
#pragma once
#include "platform/core/Math.h"

#include <string>
#include <vector>

struct PlayerView {
    /// Vertical degrees.
    float fieldOfView = 60;
    /// Close enough that the held weapon's stock is not cut off.
    float nearClipPlane = 0.03f;
    float farClipPlane = 1000;
    /// The camera above the body's origin (the middle of its capsule).
    float eyeHeight = 0.7f;
    /// Where each held weapon's grip sits in the eye's space.
    platform::vec3 weaponHold{0.16f, -0.2f, 0.3f};
    /// Colour of the grenade shown in a loaded grenade launcher's open bore.
    platform::vec3 loadedGrenadeColor{0.3f, 0.38f, 0.2f};
    /// Per level: where the player's body is parked behind the home screen.
    std::vector<platform::vec3> inHomePosition;

    /// Reads and checks the file; `levelCount` home positions are required. On a problem `out`
    /// is left as it was and `error` holds one line `<file>: "<key>": <problem>`.
    static bool Load(const std::string& path, int levelCount, PlayerView& out, std::string& error);
    static std::string DefaultPath();
};
