// The player's scene values: how the player sees the game (the first-person camera's lens, the
// eye's height on the body, where the held weapon sits in front of the eye, per level the spot
// from which the parked camera frames that level's boss behind the home screen) and how much
// the player takes (health, its bar, the heal and shield cooldowns).
#pragma once
#include "platform/core/Math.h"

#include <string>
#include <vector>

struct PlayerTuning {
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
    /// Health points of a full bar.
    int healthMax = 400;
    /// Fill per second of the health bar.
    float healthSpeed = 1;
    /// Seconds before the heal and the shield can be bought again.
    float healCooldownTime = 20;
    float shieldCooldownTime = 20;
    /// Degrees the view turns per mouse count at look sensitivity 1 (a locked pointer).
    float mouseDegreesPerCount = 0.07f;
    /// Finger travel on the look pad, in units of the 1920 x 1080 reference screen, that turns
    /// the view by the full look rate (rotateSpeedX / rotateSpeedY times the sensitivity).
    float lookPadTravel = 440;

    /// Reads and checks the file; `levelCount` home positions are required. On a problem `out`
    /// is left as it was and `error` holds one line `<file>: "<key>": <problem>`.
    static bool Load(const std::string& path, int levelCount, PlayerTuning& out, std::string& error);
    static std::string DefaultPath();
};
