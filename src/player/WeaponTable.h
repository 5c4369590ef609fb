// The arsenal as data: every per-weapon value of the weapon control, the weapons themselves,
// the player's walking factor, the recoil feel and the shop price, read from one file and
// checked before the game starts.
#pragma once
#include <array>
#include <string>
#include <vector>

enum class WeaponKind { MachineGun, HeavyRifle, Shotgun, RocketLauncher, GrenadeLauncher };

/// One weapon id's row of the table.
struct WeaponStats {
    int id = -1;
    std::string name;
    WeaponKind kind = WeaponKind::MachineGun;
    /// World units: radius of the swept sphere and of the cleared area.
    float radiusHit = 0;
    /// Seconds between two shots.
    float fireRate = 0;
    /// Magazine size.
    int bullets = 0;
    /// Seconds of reload once the magazine is empty.
    float cooldown = 0;
    /// Speed range, units per second, of the voxels a shot throws out.
    float forceMin = 0, forceMax = 0;
    /// Walking speed factor while the weapon is in hand.
    float slowWithGun = 1;
    /// Shop price in gold.
    int price = 0;
    // Recoil: camera kick in degrees and easing rates, then the held model's push and tilt.
    float recoilX = 0, recoilY = 0, recoilZ = 0, snappiness = 0, returnSpeed = 0;
    float gunRecoilZ = 0, gunRecoilX = 0, gunSnappiness = 0, gunReturnSpeed = 0;
    // Shotguns: pellets per volley and the range of a pellet's offset on each axis.
    int amount = 0;
    float ranMin = 0, ranMax = 0;
    // Launchers: launch speed and [projectile pool entry, look variant].
    float speed = 0;
    std::array<int, 2> bulletID{0, 0};

    bool launcher() const { return kind == WeaponKind::RocketLauncher || kind == WeaponKind::GrenadeLauncher; }
    bool hitscan() const { return !launcher(); }
    /// Damage units of one shot (every pellet of a volley) that lands on a flat face of a solid
    /// normal part built of voxels with edge `voxelEdge`: each voxel its sphere of `radiusHit`
    /// touches is removed, as a shot or blast in the fight does.
    int ShotDamage(float voxelEdge) const;
};

class WeaponTable {
  public:
    /// Ids 0..kWeaponCount-1 must all be present.
    static constexpr int kWeaponCount = 27;
    /// A launch stays in flight at most this long before its projectile returns to the pool.
    static constexpr float kProjectileLifetime = 5;

    /// Indexed by weapon id.
    std::vector<WeaponStats> weapons;
    /// Largest change of a slot button's scale per frame.
    float speedScaleWeaponUI = 0.05f;
    /// Degrees per frame the barrels spin while firing.
    float speedRotateWhenShoot = 12;

    /// Reads and checks the table. On a problem `out` is left as it was and `error` holds one
    /// line: `<file>: weapon <id>: "<field>": <problem>` (or `<file>: <problem>`).
    static bool Load(const std::string& path, WeaponTable& out, std::string& error);
    static std::string DefaultPath();
    /// The shipped table; a broken shipped file is a build fault, so this logs and returns an
    /// empty table rather than throwing.
    static const WeaponTable& Shipped();

    /// The kind's name in the data files ("machine_gun", ...).
    static const char* KindName(WeaponKind kind);

    static bool IsReleaseFire(int id) { return id >= 21 && id <= 26; }
    static bool IsSingleCrosshair(int id) { return (id >= 9 && id <= 11) || (id >= 21 && id <= 23); }

    /// Projectiles that pool entry `entry` needs so that every launch within the projectile
    /// lifetime finds one: launches are at least the smallest fire interval of the launchers
    /// drawing from it apart, plus one for a launch in the frame a projectile times out.
    int ProjectilesNeeded(int entry) const;
};
