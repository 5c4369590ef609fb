#include "levels/MissionLevels.h"

void MissionLevels::IndexPlus(int damageDealt, int bulletsFired, int grenadesLaunched, int rocketsLaunched,
                              int miniBossesDestroyed) {
    damage += damageDealt;
    bullets += bulletsFired;
    grenades += grenadesLaunched;
    rockets += rocketsLaunched;
    miniBoss += miniBossesDestroyed;
}

void MissionLevels::Awake() {
    ins = this;
}

void MissionLevels::OnDestroy() {
    if (ins == this) ins = nullptr;
}
