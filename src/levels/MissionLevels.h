// The fight's mission counters and the weak-point flag that decide the level's stars.
#pragma once
#include "platform/core/Component.h"

class MissionLevels : public platform::Behaviour<MissionLevels> {
  public:
    /// A vital part was cut off in the fight in progress.
    bool weakPointDown = false;
    /// Damage units dealt in the fight in progress.
    int damage = 0;
    /// Hitscan shots fired.
    int bullets = 0;
    int grenades = 0;
    int rockets = 0;
    /// Mini-bosses destroyed.
    int miniBoss = 0;

    static inline MissionLevels* ins = nullptr;

    /// Adds each argument to its counter.
    void IndexPlus(int damage, int bullets, int grenades, int rockets, int miniBoss);

    void Awake() override;
    void OnDestroy() override;
};
