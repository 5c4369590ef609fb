// The scene data of the projectile and effect pools: template names, effect copies and the
// tracer motion. Projectile amounts are not data: they follow from the weapon table.
#pragma once
#include <string>
#include <vector>

class FxManagement;
class PlayerBulletManagement;
class WeaponTable;

struct PoolTuning {
    /// Effects the fight plays by id, in id order.
    static constexpr int kEffects = 5;

    /// "Player Bullets/" template per pool entry.
    std::vector<std::string> playerBullets;
    struct Effect {
        std::string name;
        int amount = 0;
    };
    /// "FX/" template and copies per effect id.
    std::vector<Effect> fx;
    float speedTrail = 5;
    float distanceToOff = 0.5f;

    /// Reads and checks the file, including that every launcher of `weapons` draws from an
    /// existing entry. On a problem `out` is unchanged and `error` is one line
    /// `<file>: "<key>": <problem>`.
    static bool Load(const std::string& path, const WeaponTable& weapons, PoolTuning& out, std::string& error);
    static std::string DefaultPath();

    /// Fills both managers before they start; projectile amounts come from the weapon table.
    void ApplyTo(PlayerBulletManagement& bullets, FxManagement& effects, const WeaponTable& weapons) const;
};
