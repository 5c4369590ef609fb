// The game scene's tuning component: global constants, the per-level difficulty arrays, the
// three run flags, and the first-run values of the settings store.
#pragma once
#include "platform/core/Component.h"

#include <string>
#include <vector>

/// Create it first in the game scene: its Awake writes the first-run settings, and every
/// other component may read them from its own Awake on.
class Data : public platform::Behaviour<Data> {
  public:
    /// Seconds between the boss's death and the burst of the rest of its body.
    float timeCutout = 2;
    /// Largest turn rate of a boss body towards the player, degrees per second.
    float bossRotate = 120;
    bool ingame = false;
    bool defeat = false;
    bool victory = false;
    /// Bounds of the speed factor for flying pieces knocked again by a shot or blast.
    float fragmentForceMin = 1000;
    float fragmentForceMax = 2500;
    /// Per level: bounds of the boss's random skill cooldown, seconds.
    std::vector<float> cooldownMin;
    std::vector<float> cooldownMax;
    static inline Data* ins = nullptr;
    /// Per level: health points one boss projectile hit or mini-boss contact takes.
    std::vector<int> bossDamage;
    /// Per level; kept with the tuning data, read by nothing.
    std::vector<int> miniBossDamage;

    void Awake() override;
    void OnDestroy() override;

    /// Fills the scene values of `into` from a tuning file: "levelCount", the four per-level
    /// arrays (one entry per level) and optionally the constants above. On any problem
    /// `into` is left as it was and `error` holds one line naming the file, key and problem.
    static bool LoadTuning(const std::string& path, Data& into, std::string& error);

    /// More days of play than anyone has; a count at the largest int would overflow.
    static constexpr int kMaxLoginCount = 1'000'000;

  private:
    static void WriteFirstRunValues();
    /// Each stored counter or flag outside its range is set to its nearest bound, one line each.
    void RepairStoredNumbers() const;
};
