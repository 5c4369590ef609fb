// The victory screen: opened once per won fight by the boss's death.
#pragma once
#include "platform/core/Component.h"

class VictoryUI : public platform::Behaviour<VictoryUI> {
  public:
    /// Victories begun in this scene; one per won fight.
    int victories = 0;
    /// Game time of the last victory.
    double victoryTime = 0;

    /// Game clock when the fight was presented; the fight's duration once it is won.
    double timePlay = 0;

    static inline VictoryUI* ins = nullptr;

    /// Starts the victory sequence and counts the ended fight and the victory for the daily missions.
    void Begin();

    void Awake() override;
    void OnDestroy() override;
};
