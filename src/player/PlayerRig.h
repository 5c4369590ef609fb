// The player's part of the fight scene, built from the checked scene data: the body with its
// camera, recoil and sway holders, one held model per weapon id with its weapon component,
// the weapon control and the projectile and effect pools.
#pragma once
#include "player/FightTips.h"
#include "player/HeldWeapons.h"
#include "player/PlayerAnimations.h"
#include "player/PlayerTuning.h"
#include "player/PoolTuning.h"
#include "player/WeaponTable.h"

#include <string>

namespace platform {
class Scene;
}
class PlayerControl;

/// Scene data of the player, read and checked before any scene exists.
struct PlayerSetup {
    WeaponTable weapons;
    PoolTuning pools;
    PlayerTuning tuning;
    HeldWeaponModels heldModels;
    PlayerAnimations animations;
    FightTipsData tips;

    /// The weapon table and pool data given, then the shipped player values (one home position per
    /// level of `levelCount`) and held models; on a problem one line in `error` naming file,
    /// key and problem.
    static bool Load(const std::string& weaponsPath, const std::string& poolsPath, int levelCount, PlayerSetup& out,
                     std::string& error);
};

/// Hierarchy: "Player" (layer 6, character body) > "Main Camera" (look pitch; "Heal FX", the
/// heal's sparkles) > "Recoil Pivot" (turned by the recoil kick; the scene's camera with its
/// post effect and the audio listener; the aim point "Aim" and the pellet aim point beside it)
/// > "Weapon Sway" > "Arms" (the shot kicks and the weapon change) > "Weapon Holder" (recoil of
/// the held model) > "Weapon <id>" (its "shoot"), inactive until taken in hand: its voxel
/// model with "Muzzle", "Sight", and for launchers "Launch Point" and the "Loaded" round, for
/// spinning guns "Barrels". Registers the effect and projectile templates. The body starts
/// parked at the level's home view (InHomeUI) until a level calls Setup, so the one camera
/// shows the home screen and the fight. The fight screen comes with it.
PlayerControl* BuildPlayer(platform::Scene& scene, const PlayerSetup& setup);
